#pragma once
// What every layer of a month page reads: the design, the anniversary list,
// the grid tables and the page size, and where and how large to draw.

#include "anniversaries/Anniversary.h"
#include "documents/DesignRecord.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace render {

struct PageInputs {
    const documents::DesignRecord& design;
    const anniversaries::AnniversaryList& anniversaries;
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

} // namespace render
