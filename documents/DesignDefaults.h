#pragma once
// The defaults of a design: a whole new design, and the defaults of the
// blocks that later file versions added (a data set of an older version
// gets those when it is loaded). Each key's default is a column of the key
// table (DesignKeys.h).
//
// The colours come from the integer preferences 20 to 30, read at the moment
// the default is set, so a new design follows the colours the user chose.

#include "documents/DesignRecord.h"
#include "pictures/Pictures.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cstdint>

namespace documents {

using Preferences = std::array<int64_t, 51>;

// A new design for the given day: every key's default (the key table in
// DesignKeys.h), that is the saved keys and `pict` (none).
DesignRecord newDesign(QDate today, const Preferences& pref);

// The defaults of the keys of every block after the given version, which a
// file of that version does not hold; the keys it holds are left alone.
void setDefaultsAfterVersion(DesignRecord& design, int version, const Preferences& pref);

// The font every new design names for its five texts. It is not installed
// on this system: the pages draw it with the fallback font.
inline QString defaultDesignFont() { return QStringLiteral("Osaka"); }

// Page size in points by page-size index 0 to 3.
inline constexpr std::array<int64_t, 4> kPageWidth{255, 368, 337, 340};
inline constexpr std::array<int64_t, 4> kPageHeight{260, 365, 391, 340};

// Device units per point of the 360 dpi print, the finest the program
// prints (the 72 dpi print has 1), before the size correction.
inline constexpr double kHighResolutionScale = 5.0;

// A background picture is kept with as many pixels as the largest page
// takes at the finest print, and no more.
static_assert(std::ranges::max(kPageWidth) == pictures::kLargestPageWidth
              && std::ranges::max(kPageHeight) == pictures::kLargestPageHeight
              && kHighResolutionScale == pictures::kFinestPrintUnitsPerPoint);

} // namespace documents
