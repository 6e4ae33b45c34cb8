// Every JPEG passes one check before any reader decodes it: a walk over its
// markers and scan headers that counts the scans libjpeg will decode and
// their work, and refuses a file whose scans cost more than the work bound
// allows, whichever reader (libjpeg, or the image reader for CMYK) would
// then decode it. The walk must never count fewer scans, or less work,
// than libjpeg then decodes, however the bytes between the scans are
// dressed; the scan scripts real writers use pass it.
#include "pictures/JpegPicture.h"
#include "pictures/JpegScanCheck.h"
#include "pictures/Pictures.h"
#include "tests/PictureReads.h"
#include "tests/support/JpegMaking.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testsupport::bothWays;
using testsupport::DecodedScans;
using testsupport::FlatFrame;
using testsupport::JpegColours;
using testsupport::scanOf;

namespace {

bool passes(const QByteArray& jpeg)
{
    return pictures::checkJpegScans(jpeg).refused.isEmpty();
}

bool refusedForWork(const QByteArray& jpeg)
{
    return pictures::checkJpegScans(jpeg).refused.contains(QStringLiteral("too much work"));
}

// A picture with detail all over, so every scan of its JPEG carries data.
QImage detailed(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int d = ((x * 7) ^ (y * 13)) % 24;
            image.setPixel(x, y, qRgb(40 + x % 160 + d, 200 - y % 150 - d, 90 + (x + y) % 120 + d));
        }
    }
    return image;
}

// The script of a progressive writer tuned for size, at its longest: DC
// for each component apart, the brightness in two bands three bits short
// and refined bit by bit, each colour in two bands two bits short.
std::vector<jpeg_scan_info> tunedScript()
{
    return {
        scanOf({0}, 0, 0, 0, 0),  scanOf({1}, 0, 0, 0, 0),  scanOf({2}, 0, 0, 0, 0),  scanOf({0}, 1, 8, 0, 3),
        scanOf({0}, 9, 63, 0, 3), scanOf({1}, 1, 8, 0, 2),  scanOf({1}, 9, 63, 0, 2), scanOf({2}, 1, 8, 0, 2),
        scanOf({2}, 9, 63, 0, 2), scanOf({0}, 1, 63, 3, 2), scanOf({0}, 1, 63, 2, 1), scanOf({1}, 1, 63, 2, 1),
        scanOf({2}, 1, 63, 2, 1), scanOf({0}, 1, 63, 1, 0), scanOf({1}, 1, 63, 1, 0), scanOf({2}, 1, 63, 1, 0),
    };
}

// A bomb: a valid first script, then one refinement scan of the first
// component's last AC bit sent again and again (libjpeg warns of each and
// decodes it).
std::vector<jpeg_scan_info> refinedAgain(int components, int times)
{
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    for (int c = 0; c < components; ++c)
        scans.push_back(scanOf({c}, 1, 63, 0, 1));
    for (int c = 0; c < components; ++c)
        scans.push_back(scanOf({c}, 1, 63, 1, 0));
    for (int i = 0; i < times; ++i)
        scans.push_back(scanOf({0}, 1, 63, 1, 0));
    return scans;
}

} // namespace

// The scripts real writers use pass the check and load, from bytes and
// from a file: libjpeg's standard script for every kind of picture,
// sequential files, finer bands, a size-tuned writer's longest script and
// the three, four and five scan choices of image editors.
TEST(JpegScanCheck, RealScanScriptsPassAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = detailed(160, 120);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto standardColour = testsupport::standardScript(3, JCS_YCbCr);
    const auto standardOther = testsupport::standardScript(4, JCS_CMYK);
    const std::vector<jpeg_scan_info> finerBands = {
        scanOf({0, 1, 2}, 0, 0, 0, 1), scanOf({0}, 1, 2, 0, 2),  scanOf({0}, 3, 8, 0, 2),  scanOf({0}, 9, 63, 0, 2),
        scanOf({1}, 1, 63, 0, 1),      scanOf({2}, 1, 63, 0, 1), scanOf({0}, 1, 63, 2, 1), scanOf({0, 1, 2}, 0, 0, 1, 0),
        scanOf({1}, 1, 63, 1, 0),      scanOf({2}, 1, 63, 1, 0), scanOf({0}, 1, 63, 1, 0),
    };
    const std::vector<jpeg_scan_info> threeScans = {scanOf({0, 1, 2}, 0, 0, 0, 0), scanOf({0}, 1, 63, 0, 0),
                                                    scanOf({1}, 1, 63, 0, 0), scanOf({2}, 1, 63, 0, 0)};
    const std::vector<jpeg_scan_info> fourScans = {scanOf({0, 1, 2}, 0, 0, 0, 1), scanOf({0}, 1, 63, 0, 1),
                                                   scanOf({1}, 1, 63, 0, 0),      scanOf({2}, 1, 63, 0, 0),
                                                   scanOf({0, 1, 2}, 0, 0, 1, 0), scanOf({0}, 1, 63, 1, 0)};
    const std::vector<jpeg_scan_info> fiveScans = {
        scanOf({0, 1, 2}, 0, 0, 0, 1), scanOf({0}, 1, 5, 0, 2), scanOf({0}, 6, 63, 0, 2), scanOf({1}, 1, 63, 0, 1),
        scanOf({2}, 1, 63, 0, 1),      scanOf({0}, 1, 63, 2, 1), scanOf({0, 1, 2}, 0, 0, 1, 0), scanOf({1}, 1, 63, 1, 0),
        scanOf({2}, 1, 63, 1, 0),      scanOf({0}, 1, 63, 1, 0)};
    std::vector<jpeg_scan_info> tunedGrey;
    for (const jpeg_scan_info& scan : tunedScript()) {
        if (scan.component_index[0] == 0)
            tunedGrey.push_back(scan);
    }
    std::vector<jpeg_scan_info> sequentialApart = {scanOf({0}, 0, 63, 0, 0), scanOf({1}, 0, 63, 0, 0),
                                                   scanOf({2}, 0, 63, 0, 0)};
    struct Case {
        const char* name;
        QByteArray jpeg;
    };
    using testsupport::jpegWithScript;
    const Case cases[] = {
        {"baseline colour", jpegWithScript(image, {})},
        {"baseline grey", jpegWithScript(grey, {})},
        {"sequential, a scan a component", jpegWithScript(image, sequentialApart)},
        {"standard colour", jpegWithScript(image, standardColour)},
        {"standard colour 4:4:4", jpegWithScript(image, standardColour, false, JpegColours::Full)},
        {"standard grey", jpegWithScript(grey, testsupport::standardScript(1, JCS_GRAYSCALE))},
        {"standard CMYK", jpegWithScript(image, standardOther, false, JpegColours::Cmyk)},
        {"standard YCCK", jpegWithScript(image, testsupport::standardScript(4, JCS_YCCK), false, JpegColours::Ycck)},
        {"finer bands", jpegWithScript(image, finerBands)},
        {"size-tuned, longest", jpegWithScript(image, tunedScript())},
        {"size-tuned, longest, 4:4:4", jpegWithScript(image, tunedScript(), false, JpegColours::Full)},
        {"size-tuned, longest, grey", jpegWithScript(grey, tunedGrey)},
        {"three scans", jpegWithScript(image, threeScans)},
        {"four scans", jpegWithScript(image, fourScans)},
        {"five scans", jpegWithScript(image, fiveScans)},
        {"arithmetic baseline", jpegWithScript(image, {}, true)},
        {"arithmetic standard colour", jpegWithScript(image, standardColour, true)},
        {"arithmetic standard CMYK", jpegWithScript(image, standardOther, true, JpegColours::Cmyk)},
        {"arithmetic size-tuned, longest", jpegWithScript(image, tunedScript(), true)},
        {"arithmetic size-tuned, longest, grey", jpegWithScript(grey, tunedGrey, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pictures::JpegScanScript script = pictures::checkJpegScans(c.jpeg);
        EXPECT_TRUE(script.refused.isEmpty()) << script.refused.toStdString();
        // What it counts is what libjpeg decodes, no less.
        const DecodedScans decoded = testsupport::decodedScans(c.jpeg);
        EXPECT_TRUE(decoded.completed);
        EXPECT_EQ(script.scans, decoded.scans);
        EXPECT_EQ(script.steps, decoded.steps);
        for (const testsupport::Read& way : bothWays(dir)) {
            const platform::Picture picture = way.read(c.jpeg);
            EXPECT_FALSE(picture.isNull()) << way.how;
            EXPECT_EQ(picture.ownSize, image.size()) << way.how;
        }
    }
}

// Files whose scans would cost far more than any real photo's are refused
// before any reader decodes them, whatever their colours: CMYK and YCCK
// pictures, which the image reader decoded with no bound at all, as well.
TEST(JpegScanCheck, ScanBombsOfEveryKindAreRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Scans of one coefficient of a colour, a tenth of the blocks: within
    // the work, beyond the number of scans.
    FlatFrame wideBrightness = testsupport::colourFrame(64, 64, true);
    wideBrightness.h[0] = 4;
    std::vector<jpeg_scan_info> cheapScans = {scanOf({0, 1, 2}, 0, 0, 0, 0)};
    for (int i = 0; i < pictures::kMostScans; ++i)
        cheapScans.push_back(scanOf({1}, 1, 1, 0, 0));
    struct Case {
        const char* name;
        QByteArray jpeg;
    };
    const Case cases[] = {
        {"CMYK, 300 refinements", testsupport::flatJpeg(testsupport::cmykFrame(64, 64, false), refinedAgain(4, 300))},
        {"YCCK, 300 refinements", testsupport::flatJpeg(testsupport::cmykFrame(64, 64, true), refinedAgain(4, 300))},
        {"colour, 60 refinements", testsupport::flatJpeg(testsupport::colourFrame(64, 64, true), refinedAgain(3, 60))},
        {"grey, 60 refinements", testsupport::flatJpeg(testsupport::greyFrame(64, 64), refinedAgain(1, 60))},
        {"101 scans of one coefficient", testsupport::flatJpeg(wideBrightness, cheapScans)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // libjpeg would decode every one of those scans.
        const DecodedScans decoded = testsupport::decodedScans(c.jpeg);
        EXPECT_TRUE(decoded.completed);
        EXPECT_GT(decoded.scans, 60);
        EXPECT_TRUE(refusedForWork(c.jpeg)) << pictures::checkJpegScans(c.jpeg).refused.toStdString();
        for (const testsupport::Read& way : bothWays(dir))
            EXPECT_TRUE(way.read(c.jpeg).isNull()) << way.how;
    }
    // The same pictures without the repeats load: the colours are not
    // what is refused.
    const FlatFrame frames[] = {testsupport::cmykFrame(64, 64, false), testsupport::cmykFrame(64, 64, true)};
    for (const FlatFrame& frame : frames) {
        const QByteArray jpeg = testsupport::flatJpeg(frame, refinedAgain(4, 0));
        EXPECT_TRUE(passes(jpeg));
        for (const testsupport::Read& way : bothWays(dir))
            EXPECT_FALSE(way.read(jpeg).isNull()) << way.how;
    }
}

// A file whose work lands exactly on the bound passes; one more scan of a
// single coefficient refused. A DC scan (kBlockSteps + 1 steps a block)
// and two AC bands of 5 and 58 coefficients (kBlockSteps + 5 and
// kBlockSteps + 58) cost two passes of kBlockSteps + 64; each refinement
// kRefineSteps, a pass and a half: 4 of them make the other 6 passes.
TEST(JpegScanCheck, WorkExactlyAtTheBoundPassesAndOneScanMoreDoesNot)
{
    ASSERT_EQ(pictures::kBlockSteps, 64u);
    ASSERT_EQ(pictures::kRefineSteps, 192u);
    ASSERT_EQ(pictures::kMostPasses, 8u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<jpeg_scan_info> edge = {scanOf({0}, 0, 0, 0, 0), scanOf({0}, 1, 5, 0, 1), scanOf({0}, 6, 63, 0, 1)};
    for (int i = 0; i < 4; ++i)
        edge.push_back(scanOf({0}, 1, 63, 1, 0));
    std::vector<jpeg_scan_info> over = edge;
    over.push_back(scanOf({0}, 63, 63, 1, 0));
    // 1000 x 1000 pixels, 125 x 125 blocks; a picture of four 4:2:0
    // colour components counts every block of each.
    const QByteArray atTheBound = testsupport::flatJpeg(testsupport::greyFrame(1000, 1000), edge);
    const QByteArray oneMore = testsupport::flatJpeg(testsupport::greyFrame(1000, 1000), over);
    const pictures::JpegScanScript script = pictures::checkJpegScans(atTheBound);
    EXPECT_TRUE(script.refused.isEmpty()) << script.refused.toStdString();
    EXPECT_EQ(script.steps, 125u * 125u * 8u * 128u);
    EXPECT_EQ(script.steps, script.mostSteps);
    EXPECT_TRUE(refusedForWork(oneMore));
    for (const testsupport::Read& way : bothWays(dir)) {
        EXPECT_FALSE(way.read(atTheBound).isNull()) << way.how;
        EXPECT_TRUE(way.read(oneMore).isNull()) << way.how;
    }
}

// libjpeg finds the next marker past any bytes that are not one: fill
// bytes 0xFF, stray data, 0xFF 0x00 pairs, restart markers, a segment
// whose length is too short to be one. Scans behind any of those are
// decoded all the same, and counted all the same: a bomb dressed so is
// refused as the plain one is.
TEST(JpegScanCheck, ScansBehindFillGarbageOrOddLengthsAreCounted)
{
    const FlatFrame frame = testsupport::colourFrame(64, 64, true);
    std::vector<jpeg_scan_info> script = {scanOf({0, 1, 2}, 0, 0, 0, 0)};
    for (int i = 0; i < 130; ++i)
        script.push_back(scanOf({i % 3}, 1, 63, 0, 0));
    const testsupport::FlatJpegParts parts = testsupport::flatJpegParts(frame, script);
    struct Case {
        const char* name;
        QByteArray before;  // put before each scan's tables
    };
    const Case cases[] = {
        {"nothing", QByteArray()},
        {"fill bytes", QByteArray(7, '\xFF')},
        {"stray bytes", QByteArray("\x12\x34\x56\x00", 4)},
        {"stray 0xFF 0x00 pairs", QByteArray("\xFF\x00\xFF\xFF\x00\x01", 6)},
        {"a restart marker", QByteArray("\xFF\xD3", 2)},
        {"the temporary marker", QByteArray("\xFF\x01", 2)},
        {"a comment of length 0", QByteArray("\xFF\xFE\x00\x00", 4)},
        {"an application segment of length 1", QByteArray("\xFF\xE5\x00\x01", 4)},
        {"an application segment of length 2", QByteArray("\xFF\xE1\x00\x02", 4)},
        {"a comment, then stray bytes", QByteArray("\xFF\xFE\x00\x05" "abc" "xyz", 10)},
        {"an end-of-picture-lines segment", QByteArray("\xFF\xDC\x00\x04\x00\x40", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray jpeg = parts.start;
        for (const QByteArray& scan : parts.scans)
            jpeg += c.before + scan;
        jpeg += parts.end;
        const DecodedScans decoded = testsupport::decodedScans(jpeg);
        EXPECT_TRUE(decoded.completed);
        EXPECT_EQ(decoded.scans, int(script.size()));
        EXPECT_TRUE(refusedForWork(jpeg)) << pictures::checkJpegScans(jpeg).refused.toStdString();
        // Short of the bound, it counts each scan libjpeg decodes.
        QByteArray shorter = parts.start;
        for (size_t i = 0; i < 10; ++i)
            shorter += c.before + parts.scans[i];
        shorter += parts.end;
        const pictures::JpegScanScript counted = pictures::checkJpegScans(shorter);
        EXPECT_TRUE(counted.refused.isEmpty()) << counted.refused.toStdString();
        EXPECT_EQ(counted.scans, 10);
        EXPECT_EQ(counted.steps, testsupport::decodedScans(shorter).steps);
    }
}

// Inside a scan's data, libjpeg reads 0xFF 0x00 as data and restart
// markers as part of the scan: neither ends the walk's skip over the data,
// nor does a marker-like byte pair it never sees as one.
TEST(JpegScanCheck, ScanDataIsPassedOverAsLibjpegReadsIt)
{
    const QImage image = detailed(256, 192);
    // Restart markers every 2 MCUs in every scan, and data with 0xFF
    // bytes in it (stuffed).
    std::vector<jpeg_scan_info> script = testsupport::standardScript(3, JCS_YCbCr);
    const QByteArray jpeg = testsupport::jpegWithScript(image, script, false, JpegColours::Subsampled, 2);
    ASSERT_TRUE(jpeg.contains(QByteArray("\xFF\xD7", 2)));
    ASSERT_TRUE(jpeg.contains(QByteArray("\xFF\x00", 2)));
    const DecodedScans decoded = testsupport::decodedScans(jpeg);
    const pictures::JpegScanScript walked = pictures::checkJpegScans(jpeg);
    EXPECT_TRUE(walked.refused.isEmpty()) << walked.refused.toStdString();
    EXPECT_EQ(walked.scans, decoded.scans);
    EXPECT_EQ(walked.steps, decoded.steps);
    EXPECT_EQ(walked.scans, int(script.size()));
}

// Where libjpeg would stop with an error in the headers, the check refuses
// at once; where libjpeg would go on, so does the check.
TEST(JpegScanCheck, DamagedHeadersAreRefusedAsLibjpegRefusesThem)
{
    const FlatFrame frame = testsupport::colourFrame(64, 64, true);
    const std::vector<jpeg_scan_info> script = testsupport::standardScript(3, JCS_YCbCr);
    const testsupport::FlatJpegParts parts = testsupport::flatJpegParts(frame, script);
    QByteArray scans;
    for (const QByteArray& scan : parts.scans)
        scans += scan;
    const QByteArray whole = parts.start + scans + parts.end;
    const qsizetype frameAt = parts.start.indexOf(QByteArray("\xFF\xC2", 2));
    ASSERT_GT(frameAt, 0);
    auto frameWith = [&](int offset, char value) {
        QByteArray changed = whole;
        changed[frameAt + offset] = value;
        return changed;
    };
    const qsizetype firstScanHeader = whole.indexOf(QByteArray("\xFF\xDA", 2));
    struct Case {
        const char* name;
        QByteArray jpeg;
        bool passes;
    };
    const Case cases[] = {
        {"the whole file", whole, true},
        {"without its end marker", whole.chopped(2), true},
        {"cut between two scans", parts.start + parts.scans[0] + parts.scans[1], true},
        {"a comment running past the end after the last scan", whole.chopped(2) + QByteArray("\xFF\xFE\x7F\xFF", 4),
         true},
        {"only the start marker", QByteArray("\xFF\xD8\xFF", 3), false},
        {"cut in the frame header", whole.left(frameAt + 9), false},
        {"cut in the first scan header", whole.left(firstScanHeader + 7), false},
        {"cut before any scan", parts.start, false},
        {"a table running past the end", parts.start + QByteArray("\xFF\xC4\x40\x00\x00", 5), false},
        {"a comment running past the end before any scan", parts.start + QByteArray("\xFF\xFE\x7F\xFF", 4), false},
        {"no rows", frameWith(5, '\0').replace(frameAt + 6, 1, QByteArray(1, '\0')), false},
        {"12 bits a sample", frameWith(4, '\x0C'), false},
        {"a sampling factor of 0", frameWith(11, '\x02'), false},
        {"a sampling factor of 5", frameWith(11, '\x52'), false},
        {"a frame of the wrong length", frameWith(3, '\x12'), false},
        {"a second start marker", parts.start + QByteArray("\xFF\xD8", 2) + scans + parts.end, false},
        {"a second frame header", parts.start + parts.start.mid(frameAt) + scans + parts.end, false},
        {"a lossless frame", frameWith(1, '\xC3'), false},
        {"a reserved marker", parts.start + QByteArray("\xFF\x02\x00\x04\x00\x00", 6) + scans + parts.end, false},
        {"a scan before the frame", QByteArray("\xFF\xD8", 2) + scans + parts.end, false},
        {"a restart interval of the wrong length", parts.start + QByteArray("\xFF\xDD\x00\x05\x00\x01\x00", 7) + scans
                                                        + parts.end,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pictures::JpegScanScript walked = pictures::checkJpegScans(c.jpeg);
        EXPECT_EQ(walked.refused.isEmpty(), c.passes) << walked.refused.toStdString();
        // libjpeg agrees: it reads every scan of a file that passes (one
        // cut short is refused later, by the decoders' own rule for the
        // end of the data) and stops with an error on one refused here.
        const DecodedScans decoded = testsupport::decodedScans(c.jpeg);
        EXPECT_EQ(decoded.completed, c.passes);
        if (c.passes) {
            EXPECT_GE(walked.scans, decoded.scans);
        }
    }
    // The bounds of the picture itself: two components (no reader shows
    // them), more pixels than allowed, wider than libjpeg goes.
    FlatFrame two = testsupport::greyFrame(64, 64);
    two.components = 2;
    two.h[1] = two.v[1] = 1;
    EXPECT_FALSE(passes(testsupport::flatJpeg(two, {scanOf({0, 1}, 0, 0, 0, 0)})));
    EXPECT_FALSE(passes(testsupport::flatJpeg(testsupport::greyFrame(8001, 8000), {scanOf({0}, 0, 0, 0, 0)})));
    EXPECT_FALSE(passes(testsupport::flatJpeg(testsupport::greyFrame(65501, 16), {scanOf({0}, 0, 0, 0, 0)})));
    EXPECT_TRUE(passes(testsupport::flatJpeg(testsupport::greyFrame(65500, 977), {scanOf({0}, 0, 0, 0, 0)})));
}

// A sequential picture that codes all its components in its first scan is
// decoded from that scan alone, whatever follows it: what follows is not
// counted, nor refused by the check. An arithmetic-coded one's data is
// priced to the first marker that ends it, past its restart markers, and
// no further. (Its decode, which reads the whole picture's coefficients
// and so on to the end marker, then stops at the scan libjpeg does not
// expect: it is refused after the one scan's decode.)
TEST(JpegScanCheck, ASinglescanPictureEndsWithItsScan)
{
    const QImage image = detailed(64, 48);
    // Hundreds of scans after the one, as a bomb would put them.
    const testsupport::FlatJpegParts bomb =
        testsupport::flatJpegParts(testsupport::colourFrame(64, 48, true), refinedAgain(3, 300));
    QByteArray scans;
    for (const QByteArray& scan : bomb.scans)
        scans += scan;
    struct Case {
        const char* name;
        QByteArray jpeg;
        bool shown;
    };
    const Case cases[] = {
        {"baseline", testsupport::jpegWithScript(image, {}), true},
        {"arithmetic, a restart marker every row of MCUs",
         testsupport::jpegWithScript(image, {}, true, JpegColours::Subsampled, 0, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray followed = c.jpeg.chopped(2) + scans + bomb.end;
        const pictures::JpegScanScript alone = pictures::checkJpegScans(c.jpeg);
        const pictures::JpegScanScript walked = pictures::checkJpegScans(followed);
        EXPECT_TRUE(walked.refused.isEmpty()) << walked.refused.toStdString();
        EXPECT_EQ(walked.scans, 1);
        EXPECT_EQ(walked.dataSteps, alone.dataSteps);
        EXPECT_EQ(pictures::decodePicture(followed).isNull(), !c.shown);
    }
}

// The walk over a file reads it in pieces, and counts what the walk over
// its bytes counts, wherever the pieces end; it leaves the file where it
// found it, and reads no more than it is allowed.
TEST(JpegScanCheck, AFileIsWalkedInPiecesAsItsBytesAre)
{
    // A noisy picture, so its scans hold hundreds of KB: many piece ends
    // fall inside them.
    QImage image(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t n = uint32_t(x * 73856093u) ^ uint32_t(y * 19349663u);
            image.setPixel(x, y, qRgb(int(n % 251), int((n >> 8) % 241), int((n >> 16) % 239)));
        }
    }
    const QByteArray jpeg = testsupport::jpegWithScript(image, testsupport::standardScript(3, JCS_YCbCr));
    ASSERT_GT(jpeg.size(), 4 * 64 * 1024);
    const pictures::JpegScanScript fromBytes = pictures::checkJpegScans(jpeg);
    ASSERT_TRUE(fromBytes.refused.isEmpty());
    for (const qint64 at : {qint64(0), qint64(5)}) {
        QByteArray stored = QByteArray(int(at), 'x') + jpeg;
        QBuffer device(&stored);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        ASSERT_TRUE(device.seek(at));
        const pictures::JpegScanScript fromDevice = pictures::checkJpegScans(device, stored.size());
        EXPECT_TRUE(fromDevice.refused.isEmpty());
        EXPECT_EQ(fromDevice.scans, fromBytes.scans);
        EXPECT_EQ(fromDevice.steps, fromBytes.steps);
        EXPECT_EQ(device.pos(), at);
    }
    // Bounded to its first half, the walk sees what lies in that half.
    QByteArray stored = jpeg;
    QBuffer device(&stored);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const pictures::JpegScanScript half = pictures::checkJpegScans(device, jpeg.size() / 2);
    const pictures::JpegScanScript firstHalf = pictures::checkJpegScans(jpeg.left(jpeg.size() / 2));
    EXPECT_EQ(half.scans, firstHalf.scans);
    EXPECT_LT(half.scans, fromBytes.scans);
}

namespace {

using testsupport::claiming;

FlatFrame sampled(int components, int h0, int v0, int h1 = 1, int v1 = 1)
{
    FlatFrame frame = components == 4 ? testsupport::cmykFrame(64, 64, false) : testsupport::colourFrame(64, 64, false);
    frame.components = components;
    frame.h[0] = h0;
    frame.v[0] = v0;
    frame.h[1] = h1;
    frame.v[1] = v1;
    return frame;
}

// The scripts the arithmetic cases are written with.
enum class Script {
    DcThenAc,    // the DC scans, then AC 1-63 of each component
    Sequential,  // one sequential scan of all components
    Refined,     // DC and AC 1-63 a bit short, then each refined by that bit
    DcAgain,     // the DC scans, 17 times over
};

std::vector<jpeg_scan_info> scriptOf(Script script, const FlatFrame& frame)
{
    if (script == Script::Sequential)
        return {};  // loudJpeg's one sequential scan
    std::vector<jpeg_scan_info> scans = testsupport::dcThenAc(frame, script == Script::Refined ? 1 : 0);
    if (script == Script::DcAgain) {
        while (scans.back().Ss != 0)
            scans.pop_back();
    }
    if (script == Script::Refined) {
        for (int c = 0; c < frame.components; ++c)
            scans.push_back(scanOf({c}, 0, 0, 1, 0));
        for (int c = 0; c < frame.components; ++c)
            scans.push_back(scanOf({c}, 1, 63, 1, 0));
    }
    return scans;
}

// An arithmetic-coded file of the frame and script whose every AC value
// makes its decoder decide the most it can: 16385 (the largest magnitude
// class the decoder takes, its lower bits all 0); a bit short, the largest
// values there are. Its DC values are all 0, but those of the DC scans
// alone, which differ by 16385 from block to block.
QByteArray loudFile(const FlatFrame& frame, Script script)
{
    const int magnitude = script == Script::Refined ? 32767 : 16385;
    const int dc = script == Script::DcAgain ? magnitude : 0;
    QByteArray jpeg = testsupport::loudJpeg(frame, scriptOf(script, frame), magnitude, dc);
    if (script == Script::DcAgain)
        jpeg = testsupport::withScansAgain(jpeg, 0, 16);
    return jpeg;
}

struct ArithmeticCase {
    const char* name;
    FlatFrame frame;
    Script script;
    // Whether the file claiming 8000 x 8000 pixels costs more than the
    // 16,000 million steps any arithmetic-coded picture may cost. By the
    // rule, a block of a sequential scan at the most decisions costs
    // 64 + 64 + 64 + (32 + 63 x 33) x 16 = 33,968 steps, of a DC scan and
    // an AC scan 129 + 191 + 33,776 = 34,096, of 17 DC scans
    // 17 x (129 + 32 x 16) = 10,897: an 8000 x 8000 grey picture has a
    // million blocks (125 x 125 times the 64 of 64 x 64 pixels), a 4:2:0
    // one 1.5 million. Its frame costs besides 2,048 steps a block and
    // 32 + 8 a component a pixel: 4,608 million of grey, 6,656 million of
    // 4:2:0. So only the grey 17 DC scans (10,897 + 4,608 million) stay
    // within it.
    bool beyondAt8000;
};

// Frames of every kind, 64 x 64 pixels: grey, colour 4:2:0 and 4:4:4,
// CMYK, and odd sampling (4:1:1, 2x1 with 1x2, a 4x4 and a 1x4
// brightness).
std::vector<ArithmeticCase> arithmeticCases()
{
    const FlatFrame grey = testsupport::greyFrame(64, 64);
    const FlatFrame subsampled = testsupport::colourFrame(64, 64, true);
    const FlatFrame full = testsupport::colourFrame(64, 64, false);
    const FlatFrame cmyk = testsupport::cmykFrame(64, 64, false);
    return {
        {"grey", grey, Script::DcThenAc, true},
        {"4:2:0", subsampled, Script::DcThenAc, true},
        {"4:4:4", full, Script::DcThenAc, true},
        {"CMYK", cmyk, Script::DcThenAc, true},
        {"4:1:1", sampled(3, 4, 1), Script::DcThenAc, true},
        {"2x1 brightness, 1x2 blue", sampled(3, 2, 1, 1, 2), Script::DcThenAc, true},
        {"4x4 brightness", sampled(3, 4, 4), Script::DcThenAc, true},
        {"1x4 brightness", sampled(3, 1, 4), Script::DcThenAc, true},
        {"grey, sequential", grey, Script::Sequential, true},
        {"4:2:0, sequential", subsampled, Script::Sequential, true},
        {"CMYK, sequential", cmyk, Script::Sequential, true},
        {"2x1 brightness, 1x2 blue, sequential", sampled(3, 2, 1, 1, 2), Script::Sequential, true},
        {"grey, refined", grey, Script::Refined, true},
        {"4:4:4, refined", full, Script::Refined, true},
        {"grey, 17 DC scans", grey, Script::DcAgain, false},
        {"4:2:0, 17 DC scans", subsampled, Script::DcAgain, true},
    };
}

} // namespace

// An arithmetic decoder makes one binary decision after another, and those
// the coder predicts well take next to no bits: a file of a few bytes a
// block can make it decide for microseconds a block. So an arithmetic-coded
// scan is priced at the most decisions its decoder can make on any data,
// for every kind of frame. The walk counts the scans libjpeg decodes of
// such a file as libjpeg starts them, and the files load: the values are
// no photo's, but within what the decoder takes.
TEST(JpegScanCheck, ArithmeticScansArePricedAtTheMostTheirDecoderDecides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ArithmeticCase& c : arithmeticCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = loudFile(c.frame, c.script);
        const pictures::JpegScanScript walked = pictures::checkJpegScans(jpeg);
        EXPECT_TRUE(walked.refused.isEmpty()) << walked.refused.toStdString();
        const DecodedScans decoded = testsupport::decodedScans(jpeg);
        EXPECT_TRUE(decoded.completed);
        EXPECT_EQ(walked.scans, decoded.scans);
        EXPECT_EQ(walked.steps, decoded.steps);
        // DC scans alone leave the picture without its detail: refused,
        // by the rule for the end of the data, after the decode.
        const bool complete = c.script != Script::DcAgain;
        for (const testsupport::Read& way : bothWays(dir))
            EXPECT_EQ(way.read(jpeg).isNull(), !complete) << way.how;
    }
}

// The same files claiming 8000 x 8000 pixels (their data then ends early,
// and the decoder would make up every block past it from zero bits) are
// refused by the check, before any decode, wherever the most their decoder
// could be made to do on so many blocks is beyond the work any picture is
// allowed: all but the grey picture's 17 DC scans, which the rule for the
// end of the data refuses after their decode.
TEST(JpegScanCheck, ArithmeticPicturesBeyondTheWorkAreRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ArithmeticCase& c : arithmeticCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = claiming(loudFile(c.frame, c.script), 8000, 8000);
        EXPECT_EQ(refusedForWork(jpeg), c.beyondAt8000) << pictures::checkJpegScans(jpeg).refused.toStdString();
        for (const testsupport::Read& way : bothWays(dir))
            EXPECT_TRUE(way.read(jpeg).isNull()) << way.how;
    }
}

namespace {

// A tiny arithmetic-coded CMYK file (a 64 x 64 picture, every value at the
// most decisions) whose frame claims side x side pixels: its data ends at
// once, and a decoder would make every block past it up from zero bits.
QByteArray claimingCmyk(int side, bool sequential)
{
    return claiming(testsupport::loudCmyk(sequential), side, side);
}

} // namespace

// What a picture costs apart from its scans and its data grows with its
// frame: the coefficients libjpeg holds and clears, the rows it makes and
// turns into colours. An arithmetic-coded picture of a large frame whose
// data is next to nothing is charged that too, by the walk and by the
// decoder alike, so its frame takes from what its decisions may spend.
TEST(JpegScanCheck, AnArithmeticPicturesFrameIsPricedBesidesItsScans)
{
    struct Case {
        const char* name;
        bool sequential;
        int side;             // refused: its frame takes it over the bound
        uint64_t scanSteps;   // of that side: all its scans, within the bound
        uint64_t frameSteps;
        int smallerSide;      // let through
        uint64_t smallerScanSteps;
        uint64_t smallerFrameSteps;
    };
    // By the rule, each of the four components of a CMYK picture has a
    // block for every 64 pixels; a block of a sequential scan at the most
    // decisions costs 33,968 steps, of a DC scan 64 + 1 + 64 + 32 x 16 = 641
    // and of AC 1 to 8 64 + 8 + 64 + 8 x 33 x 16 = 4,360; the frame 2,048 a
    // block and 32 + 4 x 8 = 64 a pixel.
    //  - 2720 x 2720: 462,400 blocks, 7,398,400 pixels; sequential
    //    15,706,803,200 steps, frame 946,995,200 + 473,497,600.
    //  - 2560 x 2560: 409,600 blocks, 6,553,600 pixels: sequential
    //    13,913,292,800, frame 838,860,800 + 419,430,400.
    //  - 6400 x 6400: 2,560,000 blocks, 40,960,000 pixels; DC and AC 1-8
    //    2,560,000 x 5,001 = 12,802,560,000, frame 5,242,880,000 +
    //    2,621,440,000.
    //  - 4800 x 4800: 1,440,000 blocks, 23,040,000 pixels: DC and AC 1-8
    //    7,201,440,000, frame 2,949,120,000 + 1,474,560,000.
    const Case cases[] = {
        {"sequential", true, 2720, 15'706'803'200, 1'420'492'800, 2560, 13'913'292'800, 1'258'291'200},
        {"a DC scan, then AC 1 to 8", false, 6400, 12'802'560'000, 7'864'320'000, 4800, 7'201'440'000,
         4'423'680'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = claimingCmyk(c.side, c.sequential);
        const pictures::JpegScanScript walked = pictures::checkJpegScans(jpeg);
        EXPECT_EQ(walked.frameSteps, c.frameSteps);
        // Its scans, its data and its bytes alone are within the bound.
        EXPECT_LE(c.scanSteps + walked.dataSteps + walked.walkedSteps, pictures::kMostArithmeticSteps);
        EXPECT_TRUE(walked.refused.contains(QStringLiteral("too much work"))) << walked.refused.toStdString();

        const pictures::JpegScanScript smaller = pictures::checkJpegScans(claimingCmyk(c.smallerSide, c.sequential));
        EXPECT_TRUE(smaller.refused.isEmpty()) << smaller.refused.toStdString();
        EXPECT_EQ(smaller.steps, c.smallerScanSteps);
        EXPECT_EQ(smaller.frameSteps, c.smallerFrameSteps);
    }
    // The decoder, given the file without the walk, stops it as its one
    // scan starts, before decoding any of it.
    platform::Picture picture;
    QString why;
    EXPECT_EQ(pictures::decodeJpeg(claimingCmyk(2720, true), picture, why), pictures::JpegOutcome::Refused);
    EXPECT_TRUE(why.contains(QStringLiteral("too much work"))) << why.toStdString();
}

// Every byte of an arithmetic-coded file that is not data is priced at
// what walking it costs, the walk's and libjpeg's, which reads on to an end
// marker after the one scan of a sequential picture: comments before the
// frame, restart markers after the scan, bytes after the end marker. A
// picture whose frame and scans leave room for 25 million such bytes at 32
// steps (2560 x 2560 above: 15,172 million steps with its data) takes 24
// million and is refused with 28 million, wherever they stand.
TEST(JpegScanCheck, EveryByteBesidesTheDataIsPriced)
{
    const QByteArray jpeg = claimingCmyk(2560, true);
    ASSERT_TRUE(passes(jpeg));
    const auto comments = [](qsizetype bytes) {
        QByteArray segments;
        while (segments.size() + 4 <= bytes) {
            const qsizetype length = std::min<qsizetype>(bytes - segments.size() - 2, 0xFFFF);
            segments += QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF)
                        + QByteArray(length - 2, 'c');
        }
        return segments + QByteArray(bytes - segments.size(), '\xFF');  // fill bytes before the next marker
    };
    const auto restarts = [](qsizetype bytes) { return QByteArray("\xFF\xD0", 2).repeated(bytes / 2); };
    const auto trailing = [](qsizetype bytes) { return QByteArray(bytes, '\0'); };
    struct Place {
        const char* name;
        qsizetype at;
        std::function<QByteArray(qsizetype)> bytes;
    };
    const Place places[] = {
        {"comments before the frame", 2, comments},
        {"restart markers after the scan", jpeg.size() - 2, restarts},
        {"bytes after the end marker", jpeg.size(), trailing},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const QByteArray room = QByteArray(jpeg).insert(place.at, place.bytes(24'000'000));
        const pictures::JpegScanScript within = pictures::checkJpegScans(room);
        EXPECT_TRUE(within.refused.isEmpty()) << within.refused.toStdString();
        EXPECT_GE(within.walkedSteps, uint64_t(24'000'000) * pictures::kWalkedByteSteps);
        EXPECT_TRUE(refusedForWork(QByteArray(jpeg).insert(place.at, place.bytes(28'000'000))));
    }
}

// The largest arithmetic-coded pictures the check lets through, as the
// README states them: of each kind of frame, with one sequential scan or
// libjpeg's standard progressive script, the largest 4:3 picture (sides of
// whole 16 pixels) whose work is within the bound; 16 pixels wider (and
// 12 taller) is refused. A colour photo of 4032 x 3024 (4:2:0, as
// libjpeg's own tools write one) passes either way.
TEST(JpegScanCheck, TheLargestArithmeticPicturesAreThoseTheReadmeStates)
{
    const QImage image = detailed(64, 48);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    struct Case {
        const char* name;
        QImage image;
        JpegColours colours;
        bool progressive;
        int width, height;  // the largest accepted
    };
    const Case cases[] = {
        {"grey, sequential", grey, JpegColours::Subsampled, false, 5936, 4452},
        {"grey, progressive", grey, JpegColours::Subsampled, true, 5472, 4104},
        {"4:2:0, sequential", image, JpegColours::Subsampled, false, 4864, 3648},
        {"4:2:0, progressive", image, JpegColours::Subsampled, true, 4528, 3396},
        {"4:4:4, sequential", image, JpegColours::Full, false, 3488, 2616},
        {"4:4:4, progressive", image, JpegColours::Full, true, 3280, 2460},
        {"CMYK, sequential", image, JpegColours::Cmyk, false, 3024, 2268},
        {"CMYK, progressive", image, JpegColours::Cmyk, true, 2784, 2088},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int components = c.image.format() == QImage::Format_Grayscale8 ? 1 : c.colours == JpegColours::Cmyk ? 4 : 3;
        const J_COLOR_SPACE space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_YCbCr;
        const QByteArray jpeg = testsupport::jpegWithScript(
            c.image, c.progressive ? testsupport::standardScript(components, space) : std::vector<jpeg_scan_info>{},
            true, c.colours);
        const pictures::JpegScanScript largest = pictures::checkJpegScans(claiming(jpeg, c.width, c.height));
        EXPECT_TRUE(largest.refused.isEmpty()) << largest.refused.toStdString();
        EXPECT_TRUE(refusedForWork(claiming(jpeg, c.width + 16, c.height + 12)));
        if (components == 3 && c.colours == JpegColours::Subsampled) {
            EXPECT_TRUE(passes(claiming(jpeg, 4032, 3024)));
        }
    }
}

namespace {

// The bytes of an arithmetic-coded file's scans' data, counted as the
// format lays it out: from the end of each scan header to the next marker
// that ends the scan, 0xFF 0x00 pairs being data and restart markers
// (0xFF 0xD0 to 0xD7, the only markers such an encoder puts in a scan)
// being none.
qint64 scanDataBytes(const QByteArray& jpeg)
{
    const auto byte = [&](qsizetype at) { return uchar(jpeg[at]); };
    qint64 bytes = 0;
    for (qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDA", 2)); at >= 0;
         at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 2)) {
        qsizetype end = at + 2 + (byte(at + 2) << 8 | byte(at + 3));
        for (; end + 1 < jpeg.size(); ++end) {
            if (byte(end) != 0xFF || byte(end + 1) == 0x00) {
                ++bytes;
            } else if (byte(end + 1) >= 0xD0 && byte(end + 1) <= 0xD7) {
                ++end;
            } else {
                break;
            }
        }
    }
    return bytes;
}

} // namespace

// Decisions the coder cannot predict cost the decoder more, each at least a
// bit of the data: every byte of an arithmetic-coded scan's data counts
// kArithmeticByteSteps, wherever it stands: before the first restart
// marker, between two, after the last, in the one scan of a sequential
// picture or in any scan of a progressive one. So a picture of few blocks
// but of data enough is refused, wherever its data lies.
TEST(JpegScanCheck, EveryByteOfArithmeticDataIsPriced)
{
    const FlatFrame grey = testsupport::greyFrame(64, 64);
    // Every AC value's 14 low bits at random: about 2 bytes a value.
    struct File {
        const char* name;
        QByteArray jpeg;
    };
    const File files[] = {
        {"sequential", testsupport::loudJpeg(grey, {}, 16385, 0, 0, 14)},
        {"sequential, a restart marker every MCU", testsupport::loudJpeg(grey, {}, 16385, 0, 1, 14)},
        {"progressive, a restart marker every MCU",
         testsupport::loudJpeg(grey, testsupport::dcThenAc(grey), 16385, 0, 1, 14)},
    };
    // Data enough to cost all the work any picture may cost, by itself.
    const qsizetype overTheBound = qsizetype(pictures::kMostArithmeticSteps / pictures::kArithmeticByteSteps) + 1;
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const qint64 dataBytes = scanDataBytes(f.jpeg);
        ASSERT_GT(dataBytes, 64 * 63);
        const pictures::JpegScanScript walked = pictures::checkJpegScans(f.jpeg);
        EXPECT_TRUE(walked.refused.isEmpty()) << walked.refused.toStdString();
        EXPECT_EQ(walked.dataBytes, dataBytes);
        EXPECT_EQ(walked.dataSteps, uint64_t(dataBytes) * pictures::kArithmeticByteSteps);
        EXPECT_FALSE(pictures::decodePicture(f.jpeg).isNull());

        const qsizetype firstData = f.jpeg.indexOf(QByteArray("\xFF\xDA", 2)) + 2 + 8;
        const qsizetype firstRestart = f.jpeg.indexOf(QByteArray("\xFF\xD0", 2), firstData);
        struct Place {
            const char* name;
            qsizetype at;
        };
        std::vector<Place> places = {{"at the start of the first scan's data", firstData},
                                     {"before the end marker", f.jpeg.size() - 2}};
        if (firstRestart >= 0) {
            places.push_back({"just after the first restart marker", firstRestart + 2});
            places.push_back({"between two restart markers, far on", f.jpeg.lastIndexOf(QByteArray("\xFF\xD3", 2))});
        }
        for (const Place& place : places) {
            SCOPED_TRACE(place.name);
            QByteArray padded = f.jpeg;
            padded.insert(place.at, QByteArray(overTheBound, '\0'));
            const pictures::JpegScanScript script = pictures::checkJpegScans(padded);
            EXPECT_TRUE(script.refused.contains(QStringLiteral("too much work"))) << script.refused.toStdString();
        }
    }
}

// The walk accounts for every byte of a file as it moves over it: a
// sequential arithmetic-coded picture with restart markers, its data made
// by hand (stuffed bytes, fill bytes before a marker, a marker libjpeg
// has no use for), followed by bytes after its end marker.
TEST(JpegScanCheck, EveryByteOfAFileIsAccountedFor)
{
    const QByteArray made = testsupport::loudJpeg(testsupport::greyFrame(16, 16), {}, 16385, 0, 1);
    // Everything up to the end of the scan header: the start marker, then
    // segments only, each a marker and what its length counts.
    const qsizetype scanAt = made.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype headersEnd = scanAt + 2 + 8;  // one component: a length of 8
    ASSERT_EQ(made[scanAt + 3], '\x08');
    int segments = 0;
    qsizetype at = 2;
    for (; at < headersEnd; at += 2 + (uchar(made[at + 2]) << 8 | uchar(made[at + 3]))) {
        ASSERT_EQ(made[at], '\xFF');
        ++segments;
    }
    ASSERT_EQ(at, headersEnd);
    const QByteArray headers = made.left(headersEnd);
    const QByteArray data = QByteArray("\x12\x34\xFF\x00\x56", 5)  // 5 bytes of data
                            + QByteArray("\xFF\xFF\xD0", 3)       // a restart marker after a fill byte
                            + QByteArray("\x78", 1)               // 1 byte
                            + QByteArray("\xFF\x01", 2)           // the temporary marker
                            + QByteArray("\x9A", 1)               // 1 byte
                            + QByteArray("\xFF\xD1", 2)           // a restart marker
                            + QByteArray("\xBC\xDE", 2);          // 2 bytes
    struct Case {
        const char* name;
        QByteArray end;
        qint64 markerBytes, segmentBytes, trailingBytes;  // of the end
    };
    const Case cases[] = {
        {"the end marker, then other bytes", QByteArray("\xFF\xD9" "after", 7), 2, 0, 5},
        {"no end marker", QByteArray(), 0, 0, 0},
        // The decoder takes no more data past a comment: what follows is
        // for no decoder to read.
        {"a comment, then bytes", QByteArray("\xFF\xFE\x00\x04" "ab" "\x11\x22\xFF\xD2\x33", 11), 2, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = headers + data + c.end;
        const pictures::JpegScanScript script = pictures::checkJpegScans(jpeg);
        EXPECT_TRUE(script.refused.isEmpty()) << script.refused.toStdString();
        EXPECT_EQ(script.markerBytes, 2 + 2 * segments + 3 + 2 + 2 + c.markerBytes);
        EXPECT_EQ(script.segmentBytes, headersEnd - 2 - 2 * segments + c.segmentBytes);
        EXPECT_EQ(script.strayBytes, 0);
        EXPECT_EQ(script.dataBytes, 5 + 1 + 1 + 2);
        EXPECT_EQ(script.dataSteps, 9 * pictures::kArithmeticByteSteps);
        EXPECT_EQ(script.trailingBytes, c.trailingBytes);
        // Every other byte, read by the walk or by libjpeg on to an end
        // marker, costs what walking it costs.
        EXPECT_EQ(script.walkedSteps, uint64_t(jpeg.size() - 9) * pictures::kWalkedByteSteps);
        // From a device as from the bytes.
        QByteArray stored = jpeg;
        QBuffer device(&stored);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        const pictures::JpegScanScript fromDevice = pictures::checkJpegScans(device, stored.size());
        EXPECT_EQ(fromDevice.markerBytes, script.markerBytes);
        EXPECT_EQ(fromDevice.segmentBytes, script.segmentBytes);
        EXPECT_EQ(fromDevice.dataBytes, script.dataBytes);
        EXPECT_EQ(fromDevice.trailingBytes, script.trailingBytes);
    }
    // Stray bytes between two segments before the scan are passed over,
    // priced as walked: no decoder reads them as data.
    const qsizetype secondSegment = 2 + 2 + (uchar(made[4]) << 8 | uchar(made[5]));
    const QByteArray stray = made.left(secondSegment) + QByteArray("xyz") + made.mid(secondSegment);
    const pictures::JpegScanScript script = pictures::checkJpegScans(stray);
    EXPECT_TRUE(script.refused.isEmpty()) << script.refused.toStdString();
    EXPECT_EQ(script.strayBytes, 3);
    EXPECT_EQ(script.dataSteps, uint64_t(script.dataBytes) * pictures::kArithmeticByteSteps);
    EXPECT_EQ(script.walkedSteps, uint64_t(stray.size() - script.dataBytes) * pictures::kWalkedByteSteps);
    EXPECT_EQ(script.markerBytes + script.segmentBytes + script.strayBytes + script.dataBytes + script.trailingBytes,
              stray.size());
}

// Ordinary arithmetic-coded photos with a restart marker every row of
// MCUs (as `cjpeg -arithmetic -restart 1` writes them) load, and a
// 12-megapixel one (4032 x 3024, 4:2:0) passes with up to 10 MB of data
// sequential and 6 MB progressive, as the README states: its blocks cost
// 9,700 and 11,400 million of the 16,000 million steps, its frame 1,270
// million (285,768 blocks at 2,048 steps, 12.2 million pixels at 32 + 3 x
// 8), a MB of data 500 million.
TEST(JpegScanCheck, ArithmeticPhotosWithRestartMarkersLoad)
{
    const QImage image = detailed(320, 240);
    struct Case {
        const char* name;
        std::vector<jpeg_scan_info> script;
        qsizetype mostData;  // MB of data the 12-megapixel photo may hold
    };
    const Case cases[] = {
        {"sequential", {}, 10},
        {"progressive", testsupport::standardScript(3, JCS_YCbCr), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = testsupport::jpegWithScript(image, c.script, true, JpegColours::Subsampled, 0, 1);
        ASSERT_TRUE(jpeg.contains(QByteArray("\xFF\xD0", 2)));
        const pictures::JpegScanScript walked = pictures::checkJpegScans(jpeg);
        EXPECT_TRUE(walked.refused.isEmpty()) << walked.refused.toStdString();
        EXPECT_EQ(walked.dataBytes, scanDataBytes(jpeg));
        EXPECT_FALSE(pictures::decodePicture(jpeg).isNull());
        // The same claiming 4032 x 3024 pixels, its data grown after its
        // first restart marker.
        const QByteArray large = claiming(jpeg, 4032, 3024);
        const qsizetype at = large.indexOf(QByteArray("\xFF\xD0", 2)) + 2;
        const qsizetype mb = 1000 * 1000;
        const qsizetype room = c.mostData * mb - walked.dataBytes;
        EXPECT_TRUE(passes(QByteArray(large).insert(at, QByteArray(room, '\0'))));
        EXPECT_TRUE(refusedForWork(QByteArray(large).insert(at, QByteArray(room + mb, '\0'))));
    }
}
