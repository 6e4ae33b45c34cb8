#include "rules/Holidays.h"

#include "rules/DateMath.h"

namespace rules {

namespace {

struct OneOff {
    int64_t y, m, d;
    const char* name;
};

// Days declared once: imperial ceremonies and the 2019/2020 changes. Each
// ends the check and never raises the Sunday flag.
constexpr OneOff kOneOffs[] = {
    {1959, 4, 10, "皇太子明仁親王の結婚の儀"},
    {1989, 2, 24, "昭和天皇の大喪の礼"},
    {1990, 11, 12, "即位礼正殿の儀"},
    {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
    {2019, 5, 1, "即位の日"},
    {2019, 4, 30, "国民の休日"},
    {2019, 5, 2, "国民の休日"},
    {2019, 10, 22, "即位礼正殿の儀"},
    {2020, 7, 23, "海の日"},
    {2020, 8, 10, "山の日"},
    {2020, 7, 24, "スポーツの日"},
};

// 2020 and 2021 moved Marine Day, Mountain Day and Sports Day for the
// Olympic Games; their usual rules do not apply in those years.
bool olympicYear(int64_t year)
{
    return year == 2020 || year == 2021;
}

// Whether (y, m, d) comes before (y0, m0, d0). Compared field by field:
// a design may hold any year, and y * 10000 would overflow for a huge one.
constexpr bool before(int64_t y, int64_t m, int64_t d, int64_t y0, int64_t m0, int64_t d0)
{
    if (y != y0)
        return y < y0;
    if (m != m0)
        return m < m0;
    return d < d0;
}

} // namespace

bool septemberCitizensHoliday(int64_t day, int64_t column, int64_t equinoxDay, int64_t dow1st)
{
    if (column != tuesdayColumn(dow1st))
        return false;
    return (day == 21 && equinoxDay == 22) || (day == 22 && equinoxDay == 23);
}

bool holidayOf(int64_t year, int64_t month, int64_t day, int64_t equinoxDay, int64_t dow1st, QString& name)
{
    name.clear();

    for (const auto& o : kOneOffs) {
        if (o.y == year && o.m == month && o.d == day) {
            name = QString::fromUtf8(o.name);
            return false;
        }
    }

    // The holiday law took effect on 20 July 1948.
    if (before(year, month, day, 1948, 7, 20))
        return false;

    const int column = gridColumn(year, month, day, dow1st);
    const bool monday = column == mondayColumn(dow1st);
    const bool sunday = column == sundayColumn(dow1st);
    const auto is = [&](int64_t m, int64_t d) { return month == m && day == d; };
    const auto set = [&](const char* n) { name = QString::fromUtf8(n); };

    if (is(1, 1))
        set("元日");
    if (is(1, 15) && year <= 1999)
        set("成人の日");
    if (month == 1 && monday && day >= 8 && day <= 14 && year >= 2000) {
        set("成人の日");
        return false;
    }
    if (is(2, 11) && year >= 1967)
        set("建国記念の日");
    if (is(2, 23) && year >= 2020)
        set("天皇誕生日");
    if (month == 3 && day == equinoxDay)
        set("春分の日");
    if (is(4, 29)) {
        if (year <= 1988)
            set("天皇誕生日");
        else if (year <= 2006)
            set("みどりの日");
        else
            set("昭和の日");
    }
    if (is(5, 3))
        set("憲法記念日");
    if (is(5, 4)) {
        // 1988-2006: a weekday between two holidays became a holiday, but
        // not a Sunday, and not a Monday (then already the substitute for
        // Constitution Day). From 2007 it is Greenery Day every year.
        if (year >= 2007)
            set("みどりの日");
        else if (year >= 1988 && !sunday && !monday)
            set("国民の休日");
    }
    if (is(5, 5))
        set("こどもの日");
    if (is(7, 20) && year >= 1996 && year <= 2002)
        set("海の日");
    if (month == 7 && monday && day >= 15 && day <= 21 && year >= 2003 && !olympicYear(year)) {
        set("海の日");
        return false;
    }
    if (is(8, 11) && year >= 2016 && !olympicYear(year))
        set("山の日");
    if (year == 2021) {
        if (is(7, 22))
            set("海の日");
        if (is(7, 23))
            set("スポーツの日");
        if (is(8, 8))
            set("山の日");
    }
    if (is(9, 15) && year >= 1966 && year <= 2002)
        set("敬老の日");
    if (month == 9 && monday && day >= 15 && day <= 21 && year >= 2003) {
        set("敬老の日");
        return false;
    }
    if (month == 9 && day == equinoxDay)
        set("秋分の日");
    if (month == 9 && year >= 2003 && septemberCitizensHoliday(day, column, equinoxDay, dow1st))
        set("国民の休日");
    if (is(10, 10) && year >= 1966 && year <= 1999)
        set("体育の日");
    if (month == 10 && monday && day >= 8 && day <= 14 && !olympicYear(year)) {
        if (year >= 2000 && year <= 2019) {
            set("体育の日");
            return false;
        }
        if (year >= 2022) {
            set("スポーツの日");
            return false;
        }
    }
    if (is(11, 3))
        set("文化の日");
    if (is(11, 23))
        set("勤労感謝の日");
    if (is(12, 23) && year >= 1989 && year <= 2018)
        set("天皇誕生日");
    if (is(5, 6) && year >= 2007 && (column == tuesdayColumn(dow1st) || column == wednesdayColumn(dow1st))) {
        set("振替休日");
        return false;
    }

    // Sunday flag: substitute holidays exist from 12 April 1973. From 2007
    // a Sunday 3 or 4 May is followed by Greenery and Children's Day, and
    // the substitute lands on 6 May (the rule just above) instead.
    if (before(year, month, day, 1973, 4, 12))
        return false;
    if (year >= 2007 && (is(5, 3) || is(5, 4)))
        return false;
    return !name.isEmpty() && sunday;
}

} // namespace rules
