// The settings panel's handlers: each turns one user action into one value
// of the design, marks the design changed and repaints the preview; besides
// them the font-and-colour tabs, the shared font-name popup and the timer
// that waits for the font list.
#include "mainwindow/Window1.h"

#include "app/Globals.h"
#include "documents/BackgroundPictures.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/ProgressWheel.h"
#include "mainwindow/SettingsValues.h"
#include "mainwindow/TabPanel.h"
#include "storage/FontList.h"
#include "storage/FontNames.h"
#include "storage/FontPopup.h"
#include "platform/PreferenceSlots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using documents::DesignKey;

namespace {
// Where the font-name popup sits: beside the pages' "フォント名：" label, or
// out of sight above the content on the page without a font.
constexpr int kFontPopupTop = 492;
constexpr int kFontPopupHidden = -100;
} // namespace

void Window1::RepaintPreview()
{
    // The rows kept for a design without a row table are those of the
    // design as it was last shown with one.
    InitWeekLine();
    Canvas1->update();
}

void Window1::ResizePreview(int64_t size)
{
    // The preview is the page: it keeps its top-left corner and takes the
    // page size of the design's page-size index.
    const int i = settings::pageSizeIndexForCanvas(size);
    Canvas1->setFixedSize(int(pCanvas1W[i]), int(pCanvas1H[i]));
}

void Window1::StoreIndexSetting(const PopupCocoa* popup, DesignKey key, bool repaint)
{
    if (pEnbl)
        return;
    pDataset.set(key, int64_t(popup->ListIndex()));
    wChanged(true);
    if (repaint)
        RepaintPreview();
}

void Window1::StoreSizeText(const PopupCocoa* popup, DesignKey key)
{
    if (pEnbl)
        return;
    pDataset.set(key, popup->Text());
    wChanged(true);
    RepaintPreview();
}

void Window1::StoreColour(const ClrCanvas* swatch, DesignKey key)
{
    // A swatch reports only a colour the user confirmed, never one set in code.
    pDataset.set(key, swatch->Clr);
    wChanged(true);
    RepaintPreview();
}

void Window1::StepYear(int delta)
{
    if (pEnbl)
        return;
    pDataset.set(DesignKey::stYY, settings::steppedYear(EditField1->text(), delta));
    EditField1->setText(settings::formatYear(pDataset.real(DesignKey::stYY)));
    wChanged(true);
    RepaintPreview();
}

void Window1::LittleArrows1_Up() { StepYear(+1); }
void Window1::LittleArrows1_Down() { StepYear(-1); }

void Window1::PopupMenu1_Change()
{
    if (pEnbl)
        return;
    pDataset.set(DesignKey::stMM, settings::itemNumber(PopupMenu1->Text()));
    wChanged(true);
    RepaintPreview();
}

void Window1::RadioButton1_Action()
{
    if (pEnbl)
        return;
    pDataset.set(DesignKey::prKind, int64_t(0));
    wChanged(true);
}

void Window1::RadioButton2_Action()
{
    if (pEnbl)
        return;
    pDataset.set(DesignKey::prKind, int64_t(1));
    wChanged(true);
}

void Window1::PopupMenu4_Change()
{
    if (pEnbl)
        return;
    pDataset.set(DesignKey::size, int64_t(PopupMenu4->ListIndex()));
    ResizePreview(pDataset.integer(DesignKey::size));
    InitWeekLine();
    wChanged(true);
    RepaintPreview();
}

void Window1::PopupMenu5_Change() { StoreIndexSetting(PopupMenu5, DesignKey::cutline, false); }
void Window1::PopupMenu12_Change() { StoreIndexSetting(PopupMenu12, DesignKey::extra, true); }
void Window1::PopupMenu6_Change() { StoreIndexSetting(PopupMenu6, DesignKey::dow1st, true); }
void Window1::PopupMenu7_Change() { StoreIndexSetting(PopupMenu7, DesignKey::dowLange, true); }
void Window1::PopupMenu9_Change() { StoreIndexSetting(PopupMenu9, DesignKey::ymPos, true); }
void Window1::PopupMenu23_Change() { StoreIndexSetting(PopupMenu23, DesignKey::miniCal, true); }
void Window1::PopupMenu8_Change() { StoreIndexSetting(PopupMenu8, DesignKey::holName, true); }
void Window1::PopupMenu21_Change() { StoreIndexSetting(PopupMenu21, DesignKey::annName, true); }
void Window1::PopupMenu22_Change() { StoreIndexSetting(PopupMenu22, DesignKey::frame, true); }

void Window1::PopupMenu11_Change()
{
    if (pEnbl)
        return;
    if (settings::hairlineNoticeNeeded(PopupMenu11->ListIndex(), Globals::gPref[prefs::kLowResolution]))
        Globals::gCautionDlg1(this, settings::hairlineNoticeMessage(), settings::hairlineNoticeExplanation());
    StoreIndexSetting(PopupMenu11, DesignKey::line, true);
}

void Window1::PopupMenu10_Change()
{
    if (pEnbl)
        return;
    if (PopupMenu10->ListIndex() >= 1) {
        PushButton1->setEnabled(true);
    } else {
        PushButton1->setEnabled(false);
        documents::dropBackground(pDataset);
        // The month picture carried over from an earlier month goes too.
        pPicBG = QImage();
    }
    pDataset.set(DesignKey::pictMode, int64_t(PopupMenu10->ListIndex()));
    StaticText30->setText(settings::pathLabel(pDataset.text(DesignKey::pictPath)));
    wChanged(true);
    RepaintPreview();
}

void Window1::PopupMenu3_Change() { StoreSizeText(PopupMenu3, DesignKey::dayFsize); }
void Window1::PopupMenu14_Change() { StoreSizeText(PopupMenu14, DesignKey::dowFsize); }
void Window1::PopupMenu16_Change() { StoreSizeText(PopupMenu16, DesignKey::ymFsize); }
void Window1::PopupMenu18_Change() { StoreSizeText(PopupMenu18, DesignKey::holFsize); }
void Window1::PopupMenu20_Change() { StoreSizeText(PopupMenu20, DesignKey::annFsize); }

void Window1::Canvas5_ClrChanged() { StoreColour(Canvas5, DesignKey::dayColorN); }
void Window1::Canvas6_ClrChanged() { StoreColour(Canvas6, DesignKey::dayColorS); }
void Window1::Canvas7_ClrChanged() { StoreColour(Canvas7, DesignKey::dayColorT); }
void Window1::Canvas8_ClrChanged() { StoreColour(Canvas8, DesignKey::dayColorH); }
void Window1::Canvas14_ClrChanged() { StoreColour(Canvas14, DesignKey::dayColorA); }
void Window1::Canvas3_ClrChanged() { StoreColour(Canvas3, DesignKey::dowColor); }
void Window1::Canvas2_ClrChanged() { StoreColour(Canvas2, DesignKey::ymColor); }
void Window1::Canvas11_ClrChanged() { StoreColour(Canvas11, DesignKey::holColor); }
void Window1::Canvas12_ClrChanged() { StoreColour(Canvas12, DesignKey::annColor); }
void Window1::Canvas13_ClrChanged() { StoreColour(Canvas13, DesignKey::annBkClr); }
void Window1::Canvas4_ClrChanged() { StoreColour(Canvas4, DesignKey::lineColor); }

void Window1::PopupMenu24_Change()
{
    // Also while code fills the controls: the font shown is the font of the
    // page on display, so it is stored (the same name, as the row spells it)
    // and drawn, only without marking the design changed.
    const std::optional<DesignKey> key = FontPopup::fontKeyForTab(TabPanel1->currentIndex());
    if (!key)
        return;
    // A row that names the stored font by another of its names (the name of
    // another language) leaves the stored name as the design spells it.
    if (!FontList::sameFont(pDataset.text(*key), PopupMenu24->Text()))
        pDataset.set(*key, PopupMenu24->Text());
    if (!pEnbl)
        wChanged(true);
    RepaintPreview();
}

void Window1::MoveFontPopupToPage()
{
    PopupMenu24->move(PopupMenu24->x(), kFontPopupHidden);
    const int page = TabPanel1->currentIndex();
    if (page >= 0 && page <= 4)
        PopupMenu24->move(PopupMenu24->x(), kFontPopupTop);
}

void Window1::TabPanel1_Open()
{
    MoveFontPopupToPage();
}

void Window1::TabPanel1_Change()
{
    MoveFontPopupToPage();
    const int page = TabPanel1->currentIndex();
    if (page >= 0 && page <= 4) {
        pEnbl = true;
        SetFontPopup(page);
        pEnbl = false;
    }
}

void Window1::Timer1_Action()
{
    // The list's notice may come after the timer has filled the popup.
    if (!Timer1->isActive())
        return;
    if (!FontList::gFontDidEnd.load(std::memory_order_acquire)) {
        ProgressWheel1->step();
        return;
    }
    pEnbl = true;
    InitFontPopup();
    pEnbl = false;
    Timer1->stop();
    ProgressWheel1->hide();
    Label2->hide();
}

void Window1::ConnectSettingsHandlers()
{
    connect(LittleArrows1, &LittleArrows::Up, this, &Window1::LittleArrows1_Up);
    connect(LittleArrows1, &LittleArrows::Down, this, &Window1::LittleArrows1_Down);
    connect(PopupMenu1, &PopupCocoa::Change, this, &Window1::PopupMenu1_Change);
    // A radio button acts when it is turned on, by the user or by code; the
    // one turned off by that raises nothing.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1_Action(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2_Action(); });
    const std::pair<PopupCocoa*, void (Window1::*)()> popups[] = {
        {PopupMenu4, &Window1::PopupMenu4_Change},   {PopupMenu5, &Window1::PopupMenu5_Change},
        {PopupMenu12, &Window1::PopupMenu12_Change}, {PopupMenu6, &Window1::PopupMenu6_Change},
        {PopupMenu7, &Window1::PopupMenu7_Change},   {PopupMenu9, &Window1::PopupMenu9_Change},
        {PopupMenu23, &Window1::PopupMenu23_Change}, {PopupMenu8, &Window1::PopupMenu8_Change},
        {PopupMenu21, &Window1::PopupMenu21_Change}, {PopupMenu22, &Window1::PopupMenu22_Change},
        {PopupMenu11, &Window1::PopupMenu11_Change}, {PopupMenu10, &Window1::PopupMenu10_Change},
        {PopupMenu3, &Window1::PopupMenu3_Change},   {PopupMenu14, &Window1::PopupMenu14_Change},
        {PopupMenu16, &Window1::PopupMenu16_Change}, {PopupMenu18, &Window1::PopupMenu18_Change},
        {PopupMenu20, &Window1::PopupMenu20_Change}, {PopupMenu24, &Window1::PopupMenu24_Change},
    };
    for (const auto& [popup, handler] : popups)
        connect(popup, &PopupCocoa::Change, this, handler);
    const std::pair<ClrCanvas*, void (Window1::*)()> swatches[] = {
        {Canvas5, &Window1::Canvas5_ClrChanged},   {Canvas6, &Window1::Canvas6_ClrChanged},
        {Canvas7, &Window1::Canvas7_ClrChanged},   {Canvas8, &Window1::Canvas8_ClrChanged},
        {Canvas14, &Window1::Canvas14_ClrChanged}, {Canvas3, &Window1::Canvas3_ClrChanged},
        {Canvas2, &Window1::Canvas2_ClrChanged},   {Canvas11, &Window1::Canvas11_ClrChanged},
        {Canvas12, &Window1::Canvas12_ClrChanged}, {Canvas13, &Window1::Canvas13_ClrChanged},
        {Canvas4, &Window1::Canvas4_ClrChanged},
    };
    for (const auto& [swatch, handler] : swatches)
        connect(swatch, &ClrCanvas::ClrChanged, this, handler);
    connect(TabPanel1, &QTabWidget::currentChanged, this, &Window1::TabPanel1_Change);
    connect(TabPanel1, &TabPanel::Open, this, &Window1::TabPanel1_Open);
    connect(Timer1, &QTimer::timeout, this, &Window1::Timer1_Action);
    Canvas10->paintHandler = [this](QPainter& g) { Canvas10_Paint(g); };
    Canvas9->paintHandler = [this](QPainter& g) { Canvas9_Paint(g); };
    ListBox1->cellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect&) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };
}
