// The cell layers draw from what the window holds (its design, anniversary
// list and kept grid rows), and the whole page road reaches them.
#include "mainwindow/Window1.h"
#include "render/AnniversaryFills.h"
#include "render/MiniCalendars.h"
#include "render/PageLayers.h"

#include "PageFixture.h"
#include "RecordingPaintDevice.h"

#include <QPainter>

#include <gtest/gtest.h>

using documents::DesignKey;

using testsupport::RecordedOp;
using testsupport::RecordingPaintDevice;

namespace {

// InitWeekLine runs last, after the design and the anniversary list are in place, so whatever it
// builds for the window comes from the fixture's values.
void setUp(Window1& window, const testsupport::PageFixture& f)
{
    window.pDataset = f.design;
    window.pAnvsy = f.anniversaries;
    window.InitWeekLine();
}

} // namespace

TEST(Window1Cells, LayersDrawFromTheWindowsState)
{
    testsupport::PageFixture f;
    f.set("annName", 3);
    f.set("miniCal", 1); // rows 74, 110, ...
    f.addAnniversary(0, 6, 10, QStringLiteral("記念"));
    Window1 window;
    setUp(window, f);

    RecordingPaintDevice dev;
    {
        QPainter p(&dev);
        const render::PageInputs in = render::pageInputsFor(window.pageSource());
        render::drawAnniversaryFills(render::PageTarget{p, 0, 0, 1.0}, in, 2025, 6);
        // The second fill goes through a target with origin (100, 50) and scale 5, so a 35 by 36
        // cell comes out 175 by 180 in the rect checked below.
        render::fillAnniversaryCell(render::PageTarget{p, 100, 50, 5.0}, in, 1, 2);
        render::drawDayCells(render::PageTarget{p, 0, 0, 1.0}, in, 2025, 6);
    }
    const auto rects = dev.rects();
    // Exactly two rects: one from drawAnniversaryFills for the anniversary on the 10th and one
    // from fillAnniversaryCell, so drawDayCells adds none with these settings.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].rect, QRectF(75, 110, 35, 36)); // the 10th: row 1, column 2
    EXPECT_EQ(rects[1].rect, QRectF(875, 800, 175, 180));
    const auto ten = dev.textsNamed(QStringLiteral("10"));
    ASSERT_EQ(ten.size(), 1u);
    // The day number takes its colour from the fixture's design key dayColorA.
    EXPECT_EQ(ten[0].colour, f.colour("dayColorA"));
    EXPECT_EQ(dev.textsNamed(QStringLiteral("記念")).size(), 1u);

    // The lambda reads both keys from the window's design at each call, so the changes made below
    // show in the second call.
    const auto initials = [&window] {
        return render::miniWeekdayInitials(window.pDataset.integer(DesignKey::dowLange),
                                           window.pDataset.integer(DesignKey::dow1st));
    };
    EXPECT_EQ(initials()[0], QStringLiteral("日"));
    // With dowLange and dow1st both set to 1, the first initial turns from the kanji form to "Mo".
    window.pDataset.set(DesignKey::dowLange, 1);
    window.pDataset.set(DesignKey::dow1st, 1);
    EXPECT_EQ(initials()[0], QStringLiteral("Mo"));
}

TEST(Window1Cells, WholePageDrawsTheCellLayersInOrder)
{
    testsupport::PageFixture f;
    f.set("annName", 3);
    f.set("miniCal", 1);
    f.addAnniversary(0, 3, 31, QStringLiteral("月末"));
    Window1 window;
    setUp(window, f);

    RecordingPaintDevice dev;
    {
        QPainter p(&dev);
        render::drawPage(render::PageTarget{p, 0, 0, 1.0}, window.pageSource(), 2025, 3);
    }
    const auto& ops = dev.ops();
    const auto indexOf = [&ops](auto pred) {
        for (size_t i = 0; i < ops.size(); ++i)
            if (pred(ops[i]))
                return int(i);
        return -1;
    };
    // The previous month's number, the fill under the 24/31 cell, the frame
    // lines, the 31st beside the 24th.
    const int mini = indexOf([](const RecordedOp& op) { return op.kind == RecordedOp::Text && op.text == "2"; });
    const int fill = indexOf([](const RecordedOp& op) { return op.kind == RecordedOp::Rect; });
    const int line = indexOf([](const RecordedOp& op) { return op.kind == RecordedOp::Line; });
    const int day = indexOf([](const RecordedOp& op) { return op.kind == RecordedOp::Text && op.text == "/31"; });
    ASSERT_GE(mini, 0);
    ASSERT_GE(fill, 0);
    ASSERT_GE(line, 0);
    ASSERT_GE(day, 0);
    EXPECT_LT(mini, fill);
    EXPECT_LT(fill, line);
    EXPECT_LT(line, day);
    EXPECT_EQ(ops[fill].rect, QRectF(40, 218, 35, 36)); // row 4, column 1 with the mini calendars on
    EXPECT_EQ(ops[mini].textSize, 9.0);
}
