// The settings panel's handlers on a real window: every control driven once,
// checked for the key it writes, the kind of value, the change mark and
// whether the preview repaints; and the same controls while code fills them.
#include "DesignKeySupport.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "documents/DataSetFile.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/Window1.h"
#include "render/GridTables.h"
#include "platform/PreferenceSlots.h"
#include "MouseSupport.h"
#include "WindowFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using documents::DesignKey;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

enum class Kind { Integer, Double, Text };

bool hasKind(const platform::Value& v, Kind k)
{
    switch (k) {
    case Kind::Integer: return v.isInteger();
    case Kind::Double: return v.isDouble();
    case Kind::Text: return v.isText();
    }
    return false;
}

class SettingsWindow : public testsupport::OpenedWindowTest {
protected:
    void SetUp() override
    {
        OpenedWindowTest::SetUp();
        // The font list fills on its own thread and the window's timer then
        // fills the font popup, which stores the font and repaints. Let that
        // happen first, so it never lands between a change and the look at
        // whether the preview repainted.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !w->Timer1->isActive(); }, 30000));
        w->Canvas1->installEventFilter(&counter);
        settle();
    }
    void TearDown() override
    {
        w->Canvas1->removeEventFilter(&counter);
        OpenedWindowTest::TearDown();
    }

    // Lets pending repaints happen, then starts counting afresh.
    void settle()
    {
        QApplication::processEvents();
        counter.paints = 0;
    }
    bool repainted()
    {
        QApplication::processEvents();
        return counter.paints > 0;
    }
    // Whether the File menu offers Save.
    bool saveEnabled()
    {
        MenuBar1* bar = qobject_cast<MenuBar1*>(w->menuWidget());
        if (!bar)
            bar = MenuBar1::instance();
        QAction* save = bar ? bar->item(QStringLiteral("FileSave")) : nullptr;
        return save && save->isEnabled();
    }
    void click(QWidget* target) { testsupport::pressLeft(target, QPointF(5, 5)); }

    PaintCounter counter;
};

struct PopupCase {
    const char* popup;
    int row;
    const char* key;
    Kind kind;
    platform::Value stored;
    bool repaint;
};

// The settings popups, with a row other than the default design's, the key
// each writes, the value and its kind, and whether the preview repaints.
const PopupCase kPopupCases[] = {
    {"PopupMenu1", 6, "stMM", Kind::Double, 7.0, true},
    {"PopupMenu4", 2, "size", Kind::Integer, int64_t(2), true},
    {"PopupMenu5", 2, "cutline", Kind::Integer, int64_t(2), false},
    {"PopupMenu12", 1, "extra", Kind::Integer, int64_t(1), true},
    {"PopupMenu6", 1, "dow1st", Kind::Integer, int64_t(1), true},
    {"PopupMenu7", 3, "dowLange", Kind::Integer, int64_t(3), true},
    {"PopupMenu9", 2, "ymPos", Kind::Integer, int64_t(2), true},
    {"PopupMenu23", 1, "miniCal", Kind::Integer, int64_t(1), true},
    {"PopupMenu8", 1, "holName", Kind::Integer, int64_t(1), true},
    {"PopupMenu21", 3, "annName", Kind::Integer, int64_t(3), true},
    {"PopupMenu22", 2, "frame", Kind::Integer, int64_t(2), true},
    {"PopupMenu11", 3, "line", Kind::Integer, int64_t(3), true},
    {"PopupMenu10", 2, "pictMode", Kind::Integer, int64_t(2), true},
    {"PopupMenu3", 3, "dayFsize", Kind::Text, QStringLiteral("9"), true},
    {"PopupMenu14", 4, "dowFsize", Kind::Text, QStringLiteral("12"), true},
    {"PopupMenu16", 10, "ymFsize", Kind::Text, QStringLiteral("24"), true},
    {"PopupMenu18", 2, "holFsize", Kind::Text, QStringLiteral("7"), true},
    {"PopupMenu20", 0, "annFsize", Kind::Text, QStringLiteral("5"), true},
};

struct SwatchCase {
    const char* swatch;
    const char* key;
};

const SwatchCase kSwatchCases[] = {
    {"Canvas5", "dayColorN"}, {"Canvas6", "dayColorS"}, {"Canvas7", "dayColorT"}, {"Canvas8", "dayColorH"},
    {"Canvas14", "dayColorA"}, {"Canvas3", "dowColor"}, {"Canvas2", "ymColor"}, {"Canvas11", "holColor"},
    {"Canvas12", "annColor"}, {"Canvas13", "annBkClr"}, {"Canvas4", "lineColor"},
};

} // namespace

TEST_F(SettingsWindow, EachPopupWritesItsKeyMarksChangedAndRepaintsAsItShould)
{
    for (const PopupCase& c : kPopupCases) {
        SCOPED_TRACE(c.popup);
        PopupCocoa* p = popup(c.popup);
        ASSERT_NE(p, nullptr);
        // Start from another row, unchanged and with nothing left to paint.
        w->pEnbl = true;
        p->setListIndex(c.row == 0 ? 1 : 0);
        w->pEnbl = false;
        w->wChanged(false);
        settle();
        ASSERT_FALSE(saveEnabled());

        p->setListIndex(c.row);
        const platform::Value v = w->pDataset.value(testsupport::designKey(c.key));
        EXPECT_TRUE(hasKind(v, c.kind));
        EXPECT_EQ(v, c.stored);
        EXPECT_TRUE(w->pChanged);
        EXPECT_TRUE(saveEnabled());
        EXPECT_EQ(repainted(), c.repaint);
    }
}

TEST_F(SettingsWindow, YearArrowsStoreDoublesAndShowFourDigits)
{
    struct Case { const char* shown; bool up; double stored; const char* after; };
    const Case cases[] = {{"2025", true, 2026.0, "2026"}, {"1000", false, 999.0, "0999"}, {"0999", true, 1000.0, "1000"}};
    for (const Case& c : cases) {
        w->EditField1->setText(QLatin1String(c.shown));
        w->wChanged(false);
        settle();
        if (c.up)
            emit w->LittleArrows1->Up();
        else
            emit w->LittleArrows1->Down();
        const platform::Value v = w->pDataset.value(DesignKey::stYY);
        EXPECT_TRUE(v.isDouble()) << c.shown;
        EXPECT_EQ(v.toDouble(), c.stored) << c.shown;
        EXPECT_EQ(w->EditField1->text(), QLatin1String(c.after));
        EXPECT_TRUE(w->pChanged);
        EXPECT_TRUE(saveEnabled());
        EXPECT_TRUE(repainted());
    }
}

TEST_F(SettingsWindow, PrintRangeReactsOnlyToTheButtonTurnedOn)
{
    ASSERT_TRUE(w->RadioButton1->isChecked());
    w->pDataset.set(DesignKey::prKind, int64_t(7));
    w->RadioButton2->setChecked(true);
    EXPECT_EQ(w->pDataset.value(DesignKey::prKind), platform::Value(int64_t(1)));
    EXPECT_TRUE(w->pChanged);
    EXPECT_TRUE(saveEnabled());
    EXPECT_FALSE(repainted());

    // Turning "一年" on turns "A4 一枚" off; only the one turned on writes.
    // A look right after the window's own reaction to the button going off
    // must not find that button's value stored.
    w->wChanged(false);
    w->pDataset.set(DesignKey::prKind, int64_t(7));
    std::vector<int64_t> seenWhenTurnedOff;
    QObject::connect(w->RadioButton2, &QRadioButton::toggled, w.get(), [&](bool on) {
        if (!on)
            seenWhenTurnedOff.push_back(w->pDataset.integer(DesignKey::prKind));
    });
    w->RadioButton1->setChecked(true);
    ASSERT_EQ(seenWhenTurnedOff.size(), 1u);
    EXPECT_NE(seenWhenTurnedOff[0], 1);
    EXPECT_EQ(w->pDataset.value(DesignKey::prKind), platform::Value(int64_t(0)));
    EXPECT_TRUE(w->pChanged);
    EXPECT_FALSE(repainted());
}

TEST_F(SettingsWindow, SwatchesStoreTheConfirmedColourEvenWhenUnchanged)
{
    platform::ScopedScriptedDialogs dialogs;
    for (const SwatchCase& c : kSwatchCases) {
        SCOPED_TRACE(c.swatch);
        ClrCanvas* s = swatch(c.swatch);
        ASSERT_NE(s, nullptr);
        w->wChanged(false);
        settle();
        dialogs->colorAnswers.push_back(QColor(18, 52, 86));
        click(s);
        const platform::Value v = w->pDataset.value(testsupport::designKey(c.key));
        EXPECT_TRUE(v.isInteger());
        EXPECT_EQ(v.toInteger(), 18 * 65536 + 52 * 256 + 86);
        EXPECT_TRUE(w->pChanged);
        EXPECT_TRUE(saveEnabled());
        EXPECT_TRUE(repainted());

        // The same colour confirmed again still counts as a change.
        w->wChanged(false);
        dialogs->colorAnswers.push_back(QColor(18, 52, 86));
        click(s);
        EXPECT_TRUE(w->pChanged);

        // A cancelled picker changes nothing.
        w->wChanged(false);
        w->pDataset.set(testsupport::designKey(c.key), int64_t(5));
        click(s);
        EXPECT_EQ(w->pDataset.value(testsupport::designKey(c.key)), platform::Value(int64_t(5)));
        EXPECT_FALSE(w->pChanged);
    }
}

TEST_F(SettingsWindow, PageSizeResizesThePreviewAndItsGrid)
{
    struct Case { int row; int width, height; };
    const Case cases[] = {{1, 368, 365}, {2, 337, 391}, {3, 340, 340}, {0, 255, 260}};
    const QPoint corner = w->Canvas1->pos();
    for (const Case& c : cases) {
        popup("PopupMenu4")->setListIndex(c.row);
        EXPECT_EQ(w->Canvas1->size(), QSize(c.width, c.height)) << c.row;
        EXPECT_EQ(w->Canvas1->pos(), corner);
        EXPECT_EQ(render::pageInputsFor(w->pageSource()).dowLine, render::dowLines(c.row));
    }
}

TEST_F(SettingsWindow, HairlineNoticeOnlyAtSeventyTwoDpi)
{
    platform::ScopedScriptedDialogs dialogs;
    const int64_t saved = Globals::gPref[prefs::kLowResolution];
    PopupCocoa* line = popup("PopupMenu11");
    struct Case { int64_t pref; int from, to; bool notice; };
    const Case cases[] = {{1, 2, 0, true}, {0, 2, 0, false}, {1, 0, 1, false}};
    for (const Case& c : cases) {
        Globals::gPref[prefs::kLowResolution] = c.pref;
        w->pEnbl = true;
        line->setListIndex(c.from);
        w->pEnbl = false;
        const size_t before = dialogs->shownOf(platform::ShownDialog::Alert).size();
        line->setListIndex(c.to);
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        EXPECT_EQ(alerts.size() - before, c.notice ? 1u : 0u) << c.pref << " " << c.to;
        if (c.notice) {
            EXPECT_EQ(alerts.back().alert.message,
                      QStringLiteral("印刷解像度が72DPIの場合は、極細線は1ポイントと同じ太さになります。"));
            EXPECT_EQ(alerts.back().alert.explanation,
                      QStringLiteral("極細線で印刷したい場合は、環境設定で印刷解像度を360DPIに変更して下さい。"));
            EXPECT_EQ(alerts.back().alert.parent, w.get());
        }
        // After the notice the width is stored all the same.
        EXPECT_EQ(w->pDataset.value(DesignKey::line), platform::Value(int64_t(c.to)));
    }
    Globals::gPref[prefs::kLowResolution] = saved;
}

TEST_F(SettingsWindow, BackgroundNoneDropsThePictureAndDisablesLoading)
{
    // A folder of month pictures was chosen: every month red, fitted.
    PopupCocoa* bg = popup("PopupMenu10");
    bg->setListIndex(2);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (int month = 1; month <= 12; ++month)
        w->pDataset.set(*documents::monthPictKey(month), red);
    w->pDataset.set(DesignKey::pict, QImage(4, 4, QImage::Format_RGB32));
    w->pDataset.set(DesignKey::pictPath, QStringLiteral("/pictures/months"));
    w->pDataset.set(DesignKey::pictKind, int64_t(2));
    const auto cornerOfPage = [this] {
        QImage page(w->Canvas1->size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter g(&page);
        render::drawPage(render::PageTarget{g, 0, 0, 1.0}, w->pageSource(), w->pDataset.integer(DesignKey::stYY),
                         w->pDataset.integer(DesignKey::stMM));
        g.end();
        return page.pixelColor(2, 2);
    };
    ASSERT_EQ(cornerOfPage(), QColor(Qt::red));

    bg->setListIndex(0);
    EXPECT_FALSE(w->PushButton1->isEnabled());
    EXPECT_TRUE(w->pDataset.value(DesignKey::pict).isNone());
    EXPECT_EQ(w->pDataset.value(DesignKey::pictPath), platform::Value(QString()));
    EXPECT_EQ(w->StaticText30->text(), QStringLiteral("ファイルなし"));
    // The kind and the month pictures go with it.
    EXPECT_EQ(w->pDataset.integer(DesignKey::pictKind), 0);
    for (int month = 1; month <= 12; ++month)
        EXPECT_FALSE(w->pDataset.has(*documents::monthPictKey(month))) << month;

    // Switched on again without choosing anything: the label, the page and
    // the saved design all say there is no picture.
    bg->setListIndex(2);
    EXPECT_TRUE(w->PushButton1->isEnabled());
    EXPECT_EQ(w->StaticText30->text(), QStringLiteral("ファイルなし"));
    EXPECT_EQ(w->pDataset.value(DesignKey::pictMode), platform::Value(int64_t(2)));
    EXPECT_EQ(cornerOfPage(), QColor(Qt::white));
    EXPECT_EQ(documents::savedValueBytes(w->pDataset, DesignKey::pictKind), QByteArray("0"));
    EXPECT_EQ(documents::savedValueBytes(w->pDataset, DesignKey::pictPath), QByteArray());
}

TEST_F(SettingsWindow, AStoredYearWithAFractionIsTheYearThePageDraws)
{
    // As a loaded data set holds it: a text with a fraction.
    w->pDataset.set(DesignKey::stYY, QStringLiteral("2025.6"));
    w->InitControl();
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("2025"));
    EXPECT_EQ(w->pDataset.integer(DesignKey::stYY), 2025); // what the page and the print read
    emit w->LittleArrows1->Up();
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("2026"));
    EXPECT_EQ(w->pDataset.integer(DesignKey::stYY), 2026);
    emit w->LittleArrows1->Down();
    emit w->LittleArrows1->Down();
    EXPECT_EQ(w->EditField1->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->pDataset.integer(DesignKey::stYY), 2024);
}

TEST_F(SettingsWindow, NothingChangesWhileCodeFillsTheControls)
{
    platform::ScopedScriptedDialogs dialogs;
    Globals::gPref[prefs::kLowResolution] = 1; // would show the hairline notice
    const documents::DesignRecord before = w->pDataset;
    const QString year = w->EditField1->text();
    const QSize previewSize = w->Canvas1->size();
    w->pEnbl = true;
    for (const PopupCase& c : kPopupCases)
        popup(c.popup)->setListIndex(c.row);
    popup("PopupMenu11")->setListIndex(0);
    popup("PopupMenu10")->setListIndex(0);
    w->RadioButton2->setChecked(true);
    w->RadioButton1->setChecked(true);
    emit w->LittleArrows1->Up();
    emit w->LittleArrows1->Down();
    w->pEnbl = false;
    Globals::gPref[prefs::kLowResolution] = 0;

    EXPECT_TRUE(w->pDataset == before);
    EXPECT_FALSE(w->pChanged);
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(w->EditField1->text(), year);
    EXPECT_EQ(w->Canvas1->size(), previewSize);
    EXPECT_FALSE(repainted());
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(SettingsWindow, FontNameIsStoredAndDrawnEvenWhileCodeFillsButMarksOnlyAUserChoice)
{
    w->pEnbl = true;
    w->PopupMenu24->DeleteAllRows();
    w->PopupMenu24->AddRows({QStringLiteral("IPAGothic"), QStringLiteral("IPAMincho"), QStringLiteral("Osaka")});
    w->pEnbl = false;

    struct Case { int tab; const char* key; };
    const Case cases[] = {{0, "dayFont"}, {1, "dowFont"}, {2, "ymFont"}, {3, "holFont"}, {4, "annFont"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        w->TabPanel1->setCurrentIndex(c.tab);
        w->pEnbl = true;
        w->PopupMenu24->setListIndex(-1);
        w->pEnbl = false;
        w->wChanged(false);
        settle();

        // Code selecting a row under the flag: stored and drawn, not marked.
        w->pEnbl = true;
        w->PopupMenu24->setListIndex(1);
        w->pEnbl = false;
        EXPECT_EQ(w->pDataset.value(testsupport::designKey(c.key)), platform::Value(QStringLiteral("IPAMincho")));
        EXPECT_FALSE(w->pChanged);
        EXPECT_FALSE(saveEnabled());
        EXPECT_TRUE(repainted());

        // The user's choice: stored as text, marked changed, drawn.
        w->PopupMenu24->setListIndex(0);
        EXPECT_EQ(w->pDataset.value(testsupport::designKey(c.key)), platform::Value(QStringLiteral("IPAGothic")));
        EXPECT_TRUE(w->pChanged);
        EXPECT_TRUE(saveEnabled());
        EXPECT_TRUE(repainted());
    }

    // On the frame-line tab the popup is out of sight and writes nothing.
    w->TabPanel1->setCurrentIndex(5);
    const documents::DesignRecord before = w->pDataset;
    w->wChanged(false);
    w->PopupMenu24->setListIndex(2);
    EXPECT_TRUE(w->pDataset == before);
    EXPECT_FALSE(w->pChanged);
    w->TabPanel1->setCurrentIndex(0);
}
