// National holidays and the cell resolver, checked against the published
// holiday table and against hand-picked cases.
#include "rules/CellResolver.h"
#include "rules/DateMath.h"
#include "rules/Equinox.h"
#include "rules/Holidays.h"

#include "TestSupport.h"

#include <limits>

#include <gtest/gtest.h>

using testsupport::dateKey;
using testsupport::loadHolidayTable;

// What a cell shows: the rules' name, or "振替休日" on the day after a
// date whose Sunday flag is set (within the month, as a page is drawn).
TEST(Holidays, WholeRangeMatchesPublishedTableForBothWeekStarts)
{
    const QHash<QString, QString> table = loadHolidayTable();
    ASSERT_GT(table.size(), 2000);
    for (int64_t dow1st : {0, 1}) {
        int mismatches = 0;
        for (int64_t y = 1948; y <= 2099; ++y) {
            for (int64_t m = 1; m <= 12; ++m) {
                const int64_t eq = rules::equinoxDayFor(y, m);
                bool previousSunday = false;
                for (int64_t d = 1; d <= Globals::gDayCount(y, m); ++d) {
                    QString shown;
                    if (previousSunday) {
                        shown = QStringLiteral("振替休日");
                        previousSunday = false;
                    } else {
                        previousSunday = rules::holidayOf(y, m, d, eq, dow1st, shown);
                    }
                    const QString expected = table.value(dateKey(y, m, d));
                    if (shown != expected && ++mismatches <= 10)
                        ADD_FAILURE() << dateKey(y, m, d).toStdString() << " week start " << dow1st << ": shown \""
                                      << shown.toStdString() << "\", table \"" << expected.toStdString() << "\"";
                }
                // A Sunday holiday never falls on the last day of a month.
                EXPECT_FALSE(previousSunday) << y << "-" << m;
            }
        }
        EXPECT_EQ(mismatches, 0) << "week start " << dow1st;
    }
}

TEST(Holidays, NamedCasesAndSundayFlag)
{
    struct Case { int64_t y, m, d; const char* name; bool sunday; };
    const Case cases[] = {
        {1947, 11, 3, "", false},
        {1948, 5, 5, "", false},          // before the law took effect
        {1948, 11, 3, "文化の日", false},
        {1973, 4, 29, "天皇誕生日", true}, // substitutes from 1973-04-12 on
        {1973, 9, 23, "秋分の日", true},
        {1973, 2, 11, "建国記念の日", false}, // a Sunday before 1973-04-12
        {1989, 1, 1, "元日", true},
        {1989, 1, 15, "成人の日", true},
        {1981, 5, 3, "憲法記念日", true},  // Sunday: 4 May is the substitute
        {1992, 5, 3, "憲法記念日", true},
        {1997, 5, 4, "", false},         // a plain Sunday
        {2006, 5, 4, "国民の休日", false},
        {2015, 5, 3, "憲法記念日", false}, // from 2007 the substitute is 6 May
        {2008, 5, 6, "振替休日", false},
        {2009, 5, 6, "振替休日", false},
        {2019, 5, 6, "", false},
        {2019, 5, 5, "こどもの日", true},
        {2019, 5, 1, "即位の日", false},
        {2015, 9, 22, "国民の休日", false},
        {2019, 12, 23, "", false},
        {2020, 2, 23, "天皇誕生日", true},
        {2020, 7, 20, "", false},
        {2020, 8, 11, "", false},
        {2020, 10, 12, "", false},
        {2020, 7, 23, "海の日", false},
        {2020, 7, 24, "スポーツの日", false},
        {2020, 8, 10, "山の日", false},
        {2021, 7, 19, "", false},
        {2021, 7, 22, "海の日", false},
        {2021, 7, 23, "スポーツの日", false},
        {2021, 8, 8, "山の日", true},
        {2021, 8, 11, "", false},
        {2021, 10, 11, "", false},
        {2022, 10, 10, "スポーツの日", false},
    };
    for (const auto& c : cases) {
        for (int64_t dow1st : {0, 1}) {
            QString name = QStringLiteral("stale");
            const bool sunday = rules::holidayOf(c.y, c.m, c.d, rules::equinoxDayFor(c.y, c.m), dow1st, name);
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << dateKey(c.y, c.m, c.d).toStdString();
            EXPECT_EQ(sunday, c.sunday) << dateKey(c.y, c.m, c.d).toStdString();
        }
    }
}

// A design may hold any start year: the rules neither overflow nor drop
// the yearly rules for a year far from today.
TEST(Holidays, FarYearsKeepTheYearlyRules)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case { int64_t y, m, d; const char* name; };
    const Case cases[] = {
        {1000000000000000LL, 1, 1, "元日"},
        {1000000000000000LL, 11, 3, "文化の日"},
        {kMax, 11, 23, "勤労感謝の日"},
        {-1000000000000000LL, 1, 1, ""},
        {kMin, 11, 3, ""},
    };
    for (const auto& c : cases) {
        for (int64_t dow1st : {0, 1}) {
            QString name;
            rules::holidayOf(c.y, c.m, c.d, -1, dow1st, name);
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.y << "-" << c.m << "-" << c.d;
        }
    }
    rules::CellState s;
    rules::resolveCell(5, kMax, 1, -1, 5, 31, {0, 2, 0}, {}, s);
    EXPECT_EQ(s.dayKind, rules::kHoliday);
    EXPECT_EQ(s.holidayName, QStringLiteral("元日"));
}

TEST(CellResolver, KindsOutsideCellsAndSwitches)
{
    using rules::CellSettings;
    using rules::CellState;
    const rules::AnniversaryDates anniversaries(anniversaries::AnniversaryList{
        {0, 1, 1, QStringLiteral("新年会")},
        {0, 2, 3, QStringLiteral("節分")},
    });
    // February 2025 starts on a Saturday: column 6 with a Sunday-first week.
    const int64_t first = rules::gridColumn(2025, 2, 1, 0);
    ASSERT_EQ(first, 6);

    struct Case { int64_t cell; CellSettings settings; int64_t year, month, firstCol, days; int64_t kind, day; const char* holiday; const char* ann; };
    const Case cases[] = {
        {6, {0, 2, 3}, 2025, 2, 6, 28, 1, 1, "", ""},
        {16, {0, 2, 3}, 2025, 2, 6, 28, 2, 11, "建国記念の日", ""},
        {8, {0, 2, 3}, 2025, 2, 6, 28, 11, 3, "", "節分"},
    };
    for (const auto& c : cases) {
        CellState s;
        rules::resolveCell(c.cell, c.year, c.month, rules::equinoxDayFor(c.year, c.month), c.firstCol, c.days, c.settings, anniversaries, s);
        EXPECT_EQ(s.dayKind, c.kind) << c.cell;
        EXPECT_EQ(s.day, c.day) << c.cell;
        EXPECT_EQ(s.holidayName, QString::fromUtf8(c.holiday));
        EXPECT_EQ(s.anniversaryText, QString::fromUtf8(c.ann));
    }

    // A holiday with an anniversary gives 12.
    {
        CellState s;
        const int64_t f = rules::gridColumn(2026, 1, 1, 0);
        rules::resolveCell(f, 2026, 1, -1, f, 31, {0, 2, 1}, anniversaries, s);
        EXPECT_EQ(s.dayKind, 12);
        EXPECT_EQ(s.holidayName, QStringLiteral("元日"));
        EXPECT_EQ(s.anniversaryText, QStringLiteral("新年会"));
    }

    // Cells outside the month keep every other output as it was.
    for (int64_t cell : {0LL, 5LL, 34LL}) {
        CellState s{7, 9, QStringLiteral("前"), true, QStringLiteral("記")};
        rules::resolveCell(cell, 2025, 2, -1, 6, 28, {0, 2, 3}, anniversaries, s);
        EXPECT_EQ(s.dayKind, rules::kOutsideMonth);
        EXPECT_EQ(s.day, 9);
        EXPECT_EQ(s.holidayName, QStringLiteral("前"));
        EXPECT_TRUE(s.sundayHoliday);
        EXPECT_EQ(s.anniversaryText, QStringLiteral("記"));
    }

    // A month starting in column 6 with 31 days: cells 6..36.
    {
        CellState s;
        rules::resolveCell(36, 2026, 8, -1, 6, 31, {0, 0, 0}, {}, s);
        EXPECT_EQ(s.day, 31);
        EXPECT_EQ(s.dayKind, 1);
        rules::resolveCell(37, 2026, 8, -1, 6, 31, {0, 0, 0}, {}, s);
        EXPECT_EQ(s.dayKind, rules::kOutsideMonth);
    }

    // Switched off: no kind 2, no +10, and the outputs are not written.
    {
        CellState s{0, 0, QStringLiteral("x"), true, QStringLiteral("y")};
        rules::resolveCell(16, 2025, 2, -1, 6, 28, {0, 0, 0}, anniversaries, s);
        EXPECT_EQ(s.dayKind, 1);
        EXPECT_EQ(s.holidayName, QStringLiteral("x"));
        EXPECT_TRUE(s.sundayHoliday);
        EXPECT_EQ(s.anniversaryText, QStringLiteral("y"));
    }
}

TEST(CellResolver, AnniversaryMatchOrderAndYears)
{
    const anniversaries::AnniversaryList list = {
        {QStringLiteral("2025"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("今年だけ")},
        {0, 7, 7, QStringLiteral("毎年")},
        {0, 7, 7, QStringLiteral("後の方")},
        {int64_t(2024), 3, 1, QStringLiteral("数値の年")},
    };
    struct Case { int64_t y, m, d; const char* text; };
    const Case cases[] = {
        {2025, 7, 7, "今年だけ"}, // earlier record wins
        {2026, 7, 7, "毎年"},
        {2024, 3, 1, "数値の年"},
        {2025, 3, 1, ""},
        {2025, 7, 8, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::anniversaryTextOf(c.y, c.m, c.d, list), QString::fromUtf8(c.text)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(rules::anniversaryTextOf(2025, 7, 7, {}), QString());

    // The every-year record first: it wins in the year of the other one too.
    const anniversaries::AnniversaryList everyYearFirst = {
        {QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("毎年")},
        {int64_t(2025), 7, 7, QStringLiteral("今年だけ")},
    };
    EXPECT_EQ(rules::anniversaryTextOf(2025, 7, 7, everyYearFirst), QStringLiteral("毎年"));
    EXPECT_EQ(rules::anniversaryTextOf(1, 7, 7, everyYearFirst), QStringLiteral("毎年"));
}
