// The window's calendar-rule methods read the week start, the two switches
// and the anniversary list from the window itself, in whatever form the
// design holds them (a number, or its decimal text after a load), anew at
// every call.
#include "mainwindow/Window1.h"

#include "rules/Equinox.h"

#include <gtest/gtest.h>

// The same window is reused for every row, so each result must come from the value just set, not
// from one read earlier.
TEST(Window1Rules, WeekStartIsReadFromTheDesignAtEveryCall)
{
    Window1 window;
    // 2000-01-01 is a Saturday.
    const struct {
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
        // Failures are labelled with the value's text form, so the integer and string rows can be
        // told apart.
        SCOPED_TRACE(c.dow1st.toText().toStdString());
        window.pDataset.set(QStringLiteral("dow1st"), c.dow1st);
        EXPECT_EQ(window.GetWOD(2000, 1, 1), c.saturday);
        EXPECT_EQ(window.DrawCal2sun(), c.sunday);
        EXPECT_EQ(window.DrawCal2mon(), c.monday);
        EXPECT_EQ(window.DrawCal2tue(), c.tuesday);
        EXPECT_EQ(window.DrawCal2wed(), c.wednesday);
        // A Monday test holds under either week start: 2026-12-14 is a Monday.
        EXPECT_EQ(window.GetWOD(2026, 12, 14), window.DrawCal2mon());
    }

    int64_t year = 2024, month = 12;
    // CountYYMM advances the month in place, carrying December 2024 over into January 2025.
    window.CountYYMM(year, month);
    EXPECT_EQ(year, 2025);
    EXPECT_EQ(month, 1);
}

TEST(Window1Rules, HolidaysGiveTheSameAnswersUnderBothWeekStarts)
{
    Window1 window;
    for (const char* dow1st : {"0", "1"}) {
        SCOPED_TRACE(dow1st);
        window.pDataset.set(QStringLiteral("dow1st"), QString::fromLatin1(dow1st));
        QString name = QStringLiteral("stale");
        // The return value and the name are separate results: 2019-05-05 gives true, while the
        // substitute holiday below gives false yet still fills in its name.
        EXPECT_TRUE(window.DrawCal2holiday(2019, 5, 5, -1, name));
        EXPECT_EQ(name, QStringLiteral("こどもの日"));
        EXPECT_FALSE(window.DrawCal2holiday(2008, 5, 6, -1, name)); // a Tuesday
        EXPECT_EQ(name, QStringLiteral("振替休日"));
        // The name "stale" is overwritten with an empty string on a day that is no holiday, not
        // left as it was.
        EXPECT_FALSE(window.DrawCal2holiday(2019, 12, 23, -1, name));
        EXPECT_EQ(name, QString());
        // Only this call passes the autumn equinox day; the others pass -1. The in-between day
        // 2015-09-22 returns false and is named 国民の休日.
        EXPECT_FALSE(window.DrawCal2holiday(2015, 9, 22, Astro::shuubun(2015), name));
        EXPECT_EQ(name, QStringLiteral("国民の休日"));

        // 2015-09-22 is a Tuesday, the equinox on the 23rd.
        const int64_t tuesday = window.GetWOD(2015, 9, 22);
        // True only where the equinox is the next day and the weekday is Tuesday's column. A
        // same-day equinox and a Wednesday both give false.
        EXPECT_TRUE(window.DrawCal2holiday92x(22, tuesday, 23));
        EXPECT_TRUE(window.DrawCal2holiday92x(21, tuesday, 22));
        EXPECT_FALSE(window.DrawCal2holiday92x(22, tuesday, 22));
        EXPECT_FALSE(window.DrawCal2holiday92x(22, window.DrawCal2wed(), 23));
    }
}

TEST(Window1Rules, CellsFollowTheDesignsSwitchesAndTheWindowsList)
{
    Window1 window;
    window.pDataset.set(QStringLiteral("dow1st"), QStringLiteral("0"));
    // A year of "0" matches every year, as the 2026 lookup at the end shows. The 2025 entry
    // matches only its own year.
    window.pAnvsy = {
        {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("11"), QStringLiteral("毎年の記念日")},
        {QStringLiteral("2025"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("今年の記念日")},
    };
    // February 2025 starts on a Saturday (column 6); the 11th is cell 16.
    const int64_t first = window.GetWOD(2025, 2, 1);
    ASSERT_EQ(first, 6);

    // Each row gives the holName and annName switches, the cell, and the expected kind (12 holiday
    // and anniversary, 2 holiday only, 11 anniversary only, 1 neither) and texts. "(before)" means
    // the output was left untouched.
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
        window.pDataset.set(QStringLiteral("holName"), QString::fromLatin1(c.holName));
        window.pDataset.set(QStringLiteral("annName"), QString::fromLatin1(c.annName));
        // The strings start as "(before)" so the test can tell a switch that leaves them alone
        // from one that clears them. Cell 9 (February 4) clears both.
        int64_t kind = 0, day = 0;
        QString holiday = QStringLiteral("(before)");
        bool sunday = false;
        QString anniversary = QStringLiteral("(before)");
        // The arguments are the cell, February 2025, -1 for the equinox, the first day's column,
        // and 28 days in the month.
        window.DrawCal2(c.cell, 2025, 2, -1, first, 28, kind, day, holiday, sunday, anniversary);
        EXPECT_EQ(kind, c.kind);
        // The day follows from the cell and the first column: cell 16 gives 16 - 6 + 1 = 11, and
        // cell 8 gives the 3rd.
        EXPECT_EQ(day, c.cell - first + 1);
        EXPECT_EQ(holiday, QString::fromUtf8(c.holiday));
        EXPECT_EQ(anniversary, QString::fromUtf8(c.anniversary));
    }

    // "stale" shows that a date with no entry gets an empty string back rather than keeping the
    // old text.
    QString text = QStringLiteral("stale");
    window.DrawCal2anniversary(2026, 2, 11, text);
    EXPECT_EQ(text, QStringLiteral("毎年の記念日"));
    window.DrawCal2anniversary(2026, 2, 3, text);
    EXPECT_EQ(text, QString());
}
