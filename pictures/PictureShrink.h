#pragma once
// A picture the image reader decoded whole, brought down to the pixels the
// program keeps of it.

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pictures {

// The picture brought down to `kept` (no larger than it in either
// direction): each kept pixel is the mean of the part of the picture it
// covers, a partly covered pixel counted by the part it covers. The rows
// are converted to 32 bits a band of about 64 K pixels at a time, so
// nothing the size of the whole picture is made besides it. RGB32, or
// ARGB32_Premultiplied for a picture with an alpha channel.
QImage shrinkPicture(const QImage& whole, QSize kept);

// How `from` pixels of a line are spread over the `to` kept pixels they are
// brought down to: each kept pixel takes the pixels it covers, a partly
// covered one by the part it covers; its weights add up to exactly 65536.
struct Spread {
    std::vector<int> first;         // first pixel of each kept pixel
    std::vector<int> count;         // pixels it takes
    std::vector<uint32_t> weights;  // their weights, kept pixel after kept pixel
};
Spread spreadOf(int from, int to);

// Gives row `row` of a picture `height` rows high to the kept rows (of
// `keptHeight`) it covers, from `keptRow` on: add(weight) with the row's
// share of each (a kept row's shares add up to 65536), and done() when a
// kept row has all its shares, after which keptRow moves on. The rows must
// come in order, starting from row 0 with keptRow 0.
template <typename Add, typename Done>
void spreadRowDown(int row, int height, int keptHeight, int& keptRow, Add add, Done done)
{
    // In units where a picture row is keptHeight long and a kept row
    // `height`: this row covers [start, end).
    const int64_t start = int64_t(row) * keptHeight, end = start + keptHeight;
    int64_t from = start;
    while (from < end && keptRow < keptHeight) {
        const int64_t rowStart = int64_t(keptRow) * height, rowEnd = rowStart + height;
        const int64_t to = std::min(end, rowEnd);
        add(uint32_t(((to - rowStart) * 65536 + height / 2) / height - ((from - rowStart) * 65536 + height / 2) / height));
        from = to;
        if (to == rowEnd) {
            done();
            ++keptRow;
        }
    }
}

} // namespace pictures
