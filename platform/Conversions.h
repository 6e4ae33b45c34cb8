#pragma once
// The small value conversions every layer uses: colour integers, the
// integer form of a check box, and the parts of a file name.
//
// They keep the module-global names the rest of the program knows them by,
// and live at the bottom so that the renderer, the file code and the print
// code can use them without reaching up into the application object.

#include <QColor>
#include <QString>

#include <cstdint>

namespace Globals {

// Colour integer (red * 65536 + green * 256 + blue) to an opaque colour and back.
// Values outside 0..0xFFFFFF are folded into range so no component overflows.
QColor gClrItoC(int64_t n);
int64_t gClrCtoI(const QColor& c);

// Boolean to integer and back. With sense true the mapping is direct
// (an integer of 1 or more counts as true); with sense false it is inverted.
int64_t gConvBI(bool value, bool sense);
bool gConvIB(int64_t value, bool sense);

// True for a name that starts with "." (the empty name is not dotted).
bool gDottedFI(const QString& name);
// Splits a name at its last ".": body = text before it (inner dots kept),
// extension = text after it. A name without a dot sets body to the whole
// name and leaves extension untouched.
void gExtractBodyAndExtn(const QString& name, QString& body, QString& extension);

} // namespace Globals
