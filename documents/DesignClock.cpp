#include "documents/DesignClock.h"

namespace documents {

namespace {
std::optional<QDate>& fixedToday()
{
    static std::optional<QDate> date;
    return date;
}
} // namespace

QDate today()
{
    if (fixedToday())
        return *fixedToday();
    return QDate::currentDate();
}

ScopedFixedToday::ScopedFixedToday(QDate date)
    : m_previous(fixedToday())
{
    fixedToday() = date;
}

ScopedFixedToday::~ScopedFixedToday()
{
    fixedToday() = m_previous;
}

} // namespace documents
