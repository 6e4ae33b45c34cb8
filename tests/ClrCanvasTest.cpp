// The colour swatch: frame and colour, and its change raised only for a
// confirmed pick.
#include "mainwindow/ClrCanvas.h"
#include "platform/DialogService.h"

#include "MouseSupport.h"
#include "WidgetImage.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Remembers the starting colour the picker was given as well.
class PickerScript : public platform::ScriptedDialogs {
public:
    // Start colours handed to each pickColor call, in call order.
    std::vector<QColor> initial;
    // Records the start colour, then defers to the scripted base so queued colorAnswers and the
    // shown-dialog record work as usual.
    std::optional<QColor> pickColor(QWidget* parent, const QColor& start, const QString& prompt) override
    {
        initial.push_back(start);
        return ScriptedDialogs::pickColor(parent, start, prompt);
    }
};

class ClrCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = std::make_unique<PickerScript>();
        // A raw pointer is kept because the dialog service takes ownership of the script.
        script = s.get();
        platform::setDialogService(std::move(s));
        // 35 by 24 puts the frame on columns 0 and 34 and rows 0 and 23, the pixels the paint test
        // checks.
        swatch.resize(35, 24);
        swatch.OpenControl();
        // Stores Clr at the moment the signal fires, so a test can tell whether the new colour was
        // stored before or after the change was raised.
        QObject::connect(&swatch, &ClrCanvas::ClrChanged, [this] {
            ++changed;
            clrAtChange = swatch.Clr;
        });
    }
    void TearDown() override { platform::setDialogService(nullptr); }

    void click() { testsupport::pressLeft(&swatch, QPointF(10, 10)); }

    PickerScript* script = nullptr;
    ClrCanvas swatch;
    int changed = 0;
    // -1 means no change has been raised yet.
    int64_t clrAtChange = -1;
};

TEST_F(ClrCanvasTest, PaintsABlackFrameAroundItsColour)
{
    // The integer packs red in the high byte, green in the middle and blue in the low byte: 18,
    // 52, 86.
    swatch.Clr = 18 * 65536 + 52 * 256 + 86;
    const QImage img = testsupport::widgetImage(swatch);
    const QColor inside(18, 52, 86);
    // The four corners and the midpoint of each edge of the 35 by 24 swatch.
    for (QPoint frame : {QPoint(0, 0), QPoint(34, 0), QPoint(0, 23), QPoint(34, 23), QPoint(17, 0), QPoint(0, 12), QPoint(34, 12), QPoint(17, 23)})
        EXPECT_EQ(img.pixelColor(frame), QColor(0, 0, 0)) << frame.x() << "," << frame.y();
    // Points just inside the one-pixel frame, and the centre.
    for (QPoint in : {QPoint(1, 1), QPoint(33, 22), QPoint(17, 12)})
        EXPECT_EQ(img.pixelColor(in), inside) << in.x() << "," << in.y();
}

TEST_F(ClrCanvasTest, ColourIntegerConversions)
{
    struct Case { int64_t value; QColor colour; };
    const Case cases[] = {
        {18 * 65536 + 52 * 256 + 86, QColor(18, 52, 86)},
        {0xFFFFFF, QColor(255, 255, 255)},
        {0, QColor(0, 0, 0)},
        {255, QColor(0, 0, 255)},
        {65536, QColor(1, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClrCanvas::ClrItoC(c.value), c.colour) << c.value;
        EXPECT_EQ(ClrCanvas::ClrCtoI(c.colour), c.value);
    }
}

TEST_F(ClrCanvasTest, ConfirmedPickIsStoredAndRaisedOnce)
{
    // 0x102030 must reach the picker as its start colour 0x10, 0x20, 0x30.
    swatch.Clr = 0x102030;
    script->colorAnswers.push_back(QColor(200, 100, 50));
    click();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(swatch.Clr, 200 * 65536 + 100 * 256 + 50);
    EXPECT_EQ(clrAtChange, swatch.Clr);  // already stored when the change is raised
    ASSERT_EQ(script->initial.size(), 1u);
    EXPECT_EQ(script->initial[0], QColor(0x10, 0x20, 0x30));
    const auto shown = script->shownOf(platform::ShownDialog::PickColor);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("色を指定して下さい。"));

    // The same colour confirmed again still counts as a change.
    script->colorAnswers.push_back(QColor(200, 100, 50));
    click();
    EXPECT_EQ(changed, 2);
}

TEST_F(ClrCanvasTest, CancelledPickChangesNothing)
{
    swatch.Clr = 0x445566;
    click();  // no answer queued: the user cancels
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(swatch.Clr, 0x445566);
    EXPECT_EQ(script->shownOf(platform::ShownDialog::PickColor).size(), 1u);
}

TEST_F(ClrCanvasTest, SettingTheColourInCodeRaisesNothing)
{
    swatch.Clr = 0xABCDEF;
    // Assigning Clr is a plain field write; the repaint shows the new colour while the change
    // count stays 0.
    swatch.update();
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(testsupport::widgetImage(swatch).pixelColor(17, 12), QColor(0xAB, 0xCD, 0xEF));
}

} // namespace
