#pragma once
// Cut lines of a printed sheet, drawn over its finished pages: crop marks,
// a dashed frame or a solid frame (the design's cutline 0, 1, 2; any other
// value draws none). The floppy sheet (size 0) has six pages, every other
// size the two-page CD sheet. Everything is in device units of the printed
// sheet: a point coordinate is summed in whole points, then multiplied by
// the page scale; crop marks and solid lines keep the fraction, dashed lines
// truncate it.

#include "print/SheetPlacement.h"

#include <QColor>

#include <cstdint>
#include <functional>

class QPainter;

namespace print {

struct CutLineInputs {
    int64_t size = 0;           // page-size index of the design
    int64_t cutline = 0;        // 0 crop marks, 1 dashed, 2 solid
    QColor color;               // the design's line colour
    int64_t pageWidth = 255;    // one page in points
    int64_t pageHeight = 260;
    double printableWidth = 0;  // the printable area in points
    double printableHeight = 0;
};

// Receives every line in drawing order: (x1, y1) to (x2, y2) in device units.
using LineSink = std::function<void(double x1, double y1, double x2, double y2)>;

// The lines of a sheet, handed to sink one by one (a dashed line as its
// single dashes).
void cutLines(const SheetPositions& sheetPos, double pageScale, const CutLineInputs& in, const LineSink& sink);

// One dashed line from (x1, y1): horizontal when y1 == y2, otherwise
// vertical at x1 (x2 unused). A dash of one unit every four units, starting
// exactly at the start point; an end before the start gives no dash.
void dashedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const LineSink& sink);

// Draws the sheet's cut lines on g with a pen one device unit wide in the
// line colour; the pen stays set. Nothing without a painter.
void drawCutLines(QPainter* g, const SheetPositions& sheetPos, double pageScale, const CutLineInputs& in);

} // namespace print
