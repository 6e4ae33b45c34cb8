// The settings panel's table (see SettingsBindings.h), in the order a design
// is shown in the controls: print range, page settings, then the
// font-and-colour tabs.
#include "mainwindow/SettingsBindings.h"

#include "mainwindow/Window1.h"

#include <algorithm>
#include <cstdlib>

using documents::DesignKey;
using settings::Binding;
using settings::Repaint;
using settings::ValueKind;

// Each row sets only the control member its kind names (popup, swatch, field with arrows, or
// radios), and one or two handlers. The designated initialisers must follow Binding's declaration
// order, key, kind, repaint, onTabs, then the controls, handlers, beforeStore and afterShow, or
// the row does not compile.
std::span<const Binding> Window1::settingsBindings()
{
    // Static, so the table is built once on first call and lives for the whole program, which
    // keeps the returned span and settingFor's references valid. The rows' order is the order in
    // which they are walked.
    static const Binding rows[] = {
        // print range
        {.key = DesignKey::stYY, .kind = ValueKind::YearField, .repaint = Repaint::Preview,
         .field = &Window1::EditField1, .arrows = &Window1::LittleArrows1,
         .handlers = {&Window1::LittleArrows1_Up, &Window1::LittleArrows1_Down}},
        {.key = DesignKey::stMM, .kind = ValueKind::MonthRow, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu1, .handlers = {&Window1::PopupMenu1_Change}},
        {.key = DesignKey::prKind, .kind = ValueKind::KindRadios, .repaint = Repaint::None,
         .radios = {&Window1::RadioButton1, &Window1::RadioButton2},
         .handlers = {&Window1::RadioButton1_Action, &Window1::RadioButton2_Action}},
        // page settings
        {.key = DesignKey::size, .kind = ValueKind::RowIndex, .repaint = Repaint::PageSize,
         .popup = &Window1::PopupMenu4, .handlers = {&Window1::PopupMenu4_Change}},
        {.key = DesignKey::cutline, .kind = ValueKind::RowIndex, .repaint = Repaint::None,
         .popup = &Window1::PopupMenu5, .handlers = {&Window1::PopupMenu5_Change}},
        {.key = DesignKey::pictMode, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu10, .handlers = {&Window1::PopupMenu10_Change},
         .beforeStore = &Window1::PictureModeChanging,
         .afterShow = &Window1::ShowPictureControls},
        {.key = DesignKey::extra, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu12, .handlers = {&Window1::PopupMenu12_Change}},
        {.key = DesignKey::dow1st, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu6, .handlers = {&Window1::PopupMenu6_Change}},
        {.key = DesignKey::dowLange, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu7, .handlers = {&Window1::PopupMenu7_Change}},
        {.key = DesignKey::ymPos, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu9, .handlers = {&Window1::PopupMenu9_Change}},
        {.key = DesignKey::holName, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu8, .handlers = {&Window1::PopupMenu8_Change}},
        {.key = DesignKey::annName, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu21, .handlers = {&Window1::PopupMenu21_Change}},
        {.key = DesignKey::line, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu11, .handlers = {&Window1::PopupMenu11_Change},
         .beforeStore = &Window1::LineWidthNotice},
        {.key = DesignKey::frame, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu22, .handlers = {&Window1::PopupMenu22_Change}},
        {.key = DesignKey::miniCal, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu23, .handlers = {&Window1::PopupMenu23_Change}},
        // the font-and-colour tabs: days, weekdays, year and month, holidays,
        // anniversaries, lines
        {.key = DesignKey::dayFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu3, .handlers = {&Window1::PopupMenu3_Change}},
        {.key = DesignKey::dayColorN, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas5, .handlers = {&Window1::Canvas5_ClrChanged}},
        {.key = DesignKey::dayColorS, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas6, .handlers = {&Window1::Canvas6_ClrChanged}},
        {.key = DesignKey::dayColorT, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas7, .handlers = {&Window1::Canvas7_ClrChanged}},
        {.key = DesignKey::dayColorH, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas8, .handlers = {&Window1::Canvas8_ClrChanged}},
        {.key = DesignKey::dayColorA, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas14, .handlers = {&Window1::Canvas14_ClrChanged}},
        {.key = DesignKey::dowFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu14, .handlers = {&Window1::PopupMenu14_Change}},
        {.key = DesignKey::dowColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas3, .handlers = {&Window1::Canvas3_ClrChanged}},
        {.key = DesignKey::ymFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu16, .handlers = {&Window1::PopupMenu16_Change}},
        {.key = DesignKey::ymColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas2, .handlers = {&Window1::Canvas2_ClrChanged}},
        {.key = DesignKey::holFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu18, .handlers = {&Window1::PopupMenu18_Change}},
        {.key = DesignKey::holColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas11, .handlers = {&Window1::Canvas11_ClrChanged}},
        {.key = DesignKey::annFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu20, .handlers = {&Window1::PopupMenu20_Change}},
        {.key = DesignKey::annColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas12, .handlers = {&Window1::Canvas12_ClrChanged}},
        {.key = DesignKey::annBkClr, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas13, .handlers = {&Window1::Canvas13_ClrChanged}},
        {.key = DesignKey::lineColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas4, .handlers = {&Window1::Canvas4_ClrChanged}},
    };
    // The array converts to a span whose size is taken from the array itself, so adding or
    // removing a row needs no count to be changed.
    return rows;
}

// A linear search from the top. With two rows for the same key, only the first would ever be
// found.
const Binding& Window1::settingFor(DesignKey key)
{
    const std::span<const Binding> rows = settingsBindings();
    // Rows are matched by key alone; the kind and the control play no part in the lookup.
    const auto row = std::find_if(rows.begin(), rows.end(), [key](const Binding& b) { return b.key == key; });
    // Only the named handlers ask, each for the key of its own row.
    if (row == rows.end())
        std::abort();
    // The reference points into the static table, so it remains valid after the call returns.
    return *row;
}
