// The calendar rules fed from a design record: the week start and the two
// switches are read in whatever form the design holds them (a number, or its
// decimal text after a load), anew at every call, with the anniversary list
// beside the design.
#include "anniversaries/Anniversary.h"
#include "documents/DesignRecord.h"
#include "render/MonthWalk.h"
#include "rules/CellResolver.h"
#include "rules/DateMath.h"
#include "rules/Equinox.h"
#include "rules/Holidays.h"

#include <gtest/gtest.h>

using documents::DesignKey;

namespace {

// Reads the week start as an integer each time it is called, so every check below sees the value
// most recently set on the design rather than one cached earlier.
int64_t weekStart(const documents::DesignRecord& d)
{
    return d.integer(DesignKey::dow1st);
}

} // namespace

TEST(DesignRules, WeekStartIsReadFromTheDesignAtEveryCall)
{
    documents::DesignRecord design;
    // 2000-01-01 is a Saturday.
    const struct {
        // A value may be a number or its decimal text; the table expects "0" and int 0 to give the
        // same columns, and expects 1, "1", 1.0 and 2 to give the Monday-first columns.
        platform::Value dow1st;
        int64_t saturday, sunday, monday, tuesday, wednesday;
    } cases[] = {
        {int64_t(0), 6, 0, 1, 2, 3},
        {QStringLiteral("0"), 6, 0, 1, 2, 3},
        {int64_t(1), 5, 6, 0, 1, 2},
        {QStringLiteral("1"), 5, 6, 0, 1, 2},
        {int64_t(2), 5, 6, 0, 1, 2},
        {1.0, 5, 6, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dow1st.toText().toStdString());
        design.set(DesignKey::dow1st, c.dow1st);
        // With Sunday first, 2000-01-01 falls in column 6. With Monday first, Monday is column 0,
        // so Saturday is 5 and Sunday is 6.
        EXPECT_EQ(rules::gridColumn(2000, 1, 1, weekStart(design)), c.saturday);
        EXPECT_EQ(rules::sundayColumn(weekStart(design)), c.sunday);
        EXPECT_EQ(rules::mondayColumn(weekStart(design)), c.monday);
        EXPECT_EQ(rules::tuesdayColumn(weekStart(design)), c.tuesday);
        EXPECT_EQ(rules::wednesdayColumn(weekStart(design)), c.wednesday);
        // A Monday test holds under either week start: 2026-12-14 is a Monday.
        EXPECT_EQ(rules::gridColumn(2026, 12, 14, weekStart(design)), rules::mondayColumn(weekStart(design)));
    }

    // countYYMM steps to the next month in place, carrying into the year: 2024/12 becomes 2025/1.
    int64_t year = 2024, month = 12;
    rules::countYYMM(year, month);
    EXPECT_EQ(year, 2025);
    EXPECT_EQ(month, 1);
}

TEST(DesignRules, HolidaysGiveTheSameAnswersUnderBothWeekStarts)
{
    documents::DesignRecord design;
    for (const char* dow1st : {"0", "1"}) {
        SCOPED_TRACE(dow1st);
        design.set(DesignKey::dow1st, QString::fromLatin1(dow1st));
        QString name = QStringLiteral("stale");
        // The -1 is the equinox argument, unused outside spring and autumn. For a substitute or
        // citizens' holiday the call returns false yet still writes the name, and with no holiday
        // it clears the stale name to empty.
        EXPECT_TRUE(rules::holidayOf(2019, 5, 5, -1, weekStart(design), name));
        EXPECT_EQ(name, QStringLiteral("こどもの日"));
        EXPECT_FALSE(rules::holidayOf(2008, 5, 6, -1, weekStart(design), name)); // a Tuesday
        EXPECT_EQ(name, QStringLiteral("振替休日"));
        EXPECT_FALSE(rules::holidayOf(2019, 12, 23, -1, weekStart(design), name));
        EXPECT_EQ(name, QString());
        EXPECT_FALSE(rules::holidayOf(2015, 9, 22, Astro::shuubun(2015), weekStart(design), name));
        EXPECT_EQ(name, QStringLiteral("国民の休日"));

        // 2015-09-22 is a Tuesday, the equinox on the 23rd.
        const int64_t tuesday = rules::gridColumn(2015, 9, 22, weekStart(design));
        // Argument order is day, its column, the equinox day, then the week start. The 22nd and
        // the 21st count when they fall on the day before the equinox; the equinox day itself does
        // not, and neither does a Wednesday.
        EXPECT_TRUE(rules::septemberCitizensHoliday(22, tuesday, 23, weekStart(design)));
        EXPECT_TRUE(rules::septemberCitizensHoliday(21, tuesday, 22, weekStart(design)));
        EXPECT_FALSE(rules::septemberCitizensHoliday(22, tuesday, 22, weekStart(design)));
        EXPECT_FALSE(rules::septemberCitizensHoliday(22, rules::wednesdayColumn(weekStart(design)), 23, weekStart(design)));
    }
}

TEST(DesignRules, CellsFollowTheDesignsSwitchesAndTheAnniversaryList)
{
    documents::DesignRecord design;
    design.set(DesignKey::dow1st, QStringLiteral("0"));
    const anniversaries::AnniversaryList list = {
        {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("11"), QStringLiteral("毎年の記念日")},
        {QStringLiteral("2025"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("今年の記念日")},
    };
    // February 2025 starts on a Saturday (column 6); the 11th is cell 16.
    const int64_t first = rules::gridColumn(2025, 2, 1, weekStart(design));
    // Cell numbers count from the grid's first column, so cell 16 is day 16 - 6 + 1 = 11.
    ASSERT_EQ(first, 6);

    // Expected kinds: 12 for a holiday with an anniversary, 2 for a holiday alone, 11 for an
    // anniversary alone, 1 for a plain day. Switch "0" leaves the matching field as it was, while
    // "1" still fills it.
    const struct {
        const char* holName;
        const char* annName;
        int64_t cell;
        int64_t kind;
        const char* holiday;
        const char* anniversary;
    } cases[] = {
        {"2", "3", 16, 12, "建国記念の日", "毎年の記念日"},
        {"1", "1", 16, 12, "建国記念の日", "毎年の記念日"},
        {"2", "0", 16, 2, "建国記念の日", "(before)"},
        {"0", "2", 16, 11, "(before)", "毎年の記念日"},
        {"0", "0", 16, 1, "(before)", "(before)"},
        {"2", "2", 8, 11, "", "今年の記念日"},
        {"2", "2", 9, 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        SCOPED_TRACE(c.holName);
        SCOPED_TRACE(c.annName);
        design.set(DesignKey::holName, QString::fromLatin1(c.holName));
        design.set(DesignKey::annName, QString::fromLatin1(c.annName));
        // The "(before)" markers show which fields resolveCell leaves untouched in each case.
        rules::CellState state{0, 0, QStringLiteral("(before)"), false, QStringLiteral("(before)")};
        // The -1 is the equinox argument and 28 is the number of days in February 2025. The
        // settings and the anniversary dates are built fresh each time, so each case's switches
        // apply.
        rules::resolveCell(c.cell, 2025, 2, -1, first, 28, render::cellSettingsOf(design),
                           rules::AnniversaryDates(list), state);
        EXPECT_EQ(state.dayKind, c.kind);
        EXPECT_EQ(state.day, c.cell - first + 1);
        EXPECT_EQ(state.holidayName, QString::fromUtf8(c.holiday));
        EXPECT_EQ(state.anniversaryText, QString::fromUtf8(c.anniversary));
    }

    // A year of "0" repeats the anniversary every year; the 2025-only entry gives nothing in 2026.
    EXPECT_EQ(rules::anniversaryTextOf(2026, 2, 11, list), QStringLiteral("毎年の記念日"));
    EXPECT_EQ(rules::anniversaryTextOf(2026, 2, 3, list), QString());
}
