#pragma once
// Printing to PDF in tests: the A4 page setup the print tests assume, and
// reading printed PDF files back: page count, a 360-dpi greyscale raster
// (pdftoppm) and the text in layout order (pdftotext). The poppler tools are
// installed by scripts/dev.sh; tests skip their checks without them.

#include "TestProcess.h"
#include "platform/Value.h"
#include "print/PageSetupStore.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace testsupport {

// A4 portrait with 18-point margins: a printable area of 559 x 806 points.
inline QPageLayout a4With18PointMargins(QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(18, 18, 18, 18), QPageLayout::Point);
}

// The page-setup record of a PDF printer set to that page (upright unless
// asked for lying).
inline platform::Dictionary a4PageSetupRecord(QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    QPrinter a4;
    a4.setOutputFormat(QPrinter::PdfFormat);
    a4.setPageLayout(a4With18PointMargins(orientation));
    platform::Dictionary record;
    print::printSetupParam(record, a4);
    return record;
}

// Pages in the PDF file, counted from its page objects.
inline int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

inline bool haveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// A greyscale raster of one PDF page at 360 dpi.
struct Gray {
    int w = 0, h = 0;
    QByteArray px;
    int at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 255 : uchar(px[y * w + x]); }
    // The darkest pixel within one pixel of (x, y).
    int near(int x, int y) const
    {
        int m = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                m = std::min(m, at(x + dx, y + dy));
        return m;
    }
};

inline Gray rasterize(const QString& pdf, int page, const QString& outPrefix)
{
    TestProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("360"), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, outPrefix});
    p.waitForFinished(60000);
    Gray g;
    QFile f(outPrefix + QStringLiteral(".pgm"));
    if (!f.open(QIODevice::ReadOnly))
        return g;
    const QByteArray all = f.readAll();
    // P5 header: magic, width, height, maxval, one whitespace byte.
    static const QRegularExpression header(QStringLiteral("^P5\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s"));
    const auto m = header.match(QString::fromLatin1(all.left(64)));
    if (!m.hasMatch())
        return g;
    g.w = m.captured(1).toInt();
    g.h = m.captured(2).toInt();
    g.px = all.mid(m.capturedLength(0));
    if (g.px.size() < qsizetype(g.w) * g.h)
        g = Gray{};
    return g;
}

inline QString pdfText(const QString& pdf)
{
    TestProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Checks that the titles of twelve months from (year, month) on stand in
// the printed text in that order ("2020.4", "2020.5", ... "2021.3").
inline void expectTwelveTitlesInOrder(const QString& text, int64_t year, int64_t month)
{
    qsizetype at = -1;
    for (int i = 0; i < 12; ++i) {
        const QRegularExpression title(QStringLiteral("%1\\.%2(?!\\d)").arg(year).arg(month));
        const qsizetype next = text.indexOf(title);
        EXPECT_GT(next, at) << year << "." << month;
        at = std::max(at, next);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

} // namespace testsupport
