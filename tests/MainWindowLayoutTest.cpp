// The main window's layout: every control by name, with its kind, its place
// in window coordinates, its texts and items and its initial state, from
// the layout table of the window.
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/ListBox.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/TabPanel.h"
#include "mainwindow/Window1.h"

#include "MouseSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Checks the main window's controls against a hand-kept table: each Row names a control, the class
// it must inherit, where it must sit and which texts or items it must show. layoutTable supplies
// the expected rows, control finds each widget by object name, textsOf reduces a widget to a
// comparable text list and pageOf tells which tab page holds it. Every test builds a fresh Window1
// in SetUp, so no state carries over between tests. Kinds, parents, sizes and texts are checked on
// the hidden window; positions are checked only after it is shown and each tab page is made
// current.
struct Row {
    int order;            // creation order
    const char* name;
    const char* kind;     // Qt class the control must be
    const char* parent;   // "window", a group box, or "page N"
    // left and top are window-content coordinates, compared through mapTo in the position test;
    // width and height are compared directly with the widget's own size.
    int left, top, width, height;
    QStringList texts;    // label/group/button text, or the popup's items
};

// Builds the inclusive range as strings, so numbers(1, 12) gives the twelve items "1" to "12";
// when from exceeds to the loop never runs and the list is empty.
QStringList numbers(int from, int to)
{
    QStringList r;
    for (int i = from; i <= to; ++i)
        r << QString::number(i);
    return r;
}

// Label texts shared by several tab pages, kept once so the rows of pages 1 to 5 stay identical.
const QString F = QStringLiteral("フォント名：");
const QString FS = QStringLiteral("フォントサイズ：");
const QString C = QStringLiteral("色：");

// Returns a new vector on each call, so every loop gets its own copy. Rows are listed by place,
// not by creation; the order field is what the stacking test sorts on. Kind strings go to
// QObject::inherits, so each must be a class name known to Qt's meta-object system. PopupMenu16's
// items are numbers(9, 18) plus "24", eleven in all.
std::vector<Row> layoutTable()
{
    return {
        {41, "StaticText21", "QLabel", "window", 20, 7, 100, 20, {"データセット"}},
        {40, "ListBox1", "QListWidget", "window", 10, 25, 190, 162, {}},
        {30, "GroupBox6", "QGroupBox", "window", 210, 10, 200, 177, {"印刷範囲"}},
        {33, "StaticText9", "QLabel", "GroupBox6", 220, 40, 55, 20, {"開始年："}},
        {35, "EditField1", "QLineEdit", "GroupBox6", 280, 40, 60, 22, {""}},
        {36, "LittleArrows1", "LittleArrows", "GroupBox6", 345, 40, 13, 23, {}},
        {34, "StaticText13", "QLabel", "GroupBox6", 220, 75, 55, 20, {"開始月："}},
        {37, "PopupMenu1", "PopupCocoa", "GroupBox6", 280, 75, 60, 20, numbers(1, 12)},
        {31, "RadioButton1", "QRadioButton", "GroupBox6", 230, 120, 80, 20, {"一年"}},
        {32, "RadioButton2", "QRadioButton", "GroupBox6", 230, 150, 100, 20, {"A4 一枚"}},
        {39, "Canvas10", "PreviewCanvas", "window", 20, 190, 390, 30, {}},
        {38, "Canvas9", "PreviewCanvas", "window", 0, 210, 30, 410, {}},
        {29, "Canvas1", "PreviewCanvas", "window", 30, 220, 255, 260, {}},
        {1, "GroupBox1", "QGroupBox", "window", 420, 10, 350, 637, {"設定"}},
        {6, "StaticText1", "QLabel", "GroupBox1", 440, 40, 100, 20, {"サイズ："}},
        {2, "PopupMenu4", "PopupCocoa", "GroupBox1", 545, 40, 125, 20, {"フロッピー", "CD 13x13cm", "CD 12x14cm", "CD 12x12cm"}},
        {7, "StaticText14", "QLabel", "GroupBox1", 440, 72, 100, 20, {"切断線："}},
        {5, "PopupMenu5", "PopupCocoa", "GroupBox1", 545, 72, 125, 20, {"トンボ", "破線", "実線"}},
        {19, "StaticText20", "QLabel", "GroupBox1", 440, 104, 100, 20, {"収まらない日："}},
        {20, "PopupMenu12", "PopupCocoa", "GroupBox1", 545, 104, 125, 20, {"最終週に併記", "第一週に記載"}},
        {9, "StaticText15", "QLabel", "GroupBox1", 440, 136, 100, 20, {"週の先頭："}},
        {8, "PopupMenu6", "PopupCocoa", "GroupBox1", 545, 136, 125, 20, {"日曜日", "月曜日"}},
        {11, "StaticText16", "QLabel", "GroupBox1", 440, 168, 100, 20, {"曜日の表記："}},
        {10, "PopupMenu7", "PopupCocoa", "GroupBox1", 545, 168, 125, 20, {"日本語", "英語 - 小文字", "英語 - 大文字", "なし"}},
        {15, "StaticText18", "QLabel", "GroupBox1", 440, 200, 100, 20, {"年月の位置："}},
        {14, "PopupMenu9", "PopupCocoa", "GroupBox1", 545, 200, 125, 20, {"左", "中央", "右"}},
        {27, "Label1", "QLabel", "GroupBox1", 440, 232, 100, 20, {"前月と翌月："}},
        {26, "PopupMenu23", "PopupCocoa", "GroupBox1", 545, 232, 125, 20, {"なし", "あり"}},
        {13, "StaticText17", "QLabel", "GroupBox1", 440, 264, 100, 20, {"祝日："}},
        {12, "PopupMenu8", "PopupCocoa", "GroupBox1", 545, 264, 125, 20, {"なし", "あり - 名なし", "あり - 名あり"}},
        {23, "StaticText35", "QLabel", "GroupBox1", 440, 296, 100, 20, {"記念日："}},
        {22, "PopupMenu21", "PopupCocoa", "GroupBox1", 545, 296, 125, 20, {"なし", "あり - 名なし", "あり - 名あり", "あり - 名＋色"}},
        {25, "StaticText37", "QLabel", "GroupBox1", 440, 328, 100, 20, {"枠線："}},
        {24, "PopupMenu22", "PopupCocoa", "GroupBox1", 545, 328, 125, 20, {"縦＋横", "縦のみ", "横のみ"}},
        {3, "StaticText12", "QLabel", "GroupBox1", 440, 360, 100, 20, {"枠線の太さ："}},
        {18, "PopupMenu11", "PopupCocoa", "GroupBox1", 545, 360, 125, 20, {"極細線", "1ポイント", "2ポイント", "3ポイント"}},
        {17, "StaticText19", "QLabel", "GroupBox1", 440, 392, 100, 20, {"背景："}},
        {16, "PopupMenu10", "PopupCocoa", "GroupBox1", 545, 392, 125, 20, {"なし", "あり - 実寸", "あり - フィット"}},
        {4, "PushButton1", "QPushButton", "GroupBox1", 685, 392, 60, 20, {"読込..."}},
        {28, "StaticText30", "QLabel", "GroupBox1", 440, 417, 310, 30, {"ファイルなし"}},
        {21, "StaticText29", "QLabel", "GroupBox1", 430, 442, 110, 20, {"フォントと色："}},
        {42, "TabPanel1", "QTabWidget", "window", 430, 452, 330, 185, {"日にち", "曜日", "年月", "祝日名", "記念日", "枠線"}},
        {58, "StaticText10", "QLabel", "page 1", 440, 492, 100, 20, {F}},
        {59, "StaticText11", "QLabel", "page 1", 440, 527, 100, 20, {FS}},
        {43, "PopupMenu3", "PopupCocoa", "page 1", 545, 527, 100, 20, numbers(6, 18)},
        {51, "StaticText5", "QLabel", "page 1", 440, 564, 60, 20, {"平日："}},
        {50, "Canvas5", "ClrCanvas", "page 1", 505, 562, 35, 24, {}},
        {53, "StaticText6", "QLabel", "page 1", 440, 599, 60, 20, {"日曜："}},
        {52, "Canvas6", "ClrCanvas", "page 1", 505, 597, 35, 24, {}},
        {55, "StaticText7", "QLabel", "page 1", 545, 564, 50, 20, {"土曜："}},
        {54, "Canvas7", "ClrCanvas", "page 1", 600, 562, 35, 24, {}},
        {57, "StaticText8", "QLabel", "page 1", 545, 599, 50, 20, {"祝日："}},
        {56, "Canvas8", "ClrCanvas", "page 1", 600, 597, 35, 24, {}},
        {77, "StaticText36", "QLabel", "page 1", 645, 564, 50, 20, {"記念日："}},
        {78, "Canvas14", "ClrCanvas", "page 1", 700, 562, 35, 24, {}},
        {79, "StaticText23", "QLabel", "page 2", 440, 492, 100, 20, {F}},
        {65, "StaticText24", "QLabel", "page 2", 440, 527, 100, 20, {FS}},
        {60, "PopupMenu14", "PopupCocoa", "page 2", 545, 527, 100, 20, numbers(8, 14)},
        {47, "StaticText3", "QLabel", "page 2", 440, 564, 100, 20, {C}},
        {46, "Canvas3", "ClrCanvas", "page 2", 545, 562, 35, 24, {}},
        {66, "StaticText25", "QLabel", "page 3", 440, 492, 100, 20, {F}},
        {67, "StaticText26", "QLabel", "page 3", 440, 527, 100, 20, {FS}},
        {61, "PopupMenu16", "PopupCocoa", "page 3", 545, 527, 100, 20, numbers(9, 18) << "24"},
        {45, "StaticText2", "QLabel", "page 3", 440, 564, 100, 20, {C}},
        {44, "Canvas2", "ClrCanvas", "page 3", 545, 562, 35, 24, {}},
        {68, "StaticText27", "QLabel", "page 4", 440, 492, 100, 20, {F}},
        {69, "StaticText28", "QLabel", "page 4", 440, 527, 100, 20, {FS}},
        {62, "PopupMenu18", "PopupCocoa", "page 4", 545, 527, 100, 20, numbers(5, 9)},
        {63, "StaticText22", "QLabel", "page 4", 440, 564, 100, 20, {C}},
        {64, "Canvas11", "ClrCanvas", "page 4", 545, 562, 35, 24, {}},
        {70, "StaticText31", "QLabel", "page 5", 440, 492, 100, 20, {F}},
        {71, "StaticText32", "QLabel", "page 5", 440, 527, 100, 20, {FS}},
        {74, "PopupMenu20", "PopupCocoa", "page 5", 545, 527, 100, 20, numbers(5, 9)},
        {72, "StaticText33", "QLabel", "page 5", 440, 564, 100, 20, {"文字："}},
        {75, "Canvas12", "ClrCanvas", "page 5", 545, 562, 35, 24, {}},
        {73, "StaticText34", "QLabel", "page 5", 440, 599, 100, 20, {"背景："}},
        {76, "Canvas13", "ClrCanvas", "page 5", 545, 597, 35, 24, {}},
        {49, "StaticText4", "QLabel", "page 6", 440, 492, 100, 20, {C}},
        {48, "Canvas4", "ClrCanvas", "page 6", 545, 490, 35, 24, {}},
        {83, "PopupMenu24", "PopupCocoa", "window", 545, -50, 200, 20, {}},
        {81, "ProgressWheel1", "ProgressWheel", "window", 20, 635, 16, 16, {}},
        {82, "Label2", "QLabel", "window", 40, 632, 120, 20, {"フォント名取得中..."}},
    };
}

// The first cast that matches wins, so popups and tab panels return their full item or tab lists
// before the single-text cases are tried. QAbstractButton covers both the push button and the
// radio buttons. An empty line edit yields one empty string, which equals the table's {""}; any
// other kind yields an empty list, matching the rows written {}.
QStringList textsOf(QWidget* w)
{
    if (auto* p = qobject_cast<PopupCocoa*>(w)) {
        QStringList rows;
        for (int i = 0; i < p->ListCount(); ++i)
            rows << p->List(i);
        return rows;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        QStringList tabs;
        for (int i = 0; i < t->count(); ++i)
            tabs << t->tabText(i);
        return tabs;
    }
    if (auto* l = qobject_cast<QLabel*>(w))
        return {l->text()};
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return {g->title()};
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return {b->text()};
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return {e->text()};
    return {};
}

// SetUp makes a new window and TearDown destroys it, so no widget outlives its test.
class MainWindowLayout : public ::testing::Test {
protected:
    void SetUp() override { win = std::make_unique<Window1>(); }
    void TearDown() override { win.reset(); }

    // findChild searches all descendants by object name and returns nullptr when nothing has that
    // name, which the tests guard with ASSERT_NE.
    QWidget* control(const char* name) { return win->findChild<QWidget*>(QLatin1String(name)); }
    // The page a control sits on (1-6), or 0 when it is not on a tab page.
    int pageOf(QWidget* w)
    {
        // isAncestorOf also matches controls nested deeper inside a page, and the index is shifted
        // by one so that page numbers run from 1 to 6 as in the table.
        for (int i = 0; i < win->TabPanel1->count(); ++i)
            if (win->TabPanel1->widget(i)->isAncestorOf(w))
                return i + 1;
        return 0;
    }

    std::unique_ptr<Window1> win;
};

// Checks kind, parent, texts and size for every row; positions are left to the test that shows the
// window.
TEST_F(MainWindowLayout, EveryControlHasItsKindParentTextsAndItems)
{
    for (const Row& r : layoutTable()) {
        SCOPED_TRACE(r.name);
        QWidget* w = control(r.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(r.kind)) << w->metaObject()->className();
        // "window" means a direct child of win->content; "page N" is decoded with mid(5), so "page
        // 3" becomes 3 and is compared with pageOf; any other value must be the parent widget's
        // object name.
        const QString parent = QString::fromLatin1(r.parent);
        if (parent == QLatin1String("window"))
            EXPECT_EQ(w->parentWidget(), win->content);
        else if (parent.startsWith(QLatin1String("page ")))
            EXPECT_EQ(pageOf(w), parent.mid(5).toInt());
        else
            EXPECT_EQ(w->parentWidget()->objectName(), parent);
        // Compares whole lists, so a popup with an extra, missing or reordered item fails here.
        EXPECT_EQ(textsOf(w), r.texts);
        EXPECT_EQ(w->width(), r.width);
        EXPECT_EQ(w->height(), r.height);
    }
    // Nineteen styled popups and eleven swatches, no others.
    EXPECT_EQ(win->findChildren<PopupCocoa*>().size(), 19);
    // These totals equal the table's PopupCocoa and ClrCanvas rows (19 and 11), so a popup or
    // swatch created outside the table makes the counts fail.
    EXPECT_EQ(win->findChildren<ClrCanvas*>().size(), 11);
}

// The window is shown and events are processed so that tab pages receive their final geometry
// before any mapping is read.
TEST_F(MainWindowLayout, PositionsMapBackToWindowCoordinatesOnEveryPage)
{
    win->show();
    QApplication::processEvents();
    // Each page is made current in turn, because a control on a hidden page is not checked for
    // visibility until its own page is current.
    for (int page = 1; page <= 6; ++page) {
        win->TabPanel1->setCurrentIndex(page - 1);
        QApplication::processEvents();
        for (const Row& r : layoutTable()) {
            QWidget* w = control(r.name);
            ASSERT_NE(w, nullptr) << r.name;
            const int on = pageOf(w);
            // Controls on other pages are skipped here and checked for being hidden in the second
            // loop.
            if (on != 0 && on != page)
                continue;
            if (QLatin1String(r.name) == QLatin1String("PopupMenu24"))
                continue;  // moved by the panel's handlers
            SCOPED_TRACE(testing::Message() << r.name << " on page " << page);
            // mapTo adds up every parent offset, so StaticText10, nested inside the tab page, must
            // come out at (440, 492) just as it is written in the table.
            EXPECT_EQ(w->mapTo(win->content, QPoint(0, 0)), QPoint(r.left, r.top));
            if (on != 0) {
                EXPECT_TRUE(w->isVisible());
            }
        }
        // The controls of the other pages are not shown.
        for (const Row& r : layoutTable()) {
            QWidget* w = control(r.name);
            const int on = pageOf(w);
            // Only controls on tab pages are checked here; window-level controls (page 0) are
            // visible on every page.
            if (on != 0 && on != page) {
                EXPECT_FALSE(w->isVisible()) << r.name << " on page " << page;
            }
        }
    }
    const QWidget* font = control("PopupMenu24");
    EXPECT_EQ(font->x(), 545);
    // PopupMenu24 stays at x 545, but its y is accepted at any of the three values the page
    // handlers may leave it at.
    EXPECT_TRUE(font->y() == -50 || font->y() == 492 || font->y() == -100) << font->y();
}

// Widgets created later lie later in their parent's children(), which is also their stacking
// order, so creation order decides which sibling paints on top.
TEST_F(MainWindowLayout, CreationOrderIsStackingOrder)
{
    // Siblings lie in their parent's child list in the order they were made.
    std::map<QObject*, std::vector<std::pair<int, QObject*>>> byParent;
    for (const Row& r : layoutTable()) {
        QWidget* w = control(r.name);
        // Groups controls by their actual QObject parent, so each group box and each page
        // container is checked on its own.
        byParent[w->parent()].push_back({r.order, w});
    }
    for (auto& [parent, kids] : byParent) {
        // Sorting by the table's order field turns each group into the expected creation sequence.
        std::sort(kids.begin(), kids.end(), [](auto& a, auto& b) { return a.first < b.first; });
        const QObjectList all = parent->children();
        // Compares neighbouring pairs only; a parent with a single control checks nothing.
        for (size_t i = 1; i < kids.size(); ++i)
            EXPECT_LT(all.indexOf(kids[i - 1].second), all.indexOf(kids[i].second))
                << kids[i - 1].second->objectName().toStdString() << " before "
                << kids[i].second->objectName().toStdString();
    }
    // The font-name popup was made after the tab panel, so it lies above it.
    const QObjectList top = win->content->children();
    // TabPanel1 has order 42 and PopupMenu24 has order 83, so the popup must come later in the
    // content's child list and paint over the panel.
    EXPECT_LT(top.indexOf(win->TabPanel1), top.indexOf(win->PopupMenu24));
}

TEST_F(MainWindowLayout, WindowPropertiesAndTextLook)
{
    EXPECT_EQ(win->windowTitle(), QStringLiteral("vellorin"));
    EXPECT_EQ(win->content->size(), QSize(780, 660));
    // Equal minimum and maximum sizes together with SetFixedSize keep the 780 by 660 content from
    // being resized.
    EXPECT_EQ(win->content->minimumSize(), win->content->maximumSize());
    EXPECT_EQ(win->layout()->sizeConstraint(), QLayout::SetFixedSize);
    const Qt::WindowFlags f = win->windowFlags();
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowFullscreenButtonHint);

    // 12-point plain system text, one point to the pixel; the path label 10
    // points in dark grey.
    for (const Row& r : layoutTable()) {
        QWidget* w = control(r.name);
        // StaticText30 uses its own smaller font and is checked separately below.
        if (QLatin1String(r.name) == QLatin1String("StaticText30"))
            continue;
        // pixelSize is 12 only when the font was set in pixels; a font set in points reports -1
        // here.
        EXPECT_EQ(w->font().pixelSize(), 12) << r.name;
        EXPECT_FALSE(w->font().bold()) << r.name;
        EXPECT_FALSE(w->font().italic()) << r.name;
    }
    EXPECT_EQ(win->StaticText30->font().pixelSize(), 10);
    EXPECT_EQ(win->StaticText30->palette().color(QPalette::WindowText), QColor(77, 77, 77));
    EXPECT_TRUE(win->StaticText30->wordWrap());
    EXPECT_TRUE(win->StaticText30->alignment() & Qt::AlignHCenter);

    // Labels are right-aligned, the list heading and the font-progress label left.
    for (QLabel* l : win->findChildren<QLabel*>()) {
        // Skips the path label, unnamed labels and parentless labels; only labels named
        // StaticText… or Label… are held to the alignment rule.
        if (l == win->StaticText30 || l->objectName().isEmpty() || l->parentWidget() == nullptr)
            continue;
        if (!l->objectName().startsWith(QLatin1String("StaticText")) && !l->objectName().startsWith(QLatin1String("Label")))
            continue;
        // StaticText21 (the list heading) and Label2 (the font-progress text) are the only named
        // labels expected to be left-aligned.
        const bool left = l == win->StaticText21 || l == win->Label2;
        EXPECT_TRUE(l->alignment() & (left ? Qt::AlignLeft : Qt::AlignRight)) << l->objectName().toStdString();
    }
}

TEST_F(MainWindowLayout, InitialStateAtTheEndOfTheBuild)
{
    for (PopupCocoa* p : win->findChildren<PopupCocoa*>()) {
        // PopupMenu24 starts with no items and no selection; every other popup has its first item
        // selected.
        if (p == win->PopupMenu24) {
            EXPECT_EQ(p->ListCount(), 0);
            EXPECT_EQ(p->ListIndex(), -1);
        } else {
            EXPECT_EQ(p->ListIndex(), 0) << p->objectName().toStdString();
        }
        // Square bezel, arrow at the bottom, left-aligned text.
        EXPECT_EQ(p->PopupStyle, 2);
        EXPECT_EQ(p->ArrowPosition, 2);
        EXPECT_EQ(p->TextAlignment, 0);
    }
    EXPECT_TRUE(win->RadioButton1->isChecked());
    EXPECT_FALSE(win->RadioButton2->isChecked());
    EXPECT_EQ(win->TabPanel1->currentIndex(), 0);
    EXPECT_TRUE(win->EditField1->text().isEmpty());
    EXPECT_TRUE(win->EditField1->isReadOnly());
    for (ClrCanvas* c : win->findChildren<ClrCanvas*>()) {
        EXPECT_EQ(c->Clr, 0);
        EXPECT_EQ(c->Caption, QStringLiteral("色を指定して下さい。"));
    }
    EXPECT_EQ(win->StaticText30->text(), QStringLiteral("ファイルなし"));
    EXPECT_TRUE(win->ProgressWheel1->isHidden());
    EXPECT_TRUE(win->Label2->isHidden());
    EXPECT_EQ(win->ListBox1->ListCount(), 0);
    EXPECT_EQ(win->ListBox1->ListIndex(), -1);
    EXPECT_EQ(win->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(win->ListBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(win->PushButton1->isDefault());
    EXPECT_FALSE(win->PushButton1->autoDefault());
    EXPECT_EQ(win->LittleArrows1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(win->Canvas1->focusPolicy(), Qt::NoFocus);

    // Every control except the wheel and its label starts enabled and shown.
    for (const Row& r : layoutTable()) {
        QWidget* w = control(r.name);
        EXPECT_TRUE(w->isEnabled()) << r.name;
        // The static_cast lets the ProgressWheel1 pointer be compared with a plain QWidget
        // pointer.
        const bool hidden = w == static_cast<QWidget*>(win->ProgressWheel1) || w == win->Label2;
        EXPECT_EQ(w->isHidden(), hidden) << r.name;
    }

    // Building raised no handler: nothing is marked changed.
    EXPECT_FALSE(win->pChanged);
    EXPECT_TRUE(win->pLBname.isEmpty());

    // The timer is found by name, must be the same object as the member, and must belong to the
    // window itself rather than to its content widget.
    QTimer* timer = win->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer, win->Timer1);
    EXPECT_EQ(timer->parent(), win.get());
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(timer->isSingleShot());
    // Off until the font list is started.
    EXPECT_FALSE(timer->isActive());
}

TEST_F(MainWindowLayout, RadioButtonsFormOneGroupAndArrowsReportTheirHalf)
{
    // click toggles through the buttons' shared exclusive group, so checking one must uncheck the
    // other.
    win->RadioButton2->click();
    EXPECT_TRUE(win->RadioButton2->isChecked());
    EXPECT_FALSE(win->RadioButton1->isChecked());
    win->RadioButton1->click();
    EXPECT_FALSE(win->RadioButton2->isChecked());

    int up = 0, down = 0;
    QObject::connect(win->LittleArrows1, &LittleArrows::Up, [&] { ++up; });
    QObject::connect(win->LittleArrows1, &LittleArrows::Down, [&] { ++down; });
    // Clicks at x 6 near the top (y 3) and near the bottom (y 20) of the 23-pixel-high arrows;
    // each click must raise only the signal for its half.
    auto press = [&](int y) { testsupport::clickLeft(win->LittleArrows1, QPointF(6, y)); };
    press(3);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 0);
    press(20);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
}

} // namespace
