#pragma once
// Where the pages of one printed sheet lie: six floppy pages in two columns
// and three rows centred on the printable area, or two CD pages one above
// the other 20 points from its left edge. All values are whole points from
// the top-left corner of the printable area, before any print scale.

#include <array>
#include <cstdint>

namespace print {

// Rows 0..6, columns 0..1: row 0 column 0 holds the number of pages on the
// sheet (6 or 2); row i holds the left and top of page i (1-based). Row 0
// column 1 and the rows after the last page are left as they were.
using SheetPositions = std::array<std::array<int64_t, 2>, 7>;

// Fills sheetPos for the page size (0 floppy: six pages; any other value:
// two), the printable area and the page size in points.
void getSheetPos(SheetPositions& sheetPos, int64_t size, int64_t printableWidth, int64_t printableHeight,
                 int64_t pageWidth, int64_t pageHeight);

// Whether a page of the sheet reaches beyond the printable area: a page
// begins left of or above its top-left corner, or ends right of or below
// its far edges. The placement keeps its positions whatever the area (a
// page setup too small for the block of pages gives offsets below zero or
// pages past the far edge); the part of a page outside the area is not
// printed. Compared in points as placed, before the print scale.
bool pagesReachBeyond(const SheetPositions& sheetPos, int64_t printableWidth, int64_t printableHeight,
                      int64_t pageWidth, int64_t pageHeight);

} // namespace print
