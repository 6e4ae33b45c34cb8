// The settings panel's handlers: one for every row of the settings table
// (SettingsBindings.h), which turns a user's change of the row's control into
// the design's value, marks the design changed and repaints what the row
// names; besides it the font-and-colour tabs, the shared font-name popup and
// the timer that waits for the font list.
#include "mainwindow/Window1.h"

#include "app/Globals.h"
#include "documents/BackgroundPictures.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/ProgressWheel.h"
#include "mainwindow/SettingsBindings.h"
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
using settings::Repaint;
using settings::ValueKind;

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

void Window1::SettingChanged(const settings::Binding& b, int choice)
{
    // A value set by code (a design being shown) is not a change.
    if (pEnbl)
        return;
    if (b.beforeStore)
        (this->*b.beforeStore)();
    switch (b.kind) {
    case ValueKind::YearField: {
        QLineEdit* field = this->*b.field;
        pDataset.set(b.key, settings::steppedYear(field->text(), choice));
        field->setText(settings::formatYear(pDataset.real(b.key)));
        break;
    }
    case ValueKind::MonthRow:
        pDataset.set(b.key, settings::itemNumber((this->*b.popup)->Text()));
        break;
    case ValueKind::KindRadios:
        pDataset.set(b.key, int64_t(choice));
        break;
    case ValueKind::RowIndex:
        pDataset.set(b.key, int64_t((this->*b.popup)->ListIndex()));
        break;
    case ValueKind::SizeText:
        pDataset.set(b.key, (this->*b.popup)->Text());
        break;
    case ValueKind::Colour:
        // A swatch reports only a colour the user confirmed.
        pDataset.set(b.key, (this->*b.swatch)->Clr);
        break;
    }
    if (b.repaint == Repaint::PageSize) {
        ResizePreview(pDataset.integer(b.key));
        InitWeekLine();
    }
    wChanged(true);
    if (b.repaint != Repaint::None)
        RepaintPreview();
}

void Window1::LineWidthNotice()
{
    if (settings::hairlineNoticeNeeded(PopupMenu11->ListIndex(), Globals::gPref[prefs::kLowResolution]))
        Globals::gCautionDlg1(this, settings::hairlineNoticeMessage(), settings::hairlineNoticeExplanation());
}

void Window1::PictureModeChanging()
{
    if (PopupMenu10->ListIndex() >= 1) {
        PushButton1->setEnabled(true);
    } else {
        PushButton1->setEnabled(false);
        documents::dropBackground(pDataset);
        // The month picture carried over from an earlier month goes too.
        pPicBG = QImage();
    }
    StaticText30->setText(settings::pathLabel(pDataset.text(DesignKey::pictPath)));
}

// The handlers of the table's controls, each named after its control and
// connected through its row (ConnectSettingsHandlers).
void Window1::LittleArrows1_Up() { SettingChanged(settingFor(DesignKey::stYY), +1); }
void Window1::LittleArrows1_Down() { SettingChanged(settingFor(DesignKey::stYY), -1); }
void Window1::PopupMenu1_Change() { SettingChanged(settingFor(DesignKey::stMM)); }
void Window1::RadioButton1_Action() { SettingChanged(settingFor(DesignKey::prKind), 0); }
void Window1::RadioButton2_Action() { SettingChanged(settingFor(DesignKey::prKind), 1); }
void Window1::PopupMenu4_Change() { SettingChanged(settingFor(DesignKey::size)); }
void Window1::PopupMenu5_Change() { SettingChanged(settingFor(DesignKey::cutline)); }
void Window1::PopupMenu12_Change() { SettingChanged(settingFor(DesignKey::extra)); }
void Window1::PopupMenu6_Change() { SettingChanged(settingFor(DesignKey::dow1st)); }
void Window1::PopupMenu7_Change() { SettingChanged(settingFor(DesignKey::dowLange)); }
void Window1::PopupMenu9_Change() { SettingChanged(settingFor(DesignKey::ymPos)); }
void Window1::PopupMenu23_Change() { SettingChanged(settingFor(DesignKey::miniCal)); }
void Window1::PopupMenu8_Change() { SettingChanged(settingFor(DesignKey::holName)); }
void Window1::PopupMenu21_Change() { SettingChanged(settingFor(DesignKey::annName)); }
void Window1::PopupMenu22_Change() { SettingChanged(settingFor(DesignKey::frame)); }
void Window1::PopupMenu11_Change() { SettingChanged(settingFor(DesignKey::line)); }
void Window1::PopupMenu10_Change() { SettingChanged(settingFor(DesignKey::pictMode)); }
void Window1::PopupMenu3_Change() { SettingChanged(settingFor(DesignKey::dayFsize)); }
void Window1::PopupMenu14_Change() { SettingChanged(settingFor(DesignKey::dowFsize)); }
void Window1::PopupMenu16_Change() { SettingChanged(settingFor(DesignKey::ymFsize)); }
void Window1::PopupMenu18_Change() { SettingChanged(settingFor(DesignKey::holFsize)); }
void Window1::PopupMenu20_Change() { SettingChanged(settingFor(DesignKey::annFsize)); }
void Window1::Canvas5_ClrChanged() { SettingChanged(settingFor(DesignKey::dayColorN)); }
void Window1::Canvas6_ClrChanged() { SettingChanged(settingFor(DesignKey::dayColorS)); }
void Window1::Canvas7_ClrChanged() { SettingChanged(settingFor(DesignKey::dayColorT)); }
void Window1::Canvas8_ClrChanged() { SettingChanged(settingFor(DesignKey::dayColorH)); }
void Window1::Canvas14_ClrChanged() { SettingChanged(settingFor(DesignKey::dayColorA)); }
void Window1::Canvas3_ClrChanged() { SettingChanged(settingFor(DesignKey::dowColor)); }
void Window1::Canvas2_ClrChanged() { SettingChanged(settingFor(DesignKey::ymColor)); }
void Window1::Canvas11_ClrChanged() { SettingChanged(settingFor(DesignKey::holColor)); }
void Window1::Canvas12_ClrChanged() { SettingChanged(settingFor(DesignKey::annColor)); }
void Window1::Canvas13_ClrChanged() { SettingChanged(settingFor(DesignKey::annBkClr)); }
void Window1::Canvas4_ClrChanged() { SettingChanged(settingFor(DesignKey::lineColor)); }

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
    for (const settings::Binding& b : settingsBindings()) {
        switch (b.kind) {
        case ValueKind::YearField:
            connect(this->*b.arrows, &LittleArrows::Up, this, b.handlers[0]);
            connect(this->*b.arrows, &LittleArrows::Down, this, b.handlers[1]);
            break;
        case ValueKind::KindRadios:
            // A radio button acts when it is turned on, by the user or by
            // code; the one turned off by that raises nothing.
            for (int choice = 0; choice < 2; ++choice) {
                const auto handler = b.handlers[choice];
                connect(this->*b.radios[choice], &QRadioButton::toggled, this, [this, handler](bool on) {
                    if (on)
                        (this->*handler)();
                });
            }
            break;
        case ValueKind::MonthRow:
        case ValueKind::RowIndex:
        case ValueKind::SizeText:
            connect(this->*b.popup, &PopupCocoa::Change, this, b.handlers[0]);
            break;
        case ValueKind::Colour:
            connect(this->*b.swatch, &ClrCanvas::ClrChanged, this, b.handlers[0]);
            break;
        }
    }
    connect(PopupMenu24, &PopupCocoa::Change, this, &Window1::PopupMenu24_Change);
    connect(TabPanel1, &QTabWidget::currentChanged, this, &Window1::TabPanel1_Change);
    connect(TabPanel1, &TabPanel::Open, this, &Window1::TabPanel1_Open);
    connect(Timer1, &QTimer::timeout, this, &Window1::Timer1_Action);
    Canvas10->paintHandler = [this](QPainter& g) { Canvas10_Paint(g); };
    Canvas9->paintHandler = [this](QPainter& g) { Canvas9_Paint(g); };
    ListBox1->cellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect&) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };
}
