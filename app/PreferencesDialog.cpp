/*
 * Builds a modal preferences dialog whose three pages (printer, print correction, other) are
 * switched by an exclusive group of toolbar toggles, with free helpers for page sizes, toolbar
 * icons and the measured-width text of the correction page. A page change goes from
 * ToolbarPrefDlg1_Action through GetPageNo to MovePage, which sets the title and panel and calls
 * ResizeWindow; that either fixes the size at once or animates the geometry, while
 * layoutBottomControls keeps buttons and separator at their distance from the bottom. InitApp
 * presets the toggle and shows a different page before the requested one. Save checks all four
 * widths before setting pReturn true and hiding; Cancel and Escape set it false.
 */
#include "app/PreferencesDialog.h"

#include "app/Globals.h"
#include "app/PreferenceFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Value.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolBar>

#include <cstdlib>

namespace prefdlg {

PageInfo pageInfo(int64_t page)
{
    // Page numbers outside 0-2 give an empty PageInfo, and MovePage treats its empty title as "no
    // such page" and does nothing.
    switch (page) {
    case 0: return {QStringLiteral("プリンタ"), 500, 240};
    case 1: return {QStringLiteral("印刷補正"), 500, 270};
    case 2: return {QStringLiteral("その他"), 500, 245};
    default: return {};
    }
}

QString layoutTitle()
{
    return QStringLiteral("環境設定");
}

// Only the size changes; the top-left corner stays put. For page 1 (500 by 270) with the 56-pixel
// toolbar as chrome, the target is 500 by 326 at the same corner.
QRect animatedGeometry(const QRect& current, int width, int height, int chrome)
{
    return QRect(current.topLeft(), QSize(width, height + chrome));
}

// Formats tenths of a millimetre as one-decimal text, dropping a zero decimal: 1195 gives "119.5"
// and 900 gives "90". The remainder is taken as an absolute value so that -15 gives "-1.5"; for -5
// the whole part is 0, which has no sign, so "-0" is put back to give "-0.5".
QString widthText(int64_t tenths)
{
    const int64_t whole = tenths / 10;
    const int64_t rest = std::llabs(tenths % 10);
    QString text = QString::number(whole);
    if (tenths < 0 && whole == 0)
        text = QStringLiteral("-0");
    if (rest != 0)
        text += QLatin1Char('.') + QString::number(rest);
    return text;
}

// Reads at most one decimal digit and ignores the rest: "119.56" gives 1195, "120." and "120" give
// 1200. The result is clamped to int64 so a huge number cannot overflow.
int64_t widthFromText(const QString& text)
{
    // A width typed with an input method's full-width digits and full stop
    // reads as the same width typed in ASCII.
    const QStringList parts = platform::asciiNumberForms(text).split(QLatin1Char('.'));
    const QString first = parts.value(0);
    const QString second = parts.value(1);
    const double whole = platform::textToDouble(first);
    int tenths = 0;
    if (!second.isEmpty() && second.at(0) >= QLatin1Char('0') && second.at(0) <= QLatin1Char('9'))
        tenths = second.at(0).unicode() - '0';
    return platform::clampToInt64(whole * 10 + tenths);
}

// Returns an empty string when the width is accepted or the size index is not 0-3, otherwise the
// message naming the size and its allowed range. For FD the assumed width is 900, so 450 to 1800
// tenths are taken, shown as 45mm to 180mm; a measured 0 always passes.
QString widthRefusal(int size, int64_t measured)
{
    static const char* const kNames[4] = {"FD", "CD 13x13", "CD 12x14", "CD 12x12"};
    if (size < 0 || size > 3)
        return QString();
    const int64_t assumed = prefs::kAssumedSheetWidths[size_t(size)];
    if (prefs::measuredWidthAllowed(measured, assumed))
        return QString();
    return QStringLiteral("%1の実測値は%2mmから%3mmの範囲で指定して下さい。")
        .arg(QLatin1String(kNames[size]), widthText(assumed / 2), widthText(assumed * 2));
}

QString widthRefusalExplanation()
{
    return QStringLiteral("想定値の半分から２倍までの値を指定できます。0を指定すると補正しません。");
}

// Any name other than ToolItem2 or ToolItem3, ToolItem1 included, maps to page 0.
int64_t GetPageNo(const QString& itemName)
{
    if (itemName == QLatin1String("ToolItem2"))
        return 1;
    if (itemName == QLatin1String("ToolItem3"))
        return 2;
    return 0;
}

QIcon toolbarImage(const QString& name)
{
    // Each name is looked up once per run. A picture that cannot be read or decoded is cached as
    // an empty icon too, so it is not tried again.
    static QHash<QString, QIcon> opened;
    auto it = opened.find(name);
    if (it == opened.end()) {
        const QString path = QDir(platform::shareFolder()).filePath(QStringLiteral("images/") + name + QStringLiteral(".png"));
        // Read through the bounded reader, so a pipe or a device in the
        // picture's place never blocks the dialog.
        QIcon icon;
        QPixmap picture;
        if (const auto bytes = platform::readWholeFile(path, platform::kMaxSharedImageBytes);
            bytes && picture.loadFromData(*bytes))
            icon = QIcon(picture);
        it = opened.insert(name, icon);
    }
    return *it;
}

} // namespace prefdlg

namespace {

// The content area's controls are placed at the positions of the layout
// (left, top in the content area); the buttons and the separator keep their
// distance to the bottom edge.
constexpr int kButtonsTop = 240;
constexpr int kSeparatorTop = 220;
// The toolbar strip above the content area.
constexpr int kToolbarHeight = 56;

// Converts the UTF-8 texts to QString and turns their carriage returns into newlines that a QLabel
// breaks on.
QString lines(const char* utf8)
{
    // Line breaks of the dialog's texts are carriage returns.
    return QString::fromUtf8(utf8).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel* label(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& text, bool multiline = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    l->setWordWrap(multiline);
    // Labels are plain captions: no selection or link clicks.
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, int x, int y)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, 80, 22);
    // The field is 80 by 22 in every use; the macOS focus ring is turned off.
    e->setAttribute(Qt::WA_MacShowFocusRect, false);
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, int x, int y, int w, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, w, 20);
    return c;
}

QWidget* flexibleSpace(QToolBar* bar, const char* name)
{
    auto* w = new QWidget(bar);
    w->setObjectName(QString::fromLatin1(name));
    w->setToolTip(QString());
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return w;
}

} // namespace

PrefDlg::PrefDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrefDlg"));
    setWindowTitle(prefdlg::layoutTitle());
    // A movable modal dialog without close, minimise or zoom buttons: its
    // two buttons (and Escape, Return) are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Sizes in this layout are screen points of one pixel each, so the
    // texts are 12 pixels tall to fit their boxes on every screen.
    QFont font12 = QApplication::font();
    font12.setPixelSize(12);
    setFont(font12);

    ToolbarPrefDlg1 = new QToolBar(this);
    ToolbarPrefDlg1->setObjectName(QStringLiteral("ToolbarPrefDlg1"));
    ToolbarPrefDlg1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolbarPrefDlg1->setMovable(false);
    ToolbarPrefDlg1->setFloatable(false);
    ToolbarPrefDlg1->setIconSize(QSize(28, 28));
    // Exclusive, so checking one page toggle unchecks the other two.
    auto* group = new QActionGroup(ToolbarPrefDlg1);
    group->setExclusive(true);
    // The expanding spaces on both sides centre the three toggles in the toolbar.
    ToolbarPrefDlg1->addWidget(flexibleSpace(ToolbarPrefDlg1, "ToolItem21"));
    const auto addToggle = [&](const char* name, const QString& caption, const QString& image) {
        QAction* a = ToolbarPrefDlg1->addAction(prefdlg::toolbarImage(image), caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setEnabled(true);
        group->addAction(a);
        return a;
    };
    ToolItem1 = addToggle("ToolItem1", QStringLiteral("プリンタ"), QStringLiteral("prefPrint"));
    ToolItem2 = addToggle("ToolItem2", QStringLiteral("印刷補正"), QStringLiteral("prefAdjust"));
    ToolItem3 = addToggle("ToolItem3", QStringLiteral("その他"), QStringLiteral("prefEtc"));
    ToolbarPrefDlg1->addWidget(flexibleSpace(ToolbarPrefDlg1, "ToolItem22"));
    connect(ToolbarPrefDlg1, &QToolBar::actionTriggered, this, &PrefDlg::ToolbarPrefDlg1_Action);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("Content"));

    PushButton1 = new QPushButton(QStringLiteral("キャンセル"), m_content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("保存"), m_content);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &PrefDlg::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &PrefDlg::PushButton2_Action);

    PagePanel1 = new QStackedWidget(m_content);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(0, 0, 500, 213);
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget(PagePanel1);
        pages[i]->setObjectName(QStringLiteral("PagePanel1Page%1").arg(i));
        PagePanel1->addWidget(pages[i]);
    }

    // Page 0: print resolution.
    auto* groupBox = new QGroupBox(QStringLiteral("印刷解像度"), pages[0]);
    groupBox->setObjectName(QStringLiteral("GroupBox1"));
    groupBox->setGeometry(45, 20, 200, 100);
    RadioButton1 = new QRadioButton(QStringLiteral("高（360 DPI）"), groupBox);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // The layout gives positions relative to the page; the group box's own origin (45, 20) is
    // taken away because the buttons are its children.
    RadioButton1->setGeometry(65 - 45, 50 - 20, 150, 20);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("低（72 DPI）"), groupBox);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(65 - 45, 80 - 20, 150, 20);
    label(pages[0], "Label1", 98, 132, 355, 60,
          lines("プリンタから取得した解像度が360 DPIに満たない場合は、\r高を選択しても、プリンタから取得した解像度が優先されます。"),
          true);

    // Page 1: measured widths, one row per page size from the top.
    label(pages[1], "StaticText9", 247, 172, 150, 20, QStringLiteral("mm（想定値：120mm）"));
    label(pages[1], "StaticText8", 247, 142, 150, 20, QStringLiteral("mm（想定値：119mm）"));
    label(pages[1], "StaticText7", 247, 112, 150, 20, QStringLiteral("mm（想定値：130mm）"));
    label(pages[1], "StaticText6", 247, 82, 150, 20, QStringLiteral("mm（想定値：90mm）"));
    EditField4 = field(pages[1], "EditField4", 162, 170);
    EditField3 = field(pages[1], "EditField3", 162, 140);
    EditField2 = field(pages[1], "EditField2", 162, 110);
    EditField1 = field(pages[1], "EditField1", 162, 80);
    label(pages[1], "StaticText5", 82, 172, 70, 20, QStringLiteral("CD 12x12"));
    label(pages[1], "StaticText4", 82, 142, 70, 20, QStringLiteral("CD 12x14"));
    label(pages[1], "StaticText3", 82, 112, 70, 20, QStringLiteral("CD 13x13"));
    label(pages[1], "StaticText2", 82, 82, 70, 20, QStringLiteral("FD"));
    label(pages[1], "StaticText1", 77, 20, 346, 62,
          lines("実際に印刷されたサイズが想定値と異なる場合に調整します。\r印刷時の１月分の横幅（実測値）を指定して下さい。\r小数点以下１位まで指定できます。"),
          true);
    // Tab moves from the bottom row upwards.
    setTabOrder(EditField4, EditField3);
    setTabOrder(EditField3, EditField2);
    setTabOrder(EditField2, EditField1);

    // Page 2: switches.
    CheckBox3 = check(pages[2], "CheckBox3", 45, 115, 240, "ダイアログ表示時、ビープ音を鳴らす");
    CheckBox2 = check(pages[2], "CheckBox2", 70, 80, 300, "２枚目以降は印刷ダイアログを表示しない");
    CheckBox1 = check(pages[2], "CheckBox1", 45, 20, 240, "用紙設定を保持する");
    CheckBox4 = check(pages[2], "CheckBox4", 45, 150, 300, "フォントリストをキャッシュせず、毎回取得する");
    CheckBox5 = check(pages[2], "CheckBox5", 45, 55, 256, "全ページをまとめて印刷する");
    // This one box goes back to the application's font instead of the dialog's 12-pixel one.
    CheckBox5->setFont(QApplication::font());
    connect(CheckBox5, &QCheckBox::toggled, this, &PrefDlg::CheckBox5_Action);

    auto* separator = new QFrame(m_content);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_separator = separator;

    PagePanel1->setCurrentIndex(0);
    // Starts at the full layout size before any page has been moved to; InitApp later sizes the
    // window to a page.
    setContentSize(prefdlg::kLayoutWidth, prefdlg::kLayoutHeight);
    ToolbarPrefDlg1_Open();
}

PrefDlg::~PrefDlg() = default;

QSize PrefDlg::contentSize() const
{
    // Clamped so a window smaller than the toolbar never reports a negative height.
    return QSize(width(), std::max(0, height() - kToolbarHeight));
}

int PrefDlg::currentPage() const
{
    return PagePanel1->currentIndex();
}

void PrefDlg::setContentSize(int width, int height)
{
    // Minimum and maximum are set to this size, so the user cannot resize the window.
    setFixedSize(width, height + kToolbarHeight);
    // A hidden dialog gets no resize event until it is shown.
    layoutBottomControls();
}

void PrefDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutBottomControls();
}

void PrefDlg::layoutBottomControls()
{
    ToolbarPrefDlg1->setGeometry(0, 0, width(), kToolbarHeight);
    const int contentHeight = std::max(0, height() - kToolbarHeight);
    m_content->setGeometry(0, kToolbarHeight, width(), contentHeight);
    // Laid out for a 280-high content area; they keep their distance to
    // the bottom edge.
    const int shift = contentHeight - prefdlg::kLayoutHeight;
    PushButton1->setGeometry(316, kButtonsTop + shift, 82, 20);
    PushButton2->setGeometry(410, kButtonsTop + shift, 70, 20);
    m_separator->setGeometry(0, kSeparatorTop + shift, width(), 4);
    // The page panel is created after the buttons and, on the shorter pages,
    // reaches over their upper part: without this it would take their clicks.
    m_separator->raise();
    PushButton1->raise();
    PushButton2->raise();
}

void PrefDlg::ToolbarPrefDlg1_Open()
{
    // The alternate icon set is used only when gChkOSVer found macOS 10.16 or later; otherwise the
    // icons from the constructor stay.
    if (!Globals::gBigSur)
        return;
    ToolItem1->setIcon(prefdlg::toolbarImage(QStringLiteral("prefPrint2L")));
    ToolItem2->setIcon(prefdlg::toolbarImage(QStringLiteral("prefAdjust2L")));
    ToolItem3->setIcon(prefdlg::toolbarImage(QStringLiteral("prefEtc2L")));
}

void PrefDlg::ToolbarPrefDlg1_Action(QAction* item)
{
    if (!item)
        return;
    const int64_t page = prefdlg::GetPageNo(item->objectName());
    // Choosing the page already shown keeps its toggle checked should the click have unchecked it;
    // MovePage still runs and resizes to the same size.
    if (page == PagePanel1->currentIndex())
        item->setChecked(true);
    MovePage(page, true);
}

void PrefDlg::InitApp(int64_t page, bool animate)
{
    // The order matters: the toggle is checked first, then another page is shown without
    // animation, so the last MovePage really changes the panel and resizes from that page's size.
    PushButtonItem(page);
    InitMovePage(page);
    MovePage(page, animate);
}

void PrefDlg::PushButtonItem(int64_t page)
{
    switch (page) {
    case 0: ToolItem1->setChecked(true); break;
    case 1: ToolItem2->setChecked(true); break;
    case 2: ToolItem3->setChecked(true); break;
    default: break;
    }
}

void PrefDlg::InitMovePage(int64_t page)
{
    // Showing another page first makes sure the requested page's show
    // really changes the panel.
    switch (page) {
    case 0: MovePage(1, false); break;
    case 1: MovePage(2, false); break;
    case 2: MovePage(0, false); break;
    default: break;
    }
}

void PrefDlg::MovePage(int64_t page, bool animate)
{
    const prefdlg::PageInfo info = prefdlg::pageInfo(page);
    if (info.title.isEmpty())
        return;
    setWindowTitle(info.title);
    PagePanel1->setCurrentIndex(int(page));
    ResizeWindow(info.width, info.height, animate);
}

void PrefDlg::ResizeWindow(int width, int height, bool animate)
{
    // A running animation is stopped and deleted before another size is set, so two animations
    // never fight over the geometry or finish out of order.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
        m_animation = nullptr;
    }
    if (!animate) {
        setContentSize(width, height);
        return;
    }
    // Here the window manager's title bar lies outside the window, so the
    // chrome that grows with the frame is the toolbar strip alone.
    const QRect from = geometry();
    const QRect to = prefdlg::animatedGeometry(from, width, height, kToolbarHeight);
    // setFixedSize pinned minimum and maximum to the old size; they are lifted so the animated
    // geometry can change, and the finished handler pins them again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_animation = new QPropertyAnimation(this, "geometry", this);
    m_animation->setDuration(prefdlg::kAnimationMs);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    // Each step of the animation moves the buttons and separator with the bottom edge.
    connect(m_animation, &QPropertyAnimation::valueChanged, this, [this] { layoutBottomControls(); });
    connect(m_animation, &QPropertyAnimation::finished, this, [this, width, height] {
        // Not resizable by the user once it has its size.
        setContentSize(width, height);
    });
    m_animation->start();
}

void PrefDlg::PushButton1_Action()
{
    // pReturn false tells the caller the settings were cancelled; the dialog is only hidden, not
    // destroyed.
    pReturn = false;
    hide();
}

void PrefDlg::PushButton2_Action()
{
    // A measured width far from the assumed one is a typing slip: the
    // dialog stays open on that field and says which widths it takes.
    QLineEdit* const fields[4] = {EditField1, EditField2, EditField3, EditField4};
    // Checked in the order FD, CD 13x13, CD 12x14, CD 12x12; the first refused width stops the
    // check, so only one message is shown per click.
    for (int size = 0; size < 4; ++size) {
        const int64_t measured = prefdlg::widthFromText(fields[size]->text());
        const QString refusal = prefdlg::widthRefusal(size, measured);
        if (!refusal.isEmpty()) {
            // Jumps to the correction page without animation so the refused field is visible
            // before the message appears.
            if (PagePanel1->currentIndex() != 1) {
                ToolItem2->setChecked(true);
                MovePage(1, false);
            }
            Globals::gCautionDlg1(this, refusal, prefdlg::widthRefusalExplanation());
            fields[size]->setFocus();
            fields[size]->selectAll();
            return;
        }
    }
    pReturn = true;
    hide();
}

void PrefDlg::reject()
{
    // Escape goes the same way as the Cancel button, setting pReturn false, and then lets QDialog
    // set its Rejected result.
    PushButton1_Action();
    QDialog::reject();
}

void PrefDlg::CheckBox5_Action()
{
    // Printing all pages together makes the "no print dialog from the second sheet on" switch
    // meaningless, so it is disabled while CheckBox5 is checked and enabled again when it is
    // cleared.
    CheckBox2->setEnabled(!CheckBox5->isChecked());
}
