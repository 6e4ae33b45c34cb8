/*
 * Storage for the shared globals; every array but the month widths starts zeroed or empty.
 */
#include "app/Globals.h"

namespace Globals {

std::array<int64_t, 51> gPref{};
std::array<QString, 51> gPrefS{};
std::array<int64_t, 31> gClr{};
std::array<int64_t, 4> gSheetW{900, 1300, 1190, 1200};
platform::Dictionary gPrintSetup;

} // namespace Globals

