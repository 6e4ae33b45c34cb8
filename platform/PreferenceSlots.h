#pragma once
// The slots of the integer preference store (Globals::gPref) that the
// program reads, by name. The store is an array of 51 integers saved to the
// "pref" file by position, so a slot's number never changes; the slots not
// named here are only saved and loaded again.
//
// The names sit at the bottom of the folders because the store is handed
// down by value: the design defaults and the print run read their slots
// from a copy, never from the application.

#include <cstddef>

namespace prefs {

enum Slot : std::size_t {
    kHighestIndex = 0,            // the highest slot written to the file (50)
    kKeepPageSetup = 3,           // keep the page setup between runs
    kNoPrintDialogAfterFirst = 4, // print later sheets without the print dialog
    kLowResolution = 5,           // print at 72 dpi instead of 360 dpi
    kDialogPage = 6,              // the preferences dialog's page shown last
    kBeep = 10,                   // beep before every alert
    kOneJob = 11,                 // print all sheets as one job
    // The colours of a new design.
    kYmColor = 20,
    kDowColor = 21,
    kLineColor = 22,
    kDayColorN = 23,
    kDayColorS = 24,
    kDayColorT = 25,
    kDayColorH = 26,
    kHolColor = 27,
    kDayColorA = 28,
    kAnnColor = 29,
    kAnnBkClr = 30,
    kNoFontCache = 39,            // enumerate the fonts at every start
    // The measured printed width of one month, one slot per page size in
    // page-size order; kMeasuredWidth + size is the slot of a page size.
    kMeasuredWidthFD = 40,
    kMeasuredWidthCD13 = 41,
    kMeasuredWidthCD12x14 = 42,
    kMeasuredWidthCD12 = 43,
    kMeasuredWidth = kMeasuredWidthFD,
    kLastSlot = 50,
};

} // namespace prefs
