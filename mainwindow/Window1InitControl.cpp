// Showing a whole design in the settings controls.
#include "mainwindow/Window1.h"

#include "mainwindow/ClrCanvas.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/SettingsBindings.h"
#include "mainwindow/SettingsValues.h"
#include "mainwindow/TabPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using documents::DesignKey;
using settings::Repaint;
using settings::ValueKind;

namespace {

// Selects the row a stored index names; a damaged data set's value outside
// the rows leaves the popup without a selected row.
void selectIndex(PopupCocoa* popup, int64_t value)
{
    popup->setListIndex(settings::rowForIndex(value, popup->ListCount()));
}

// Selects the first row that spells the stored size; with none, the popup
// keeps the row it showed and the design keeps its value.
void selectText(PopupCocoa* popup, const QString& text)
{
    QStringList rows;
    for (int i = 0; i < popup->ListCount(); ++i)
        rows << popup->List(i);
    const int row = settings::rowWithText(rows, text);
    if (row >= 0)
        popup->setListIndex(row);
}

} // namespace

void Window1::ShowSetting(const settings::Binding& b)
{
    const auto& d = pDataset;
    switch (b.kind) {
    case ValueKind::YearField:
        (this->*b.field)->setText(settings::formatYear(d.real(b.key)));
        break;
    case ValueKind::MonthRow: {
        // Months 1 to 12 are rows 0 to 11; a damaged data set's month below
        // 1 (down to the smallest integer, where subtracting would overflow)
        // selects no row.
        const int64_t month = d.integer(b.key);
        selectIndex(this->*b.popup, month >= 1 ? month - 1 : -1);
        break;
    }
    case ValueKind::KindRadios:
        (this->*b.radios[d.integer(b.key) == 0 ? 0 : 1])->setChecked(true);
        break;
    case ValueKind::RowIndex:
        selectIndex(this->*b.popup, d.integer(b.key));
        break;
    case ValueKind::SizeText:
        selectText(this->*b.popup, d.text(b.key));
        break;
    case ValueKind::Colour:
        // Shows at the repaint below.
        (this->*b.swatch)->Clr = d.integer(b.key);
        break;
    }
    if (b.repaint == Repaint::PageSize) {
        ResizePreview(d.integer(b.key));
        InitWeekLine();
    }
    if (b.afterShow)
        (this->*b.afterShow)();
}

void Window1::ShowPictureControls()
{
    PushButton1->setEnabled(pDataset.integer(DesignKey::pictMode) != 0);
    StaticText30->setText(settings::pathLabel(pDataset.text(DesignKey::pictPath)));
}

void Window1::InitControl()
{
    // The controls raise their change handlers as they are set; the flag
    // keeps those from writing the design back or marking it changed.
    pEnbl = true;
    for (const settings::Binding& b : settingsBindings()) {
        if (!b.onTabs)
            ShowSetting(b);
    }
    // On the tabs the font-name popup comes first: it shows the font of the
    // tab on display, and its handler draws the page with it.
    SetFontPopup(TabPanel1->currentIndex());
    for (const settings::Binding& b : settingsBindings()) {
        if (b.onTabs)
            ShowSetting(b);
    }
    pEnbl = false;
    Canvas1->update();
    for (const settings::Binding& b : settingsBindings()) {
        if (b.swatch)
            (this->*b.swatch)->update();
    }
}
