/*
 * Keeps one replaceable clock, a function-local static, that today() reads and setClock() swaps.
 */
#include "documents/DesignClock.h"

#include <utility>

namespace documents {

namespace {
Clock& installedClock()
{
    static Clock clock;
    return clock;
}
} // namespace

QDate today()
{
    // An empty clock falls through to the system date.
    if (const Clock& clock = installedClock())
        return clock();
    return QDate::currentDate();
}

Clock setClock(Clock clock)
{
    return std::exchange(installedClock(), std::move(clock));
}

} // namespace documents
