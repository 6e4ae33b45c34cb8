#include "app/Globals.h"

namespace Globals {

std::array<int64_t, 51> gPref{};
std::array<QString, 51> gPrefS{};
std::array<int64_t, 31> gClr{};
std::array<int64_t, 4> gSheetW{900, 1300, 1190, 1200};
platform::Dictionary gPrintSetup;

QColor gClrItoC(int64_t n)
{
    // A damaged design may hold any integer; keep the low 24 bits so the
    // colour is always a valid one.
    const uint32_t v = static_cast<uint32_t>(static_cast<uint64_t>(n) & 0xFFFFFFu);
    return QColor(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF));
}

int64_t gClrCtoI(const QColor& c)
{
    return int64_t(c.red()) * 65536 + int64_t(c.green()) * 256 + int64_t(c.blue());
}

int64_t gConvBI(bool value, bool sense)
{
    return (value == sense) ? 1 : 0;
}

bool gConvIB(int64_t value, bool sense)
{
    const bool on = value >= 1;
    return sense ? on : !on;
}

} // namespace Globals
