// JPEG photos decoded straight to the kept size: the colours and where they
// lie are those of the picture, grey and CMYK pictures still open, a
// damaged or cut-off file is refused (every row must come from the file's
// own data, whatever follows the last one), and so is a progressive file
// whose scans would cost far more work than a real photo's, from bytes and
// from a file alike.
#include "pictures/Pictures.h"
#include "pictures/JpegPicture.h"
#include "tests/PictureReads.h"
#include "tests/support/JpegMaking.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include <jpeglib.h>

using testsupport::bothWays;
using testsupport::jpegWithScript;
using testsupport::Read;
using testsupport::scanOf;

namespace {

// The finest print is 360 dpi, five device units a point; the widest page
// is the CD 13x13 page (368 points), the tallest the CD 12x14 page (391).
constexpr int kMostAcross = 368 * 5;
constexpr int kMostDown = 391 * 5;

// A 4000 x 3000 photo in four flat quadrants, as a camera's JPEG.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
const QColor kTopLeft(200, 40, 40);
const QColor kTopRight(40, 180, 60);
const QColor kBottomLeft(50, 70, 200);
const QColor kBottomRight(230, 210, 40);

QImage quadrants(int width = kWidth, int height = kHeight)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const bool bottom = y >= height / 2;
        std::fill_n(line, width / 2, (bottom ? kBottomLeft : kTopLeft).rgb());
        std::fill_n(line + width / 2, width - width / 2, (bottom ? kBottomRight : kTopRight).rgb());
    }
    return image;
}

// The grey picture: a darker grey above, a lighter one below.
constexpr int kGreyAbove = 60;
constexpr int kGreyBelow = 200;

QImage greyHalves()
{
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y)
        std::fill_n(image.scanLine(y), kWidth, uchar(y < kHeight / 2 ? kGreyAbove : kGreyBelow));
    return image;
}

QByteArray jpegOf(const QImage& image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The same JPEG with an EXIF block saying "turn a quarter right to show".
QByteArray withTurnedOrientation(const QByteArray& jpeg)
{
    const QByteArray body = QByteArray("Exif\0\0", 6) + QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2)
                            + QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    const int length = int(body.size()) + 2;
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body + jpeg.mid(2);
}

// The number of components the first frame header of a JPEG names.
int componentsOf(const QByteArray& jpeg)
{
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xC0", 2)) >= 0 ? jpeg.indexOf(QByteArray("\xFF\xC0", 2))
                                                                       : jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    return at < 0 ? 0 : int(uchar(jpeg[at + 9]));
}

QByteArray be16(int n)
{
    const char b[2] = {char(n >> 8), char(n)};
    return QByteArray(b, 2);
}

// A baseline JPEG of four components with Adobe's marker (stored as
// inverted CMYK, no transform) whose every sample is 128: every block's
// DC difference is 0 and it ends at once, one one-bit code each.
QByteArray cmykJpeg(int width, int height)
{
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xEE", 2) + be16(14) + QByteArray("Adobe", 5) + be16(100) + be16(0) + be16(0)
            + QByteArray(1, '\0');
    jpeg += QByteArray("\xFF\xDB", 2) + be16(67) + QByteArray(1, '\0') + QByteArray(64, '\x01');
    jpeg += QByteArray("\xFF\xC0", 2) + be16(8 + 4 * 3) + QByteArray(1, '\x08') + be16(height) + be16(width)
            + QByteArray(1, '\x04');
    for (char id : {'\x01', '\x02', '\x03', '\x04'})
        jpeg += QByteArray(1, id) + QByteArray("\x11\x00", 2);
    for (char table : {'\x00', '\x10'})
        jpeg += QByteArray("\xFF\xC4", 2) + be16(20) + QByteArray(1, table) + QByteArray(1, '\x01')
                + QByteArray(15, '\0') + QByteArray(1, '\0');
    jpeg += QByteArray("\xFF\xDA", 2) + be16(6 + 2 * 4) + QByteArray(1, '\x04');
    for (char id : {'\x01', '\x02', '\x03', '\x04'})
        jpeg += QByteArray(1, id) + QByteArray(1, '\0');
    jpeg += QByteArray("\x00\x3F\x00", 3);
    const qint64 bits = qint64((width + 7) / 8) * ((height + 7) / 8) * 4 * 2;
    QByteArray data((bits + 7) / 8, '\0');
    if (bits % 8)
        data[data.size() - 1] = char(0xFF >> (bits % 8));
    return jpeg + data + QByteArray("\xFF\xD9", 2);
}

void expectNear(const QColor& seen, const QColor& expected, int tolerance, const char* what)
{
    EXPECT_NEAR(seen.red(), expected.red(), tolerance) << what;
    EXPECT_NEAR(seen.green(), expected.green(), tolerance) << what;
    EXPECT_NEAR(seen.blue(), expected.blue(), tolerance) << what;
}

// The quadrants as a baseline JPEG, made once.
const QByteArray& baselineQuadrants()
{
    static const QByteArray jpeg = jpegOf(quadrants(), false);
    return jpeg;
}

// The quadrants with fine detail on them, so that every scan of the JPEG
// carries data all the way down (a flat picture's last scans are a few
// bytes of "nothing more here").
QImage detailedQuadrants(int width, int height)
{
    QImage image = quadrants(width, height);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = ((x * 7) ^ (y * 13)) % 24 - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qRed(c) + d, qGreen(c) - d, qBlue(c) + d);
        }
    }
    return image;
}

// Where the last scan header (start of scan marker) of a JPEG begins.
qsizetype lastScanAt(const QByteArray& jpeg)
{
    return jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
}

// The number of scans of a JPEG (as written by libjpeg, whose scan data
// never holds the marker bytes).
int scansOf(const QByteArray& jpeg)
{
    return int(jpeg.count(QByteArray("\xFF\xDA", 2)));
}

// A place about half-way through the last scan's data where a marker can
// be put: not right after an 0xFF, which would make it a stuffed byte.
qsizetype halfWayThroughLastScan(const QByteArray& jpeg)
{
    qsizetype at = lastScanAt(jpeg) + (jpeg.size() - lastScanAt(jpeg)) / 2;
    while (uchar(jpeg[at - 1]) == 0xFF)
        ++at;
    return at;
}

// The JPEG with the frame header's height (rows) replaced.
QByteArray withFrameHeight(QByteArray jpeg, int rows)
{
    qsizetype at = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (at < 0)
        at = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(at, 0);
    jpeg[at + 5] = char(rows >> 8);
    jpeg[at + 6] = char(rows & 0xFF);
    return jpeg;
}

// A greatest difference of any channel of any pixel between two pictures
// of the same size.
int mostDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return most;
}

// How libjpeg is asked to write a JPEG: its colours (as the picture's
// red, green and blue; or as inks, CMYK or YCCK, each ink the colour's
// value and the black full, which Qt's reader shows as that colour), its
// scan script (none: sequential, or libjpeg's standard progression), its
// coding and the rows of a restart interval (0: none).
struct Writing {
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool standardProgression = false;
    bool arithmetic = false;
    int restartRows = 0;
};

QByteArray written(const QImage& image, const Writing& how)
{
    const testsupport::JpegColours colours = how.stored == JCS_CMYK   ? testsupport::JpegColours::Cmyk
                                             : how.stored == JCS_YCCK ? testsupport::JpegColours::Ycck
                                                                      : testsupport::JpegColours::Subsampled;
    const bool inks = colours != testsupport::JpegColours::Subsampled;
    const std::vector<jpeg_scan_info> script =
        how.standardProgression ? testsupport::standardScript(inks ? 4 : 3, inks ? JCS_CMYK : JCS_RGB)
                                : std::vector<jpeg_scan_info>();
    return testsupport::jpegWithScript(image.convertToFormat(QImage::Format_RGB32), script, how.arithmetic, colours, 0,
                                       how.restartRows);
}

// The detailed quadrants above a band of one colour from row `bandFrom` to
// the bottom, or with `striped`, of stripes four rows high in that colour
// and another (one pattern, the same in every block).
const QColor kBand(90, 140, 200);
const QColor kStripe(200, 140, 90);

QImage withUniformBottom(QImage image, int bandFrom, bool striped = false)
{
    for (int y = bandFrom; y < image.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(),
                    (striped && (y / 4) % 2 ? kStripe : kBand).rgb());
    return image;
}

// A device over bytes in memory that counts the bytes it hands out.
class CountingBuffer : public QBuffer {
public:
    explicit CountingBuffer(const QByteArray& bytes) { setData(bytes); }
    qint64 delivered = 0;

protected:
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 got = QBuffer::readData(data, most);
        delivered += std::max<qint64>(got, 0);
        return got;
    }
};

} // namespace

TEST(PhotoDecode, KeepsEachQuadrantsColourWhereItLies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray& baseline = baselineQuadrants();
    struct Case {
        const char* name;
        QByteArray jpeg;
    };
    const Case cases[] = {
        {"baseline", baseline},
        {"progressive", jpegOf(quadrants(), true)},
        // As the image reader does by default, the stored orientation is
        // kept: the page shows the pixels as they lie in the file.
        {"with an orientation", withTurnedOrientation(baseline)},
    };
    // The quadrants meet at the middle of the kept pixels; a few pixels
    // away on either side each has its own colour.
    const int midX = kMostAcross / 2, midY = kMostDown / 2;
    struct Point {
        int x, y;
        QColor colour;
        const char* where;
    };
    const Point points[] = {
        {midX / 2, midY / 2, kTopLeft, "top left centre"},
        {midX + midX / 2, midY / 2, kTopRight, "top right centre"},
        {midX / 2, midY + midY / 2, kBottomLeft, "bottom left centre"},
        {midX + midX / 2, midY + midY / 2, kBottomRight, "bottom right centre"},
        {midX - 4, midY - 4, kTopLeft, "just above left of the middle"},
        {midX + 4, midY - 4, kTopRight, "just above right of the middle"},
        {midX - 4, midY + 4, kBottomLeft, "just below left of the middle"},
        {midX + 4, midY + 4, kBottomRight, "just below right of the middle"},
        {0, 0, kTopLeft, "first pixel"},
        {kMostAcross - 1, kMostDown - 1, kBottomRight, "last pixel"},
    };
    for (const Case& c : cases) {
        for (const Read& way : bothWays(dir)) {
            SCOPED_TRACE(std::string(c.name) + " " + way.how);
            const platform::Picture picture = way.read(c.jpeg);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.ownSize, QSize(kWidth, kHeight));
            ASSERT_EQ(picture.pixels.size(), QSize(kMostAcross, kMostDown));
            for (const Point& p : points)
                expectNear(picture.pixels.pixelColor(p.x, p.y), p.colour, 6, p.where);
        }
    }
}

TEST(PhotoDecode, GreyAndCmykPicturesOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray grey = jpegOf(greyHalves(), false);
    ASSERT_EQ(componentsOf(grey), 1);
    // Inverted CMYK (as Adobe stores it) of 128 in every component: about
    // half ink of each, and half black on top, a quarter of full light.
    const QByteArray cmyk = cmykJpeg(kWidth, kHeight);
    ASSERT_EQ(componentsOf(cmyk), 4);
    const int quarter = 128 * 128 / 255;
    for (const Read& way : bothWays(dir)) {
        SCOPED_TRACE(way.how);
        const platform::Picture greyPicture = way.read(grey);
        ASSERT_FALSE(greyPicture.isNull());
        EXPECT_EQ(greyPicture.ownSize, QSize(kWidth, kHeight));
        ASSERT_EQ(greyPicture.pixels.size(), QSize(kMostAcross, kMostDown));
        const QColor topLeft = greyPicture.pixels.pixelColor(kMostAcross / 4, kMostDown / 4);
        const QColor bottomRight = greyPicture.pixels.pixelColor(kMostAcross * 3 / 4, kMostDown * 3 / 4);
        expectNear(topLeft, QColor(kGreyAbove, kGreyAbove, kGreyAbove), 3, "above");
        expectNear(bottomRight, QColor(kGreyBelow, kGreyBelow, kGreyBelow), 3, "below");

        const platform::Picture cmykPicture = way.read(cmyk);
        ASSERT_FALSE(cmykPicture.isNull());
        EXPECT_EQ(cmykPicture.ownSize, QSize(kWidth, kHeight));
        ASSERT_EQ(cmykPicture.pixels.size(), QSize(kMostAcross, kMostDown));
        expectNear(cmykPicture.pixels.pixelColor(kMostAcross / 2, kMostDown / 2), QColor(quarter, quarter, quarter), 3,
                   "middle");
    }
}

TEST(PhotoDecode, DamagedOrCutOffPhotosAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Smaller than the bound, so the test is quick; cutting a file acts
    // the same whatever its size.
    const QByteArray whole = jpegOf(quadrants(1200, 900), false);
    const qsizetype scanAt = whole.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scanAt, 0);
    QByteArray noHeight = whole;
    const qsizetype frameAt = whole.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frameAt, 0);
    noHeight[frameAt + 5] = '\0';
    noHeight[frameAt + 6] = '\0';
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut in the middle of the picture", whole.left(whole.size() / 2)},
        {"cut just before the last rows", whole.left(whole.size() - 400)},
        {"cut after the headers", whole.left(scanAt + 14)},
        {"cut in the headers", whole.left(scanAt / 2)},
        {"only the start marker", QByteArray("\xFF\xD8\xFF", 3)},
        {"a frame of no rows", noHeight},
    };
    for (const Case& c : cases) {
        for (const Read& way : bothWays(dir)) {
            SCOPED_TRACE(std::string(c.name) + " " + way.how);
            EXPECT_TRUE(way.read(c.bytes).isNull());
        }
    }
    // The file as it was, to show the cuts are what is refused.
    for (const Read& way : bothWays(dir))
        EXPECT_FALSE(way.read(whole).isNull()) << way.how;
}

// Every row of a picture must be decoded from the file's own data, and
// whatever follows the last row does not matter: a file that lacks only its
// end marker, or has bytes after its picture, shows every pixel as the
// whole file does; one whose data stops before the last row (cut, an end
// marker half-way, a frame header claiming more rows than the data holds,
// a progressive file cut between two of its scans) is refused.
TEST(PhotoDecode, EveryRowComesFromTheFilesOwnData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = detailedQuadrants(640, 480);
    const QByteArray text("written by a scanner's tool, not part of the picture");
    const QByteArray end("\xFF\xD9", 2);
    for (const bool progressive : {false, true}) {
        const QByteArray whole = jpegOf(image, progressive);
        ASSERT_TRUE(whole.endsWith(end));
        ASSERT_EQ(scansOf(whole) > 1, progressive);
        // What the image reader (a decoder apart from the one under test)
        // shows of the whole file.
        const QImage expected = QImage::fromData(whole, "JPEG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), image.size());
        const QByteArray complete = whole.chopped(2);
        const qsizetype half = halfWayThroughLastScan(whole);
        struct Case {
            const char* name;
            QByteArray bytes;
            bool shown;
        };
        std::vector<Case> cases = {
            {"without its end marker", complete, true},
            {"with bytes after its end marker", whole + text, true},
            {"with bytes in place of its end marker", complete + text, true},
            {"cut half-way through its last scan", whole.left(half), false},
            {"an end marker half-way through its last scan", whole.left(half) + end, false},
            {"an end marker half-way through its last scan, the rest after it", whole.left(half) + end + whole.mid(half),
             false},
            {"a frame header of more rows than the data holds", withFrameHeight(whole, image.height() + 64), false},
            {"a frame header of twice the rows", withFrameHeight(whole, image.height() * 2), false},
        };
        if (progressive) {
            cases.push_back({"cut before its last scan", whole.left(lastScanAt(whole)), false});
            cases.push_back({"an end marker before its last scan", whole.left(lastScanAt(whole)) + end, false});
            cases.push_back({"cut before its fourth scan", whole.left(whole.indexOf(QByteArray("\xFF\xDA", 2),
                                                                                   whole.indexOf(QByteArray("\xFF\xDA", 2)) + 2)),
                             false});
        }
        for (const Case& c : cases) {
            for (const Read& way : bothWays(dir)) {
                SCOPED_TRACE(std::string(progressive ? "progressive " : "baseline ") + c.name + " " + way.how);
                const platform::Picture picture = way.read(c.bytes);
                if (!c.shown) {
                    EXPECT_TRUE(picture.isNull());
                    continue;
                }
                if (picture.isNull()) {
                    ADD_FAILURE() << "refused";
                    continue;
                }
                ASSERT_EQ(picture.pixels.size(), image.size());
                EXPECT_LE(mostDifference(picture.pixels.convertToFormat(QImage::Format_RGB32), expected), 2);
            }
        }
    }
}

// An arithmetic-coded JPEG (its decoder fills zeros past the data without
// a word) is refused at least when its bytes end before its last row.
TEST(PhotoDecode, ArithmeticCodedPhotoCutOffIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = detailedQuadrants(640, 480);
    const QByteArray whole = jpegWithScript(image, {}, true);
    ASSERT_TRUE(whole.contains(QByteArray("\xFF\xC9", 2)));  // the arithmetic-coded frame
    const QImage expected = QImage::fromData(whole, "JPEG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), image.size());
    for (const Read& way : bothWays(dir)) {
        SCOPED_TRACE(way.how);
        for (const QByteArray& complete : {whole, whole.chopped(2)}) {
            const platform::Picture picture = way.read(complete);
            ASSERT_FALSE(picture.isNull());
            EXPECT_LE(mostDifference(picture.pixels.convertToFormat(QImage::Format_RGB32), expected), 2);
        }
        EXPECT_TRUE(way.read(whole.left(halfWayThroughLastScan(whole))).isNull());
        EXPECT_TRUE(way.read(whole.left(whole.size() - 600)).isNull());
    }
}

// A progressive JPEG whose scans would make the decoder walk every block of
// the picture many times over (the hostile files met held hundreds of
// refinement scans of every coefficient) is refused for it, however small;
// the scan scripts real encoders write, libjpeg's standard one, load.
TEST(PhotoDecode, ScanBombsAreRefusedAndRealProgressionsLoad)
{
    const QImage image = detailedQuadrants(320, 240);
    const QByteArray standard = jpegOf(image, true);
    ASSERT_GT(scansOf(standard), 5);
    // The standard script's last scan (the last bit of every AC
    // coefficient of the brightness) sent again and again, as in the
    // hostile files: each is a valid refinement scan to the decoder.
    const qsizetype last = lastScanAt(standard);
    const QByteArray lastScan = standard.mid(last, standard.size() - 2 - last);
    const QByteArray repeated = standard.chopped(2) + lastScan.repeated(60) + QByteArray("\xFF\xD9", 2);
    // The same with the four inks of a CMYK and a YCCK picture: the bound
    // holds whatever a JPEG's colours.
    auto standardInks = [&image](J_COLOR_SPACE stored) {
        Writing how;
        how.stored = stored;
        how.standardProgression = true;
        return written(image, how);
    };
    auto lastScanRepeated = [](const QByteArray& jpeg) {
        const qsizetype at = lastScanAt(jpeg);
        return jpeg.chopped(2) + jpeg.mid(at, jpeg.size() - 2 - at).repeated(60) + QByteArray("\xFF\xD9", 2);
    };
    const QByteArray cmyk = standardInks(JCS_CMYK), ycck = standardInks(JCS_YCCK);
    // A script libjpeg accepts as valid that sends every coefficient of
    // every component in eleven steps of one bit each.
    std::vector<jpeg_scan_info> bitByBit;
    for (int c = 0; c < 3; ++c) {
        for (const std::pair<int, int>& band : {std::pair{0, 0}, std::pair{1, 63}}) {
            bitByBit.push_back(scanOf({c}, band.first, band.second, 0, 10));
            for (int ah = 10; ah > 0; --ah)
                bitByBit.push_back(scanOf({c}, band.first, band.second, ah, ah - 1));
        }
    }
    // One scan for each coefficient of each component.
    std::vector<jpeg_scan_info> coefficientByCoefficient = {scanOf({0, 1, 2}, 0, 0, 0, 0)};
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k < 64; ++k)
            coefficientByCoefficient.push_back(scanOf({c}, k, k, 0, 0));
    }
    // A script of the kind other encoders write: the bands split finer and
    // two bits sent apart.
    const std::vector<jpeg_scan_info> finerBands = {
        scanOf({0, 1, 2}, 0, 0, 0, 1), scanOf({0}, 1, 2, 0, 2),  scanOf({0}, 3, 8, 0, 2),  scanOf({0}, 9, 63, 0, 2),
        scanOf({1}, 1, 63, 0, 1),      scanOf({2}, 1, 63, 0, 1), scanOf({0}, 1, 63, 2, 1), scanOf({0, 1, 2}, 0, 0, 1, 0),
        scanOf({1}, 1, 63, 1, 0),      scanOf({2}, 1, 63, 1, 0), scanOf({0}, 1, 63, 1, 0),
    };
    struct Case {
        const char* name;
        QByteArray jpeg;
        bool shown;
    };
    const Case cases[] = {
        {"libjpeg's standard script", standard, true},
        {"libjpeg's standard script, grey", jpegOf(image.convertToFormat(QImage::Format_Grayscale8), true), true},
        {"finer bands", jpegWithScript(image, finerBands), true},
        {"libjpeg's standard script, CMYK", cmyk, true},
        {"libjpeg's standard script, YCCK", ycck, true},
        {"CMYK, the last scan sent 60 times more", lastScanRepeated(cmyk), false},
        {"YCCK, the last scan sent 60 times more", lastScanRepeated(ycck), false},
        {"the last scan sent 60 times more", repeated, false},
        {"every coefficient bit by bit", jpegWithScript(image, bitByBit), false},
        {"a scan for each coefficient", jpegWithScript(image, coefficientByCoefficient), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Picture picture;
        QString why;
        const pictures::JpegOutcome outcome = pictures::decodeJpeg(c.jpeg, picture, why);
        if (c.shown) {
            EXPECT_EQ(outcome, pictures::JpegOutcome::Decoded) << why.toStdString();
            EXPECT_EQ(picture.pixels.size(), image.size());
        } else {
            EXPECT_EQ(outcome, pictures::JpegOutcome::Refused);
            // Refused for the scans, not as damaged.
            EXPECT_TRUE(why.contains(QStringLiteral("too much work"))) << why.toStdString();
            EXPECT_TRUE(picture.isNull());
        }
    }
}

// A picture the decoder must hold whole in coefficients (progressive, CMYK
// or not) is decoded once: its scans are read from the file once, and the
// full-resolution corner of a picture larger than the kept pixels comes
// from the same decode, the file's own pixels. A baseline one is decoded
// at a smaller scale and reads only the start of the file again for its
// corner.
TEST(PhotoDecode, EachFileIsReadOnceWithItsCorner)
{
    // Larger than the kept 1840 x 1955 in both directions.
    const QImage image = detailedQuadrants(2400, 2000);
    struct Case {
        const char* name;
        Writing how;
        double mostReadings;  // the bytes handed out, in files' sizes
    };
    const Case cases[] = {
        {"progressive", {JCS_YCbCr, true, false, 0}, 1.0},
        {"progressive CMYK", {JCS_CMYK, true, false, 0}, 1.0},
        {"progressive YCCK", {JCS_YCCK, true, false, 0}, 1.0},
        {"arithmetic-coded", {JCS_YCbCr, false, true, 0}, 1.0},
        {"baseline", {JCS_YCbCr, false, false, 0}, 1.5},
        {"baseline CMYK", {JCS_CMYK, false, false, 0}, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = written(image, c.how);
        // What the image reader (a decoder apart from the one under test)
        // shows of the picture's top-left corner.
        const QImage expected =
            QImage::fromData(jpeg, "JPEG").copy(0, 0, 368, 391).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), QSize(368, 391));
        CountingBuffer device(jpeg);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        platform::Picture picture;
        QString why;
        ASSERT_EQ(pictures::decodeJpeg(device, jpeg.size(), picture, why), pictures::JpegOutcome::Decoded)
            << why.toStdString();
        EXPECT_EQ(picture.ownSize, image.size());
        EXPECT_EQ(picture.pixels.size(), QSize(kMostAcross, kMostDown));
        ASSERT_EQ(picture.corner.size(), expected.size());
        EXPECT_LE(mostDifference(picture.corner.convertToFormat(QImage::Format_RGB32), expected), 1);
        EXPECT_LE(device.delivered, qint64(double(jpeg.size()) * c.mostReadings)) << jpeg.size();
    }
}

// CMYK and YCCK pictures are decoded by the program's own decoder, to the
// colours Qt's image reader shows for them (each colour the ink's value
// times the black's, over 255, as Adobe's programs store inks inverted).
TEST(PhotoDecode, CmykAndYcckShowTheImageReadersColours)
{
    // Within the kept size, so every pixel is kept as decoded; colours of
    // every kind.
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    for (const J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(std::string(stored == JCS_CMYK ? "CMYK" : "YCCK") + (progressive ? " progressive" : ""));
            Writing how;
            how.stored = stored;
            how.standardProgression = progressive;
            QByteArray jpeg = written(image, how);
            ASSERT_EQ(componentsOf(jpeg), 4);
            const platform::Picture picture = pictures::decodePicture(jpeg);
            ASSERT_FALSE(picture.isNull());
            const QImage expected = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(picture.pixels.size(), expected.size());
            EXPECT_LE(mostDifference(picture.pixels.convertToFormat(QImage::Format_RGB32), expected), 1);
        }
    }
}

// An arithmetic decoder that meets a marker in a scan's data decodes the
// rest from zero bits, without a word: that is also how such a file ends
// its data, and a band of one colour at its bottom may code in no bytes at
// all. Whole files, with or without their end marker, with such a band or
// one of a repeated pattern, with restart markers, load with the pixels
// the image reader shows; a frame header claiming twice the rows the data
// holds, an end marker half-way or a cut file are refused, from bytes and
// from a file.
TEST(PhotoDecode, ArithmeticCodedPhotosEndWhereTheirDataEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = detailedQuadrants(640, 480);
    const QByteArray end("\xFF\xD9", 2);
    for (const bool progressive : {false, true}) {
        Writing how;
        how.standardProgression = progressive;
        how.arithmetic = true;
        const QByteArray whole = written(image, how);
        ASSERT_TRUE(whole.contains(QByteArray(progressive ? "\xFF\xCA" : "\xFF\xC9", 2)));  // arithmetic frames
        QByteArray twiceTheRows = whole;
        const qsizetype frameAt = whole.indexOf(QByteArray(progressive ? "\xFF\xCA" : "\xFF\xC9", 2));
        twiceTheRows[frameAt + 5] = char((image.height() * 2) >> 8);
        twiceTheRows[frameAt + 6] = char((image.height() * 2) & 0xFF);
        const qsizetype firstScan = whole.indexOf(QByteArray("\xFF\xDA", 2));
        const qsizetype secondScan = whole.indexOf(QByteArray("\xFF\xDA", 2), firstScan + 2);
        const qsizetype halfFirst = firstScan + ((secondScan > 0 ? secondScan : whole.size()) - firstScan) / 2;
        Writing withRestarts = how;
        withRestarts.restartRows = 2;
        enum Outcome { Refused, Shown, ShownWithItsBand };
        struct Case {
            const char* name;
            QByteArray bytes;
            Outcome outcome;
        };
        const Case cases[] = {
            {"whole", whole, Shown},
            {"without its end marker", whole.chopped(2), Shown},
            {"a band of one colour from row 300", written(withUniformBottom(image, 300), how), ShownWithItsBand},
            {"a band of one colour from row 320", written(withUniformBottom(image, 320), how), ShownWithItsBand},
            {"a band of one colour from row 100, with restart markers",
             written(withUniformBottom(image, 100), withRestarts), ShownWithItsBand},
            {"a band of stripes from row 304", written(withUniformBottom(image, 304, true), how), Shown},
            {"a frame header of twice the rows", twiceTheRows, Refused},
            {"an end marker half-way through its last scan", whole.left(halfWayThroughLastScan(whole)) + end, Refused},
            {"an end marker half-way through its first scan", whole.left(halfFirst) + end, Refused},
            {"cut half-way through its last scan", whole.left(halfWayThroughLastScan(whole)), Refused},
            {"cut 600 bytes before its end", whole.left(whole.size() - 600), Refused},
        };
        for (const Case& c : cases) {
            for (const Read& way : bothWays(dir)) {
                SCOPED_TRACE(std::string(progressive ? "progressive " : "sequential ") + c.name + " " + way.how);
                const platform::Picture picture = way.read(c.bytes);
                if (c.outcome == Refused) {
                    EXPECT_TRUE(picture.isNull());
                    continue;
                }
                if (picture.isNull()) {
                    ADD_FAILURE() << "refused";
                    continue;
                }
                const QImage expected = QImage::fromData(c.bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
                ASSERT_EQ(picture.pixels.size(), expected.size());
                EXPECT_LE(mostDifference(picture.pixels.convertToFormat(QImage::Format_RGB32), expected), 2);
                // The band is the colour it was written in.
                if (c.outcome == ShownWithItsBand)
                    expectNear(picture.pixels.pixelColor(320, 470), kBand, 3, "bottom");
            }
        }
    }
}
