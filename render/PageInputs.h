#pragma once
// What every layer of a month page reads: the design, the anniversary list,
// the grid tables and the page size, and where and how large to draw; and
// the builder that makes them from a design.

#include "anniversaries/Anniversary.h"
#include "documents/DesignRecord.h"
#include "rules/CellResolver.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace render {

struct PageInputs {
    const documents::DesignRecord& design;
    rules::AnniversaryDates anniversaries; // the list's dates, read once a page
    std::array<int64_t, 8> dowLine{};   // x of the vertical grid lines
    std::vector<int64_t> weekLine;      // y of the horizontal grid lines: 6 entries, or empty when never filled
    int64_t pageWidth = 255;            // the page in points (the preview canvas's size)
    int64_t pageHeight = 260;
};

// Where a page goes: its top-left corner on the painter in points, and the
// device units per point.
struct PageTarget {
    QPainter& g;
    int64_t left = 0;
    int64_t top = 0;
    double pageScale = 1.0;

    // A page coordinate in device units: (coordinate + origin) * scale, unrounded.
    double x(double pageX) const { return (pageX + double(left)) * pageScale; }
    double y(double pageY) const { return (pageY + double(top)) * pageScale; }
};

// A page in points.
struct PageSize {
    int64_t width = 255;
    int64_t height = 260;
};

// The page of a page-size index; an index no design can hold gives the
// floppy page, as the preview canvas keeps it.
PageSize pageSizeOf(int64_t size);

// The inputs of a page of the design, with the grid tables computed from its
// page size, "extra" and mini-calendar setting. A design whose rows have no
// table (a page size outside the four or an "extra" of 2 or more) is drawn
// on keptWeekLine: the rows its holder kept from the last design that had
// one, or none.
PageInputs pageInputsFor(const documents::DesignRecord& design, const anniversaries::AnniversaryList& anniversaries,
                         const std::vector<int64_t>& keptWeekLine = {});

} // namespace render
