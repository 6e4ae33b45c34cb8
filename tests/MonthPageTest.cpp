// The frame of a month page: frame lines on the grid, the title at its three
// positions, the weekday header, text sizes per scale and device, the order
// of the layers, and designs holding values no settings panel would write.
#include "DesignKeySupport.h"
#include "RecordingPaintDevice.h"
#include "PageTestSupport.h"

#include "render/MonthPage.h"
#include "render/PageLayers.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using documents::DesignKey;

using testsupport::RecordedOp;
using testsupport::RecordingPaintDevice;

namespace {

// One empty anniversary list shared by every page here, so no anniversary mark adds text or ink
// beyond the frame, the title and the header.
const anniversaries::AnniversaryList kNoAnniversaries;

// The floppy page's grid.
constexpr int64_t kFloppyX[8] = {5, 40, 75, 110, 145, 180, 215, 250};
// With the eight x values this makes 8 vertical and 6 horizontal grid lines, 14 in all. The top
// row line at 39 also places the weekday header baseline at 39 - 2 = 37.
constexpr int64_t kFloppyY[6] = {39, 82, 125, 168, 211, 254};

// The white page is the design's page size times the scale, rounded up. At scale 1 the floppy
// design gives 255×260; at scale 5 it gives 1275×1300. The defaults of year 2020 and month 4 make
// the title "2020.4".
QImage renderPage(const documents::DesignRecord& d, double scale = 1.0, int year = 2020, int month = 4,
                  int dotsPerMeter = 2835)
{
    const render::PageInputs in = testsupport::pageInputsFor(d, kNoAnniversaries);
    QImage image = testsupport::whitePage(int(std::ceil(double(in.pageWidth) * scale)),
                                          int(std::ceil(double(in.pageHeight) * scale)));
    // Both axes get the same declared resolution, so
    // TextSizeIsTheSameInDeviceUnitsOnEveryResolution can compare two renders that differ only in
    // it.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    // Each call gets its own default-constructed Picture, so nothing passed to drawMonthPage
    // carries over between renders.
    platform::Picture last;
    render::drawMonthPage(render::PageTarget{painter, 0, 0, scale}, in, year, month, last);
    // Painting ends before the image is returned, so every drawn op is already in the pixels the
    // caller inspects.
    painter.end();
    return image;
}

// The ops come back in the order they were drawn, which the layer-order and line-index checks
// depend on. The month is always April 2020, so the title is "2020.4". The device is 2000×2000,
// which is large enough for the floppy page at scale 5 with an origin of (42, 41).
std::vector<RecordedOp> recordPage(const documents::DesignRecord& d, double scale = 1.0, int64_t left = 0,
                                   int64_t top = 0, double dpi = 72.0)
{
    const render::PageInputs in = testsupport::pageInputsFor(d, kNoAnniversaries);
    RecordingPaintDevice device(2000, 2000, dpi);
    QPainter painter(&device);
    platform::Picture last;
    render::drawMonthPage(render::PageTarget{painter, left, top, scale}, in, 2020, 4, last);
    painter.end();
    return device.ops();
}

// Keeps the text ops whose baseline y matches within 1e-9, in their drawn order. The seven header
// names share one baseline, so this picks out the header row.
std::vector<RecordedOp> textsAt(const std::vector<RecordedOp>& ops, double baseline)
{
    std::vector<RecordedOp> out;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Text && std::abs(op.pos.y() - baseline) < 1e-9)
            out.push_back(op);
    return out;
}

// The returned pointer points into `ops`, so it is valid only while that vector lives. It is null
// when no text op has exactly this string.
const RecordedOp* findText(const std::vector<RecordedOp>& ops, const QString& text)
{
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Text && op.text == text)
            return &op;
    return nullptr;
}

bool isLine(const QImage& image, int x, int y)
{
    // QImage::pixel carries an opaque alpha, so the line colour is OR-ed with 0xFF000000 before an
    // exact compare. A blended edge pixel therefore never counts as line.
    return image.pixel(x, y) == (0xFF000000u | uint32_t(testsupport::kLineColour));
}

// The run of line-coloured pixels on row y through column x: [first, last],
// or first > last when (x, y) is not line-coloured.
std::pair<int, int> horizontalRun(const QImage& image, int x, int y)
{
    // {1, 0} makes second - first + 1 equal 0 and first > second, which the callers use to mean no
    // line at this pixel.
    if (!isLine(image, x, y))
        return {1, 0};
    int a = x, b = x;
    while (a > 0 && isLine(image, a - 1, y))
        --a;
    while (b + 1 < image.width() && isLine(image, b + 1, y))
        ++b;
    return {a, b};
}

// Same as horizontalRun, but it walks up and down column x.
std::pair<int, int> verticalRun(const QImage& image, int x, int y)
{
    if (!isLine(image, x, y))
        return {1, 0};
    int a = y, b = y;
    while (a > 0 && isLine(image, x, a - 1))
        --a;
    while (b + 1 < image.height() && isLine(image, x, b + 1))
        ++b;
    return {a, b};
}

// `frame` and `line` are the design values under test. `vertical` and `horizontal` say which set
// of grid lines should appear.
struct FrameCase {
    int64_t frame;
    int64_t line;
    double scale;
    bool vertical;
    bool horizontal;
    int width; // device units
};

// Lets gtest name a failing parameter by its frame, line and scale instead of dumping its raw
// bytes.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << "frame " << c.frame << ", line " << c.line << ", scale " << c.scale;
}

class FrameLines : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameLines, LieOnTheGridInTheLineColour)
{
    const FrameCase c = GetParam();
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::frame, c.frame);
    d.set(DesignKey::line, c.line);
    const QImage image = renderPage(d, c.scale);
    const double s = c.scale;

    // Probe each line half way between two crossings, where only the line is.
    for (int64_t gx : kFloppyX) {
        // Grid points are scaled and rounded to device pixels. At scale 5, gx 40 becomes x 200.
        const int x = int(std::lround(double(gx) * s));
        for (int row = 0; row < 5; ++row) {
            // This probe sits half way between two row lines, so no horizontal line crosses it.
            // For example (39 + 82) / 2 = 60.5 rounds to 61 at scale 1, and 302.5 rounds to 303 at
            // scale 5.
            const int y = int(std::lround((double(kFloppyY[row]) + double(kFloppyY[row + 1])) / 2.0 * s));
            const auto run = horizontalRun(image, x, y);
            if (c.vertical) {
                // The run must be exactly the expected thickness and must cover the grid x, so a
                // line drawn a pixel off still passes only if its run reaches x.
                EXPECT_EQ(run.second - run.first + 1, c.width) << "vertical line at x " << gx << " row " << row;
                EXPECT_LE(run.first, x);
                EXPECT_GE(run.second, x);
            } else {
                EXPECT_GT(run.first, run.second) << "no vertical line expected at x " << gx;
            }
        }
        if (c.vertical) {
            // From the top of the grid to its bottom, never into the header.
            const auto span = verticalRun(image, x, int(std::lround(100 * s)));
            EXPECT_LE(std::abs(span.first - int(std::lround(39 * s))), c.width);
            EXPECT_LE(std::abs(span.second - int(std::lround(254 * s))), c.width);
        }
    }
    for (int64_t gy : kFloppyY) {
        const int y = int(std::lround(double(gy) * s));
        for (int col = 0; col < 7; ++col) {
            // This probe is the column midpoint. (5 + 40) / 2 = 22.5, and lround rounds halves
            // away from zero, giving 23 at scale 1.
            const int x = int(std::lround((double(kFloppyX[col]) + double(kFloppyX[col + 1])) / 2.0 * s));
            const auto run = verticalRun(image, x, y);
            if (c.horizontal) {
                EXPECT_EQ(run.second - run.first + 1, c.width) << "horizontal line at y " << gy << " col " << col;
                EXPECT_LE(run.first, y);
                EXPECT_GE(run.second, y);
            } else {
                EXPECT_GT(run.first, run.second) << "no horizontal line expected at y " << gy;
            }
        }
        if (c.horizontal) {
            // x 22 lies in the first column, clear of every vertical line, so the run measures
            // only the horizontal line. Its ends must be near 5·s and 250·s.
            const auto span = horizontalRun(image, int(std::lround(22 * s)), y);
            EXPECT_LE(std::abs(span.first - int(std::lround(5 * s))), c.width);
            EXPECT_LE(std::abs(span.second - int(std::lround(250 * s))), c.width);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FloppyPage, FrameLines,
                         ::testing::Values(FrameCase{0, 0, 1.0, true, true, 1},   // hairline
                                           FrameCase{0, 1, 1.0, true, true, 1},
                                           FrameCase{1, 1, 1.0, true, false, 1},  // vertical only
                                           FrameCase{2, 1, 1.0, false, true, 1},  // horizontal only
                                           FrameCase{0, 2, 1.0, true, true, 2},
                                           FrameCase{0, 3, 1.0, true, true, 3},
                                           FrameCase{1, 3, 1.0, true, false, 3},
                                           FrameCase{2, 2, 1.0, false, true, 2},
                                           FrameCase{7, 1, 1.0, false, false, 1}, // no frame lines
                                           // Five device units per point: the same grid at five
                                           // times the coordinates; a hairline stays one unit.
                                           FrameCase{0, 0, 5.0, true, true, 1},
                                           FrameCase{0, 2, 5.0, true, true, 10}));

TEST(MonthPage, LinesAtPrintScaleAndOriginAreAliasedAndVerticalFirst)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::line, 2);
    const auto ops = recordPage(d, 5.0, 42, 41);
    std::vector<RecordedOp> lines;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Line)
            lines.push_back(op);
    // Exactly 14 lines: indices 0 to 7 must be the verticals from left to right, and 8 to 13 the
    // horizontals from top to bottom.
    ASSERT_EQ(lines.size(), 14u);
    for (int i = 0; i < 8; ++i) {
        const double x = double(kFloppyX[i] + 42) * 5.0;
        EXPECT_EQ(lines[i].line, QLineF(x, (39 + 41) * 5.0, x, (254 + 41) * 5.0)) << i;
    }
    for (int j = 0; j < 6; ++j) {
        const double y = double(kFloppyY[j] + 41) * 5.0;
        EXPECT_EQ(lines[8 + j].line, QLineF((5 + 42) * 5.0, y, (250 + 42) * 5.0, y)) << j;
    }
    for (const RecordedOp& l : lines) {
        EXPECT_FALSE(l.antialiased);
        EXPECT_DOUBLE_EQ(l.penWidth, 10.0);
        EXPECT_EQ(l.colour, QColor(0x00, 0xC0, 0x00));
    }
}

// Widths are measured at the design's point size, not the device size.
TEST(MonthPage, TitleWidthIsMeasuredInPointsOfTheDesignSize)
{
    // The default font's half-width glyphs are half an em: "2020.4" at 12
    // points is six half-ems wide.
    EXPECT_EQ(render::stringWidthPoints(QStringLiteral("2020.4"), QStringLiteral("Osaka"), 12), 36);
    // A font the machine lacks measures as the fallback does.
    EXPECT_EQ(render::stringWidthPoints(QStringLiteral("2020.4"), QStringLiteral("NoSuchFontAnywhere"), 12), 36);
    // Two full-width glyphs, each one em of 10 points, give 20.
    EXPECT_EQ(render::stringWidthPoints(QStringLiteral("日月"), QStringLiteral("Osaka"), 10), 20);
}

TEST(MonthPage, TitleStartsAtTheLeftCentreOrRightPosition)
{
    // w is the title's width in points at 12 points.
    const int64_t w = 36; // see TitleWidthIsMeasuredInPointsOfTheDesignSize
    struct Case {
        int64_t ymPos;
        double x;
    };
    // ymPos 0 starts 10 points from the left. ymPos 1 centres the title on the 255-point page:
    // 127.5 - 18 = 109.5. ymPos 2 ends 10 points from the right: 255 - 10 - 36 = 209.
    for (const Case c : {Case{0, 10.0}, Case{1, 255 / 2.0 - w / 2.0}, Case{2, double(255 - 10 - w)}}) {
        documents::DesignRecord d = testsupport::pageDesign(0);
        d.set(DesignKey::ymPos, c.ymPos);
        const auto ops = recordPage(d);
        const RecordedOp* title = findText(ops, QStringLiteral("2020.4"));
        ASSERT_NE(title, nullptr) << c.ymPos;
        EXPECT_DOUBLE_EQ(title->pos.x(), c.x) << c.ymPos;
        EXPECT_DOUBLE_EQ(title->pos.y(), 24.0);
        EXPECT_DOUBLE_EQ(title->textSize, 12.0);
        EXPECT_EQ(title->colour, QColor(0xC0, 0x00, 0x00));
        EXPECT_EQ(title->family, QStringLiteral("IPAGothic"));

        // And the ink lies where the title was put.
        const QImage image = renderPage(d);
        // This scans the top 30 rows for reddish ink, where red exceeds green by more than 40, to
        // find the title's horizontal extent. The tolerances allow for glyph side bearings: when
        // centred, the first ink column must be in [109, 111] and the last in [142, 146].
        int first = image.width(), last = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p.red() - p.green() > 40) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        EXPECT_GE(first, int(std::floor(c.x))) << c.ymPos;
        EXPECT_LE(first, int(c.x) + 2) << c.ymPos;
        EXPECT_LE(last, int(std::ceil(c.x + w))) << c.ymPos;
        EXPECT_GE(last, int(c.x + w) - 3) << c.ymPos;
    }
}

// At scale 5 with origin (42, 41): x = (10 + 42) × 5 = 260, baseline (24 + 41) × 5 = 325, and size
// 12 × 5 = 60.
TEST(MonthPage, TitleAtPrintScaleAndOrigin)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    const auto ops = recordPage(d, 5.0, 42, 41);
    const RecordedOp* title = findText(ops, QStringLiteral("2020.4"));
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->pos.x(), 260.0);
    EXPECT_DOUBLE_EQ(title->pos.y(), 325.0);
    EXPECT_DOUBLE_EQ(title->textSize, 60.0);

    // Centred on a CD page the measured width, not the scaled one, is halved.
    d = testsupport::pageDesign(1);
    d.set(DesignKey::ymPos, 1);
    const auto cd = recordPage(d, 5.0, 42, 41);
    title = findText(cd, QStringLiteral("2020.4"));
    ASSERT_NE(title, nullptr);
    // The CD page is 368 points wide, so the title x is (184 + 42 - 18) × 5 = 1040. The 36-point
    // width measured at the design size is halved before scaling, not a width measured at 60
    // points.
    EXPECT_DOUBLE_EQ(title->pos.x(), (368 / 2.0 + 42 - 18.0) * 5.0);
}

// ymPos 3 is none of the three positions 0 to 2. The title is skipped, yet the seven header names
// still sit on baseline 37.
TEST(MonthPage, TitleWithAnUnknownPositionIsNotDrawn)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::ymPos, 3);
    const auto ops = recordPage(d);
    EXPECT_EQ(findText(ops, QStringLiteral("2020.4")), nullptr);
    EXPECT_EQ(textsAt(ops, 37.0).size(), 7u); // the header is still there
}

// dowLange 0, 1 and 2 give kanji, lowercase and uppercase names, and 3 gives no header. dow1st 0
// starts on Sunday. Every name must be 10 points in blue, starting 3 points right of its column's
// line.
TEST(MonthPage, WeekdayHeaderFollowsWeekStartAndNames)
{
    struct Case {
        int64_t dowLange;
        int64_t dow1st;
        std::vector<const char*> names;
    };
    const std::vector<Case> cases = {
        {0, 0, {"日", "月", "火", "水", "木", "金", "土"}},
        {0, 1, {"月", "火", "水", "木", "金", "土", "日"}},
        {1, 0, {"sun", "mon", "tue", "wed", "thu", "fri", "sat"}},
        {1, 1, {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}},
        {2, 0, {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}},
        {2, 5, {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"}}, // any week start but 0 is Monday
        {3, 0, {}},
        {3, 1, {}},
    };
    for (const Case& c : cases) {
        documents::DesignRecord d = testsupport::pageDesign(0);
        d.set(DesignKey::dowLange, c.dowLange);
        d.set(DesignKey::dow1st, c.dow1st);
        // Two points above the top grid line, three right of each column's line.
        const auto header = textsAt(recordPage(d), 39 - 2);
        ASSERT_EQ(header.size(), c.names.size()) << c.dowLange << "/" << c.dow1st;
        for (size_t i = 0; i < header.size(); ++i) {
            EXPECT_EQ(header[i].text, QString::fromUtf8(c.names[i]));
            EXPECT_DOUBLE_EQ(header[i].pos.x(), double(kFloppyX[i] + 3));
            EXPECT_DOUBLE_EQ(header[i].textSize, 10.0);
            EXPECT_EQ(header[i].colour, QColor(0x00, 0x00, 0xC0));
        }
    }
}

// With mini calendars the grid top moves to 74, so the header baseline becomes (74 - 2) × 5 = 360.
// The first name sits at (5 + 3) × 5 = 40 and is 10 × 5 = 50 in size.
TEST(MonthPage, HeaderMovesDownWithTheMiniCalendars)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::miniCal, 1);
    const auto header = textsAt(recordPage(d, 5.0), (74 - 2) * 5.0);
    ASSERT_EQ(header.size(), 7u);
    EXPECT_DOUBLE_EQ(header[0].pos.x(), 8 * 5.0);
    EXPECT_DOUBLE_EQ(header[0].textSize, 50.0);
}

// At scale 5 the title is 60 device units at 72, 96 and 360 dpi alike, so the text size is not
// converted by the device's resolution. The two images that follow declare different dots per
// metre and must match pixel for pixel.
TEST(MonthPage, TextSizeIsTheSameInDeviceUnitsOnEveryResolution)
{
    const documents::DesignRecord d = testsupport::pageDesign(0);
    for (double dpi : {72.0, 96.0, 360.0}) {
        const auto ops = recordPage(d, 5.0, 0, 0, dpi);
        const RecordedOp* title = findText(ops, QStringLiteral("2020.4"));
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->textSize, 60.0, 1e-6) << dpi;
    }
    // The same ink on pictures that declare different resolutions.
    const QImage at72 = renderPage(d, 1.0, 2020, 4, 2835);
    const QImage at300 = renderPage(d, 1.0, 2020, 4, 11811);
    EXPECT_EQ(at72, at300);
}

// This design has a 4×4 grey picture, so the first recorded op must be its image. The expected
// order is image, title, first header name ("日", the Sunday start), then the first line. An index
// of 0 stands for "not found", which works because op 0 is the image.
TEST(MonthPage, LayersAreDrawnBackgroundTitleHeaderLines)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    d.set(DesignKey::pictMode, 2);
    d.set(DesignKey::pictKind, 1);
    d.set(DesignKey::pict, picture);
    const auto ops = recordPage(d);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().kind, RecordedOp::Image);
    size_t titleAt = 0, firstHeaderAt = 0, firstLineAt = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind == RecordedOp::Text && ops[i].text == QStringLiteral("2020.4") && !titleAt)
            titleAt = i;
        if (ops[i].kind == RecordedOp::Text && ops[i].text == QStringLiteral("日") && !firstHeaderAt)
            firstHeaderAt = i;
        if (ops[i].kind == RecordedOp::Line && !firstLineAt)
            firstLineAt = i;
    }
    EXPECT_GT(titleAt, 0u);
    EXPECT_GT(firstHeaderAt, titleAt);
    EXPECT_GT(firstLineAt, firstHeaderAt);
}

TEST(MonthPage, DrawingTwiceGivesTheSamePage)
{
    const documents::DesignRecord d = testsupport::pageDesign(2);
    // Two independent renders of design 2 must be pixel-equal.
    EXPECT_EQ(renderPage(d), renderPage(d));
}

// Each damage sets one key, looked up by its name, to an out-of-range or wrongly typed value: a
// string, "nan", a huge or negative number, or an unknown enum. The page must still come out the
// same size and record at least one op at scale 5.
TEST(MonthPage, DamagedDesignsDrawWhatTheyCan)
{
    struct Damage {
        const char* key;
        platform::Value value;
    };
    const std::vector<Damage> damages = {
        {"size", 9},           {"size", -1},          {"ymFsize", 0},         {"ymFsize", 1e9},
        {"dowFsize", 0},       {"dowFsize", "1e9"},   {"ymFsize", "abc"},     {"ymColor", -5},
        {"lineColor", int64_t(0x7FFFFFFF)}, {"dowColor", int64_t(1) << 40}, {"line", -3}, {"line", 1e9},
        {"line", "nan"},       {"frame", 9},          {"dowLange", -2},       {"ymPos", 99},
        {"extra", 5},          {"miniCal", 3},        {"ymFont", ""},         {"pictMode", 7},
        {"pictKind", 2},       {"stMM", 0},
    };
    for (const Damage& damage : damages) {
        documents::DesignRecord d = testsupport::pageDesign(0);
        d.set(testsupport::designKey(damage.key), damage.value);
        const QImage image = renderPage(d);
        // 255×260 is the undamaged floppy page size, so even a damaged "size" must leave the page
        // size as it is.
        EXPECT_EQ(image.size(), QSize(255, 260)) << damage.key;
        EXPECT_FALSE(recordPage(d, 5.0).empty()) << damage.key;
    }

    // A grid that was never laid out: the title still comes, nothing indexes
    // the missing rows.
    documents::DesignRecord d = testsupport::pageDesign(0);
    render::PageInputs in = testsupport::pageInputsFor(d, kNoAnniversaries);
    // Clearing weekLine leaves no rows at all, and month 13 is outside 1 to 12. The title
    // "2020.13" must still be drawn, and no line op may be recorded.
    in.weekLine.clear();
    RecordingPaintDevice device(300, 300);
    QPainter painter(&device);
    platform::Picture last;
    render::drawMonthPage(render::PageTarget{painter, 0, 0, 1.0}, in, 2020, 13, last);
    painter.end();
    EXPECT_NE(findText(device.ops(), QStringLiteral("2020.13")), nullptr);
    EXPECT_TRUE(device.opsOf(RecordedOp::Line).empty());
}

} // namespace
