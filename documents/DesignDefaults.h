#pragma once
// The defaults of a design: a whole new design, and the defaults of each of
// the four blocks that later file versions added (a data set of an older
// version gets those when it is loaded).
//
// The colours come from the integer preferences 20 to 30, read at the moment
// the default is set, so a new design follows the colours the user chose.

#include "documents/DesignRecord.h"

#include <QDate>

#include <array>
#include <cstdint>

namespace documents {

using Preferences = std::array<int64_t, 51>;

// A new design for the given day: the 38 saved keys and `pict` (none).
DesignRecord newDesign(QDate today, const Preferences& pref);

// Block 1: start year and month from the day, everything else its default.
void setBlock1Defaults(DesignRecord& design, QDate today, const Preferences& pref);
// Blocks 2 to 5: overwrite the keys of that block and touch no other.
void setBlock2Defaults(DesignRecord& design, const Preferences& pref);
void setBlock3Defaults(DesignRecord& design);
void setBlock4Defaults(DesignRecord& design);
void setBlock5Defaults(DesignRecord& design);
// The defaults of every block after the given version, in block order.
void setDefaultsAfterVersion(DesignRecord& design, int version, const Preferences& pref);

// Page size in points by page-size index 0 to 3.
inline constexpr std::array<int64_t, 4> kPageWidth{255, 368, 337, 340};
inline constexpr std::array<int64_t, 4> kPageHeight{260, 365, 391, 340};

// Device units per point of the 360 dpi print, the finest the program
// prints (the 72 dpi print has 1), before the size correction.
inline constexpr double kHighResolutionScale = 5.0;

} // namespace documents
