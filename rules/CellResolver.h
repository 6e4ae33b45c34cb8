#pragma once
// What one cell of a month grid shows: its day, its kind, the holiday name,
// the Sunday flag and the anniversary text.

#include "anniversaries/Anniversary.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace rules {

// Day kinds: outside the month, an ordinary day, a holiday; +10 when an
// anniversary falls on the day.
constexpr int64_t kOutsideMonth = -999;
constexpr int64_t kOrdinaryDay = 1;
constexpr int64_t kHoliday = 2;
constexpr int64_t kAnniversaryMark = 10;

// The design settings the resolver reads.
struct CellSettings {
    int64_t dow1st = 0;  // week start: 0 Sunday, else Monday
    int64_t holName = 2; // above 0: holidays on
    int64_t annName = 0; // above 0: anniversaries on
};

// The resolver's outputs. A walk over a grid keeps one of these from cell to
// cell, because a cell outside the month (and a switched-off rule) leaves
// some of them as they were.
struct CellState {
    int64_t dayKind = 0;
    int64_t day = 0;
    QString holidayName;
    bool sundayHoliday = false;
    QString anniversaryText;
};

// The anniversary list with every record's year, month and day read as
// numbers once. A page looks up each day it shows several times (fills,
// numbers, texts, mini calendars), and every look-up walks the list: read
// as texts each time, a list of thousands took seconds a page.
class AnniversaryDates {
public:
    AnniversaryDates() = default;
    explicit AnniversaryDates(const anniversaries::AnniversaryList& list);

    // The text of the first anniversary of the list that falls on the date,
    // or "". Year 0 is every year.
    QString textOf(int64_t year, int64_t month, int64_t day) const;

private:
    struct Dated {
        int64_t year;
        int64_t month;
        int64_t day;
        anniversaries::AnniversaryText text;
    };
    std::vector<Dated> m_dated;
};

// Resolves cell cellIndex (row * 7 + column) of the grid of (year, month).
void resolveCell(int64_t cellIndex, int64_t year, int64_t month, int64_t equinoxDay,
                 int64_t firstColumn, int64_t dayCount, const CellSettings& settings,
                 const AnniversaryDates& anniversaries, CellState& state);

// The text of the first anniversary of the list that falls on the date, or "".
QString anniversaryTextOf(int64_t year, int64_t month, int64_t day,
                          const anniversaries::AnniversaryList& anniversaries);

// The equinox day the resolver needs for a month: March's or September's,
// -1 for every other month.
int64_t equinoxDayFor(int64_t year, int64_t month);

} // namespace rules
