#pragma once
// The date a new design starts from. Everything that makes a new design asks
// this one function, so a test can fix the day.

#include <QDate>

#include <optional>

namespace documents {

// Today in local time, or the date a test has fixed.
QDate today();

// Fixes today() for the lifetime of this object (tests).
class ScopedFixedToday {
public:
    explicit ScopedFixedToday(QDate date);
    ~ScopedFixedToday();
    ScopedFixedToday(const ScopedFixedToday&) = delete;
    ScopedFixedToday& operator=(const ScopedFixedToday&) = delete;

private:
    std::optional<QDate> m_previous;
};

} // namespace documents
