/*
 * Computes a sheet's cut lines in device units and passes each one, in drawing order, to a sink.
 * cutLines picks the six-page or the two-page layout, and each layout either emits crop marks
 * directly or builds a frame table that frameLines emits solid or as dashes through dashedLine.
 * drawCutLines binds the sink to a painter, so the line geometry can also be collected without
 * drawing.
 */
#include "print/CutLines.h"

#include "platform/Value.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace print {

namespace {

// The lines of a frame in device units, solid (cutline 2) as computed, or
// dashed (cutline 1) from their device values truncated to whole units.
template <size_t N>
void frameLines(const double (&frame)[N][4], int64_t cutline, const LineSink& sink)
{
    // The scale is already applied before truncation. A point value of 40 at scale 4.1666 is
    // 166.66 as a solid line but starts a dashed one at 166.
    for (const auto& l : frame) {
        if (cutline == 2)
            sink(l[0], l[1], l[2], l[3]);
        else
            dashedLine(platform::clampToInt64(l[0]), platform::clampToInt64(l[1]), platform::clampToInt64(l[2]),
                       platform::clampToInt64(l[3]), sink);
    }
}

// The six-page floppy sheet: marks continue the outline of the block of
// pages out to the edges of the printable area.
void sixPageSheet(const SheetPositions& sp, double k, const CutLineInputs& in, const LineSink& sink)
{
    // Only columns 1 and 2 and rows 1, 3 and 5 are read. The right edge R is column 2 plus one
    // page width, so X2 = 300 with W = 255 gives R = 555, and the bottom B is row 5 plus one page
    // height.
    const int64_t X1 = sp[1][0], X2 = sp[2][0];
    const int64_t Y1 = sp[1][1], Y3 = sp[3][1], Y5 = sp[5][1];
    const int64_t W = in.pageWidth, H = in.pageHeight;
    const int64_t R = X2 + W, B = Y5 + H;
    const double PW = in.printableWidth * k, PH = in.printableHeight * k;
    auto d = [k](int64_t v) { return double(v) * k; };

    // Each mark stops 2 points short of the block and runs from there to the sheet edge or the
    // printable area's far side. For example, Y1 = 40 and X1 = 30 give a mark from x 0 to 28 at y
    // 40.
    if (in.cutline == 0) {
        sink(0.0, d(Y1), d(X1 - 2), d(Y1));
        sink(d(X1), 0.0, d(X1), d(Y1 - 2));
        sink(d(X2), 0.0, d(X2), d(Y1 - 2));
        sink(d(R + 2), d(Y1), PW, d(Y1));
        sink(d(R), 0.0, d(R), d(Y1 - 2));
        sink(0.0, d(Y3), d(X1 - 2), d(Y3));
        sink(d(R + 2), d(Y3), PW, d(Y3));
        sink(0.0, d(Y5), d(X1 - 2), d(Y5));
        sink(d(R + 2), d(Y5), PW, d(Y5));
        sink(0.0, d(B), d(X1 - 2), d(B));
        sink(d(X1), d(B + 2), d(X1), PH);
        sink(d(X2), d(B + 2), d(X2), PH);
        sink(d(R + 2), d(B), PW, d(B));
        sink(d(R), d(B + 2), d(R), PH);
        return;
    }
    if (in.cutline != 1 && in.cutline != 2)
        return;
    // There are four horizontal lines across the row edges and three vertical lines at both column
    // edges and the right edge.
    const double frame[7][4] = {
        {d(X1), d(Y1), d(R), d(Y1)}, {d(X1), d(Y3), d(R), d(Y3)}, {d(X1), d(Y5), d(R), d(Y5)},
        {d(X1), d(B), d(R), d(B)},   {d(X1), d(Y1), d(X1), d(B)}, {d(X2), d(Y1), d(X2), d(B)},
        {d(R), d(Y1), d(R), d(B)},
    };
    frameLines(frame, in.cutline, sink);
}

// The two-page CD sheet: the right-hand marks have a fixed length of 20
// points instead of running to the printable width.
void twoPageSheet(const SheetPositions& sp, double k, const CutLineInputs& in, const LineSink& sink)
{
    const int64_t X1 = sp[1][0], Y1 = sp[1][1];
    const int64_t X2 = sp[2][0], Y2 = sp[2][1];
    const int64_t W = in.pageWidth, H = in.pageHeight;
    const double PH = in.printableHeight * k;
    auto d = [k](int64_t v) { return double(v) * k; };

    // The right-hand marks run from 2 to 22 points past the first column's right edge, X1 + W.
    if (in.cutline == 0) {
        sink(0.0, d(Y1), d(X1 - 2), d(Y1));
        sink(d(X1), 0.0, d(X1), d(Y1 - 2));
        sink(d(X1 + W + 2), d(Y1), d(X1 + W + 22), d(Y1));
        sink(d(X2 + W), 0.0, d(X2 + W), d(Y1 - 2));
        sink(0.0, d(Y2), d(X1 - 2), d(Y2));
        sink(d(X1 + W + 2), d(Y2), d(X1 + W + 22), d(Y2));
        // The bottom-left mark stops 2 points short of X2 rather than X1.
        sink(0.0, d(Y2 + H), d(X2 - 2), d(Y2 + H));
        sink(d(X2), d(Y2 + H + 2), d(X2), PH);
        sink(d(X1 + W + 2), d(Y2 + H), d(X1 + W + 22), d(Y2 + H));
        sink(d(X2 + W), d(Y2 + H + 2), d(X2 + W), PH);
        return;
    }
    if (in.cutline != 1 && in.cutline != 2)
        return;
    // The frame is the outer rectangle plus the line between the two rows, with no vertical
    // divider.
    const double frame[5][4] = {
        {d(X1), d(Y1), d(X2 + W), d(Y1)},     {d(X1), d(Y2), d(X2 + W), d(Y2)},
        {d(X1), d(Y2 + H), d(X2 + W), d(Y2 + H)}, {d(X1), d(Y1), d(X1), d(Y2 + H)},
        {d(X2 + W), d(Y1), d(X2 + W), d(Y2 + H)},
    };
    frameLines(frame, in.cutline, sink);
}

} // namespace

void cutLines(const SheetPositions& sheetPos, double pageScale, const CutLineInputs& in, const LineSink& sink)
{
    // Only size 0 picks the six-page sheet, so any other value, negative ones included, gives the
    // two-page sheet.
    if (in.size == 0)
        sixPageSheet(sheetPos, pageScale, in, sink);
    else
        twoPageSheet(sheetPos, pageScale, in, sink);
}

void dashedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const LineSink& sink)
{
    if (y1 == y2) {
        // From x1 = 10 to x2 = 20, i takes 0, 4 and 8, giving dashes at 10–11, 14–15 and 18–19. At
        // i = 12 the loop passes 10 and stops, so the end point itself may get no dash.
        for (int64_t i = 0; i <= x2 - x1; i += 4) {
            sink(double(x1 + i), double(y1), double(x1 + i + 1), double(y1));
        }
        return;
    }
    // Only y is stepped; x2 plays no part in a vertical line.
    for (int64_t i = 0; i <= y2 - y1; i += 4) {
        sink(double(x1), double(y1 + i), double(x1), double(y1 + i + 1));
    }
}

void drawCutLines(QPainter* g, const SheetPositions& sheetPos, double pageScale, const CutLineInputs& in)
{
    if (!g)
        return;
    // One device unit whatever the design's frame-line width; flat ends so a
    // dash is exactly one unit long.
    QPen pen(in.color, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    g->setPen(pen);
    // The sink draws each line as it arrives, with the pen set just above.
    cutLines(sheetPos, pageScale, in, [g](double x1, double y1, double x2, double y2) {
        g->drawLine(QLineF(x1, y1, x2, y2));
    });
}

} // namespace print
