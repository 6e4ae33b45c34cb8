#pragma once
// The tags the toolbar's segmented controls carry on their segments. A click
// is read by the tag of the selected segment: 600 to 699 name commands, of
// which the eight command items carry one each (601 to 608). The list-view
// item's segments carry 500 to 599; they, like every other tag, run nothing.

#include <cstdint>

namespace toolbar {

inline constexpr int64_t kOpenTag = 601;
inline constexpr int64_t kSaveTag = 602;
inline constexpr int64_t kSaveAsTag = 603;
inline constexpr int64_t kExportTag = 604;
inline constexpr int64_t kAnniversariesTag = 605;
inline constexpr int64_t kPageSetupTag = 606;
inline constexpr int64_t kPrintTag = 607;
inline constexpr int64_t kPreferencesTag = 608;

// The eight command tags in toolbar order, first and last.
inline constexpr int64_t kFirstItemTag = kOpenTag;
inline constexpr int64_t kLastItemTag = kPreferencesTag;

// The range of tags a click runs a command for.
inline constexpr int64_t kFirstCommandTag = 600;
inline constexpr int64_t kLastCommandTag = 699;

// Segment s of the list-view item carries kListSegmentTag + s.
inline constexpr int64_t kListSegmentTag = 500;

} // namespace toolbar
