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

std::span<const Binding> Window1::settingsBindings()
{
    static const Binding rows[] = {
        // print range
        {.key = DesignKey::stYY, .kind = ValueKind::YearField, .repaint = Repaint::Preview,
         .field = &Window1::EditField1, .arrows = &Window1::LittleArrows1},
        {.key = DesignKey::stMM, .kind = ValueKind::MonthRow, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu1},
        {.key = DesignKey::prKind, .kind = ValueKind::KindRadios, .repaint = Repaint::None,
         .radios = {&Window1::RadioButton1, &Window1::RadioButton2}},
        // page settings
        {.key = DesignKey::size, .kind = ValueKind::RowIndex, .repaint = Repaint::PageSize,
         .popup = &Window1::PopupMenu4},
        {.key = DesignKey::cutline, .kind = ValueKind::RowIndex, .repaint = Repaint::None,
         .popup = &Window1::PopupMenu5},
        {.key = DesignKey::pictMode, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu10, .beforeStore = &Window1::PictureModeChanging,
         .afterShow = &Window1::ShowPictureControls},
        {.key = DesignKey::extra, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu12},
        {.key = DesignKey::dow1st, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu6},
        {.key = DesignKey::dowLange, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu7},
        {.key = DesignKey::ymPos, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu9},
        {.key = DesignKey::holName, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu8},
        {.key = DesignKey::annName, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu21},
        {.key = DesignKey::line, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu11, .beforeStore = &Window1::LineWidthNotice},
        {.key = DesignKey::frame, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu22},
        {.key = DesignKey::miniCal, .kind = ValueKind::RowIndex, .repaint = Repaint::Preview,
         .popup = &Window1::PopupMenu23},
        // the font-and-colour tabs: days, weekdays, year and month, holidays,
        // anniversaries, lines
        {.key = DesignKey::dayFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu3},
        {.key = DesignKey::dayColorN, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas5},
        {.key = DesignKey::dayColorS, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas6},
        {.key = DesignKey::dayColorT, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas7},
        {.key = DesignKey::dayColorH, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas8},
        {.key = DesignKey::dayColorA, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas14},
        {.key = DesignKey::dowFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu14},
        {.key = DesignKey::dowColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas3},
        {.key = DesignKey::ymFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu16},
        {.key = DesignKey::ymColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas2},
        {.key = DesignKey::holFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu18},
        {.key = DesignKey::holColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas11},
        {.key = DesignKey::annFsize, .kind = ValueKind::SizeText, .repaint = Repaint::Preview, .onTabs = true,
         .popup = &Window1::PopupMenu20},
        {.key = DesignKey::annColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas12},
        {.key = DesignKey::annBkClr, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas13},
        {.key = DesignKey::lineColor, .kind = ValueKind::Colour, .repaint = Repaint::Preview, .onTabs = true,
         .swatch = &Window1::Canvas4},
    };
    return rows;
}

const Binding& Window1::settingFor(DesignKey key)
{
    const std::span<const Binding> rows = settingsBindings();
    const auto row = std::find_if(rows.begin(), rows.end(), [key](const Binding& b) { return b.key == key; });
    // Only the named handlers ask, each for the key of its own row.
    if (row == rows.end())
        std::abort();
    return *row;
}
