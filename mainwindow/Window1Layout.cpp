// The main window's layout: the window's own properties and every control,
// created one by one in a fixed order (which is also the stacking and the
// keyboard-focus order), each with its values applied before any handler is
// connected, so building the window raises no handler.
//
// Positions are given in points of the content area (1 point = 1 pixel),
// also for the controls inside a group box or on a tab page; place()
// converts them to the parent's coordinates.
#include "mainwindow/Window1.h"

#include "app/MenuBar1.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/ListBox.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/ProgressWheel.h"
#include "mainwindow/SettingsValues.h"
#include "mainwindow/TabPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Builds the rows from..to inclusive as decimal text, so (1, 12) gives the twelve rows "1" to
// "12", and a range with from above to gives an empty list.
QStringList numberRows(int from, int to)
{
    QStringList rows;
    for (int i = from; i <= to; ++i)
        rows << QString::number(i);
    return rows;
}

} // namespace

// The controls are made in the numbered order shown at the end of each line. Every value is set
// before any handler is connected, so no handler runs while the window is built. content and
// TabPanel1 must be placed before anything is positioned relative to them.
void Window1::BuildLayout()
{
    // Where each parent's origin lies in the content area.
    auto originOf = [this](QWidget* parent) -> QPoint {
        // Controls made directly on the content area keep their given points unchanged.
        if (parent == content)
            return QPoint(0, 0);
        // A group box lying on the content area is the origin for its children. For example,
        // GroupBox1 sits at (420, 10), so PopupMenu4, given at (545, 40), is set to (125, 30)
        // inside the box.
        if (parent->parentWidget() == content)
            return parent->pos();
        // A tab page: the panel's place plus where its pages start.
        return TabPanel1->pos() + TabPanel1->contentsOrigin();
    };
    // Names the widget and converts its content-area rectangle into the parent's coordinates by
    // subtracting that parent's origin. Width and height pass through unchanged.
    auto place = [&](QWidget* w, QWidget* parent, const char* name, int left, int top, int width, int height) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(QRect(QPoint(left, top) - originOf(parent), QSize(width, height)));
    };
    // Labels are right-aligned by default so their text ends next to the control they name.
    // Vertical centring is always added to whatever alignment is passed.
    auto label = [&](QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& text, Qt::Alignment align = Qt::AlignRight) {
        auto* l = new QLabel(text, parent);
        l->setAlignment(align | Qt::AlignVCenter);
        place(l, parent, name, left, top, width, height);
        return l;
    };
    // Every popup is 20 points high with the same style, arrow and text settings. A popup given
    // rows starts on row 0, so it has a selection before the design is shown. One given no rows,
    // like PopupMenu24, starts with none.
    auto popup = [&](QWidget* parent, const char* name, int left, int top, int width, const QStringList& rows) {
        auto* p = new PopupCocoa(parent);
        p->PopupStyle = 2;
        p->ArrowPosition = 2;
        p->TextAlignment = 0;
        p->AddRows(rows);
        if (!rows.isEmpty())
            p->setListIndex(0);
        place(p, parent, name, left, top, width, 20);
        return p;
    };
    // Each colour swatch is 35 x 24 and starts at colour 0. InitControl later stores the design's
    // colour in Clr and repaints every swatch.
    auto swatch = [&](QWidget* parent, const char* name, int left, int top) {
        auto* c = new ClrCanvas(parent);
        c->Clr = 0;
        place(c, parent, name, left, top, 35, 24);
        return c;
    };
    // Extra canvases are always children of the content area and take no keyboard focus, so
    // tabbing skips them.
    auto canvas = [&](const char* name, int left, int top, int width, int height) {
        auto* c = new PreviewCanvas(content);
        c->setFocusPolicy(Qt::NoFocus);
        place(c, content, name, left, top, width, height);
        return c;
    };

    // ---- the window ---------------------------------------------------------------
    // The one shared menu bar becomes this window's.
    if (menuWidget() != MenuBar1::instance())
        setMenuBar(MenuBar1::instance());
    setWindowTitle(QStringLiteral("vellorin"));
    // The flags include no maximise button. Together with the fixed content size and the fixed
    // size constraint below, this keeps the window at one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Texts: the system font at 12 points, one point to the pixel.
    QFont uiFont = font();
    // The size is set in pixels, so 12 here is the 12 points of the layout at one point to the
    // pixel. Weight and italic are reset so the system font's style does not carry over.
    uiFont.setPixelSize(12);
    uiFont.setWeight(QFont::Normal);
    uiFont.setItalic(false);
    setFont(uiFont);
    // content must exist before the first place() call, because originOf compares each parent
    // against it.
    content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(780, 660);
    setCentralWidget(content);
    // The window takes the size its content, menu bar and toolbar need, and
    // the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // ---- the controls, in their creation order --------------------------------------
    GroupBox1 = new QGroupBox(QStringLiteral("設定"), content);                                 // 1
    // Its parent is the content area, so its points are used as given. All of GroupBox1's children
    // below are given in content points inside 420..770 by 10..647.
    place(GroupBox1, content, "GroupBox1", 420, 10, 350, 637);
    PopupMenu4 = popup(GroupBox1, "PopupMenu4", 545, 40, 125,                                     // 2
                       {QStringLiteral("フロッピー"), QStringLiteral("CD 13x13cm"), QStringLiteral("CD 12x14cm"), QStringLiteral("CD 12x12cm")});
    StaticText12 = label(GroupBox1, "StaticText12", 440, 360, 100, 20, QStringLiteral("枠線の太さ："));  // 3
    PushButton1 = new QPushButton(QStringLiteral("読込..."), GroupBox1);                          // 4
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    place(PushButton1, GroupBox1, "PushButton1", 685, 392, 60, 20);
    PopupMenu5 = popup(GroupBox1, "PopupMenu5", 545, 72, 125,                                     // 5
                       {QStringLiteral("トンボ"), QStringLiteral("破線"), QStringLiteral("実線")});
    StaticText1 = label(GroupBox1, "StaticText1", 440, 40, 100, 20, QStringLiteral("サイズ："));      // 6
    StaticText14 = label(GroupBox1, "StaticText14", 440, 72, 100, 20, QStringLiteral("切断線："));   // 7
    PopupMenu6 = popup(GroupBox1, "PopupMenu6", 545, 136, 125,                                    // 8
                       {QStringLiteral("日曜日"), QStringLiteral("月曜日")});
    StaticText15 = label(GroupBox1, "StaticText15", 440, 136, 100, 20, QStringLiteral("週の先頭："));  // 9
    PopupMenu7 = popup(GroupBox1, "PopupMenu7", 545, 168, 125,                                    // 10
                       {QStringLiteral("日本語"), QStringLiteral("英語 - 小文字"), QStringLiteral("英語 - 大文字"), QStringLiteral("なし")});
    StaticText16 = label(GroupBox1, "StaticText16", 440, 168, 100, 20, QStringLiteral("曜日の表記："));  // 11
    PopupMenu8 = popup(GroupBox1, "PopupMenu8", 545, 264, 125,                                    // 12
                       {QStringLiteral("なし"), QStringLiteral("あり - 名なし"), QStringLiteral("あり - 名あり")});
    StaticText17 = label(GroupBox1, "StaticText17", 440, 264, 100, 20, QStringLiteral("祝日："));     // 13
    PopupMenu9 = popup(GroupBox1, "PopupMenu9", 545, 200, 125,                                    // 14
                       {QStringLiteral("左"), QStringLiteral("中央"), QStringLiteral("右")});
    StaticText18 = label(GroupBox1, "StaticText18", 440, 200, 100, 20, QStringLiteral("年月の位置："));  // 15
    PopupMenu10 = popup(GroupBox1, "PopupMenu10", 545, 392, 125,                                  // 16
                        {QStringLiteral("なし"), QStringLiteral("あり - 実寸"), QStringLiteral("あり - フィット")});
    StaticText19 = label(GroupBox1, "StaticText19", 440, 392, 100, 20, QStringLiteral("背景："));     // 17
    PopupMenu11 = popup(GroupBox1, "PopupMenu11", 545, 360, 125,                                  // 18
                        {QStringLiteral("極細線"), QStringLiteral("1ポイント"), QStringLiteral("2ポイント"), QStringLiteral("3ポイント")});
    StaticText20 = label(GroupBox1, "StaticText20", 440, 104, 100, 20, QStringLiteral("収まらない日："));  // 19
    PopupMenu12 = popup(GroupBox1, "PopupMenu12", 545, 104, 125,                                  // 20
                        {QStringLiteral("最終週に併記"), QStringLiteral("第一週に記載")});
    // This label spans 442 to 462, and TabPanel1 starts at 452, so the bottom 10 points lie under
    // the panel.
    StaticText29 = label(GroupBox1, "StaticText29", 430, 442, 110, 20, QStringLiteral("フォントと色："));  // 21
    // The tab panel made later overlaps this label's lower half: its text
    // sits at the top of the label so the tabs leave it readable.
    StaticText29->setAlignment(Qt::AlignRight | Qt::AlignTop);
    PopupMenu21 = popup(GroupBox1, "PopupMenu21", 545, 296, 125,                                  // 22
                        {QStringLiteral("なし"), QStringLiteral("あり - 名なし"), QStringLiteral("あり - 名あり"), QStringLiteral("あり - 名＋色")});
    StaticText35 = label(GroupBox1, "StaticText35", 440, 296, 100, 20, QStringLiteral("記念日："));   // 23
    PopupMenu22 = popup(GroupBox1, "PopupMenu22", 545, 328, 125,                                  // 24
                        {QStringLiteral("縦＋横"), QStringLiteral("縦のみ"), QStringLiteral("横のみ")});
    StaticText37 = label(GroupBox1, "StaticText37", 440, 328, 100, 20, QStringLiteral("枠線："));     // 25
    PopupMenu23 = popup(GroupBox1, "PopupMenu23", 545, 232, 125,                                  // 26
                        {QStringLiteral("なし"), QStringLiteral("あり")});
    Label1 = label(GroupBox1, "Label1", 440, 232, 100, 20, QStringLiteral("前月と翌月："));           // 27
    // The constructor text is only what shows first; setEmptyText supplies the text
    // ShowPictureControls' pathLabel result is compared against when no picture file is set.
    StaticText30 = new PathLabel(QStringLiteral("ファイルなし"), GroupBox1);                      // 28
    {
        StaticText30->setEmptyText(settings::noFileText());
        StaticText30->setWordWrap(true);
        StaticText30->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont small = StaticText30->font();
        // The path is shown in a smaller 10-pixel, dark grey font. Word wrap within the 310 x 30
        // box lets a long path take two lines.
        small.setPixelSize(10);
        StaticText30->setFont(small);
        QPalette pal = StaticText30->palette();
        pal.setColor(QPalette::WindowText, QColor(77, 77, 77));
        StaticText30->setPalette(pal);
        place(StaticText30, GroupBox1, "StaticText30", 440, 417, 310, 30);
    }
    // Canvas1 comes from CreatePreview, so it is placed here after creation. It gets the same
    // no-focus policy as the canvases made through canvas().
    CreatePreview();                                                                           // 29
    Canvas1->setFocusPolicy(Qt::NoFocus);
    place(Canvas1, content, "Canvas1", 30, 220, 255, 260);
    GroupBox6 = new QGroupBox(QStringLiteral("印刷範囲"), content);                              // 30
    // Its children are placed relative to (210, 10). For example, RadioButton1 at (230, 120) ends
    // up at (20, 110) inside the box.
    place(GroupBox6, content, "GroupBox6", 210, 10, 200, 177);
    RadioButton1 = new QRadioButton(QStringLiteral("一年"), GroupBox6);                          // 31
    // Both radio buttons share GroupBox6 as parent, so checking one unchecks the other.
    // InitControl's KindRadios case checks button 0 for a stored 0 and button 1 for any other
    // value.
    RadioButton1->setChecked(true);
    place(RadioButton1, GroupBox6, "RadioButton1", 230, 120, 80, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("A4 一枚"), GroupBox6);                       // 32
    RadioButton2->setChecked(false);
    place(RadioButton2, GroupBox6, "RadioButton2", 230, 150, 100, 20);
    StaticText9 = label(GroupBox6, "StaticText9", 220, 40, 55, 20, QStringLiteral("開始年："));       // 33
    StaticText13 = label(GroupBox6, "StaticText13", 220, 75, 55, 20, QStringLiteral("開始月："));     // 34
    EditField1 = new QLineEdit(GroupBox6);                                                     // 35
    {
        // The year field is read-only, and its base and text colours are set explicitly rather
        // than left to the platform palette.
        EditField1->setReadOnly(true);
        EditField1->setFrame(true);
        EditField1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette pal = EditField1->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        EditField1->setPalette(pal);
        place(EditField1, GroupBox6, "EditField1", 280, 40, 60, 22);
    }
    LittleArrows1 = new LittleArrows(GroupBox6);                                               // 36
    place(LittleArrows1, GroupBox6, "LittleArrows1", 345, 40, 13, 23);
    // The twelve month rows match ShowSetting's MonthRow case, which maps month 1 to row 0 and
    // month 12 to row 11.
    PopupMenu1 = popup(GroupBox6, "PopupMenu1", 280, 75, 60, numberRows(1, 12));               // 37
    // These two strips lie beside and above the preview. Canvas9 runs down its left edge from 210
    // to 620, and Canvas10 runs along its top from 20 to 410.
    Canvas9 = canvas("Canvas9", 0, 210, 30, 410);                                               // 38
    Canvas10 = canvas("Canvas10", 20, 190, 390, 30);                                            // 39
    ListBox1 = new ListBox(content);                                                           // 40
    {
        ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ListBox1->setDragEnabled(false);
        ListBox1->setDragDropMode(QAbstractItemView::NoDragDrop);
        ListBox1->setAttribute(Qt::WA_MacShowFocusRect, false);
        place(ListBox1, content, "ListBox1", 10, 25, 190, 162);
    }
    // The data-set list's caption is left-aligned above ListBox1.
    StaticText21 = label(content, "StaticText21", 20, 7, 100, 20, QStringLiteral("データセット"), Qt::AlignLeft);  // 41

    // The panel is set straight into content coordinates, which place() would give too, since
    // content's origin is (0, 0). Its position must be final before any page control is placed,
    // because originOf reads TabPanel1->pos() for every page.
    TabPanel1 = new TabPanel(content);                                                         // 42
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(430, 452, 330, 185);
    QWidget* pages[6];
    {
        const QString captions[6] = {QStringLiteral("日にち"), QStringLiteral("曜日"), QStringLiteral("年月"),
                                     QStringLiteral("祝日名"), QStringLiteral("記念日"), QStringLiteral("枠線")};
        for (int i = 0; i < 6; ++i) {
            // The six pages are made without a parent and handed to addTab. Their index is the tab
            // index: font popups and swatches below go on pages 0 to 4, and page 5 has only a
            // colour.
            pages[i] = new QWidget;
            pages[i]->setObjectName(QStringLiteral("TabPanel1_page%1").arg(i + 1));
            TabPanel1->addTab(pages[i], captions[i]);
        }
        // The panel starts on the first page, so InitControl's first SetFontPopup uses tab 0.
        TabPanel1->setCurrentIndex(0);
    }
    // Page controls are still given in content points. The day page's font sizes run 6 to 18,
    // which is 13 rows.
    PopupMenu3 = popup(pages[0], "PopupMenu3", 545, 527, 100, numberRows(6, 18));               // 43
    // Same-looking positions on different pages, such as (545, 562) here and for Canvas3, do not
    // collide, since only one page shows at a time.
    Canvas2 = swatch(pages[2], "Canvas2", 545, 562);                                            // 44
    StaticText2 = label(pages[2], "StaticText2", 440, 564, 100, 20, QStringLiteral("色："));        // 45
    Canvas3 = swatch(pages[1], "Canvas3", 545, 562);                                            // 46
    StaticText3 = label(pages[1], "StaticText3", 440, 564, 100, 20, QStringLiteral("色："));        // 47
    Canvas4 = swatch(pages[5], "Canvas4", 545, 490);                                            // 48
    StaticText4 = label(pages[5], "StaticText4", 440, 492, 100, 20, QStringLiteral("色："));        // 49
    Canvas5 = swatch(pages[0], "Canvas5", 505, 562);                                            // 50
    StaticText5 = label(pages[0], "StaticText5", 440, 564, 60, 20, QStringLiteral("平日："));       // 51
    Canvas6 = swatch(pages[0], "Canvas6", 505, 597);                                            // 52
    StaticText6 = label(pages[0], "StaticText6", 440, 599, 60, 20, QStringLiteral("日曜："));       // 53
    Canvas7 = swatch(pages[0], "Canvas7", 600, 562);                                            // 54
    StaticText7 = label(pages[0], "StaticText7", 545, 564, 50, 20, QStringLiteral("土曜："));       // 55
    Canvas8 = swatch(pages[0], "Canvas8", 600, 597);                                            // 56
    StaticText8 = label(pages[0], "StaticText8", 545, 599, 50, 20, QStringLiteral("祝日："));       // 57
    StaticText10 = label(pages[0], "StaticText10", 440, 492, 100, 20, QStringLiteral("フォント名："));   // 58
    StaticText11 = label(pages[0], "StaticText11", 440, 527, 100, 20, QStringLiteral("フォントサイズ："));  // 59
    PopupMenu14 = popup(pages[1], "PopupMenu14", 545, 527, 100, numberRows(8, 14));             // 60
    // The rows are 9 to 18 plus 24, eleven in all. selectText finds "24" at row 10, but a stored
    // size such as "20" matches no row, and the popup keeps the row it showed.
    PopupMenu16 = popup(pages[2], "PopupMenu16", 545, 527, 100, numberRows(9, 18) << QStringLiteral("24"));  // 61
    // Holiday-name sizes run 5 to 9, five rows, as do the anniversary sizes in PopupMenu20.
    PopupMenu18 = popup(pages[3], "PopupMenu18", 545, 527, 100, numberRows(5, 9));              // 62
    StaticText22 = label(pages[3], "StaticText22", 440, 564, 100, 20, QStringLiteral("色："));      // 63
    Canvas11 = swatch(pages[3], "Canvas11", 545, 562);                                          // 64
    StaticText24 = label(pages[1], "StaticText24", 440, 527, 100, 20, QStringLiteral("フォントサイズ："));  // 65
    StaticText25 = label(pages[2], "StaticText25", 440, 492, 100, 20, QStringLiteral("フォント名："));   // 66
    StaticText26 = label(pages[2], "StaticText26", 440, 527, 100, 20, QStringLiteral("フォントサイズ："));  // 67
    StaticText27 = label(pages[3], "StaticText27", 440, 492, 100, 20, QStringLiteral("フォント名："));   // 68
    StaticText28 = label(pages[3], "StaticText28", 440, 527, 100, 20, QStringLiteral("フォントサイズ："));  // 69
    StaticText31 = label(pages[4], "StaticText31", 440, 492, 100, 20, QStringLiteral("フォント名："));   // 70
    StaticText32 = label(pages[4], "StaticText32", 440, 527, 100, 20, QStringLiteral("フォントサイズ："));  // 71
    StaticText33 = label(pages[4], "StaticText33", 440, 564, 100, 20, QStringLiteral("文字："));    // 72
    StaticText34 = label(pages[4], "StaticText34", 440, 599, 100, 20, QStringLiteral("背景："));    // 73
    PopupMenu20 = popup(pages[4], "PopupMenu20", 545, 527, 100, numberRows(5, 9));              // 74
    Canvas12 = swatch(pages[4], "Canvas12", 545, 562);                                          // 75
    Canvas13 = swatch(pages[4], "Canvas13", 545, 597);                                          // 76
    StaticText36 = label(pages[0], "StaticText36", 645, 564, 50, 20, QStringLiteral("記念日："));   // 77
    Canvas14 = swatch(pages[0], "Canvas14", 700, 562);                                          // 78
    StaticText23 = label(pages[1], "StaticText23", 440, 492, 100, 20, QStringLiteral("フォント名："));   // 79

    // The timer repeats every 100 ms but is not started here; InitFontList starts it once the font
    // list service is running.
    Timer1 = new QTimer(this);                                                                 // 80
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(false);
    // The wheel and Label2 stay hidden until InitFontList shows them while the font list is being
    // gathered.
    ProgressWheel1 = new ProgressWheel(content);                                               // 81
    ProgressWheel1->setVisible(false);
    place(ProgressWheel1, content, "ProgressWheel1", 20, 635, 16, 16);
    Label2 = label(content, "Label2", 40, 632, 120, 20, QStringLiteral("フォント名取得中..."), Qt::AlignLeft);  // 82
    Label2->setVisible(false);
    // The one font-name control of the five font pages: a child of the window
    // made after the panel, so it lies above it; out of view until the
    // panel's Open moves it beside the selected page's label.
    PopupMenu24 = popup(content, "PopupMenu24", 545, -50, 200, {});                            // 83
}

// findChildren searches all descendants, so popups and swatches on the group boxes, the tab pages
// and the content area each get their OpenControl. This happens before the panel's Open, which
// moves PopupMenu24 into view.
void Window1::OpenControls()
{
    for (PopupCocoa* p : findChildren<PopupCocoa*>())
        p->OpenControl();
    for (ClrCanvas* c : findChildren<ClrCanvas*>())
        c->OpenControl();
    emit TabPanel1->Open();
}
