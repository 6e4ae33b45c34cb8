#pragma once
// Module-level state and helpers that several windows share: the preference
// store, the colour palette, the assumed month widths, the page-setup record
// and the colour conversions.

#include "platform/Value.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// Preference store: integer preferences 0..50, text preferences 0..50.
extern std::array<int64_t, 51> gPref;
extern std::array<QString, 51> gPrefS;
// Colour palette 0..30 (colour integers).
extern std::array<int64_t, 31> gClr;
// Assumed printed width of one month per page size, in tenths of a millimetre.
extern std::array<int64_t, 4> gSheetW;
// The page-setup record: SetupString, Width, Height and the page geometry.
extern platform::Dictionary gPrintSetup;

// Colour integer (red * 65536 + green * 256 + blue) to an opaque colour and back.
// Values outside 0..0xFFFFFF are folded into range so no component overflows.
QColor gClrItoC(int64_t n);
int64_t gClrCtoI(const QColor& c);

// Boolean to integer and back. With sense true the mapping is direct
// (an integer of 1 or more counts as true); with sense false it is inverted.
int64_t gConvBI(bool value, bool sense);
bool gConvIB(int64_t value, bool sense);

} // namespace Globals
