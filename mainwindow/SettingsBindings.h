#pragma once
// The settings panel's table: one row per design setting the panel edits,
// saying which control shows it, what kind of value the control holds, which
// of the window's handlers its control raises and what a change repaints.
// Showing a design in the controls (InitControl), storing a user's change
// (Window1::SettingChanged) and connecting the controls to their handlers
// (ConnectSettingsHandlers) all walk this one table.
//
// The rows are in Window1::settingsBindings() (SettingsBindings.cpp), a
// member of the window because they point at its controls.
//
// What a new setting the panel edits touches:
//  - its row in the key table VELLORIN_DESIGN_KEYS (documents/DesignKeys.h):
//    key, file block, how it is written and its default;
//  - its control: a member of Window1 (Window1.h) placed by the layout
//    (Window1Layout.cpp), with its rows or items;
//  - its handler, named after the control (PopupMenu4_Change): declared in
//    Window1.h and defined in Window1Settings.cpp as one line that hands the
//    row of its key to SettingChanged;
//  - its row here, naming key, control and handler;
//  - and whatever reads the value (the renderer, the print run).
//
// Not in the table: the font names (the one font-name popup shows the font
// of the tab on display, so its key follows the tab), the background
// picture's path and kind (set by the picture dialogs of the "読込..."
// button, not by a control of their own).

#include "documents/DesignKeys.h"

class ClrCanvas;
class LittleArrows;
class PopupCocoa;
class QLineEdit;
class QRadioButton;
class Window1;

namespace settings {

enum class ValueKind {
    YearField,   // the year field and its arrows: the year as a number, stepped by one
    MonthRow,    // a popup of the months: rows 0 to 11 are months 1 to 12; stores the row's number
    KindRadios,  // two radio buttons: the first one on stores 0, the second 1
    RowIndex,    // a popup whose selected row is the stored index
    SizeText,    // a popup of font sizes: stores the selected row's text
    Colour,      // a colour swatch: stores its colour
};

enum class Repaint {
    None,      // the page does not show the value (cut lines, print kind)
    Preview,   // the preview page is drawn again
    PageSize,  // the preview takes the page size first, then is drawn again
};

struct Binding {
    documents::DesignKey key;
    ValueKind kind;
    Repaint repaint;
    // The control sits on the font-and-colour tabs, where the font-name
    // popup is shown first (InitControl).
    bool onTabs = false;
    // The control, by kind: popup for MonthRow, RowIndex and SizeText,
    // swatch for Colour, field and arrows for YearField, radios for
    // KindRadios. The others stay null.
    PopupCocoa* Window1::*popup = nullptr;
    ClrCanvas* Window1::*swatch = nullptr;
    QLineEdit* Window1::*field = nullptr;
    LittleArrows* Window1::*arrows = nullptr;
    QRadioButton* Window1::*radios[2] = {nullptr, nullptr};
    // The handlers the control raises, named after it: one for a popup or a
    // swatch; the arrows' Up and Down for YearField; the first and the second
    // radio button's for KindRadios.
    void (Window1::*handlers[2])() = {nullptr, nullptr};
    // What else a user's change does, before the value is stored (a notice,
    // controls that follow the value); null for nothing.
    void (Window1::*beforeStore)() = nullptr;
    // What else showing a design does once the control shows the value;
    // null for nothing.
    void (Window1::*afterShow)() = nullptr;
};

} // namespace settings
