/*
 * Swaps a fixed-date clock in for today() and restores the earlier clock on destruction.
 */
#include "tests/support/FixedToday.h"

namespace documents {

ScopedFixedToday::ScopedFixedToday(QDate date)
    : m_previous(setClock([date] { return date; }))
{
}

ScopedFixedToday::~ScopedFixedToday()
{
    setClock(std::move(m_previous));
}

} // namespace documents
