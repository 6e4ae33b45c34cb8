// Showing a whole design in the settings controls.
#include "mainwindow/Window1.h"

#include "mainwindow/ClrCanvas.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/SettingsValues.h"
#include "mainwindow/TabPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using documents::DesignKey;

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

void Window1::InitControl()
{
    // The controls raise their change handlers as they are set; the flag
    // keeps those from writing the design back or marking it changed.
    const auto& d = pDataset;
    pEnbl = true;
    EditField1->setText(settings::formatYear(d.real(DesignKey::stYY)));
    // Months 1 to 12 are rows 0 to 11; a damaged data set's month below 1
    // (down to the smallest integer, where subtracting would overflow)
    // selects no row.
    const int64_t stMM = d.integer(DesignKey::stMM);
    selectIndex(PopupMenu1, stMM >= 1 ? stMM - 1 : -1);
    if (d.integer(DesignKey::prKind) == 0)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
    selectIndex(PopupMenu4, d.integer(DesignKey::size));
    ResizePreview(d.integer(DesignKey::size));
    InitWeekLine();
    selectIndex(PopupMenu5, d.integer(DesignKey::cutline));
    selectIndex(PopupMenu10, d.integer(DesignKey::pictMode));
    PushButton1->setEnabled(d.integer(DesignKey::pictMode) != 0);
    StaticText30->setText(settings::pathLabel(d.text(DesignKey::pictPath)));
    selectIndex(PopupMenu12, d.integer(DesignKey::extra));
    SetFontPopup(TabPanel1->currentIndex());
    selectText(PopupMenu3, d.text(DesignKey::dayFsize));
    Canvas5->Clr = d.integer(DesignKey::dayColorN);
    Canvas6->Clr = d.integer(DesignKey::dayColorS);
    Canvas7->Clr = d.integer(DesignKey::dayColorT);
    Canvas8->Clr = d.integer(DesignKey::dayColorH);
    Canvas14->Clr = d.integer(DesignKey::dayColorA);
    selectText(PopupMenu14, d.text(DesignKey::dowFsize));
    selectIndex(PopupMenu6, d.integer(DesignKey::dow1st));
    selectIndex(PopupMenu7, d.integer(DesignKey::dowLange));
    Canvas3->Clr = d.integer(DesignKey::dowColor);
    selectText(PopupMenu16, d.text(DesignKey::ymFsize));
    selectIndex(PopupMenu9, d.integer(DesignKey::ymPos));
    Canvas2->Clr = d.integer(DesignKey::ymColor);
    selectText(PopupMenu18, d.text(DesignKey::holFsize));
    selectIndex(PopupMenu8, d.integer(DesignKey::holName));
    Canvas11->Clr = d.integer(DesignKey::holColor);
    selectText(PopupMenu20, d.text(DesignKey::annFsize));
    selectIndex(PopupMenu21, d.integer(DesignKey::annName));
    Canvas12->Clr = d.integer(DesignKey::annColor);
    Canvas13->Clr = d.integer(DesignKey::annBkClr);
    selectIndex(PopupMenu11, d.integer(DesignKey::line));
    Canvas4->Clr = d.integer(DesignKey::lineColor);
    selectIndex(PopupMenu22, d.integer(DesignKey::frame));
    selectIndex(PopupMenu23, d.integer(DesignKey::miniCal));
    pEnbl = false;
    for (QWidget* w : std::initializer_list<QWidget*>{Canvas1, Canvas2, Canvas3, Canvas4, Canvas5, Canvas6, Canvas7,
                                                      Canvas8, Canvas11, Canvas12, Canvas13, Canvas14})
        w->update();
}
