// The holiday names and substitute holidays that the day cells of a page
// show, month by month, against the published holiday table.
#include "render/PageLayers.h"
#include "rules/DateMath.h"

#include "PageFixture.h"
#include "RecordingPaintDevice.h"
#include "TestSupport.h"

#include <QPainter>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

using testsupport::dateKey;
using testsupport::loadHolidayTable;

// Every month of 1948-2099 with both week starts. Days beyond the grid are
// written into the first week, whose first cell such a month leaves empty,
// so each name stands in the cell of exactly one day.
TEST(PageHolidays, DayCellsShowThePublishedHolidays)
{
    const QHash<QString, QString> table = loadHolidayTable();
    ASSERT_GT(table.size(), 2000);

    // Floppy page without mini calendars: a name's baseline is 2 points above
    // its row's bottom line, its left end 2 points right of its column's line.
    constexpr int64_t kDow[8] = {5, 40, 75, 110, 145, 180, 215, 250};
    constexpr int64_t kWeek[6] = {39, 82, 125, 168, 211, 254};

    testsupport::PageFixture f;
    f.set("holName", 2);
    f.set("extra", 1);
    for (int64_t dow1st : {0, 1}) {
        f.set("dow1st", dow1st);
        const render::PageInputs in = f.inputs();
        int mismatches = 0;
        for (int64_t y = 1948; y <= 2099; ++y) {
            for (int64_t m = 1; m <= 12; ++m) {
                testsupport::RecordingPaintDevice dev;
                {
                    QPainter p(&dev);
                    render::drawDayCells(render::PageTarget{p}, in, y, m);
                }
                const int64_t firstCol = rules::gridColumn(y, m, 1, dow1st);
                const int64_t nDays = Globals::gDayCount(y, m);
                std::map<int64_t, QString> shown;
                for (const auto& t : dev.texts()) {
                    int row = -1, col = -1;
                    for (int r = 0; r < 5; ++r)
                        if (t.pos.y() == double(kWeek[r + 1] - 2))
                            row = r;
                    for (int c = 0; c < 7; ++c)
                        if (std::abs(t.pos.x() - double(kDow[c] + 2)) < 1e-3)
                            col = c;
                    if (row < 0)
                        continue; // a day number
                    ASSERT_GE(col, 0) << t.text.toStdString();
                    int64_t day = row * 7 + col - firstCol + 1;
                    if (row == 0 && col == 0 && firstCol > 0)
                        day = 35 - firstCol + 1; // the first day beyond the grid
                    EXPECT_TRUE(shown.emplace(day, t.text).second) << dateKey(y, m, day).toStdString();
                }
                for (int64_t d = 1; d <= nDays; ++d) {
                    const QString expected = table.value(dateKey(y, m, d));
                    const auto it = shown.find(d);
                    const QString got = it == shown.end() ? QString() : it->second;
                    if (got != expected && ++mismatches <= 10)
                        ADD_FAILURE() << dateKey(y, m, d).toStdString() << " week start " << dow1st << ": shown \""
                                      << got.toStdString() << "\", table \"" << expected.toStdString() << "\"";
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "week start " << dow1st;
    }
}
