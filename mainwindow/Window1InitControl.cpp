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
    EditField1->setText(settings::formatYear(d.real(QStringLiteral("stYY"))));
    // Months 1 to 12 are rows 0 to 11; a damaged data set's month below 1
    // (down to the smallest integer, where subtracting would overflow)
    // selects no row.
    const int64_t stMM = d.integer(QStringLiteral("stMM"));
    selectIndex(PopupMenu1, stMM >= 1 ? stMM - 1 : -1);
    if (d.integer(QStringLiteral("prKind")) == 0)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
    selectIndex(PopupMenu4, d.integer(QStringLiteral("size")));
    ResizePreview(d.integer(QStringLiteral("size")));
    InitWeekLine();
    selectIndex(PopupMenu5, d.integer(QStringLiteral("cutline")));
    selectIndex(PopupMenu10, d.integer(QStringLiteral("pictMode")));
    PushButton1->setEnabled(d.integer(QStringLiteral("pictMode")) != 0);
    StaticText30->setText(settings::pathLabel(d.text(QStringLiteral("pictPath"))));
    selectIndex(PopupMenu12, d.integer(QStringLiteral("extra")));
    SetFontPopup(TabPanel1->currentIndex());
    selectText(PopupMenu3, d.text(QStringLiteral("dayFsize")));
    Canvas5->Clr = d.integer(QStringLiteral("dayColorN"));
    Canvas6->Clr = d.integer(QStringLiteral("dayColorS"));
    Canvas7->Clr = d.integer(QStringLiteral("dayColorT"));
    Canvas8->Clr = d.integer(QStringLiteral("dayColorH"));
    Canvas14->Clr = d.integer(QStringLiteral("dayColorA"));
    selectText(PopupMenu14, d.text(QStringLiteral("dowFsize")));
    selectIndex(PopupMenu6, d.integer(QStringLiteral("dow1st")));
    selectIndex(PopupMenu7, d.integer(QStringLiteral("dowLange")));
    Canvas3->Clr = d.integer(QStringLiteral("dowColor"));
    selectText(PopupMenu16, d.text(QStringLiteral("ymFsize")));
    selectIndex(PopupMenu9, d.integer(QStringLiteral("ymPos")));
    Canvas2->Clr = d.integer(QStringLiteral("ymColor"));
    selectText(PopupMenu18, d.text(QStringLiteral("holFsize")));
    selectIndex(PopupMenu8, d.integer(QStringLiteral("holName")));
    Canvas11->Clr = d.integer(QStringLiteral("holColor"));
    selectText(PopupMenu20, d.text(QStringLiteral("annFsize")));
    selectIndex(PopupMenu21, d.integer(QStringLiteral("annName")));
    Canvas12->Clr = d.integer(QStringLiteral("annColor"));
    Canvas13->Clr = d.integer(QStringLiteral("annBkClr"));
    selectIndex(PopupMenu11, d.integer(QStringLiteral("line")));
    Canvas4->Clr = d.integer(QStringLiteral("lineColor"));
    selectIndex(PopupMenu22, d.integer(QStringLiteral("frame")));
    selectIndex(PopupMenu23, d.integer(QStringLiteral("miniCal")));
    pEnbl = false;
    for (QWidget* w : std::initializer_list<QWidget*>{Canvas1, Canvas2, Canvas3, Canvas4, Canvas5, Canvas6, Canvas7,
                                                      Canvas8, Canvas11, Canvas12, Canvas13, Canvas14})
        w->update();
}
