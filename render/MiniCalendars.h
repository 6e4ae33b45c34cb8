#pragma once
// The small calendars of the previous and next month beside the title.

#include "render/PageInputs.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace render {

// Where one mini calendar stands, in points on the target (origin included).
struct MiniPlacement {
    int64_t x0 = 0;            // origin of the calendar
    int64_t y0 = 0;
    int64_t numberX = 0;       // left end of the month number
    bool numberLeftOfDays = true;
    int64_t year = 0;          // the month it shows
    int64_t month = 0;
};

// The placement of the previous (isPrev) or next month's calendar of a page
// of (year, month) whose top-left corner is (left, top). The calendars stand
// opposite the title: both right of a left title, both left of a right one,
// either side of a centred one. Nothing for a page size the program does not know.
std::optional<MiniPlacement> miniCalendarPlacement(const documents::DesignRecord& design, int64_t left, int64_t top,
                                                   int64_t year, int64_t month, bool isPrev);

// The weekday initials of a mini calendar, leftmost column first. A mini
// calendar always shows initials, whatever the page header shows.
std::array<QString, 7> miniWeekdayInitials(int64_t dowLange, int64_t dow1st);

// The days of (year, month) in a grid of six rows of 9 x 8 point cells whose
// top-left corner is the target's (left, top).
void drawMiniCalendarDays(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month);

} // namespace render
