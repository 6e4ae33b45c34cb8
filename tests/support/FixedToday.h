#pragma once
// A fixed day for the designs made while it lives, installed as the clock
// documents::today() reads.

#include <QDate>

#include "documents/DesignClock.h"

namespace documents {

// Fixes today() for the lifetime of this object; the clock in use before
// comes back afterwards.
class ScopedFixedToday {
public:
    explicit ScopedFixedToday(QDate date);
    ~ScopedFixedToday();
    ScopedFixedToday(const ScopedFixedToday&) = delete;
    ScopedFixedToday& operator=(const ScopedFixedToday&) = delete;

private:
    Clock m_previous;
};

} // namespace documents
