#include "pictures/PictureShrink.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pictures {

Spread spreadOf(int from, int to)
{
    Spread spread;
    spread.first.resize(size_t(to));
    spread.count.resize(size_t(to));
    // In units where a picture pixel is `to` long and a kept pixel `from`.
    for (int k = 0; k < to; ++k) {
        const int64_t start = int64_t(k) * from, end = start + from;
        const int firstPixel = int(start / to), lastPixel = int((end - 1) / to);
        spread.first[size_t(k)] = firstPixel;
        spread.count[size_t(k)] = lastPixel - firstPixel + 1;
        uint32_t given = 0;
        for (int s = firstPixel; s <= lastPixel; ++s) {
            const int64_t coveredEnd = std::min(end, int64_t(s + 1) * to) - start;
            const auto upTo = uint32_t((coveredEnd * 65536 + from / 2) / from);
            spread.weights.push_back(upTo - given);
            given = upTo;
        }
    }
    return spread;
}

QImage shrinkPicture(const QImage& whole, QSize kept)
{
    if (whole.isNull() || kept.isEmpty() || kept.width() > whole.width() || kept.height() > whole.height())
        return {};
    const QImage::Format format = whole.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out(kept, format);
    if (out.isNull())
        return {};
    const int width = whole.width(), height = whole.height();
    const Spread across = spreadOf(width, kept.width());
    // Each picture row averaged across (4 values a kept pixel, x 256), and
    // the kept row being made, summed down.
    std::vector<uint32_t> acrossRow(size_t(kept.width()) * 4);
    std::vector<uint64_t> sums(acrossRow.size(), 0);
    const QList<QRgb> colours = whole.colorTable();
    int keptRow = 0;
    // Rows are converted to 32 bits a band at a time, about 64 K pixels, so
    // a picture of millions of narrow rows does not pay for an image a row.
    const int bandRows = std::max(1, 65536 / std::max(1, width));
    QImage band;
    int bandStart = 0;
    for (int y = 0; y < height; ++y) {
        if (y == 0 || y - bandStart >= band.height()) {
            bandStart = y;
            QImage rows(whole.constScanLine(y), width, std::min(bandRows, height - y), whole.bytesPerLine(),
                        whole.format());
            if (!colours.isEmpty())
                rows.setColorTable(colours);
            band = rows.convertToFormat(format);
            // A band already in 32 bits still lies over the picture's own
            // rows: that is fine, the picture outlives it.
            if (band.isNull())
                return {};
        }
        const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y - bandStart));
        const uint32_t* w = across.weights.data();
        uint32_t* a = acrossRow.data();
        for (int x = 0; x < kept.width(); ++x, a += 4) {
            const QRgb* p = pixels + across.first[size_t(x)];
            uint32_t r = 0, g = 0, b = 0, alpha = 0;
            for (int i = 0, n = across.count[size_t(x)]; i < n; ++i, ++p, ++w) {
                r += uint32_t(qRed(*p)) * *w;
                g += uint32_t(qGreen(*p)) * *w;
                b += uint32_t(qBlue(*p)) * *w;
                alpha += uint32_t(qAlpha(*p)) * *w;
            }
            a[0] = (r + 128) >> 8;
            a[1] = (g + 128) >> 8;
            a[2] = (b + 128) >> 8;
            a[3] = (alpha + 128) >> 8;
        }
        spreadRowDown(
            y, height, kept.height(), keptRow,
            [&](uint32_t weight) {
                for (size_t i = 0; i < sums.size(); ++i)
                    sums[i] += acrossRow[i] * uint64_t(weight);
            },
            [&] {
                auto* line32 = reinterpret_cast<QRgb*>(out.scanLine(keptRow));
                const uint64_t* s = sums.data();
                auto value = [](uint64_t sum) { return int(std::min<uint64_t>(255, (sum + (1u << 23)) >> 24)); };
                for (int x = 0; x < kept.width(); ++x, s += 4) {
                    // Premultiplied: no colour above its alpha, whatever the rounding.
                    const int alpha = format == QImage::Format_RGB32 ? 255 : value(s[3]);
                    line32[x] = qRgba(std::min(value(s[0]), alpha), std::min(value(s[1]), alpha),
                                      std::min(value(s[2]), alpha), alpha);
                }
                std::fill(sums.begin(), sums.end(), 0);
            });
    }
    return out;
}

} // namespace pictures
