#include "pictures/JpegScanCheck.h"

#include "pictures/Pictures.h"

#include <QIODevice>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace pictures {

JpegScan jpegScanStarted(const jpeg_decompress_struct& decoder)
{
    JpegScan scan;
    scan.mcus = uint64_t(decoder.MCUs_per_row) * decoder.MCU_rows_in_scan;
    scan.blocksInMcu = decoder.blocks_in_MCU;
    scan.ss = decoder.Ss;
    scan.se = decoder.Se;
    scan.ah = decoder.Ah;
    scan.progressive = decoder.progressive_mode;
    scan.arithmetic = decoder.arith_code;
    scan.restartInterval = decoder.restart_interval;
    return scan;
}

namespace {

uint64_t dividedUp(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

// The most binary decisions the arithmetic decoder can make on one block
// of this scan, whatever its data.
uint64_t mostDecisions(const JpegScan& scan, uint64_t band)
{
    if (!scan.progressive)
        return kArithmeticDcDecisions + 63 * kArithmeticAcDecisions;
    if (scan.ss == 0)
        return scan.ah == 0 ? kArithmeticDcDecisions : 1;
    return band * (scan.ah == 0 ? kArithmeticAcDecisions : kArithmeticRefineDecisions);
}

} // namespace

uint64_t jpegScanSteps(const JpegScan& scan)
{
    const uint64_t blocks = scan.mcus * uint64_t(std::max(scan.blocksInMcu, 0));
    // A sequential scan decodes every coefficient of its blocks, whatever
    // band its header names.
    const uint64_t band = scan.progressive ? uint64_t(std::clamp(scan.se - scan.ss + 1, 1, 64)) : 64;
    const bool refinesAc = scan.progressive && scan.ah > 0 && scan.ss > 0;
    uint64_t perBlock = refinesAc ? kRefineSteps : kBlockSteps + band;
    uint64_t perRestart = kRestartSteps;
    if (scan.arithmetic) {
        perBlock += kArithmeticBlockSteps + mostDecisions(scan, band) * kArithmeticDecisionSteps;
        perRestart += kArithmeticRestartSteps;
    }
    uint64_t steps = blocks * perBlock;
    if (scan.restartInterval > 0)
        steps += (scan.mcus + scan.restartInterval - 1) / scan.restartInterval * perRestart;
    return steps;
}

uint64_t jpegFrameSteps(const JpegFrameShape& frame)
{
    const int components = std::clamp(frame.components, 0, 4);
    int hMost = 1, vMost = 1;
    for (int c = 0; c < components; ++c) {
        hMost = std::max(hMost, frame.h[c]);
        vMost = std::max(vMost, frame.v[c]);
    }
    const auto width = uint64_t(std::max(frame.width, 0));
    const auto height = uint64_t(std::max(frame.height, 0));
    // libjpeg holds each component's coefficients in whole MCUs: its
    // blocks across and down rounded up to its sampling factors.
    uint64_t blocks = 0;
    for (int c = 0; c < components; ++c) {
        const auto h = uint64_t(std::max(frame.h[c], 1));
        const auto v = uint64_t(std::max(frame.v[c], 1));
        blocks += dividedUp(dividedUp(width * h, uint64_t(hMost) * 8), h) * h
                  * (dividedUp(dividedUp(height * v, uint64_t(vMost) * 8), v) * v);
    }
    return blocks * kCoefficientBlockSteps + width * height * (kPixelSteps + uint64_t(components) * kSampleSteps);
}

JpegFrameShape jpegFrameShapeOf(const jpeg_decompress_struct& decoder)
{
    JpegFrameShape frame;
    frame.width = int(std::min<JDIMENSION>(decoder.image_width, 65535));
    frame.height = int(std::min<JDIMENSION>(decoder.image_height, 65535));
    frame.components = std::clamp(decoder.num_components, 0, 4);
    for (int c = 0; c < frame.components; ++c) {
        frame.h[c] = decoder.comp_info[c].h_samp_factor;
        frame.v[c] = decoder.comp_info[c].v_samp_factor;
    }
    return frame;
}

uint64_t jpegMostSteps(uint64_t pictureBlocks, bool arithmetic)
{
    if (arithmetic)
        return kMostArithmeticSteps;
    return kMostPasses * pictureBlocks * (kBlockSteps + 64);
}

namespace {

QString arithmeticRefusal(int scans)
{
    return QStringLiteral("jpeg picture refused, too much work: its frame, its first %1 scans and its bytes may cost "
                          "its arithmetic-coded decode more than any picture is allowed")
        .arg(scans);
}

// The bytes walked, front to back: a whole array, or a device read in
// pieces of 64 KB, never more than the bound given.
class ByteWalk {
public:
    explicit ByteWalk(const QByteArray& bytes)
        : m_at(reinterpret_cast<const uchar*>(bytes.constData()))
        , m_end(m_at + bytes.size())
        , m_start(m_at)
    {
    }

    ByteWalk(QIODevice& device, qint64 maxBytes)
        : m_device(&device)
        , m_left(maxBytes)
        , m_piece(64 * 1024)
    {
    }

    // The next byte, or -1 past the last.
    int next()
    {
        if (m_at == m_end && !refill())
            return -1;
        return *m_at++;
    }

    // Two bytes as a big-endian number, or -1 when the bytes end first.
    int next16()
    {
        const int high = next();
        const int low = next();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    }

    // Moves past this many bytes; false when the bytes end first.
    bool skip(qint64 count)
    {
        const qint64 here = std::min<qint64>(count, m_end - m_at);
        m_at += here;
        count -= here;
        if (count == 0)
            return true;
        if (!m_device)
            return false;
        // A large segment (a camera's thumbnail, say) is passed over
        // without being read; one that runs past the bytes allowed, to
        // their end, as past the end of an array.
        const qint64 wanted = std::min(count, m_left);
        const qint64 skipped = std::max<qint64>(m_device->skip(wanted), 0);
        m_passed += skipped;
        m_left = skipped == wanted ? m_left - skipped : 0;
        return skipped == count;
    }

    // Moves to just past the next 0xFF byte; false when there is none.
    bool pastNextFF()
    {
        for (;;) {
            // A few bytes one by one first: in data full of stuffed 0xFF
            // bytes the next one is near.
            for (const uchar* near = std::min(m_end, m_at + 16); m_at < near;) {
                if (*m_at++ == 0xFF)
                    return true;
            }
            if (const void* ff = std::memchr(m_at, 0xFF, size_t(m_end - m_at))) {
                m_at = static_cast<const uchar*>(ff) + 1;
                return true;
            }
            m_at = m_end;
            if (!refill())
                return false;
        }
    }

    // The bytes walked so far.
    qint64 position() const { return m_passed + (m_at - m_start); }

private:
    bool refill()
    {
        if (!m_device || m_left <= 0)
            return false;
        const qint64 got = m_device->read(reinterpret_cast<char*>(m_piece.data()),
                                          std::min<qint64>(qint64(m_piece.size()), m_left));
        if (got <= 0) {
            m_left = 0;
            return false;
        }
        m_left -= got;
        m_passed += m_end - m_start;
        m_at = m_piece.data();
        m_end = m_at + got;
        m_start = m_at;
        return true;
    }

    const uchar* m_at = nullptr;
    const uchar* m_end = nullptr;
    const uchar* m_start = nullptr;  // of the piece in hand
    qint64 m_passed = 0;             // the bytes of the pieces before it, and those skipped unread
    QIODevice* m_device = nullptr;
    qint64 m_left = 0;
    std::vector<uchar> m_piece;
};

// The markers the walk tells apart.
enum : int {
    kTem = 0x01,
    kSof0 = 0xC0, kSof1 = 0xC1, kSof2 = 0xC2, kDht = 0xC4, kSof9 = 0xC9, kSof10 = 0xCA, kDac = 0xCC,
    kRst0 = 0xD0, kRst7 = 0xD7, kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDnl = 0xDC, kDri = 0xDD,
    kApp0 = 0xE0, kApp15 = 0xEF, kCom = 0xFE,
};

// libjpeg's bounds on a frame (jpeglib.h, jmorecfg.h).
constexpr int kLargestSide = 65500;
constexpr int kMostSampling = 4;
constexpr int kMostBlocksInMcu = 10;

struct Frame {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;
    int id[4] = {};
    int h[4] = {};
    int v[4] = {};
    uint64_t mcusAcross = 0;
    uint64_t mcusDown = 0;
    uint64_t blocks[4] = {};  // the blocks of each component
};

// Of an arithmetic-coded picture, the price of every byte counted that is
// not data (the trailing bytes are none until the walk has ended).
void priceWalkedBytes(JpegScanScript& script)
{
    if (script.arithmetic)
        script.walkedSteps =
            uint64_t(script.markerBytes + script.segmentBytes + script.strayBytes + script.trailingBytes)
            * kWalkedByteSteps;
}

// The walk, step by step as libjpeg's marker reader goes: after the start
// marker it looks for each next marker as libjpeg does (bytes before it
// that are not a marker, which is where a scan's data lies, are passed
// over, fill bytes 0xFF before a marker too, and 0xFF 0x00 is data), reads
// a segment's length as libjpeg does and refuses where libjpeg would stop
// with an error. It ends where libjpeg stops reading: at the end marker or
// the end of the bytes (libjpeg then supplies an end marker itself), or
// where the data of the one scan of a sequential picture that codes all
// its components in it ends.
//
// Every byte it moves over is counted at once as a marker's, a segment's,
// stray or data, and data is charged as it is counted: a byte of data
// cannot pass unpriced, wherever it stands.
class Walk {
public:
    explicit Walk(ByteWalk& in)
        : m_in(in)
    {
    }

    JpegScanScript run()
    {
        const bool started = m_in.next() == 0xFF && m_in.next() == kSoi;
        counted(m_script.markerBytes);
        if (!started)
            return refused(QStringLiteral("damaged jpeg picture: no start marker"));
        for (;;) {
            int marker = 0;
            if (!nextMarkerAfterData(marker))
                return m_script;
            if (marker < 0 || marker == kEoi)
                break;
            const Step step = take(marker);
            counted(m_script.segmentBytes);
            if (step == Step::Refused)
                return m_script;
            if (step == Step::BytesEnd)
                break;
            if (step == Step::OneScan) {
                if (m_arithmeticData && !passOverTheOneScan())
                    return m_script;
                break;
            }
        }
        if (m_script.scans == 0)
            return refused(QStringLiteral("damaged jpeg picture: no scan"));
        return m_script;
    }

private:
    // Go on; the bytes end inside a segment; the picture's one scan has
    // begun (libjpeg reads no other); refused.
    enum class Step { Go, BytesEnd, OneScan, Refused };

    // Counts the bytes moved over since the last count as of one kind.
    void counted(qint64& kind)
    {
        const qint64 here = m_in.position();
        kind += here - m_counted;
        m_counted = here;
    }

    // The data of the one scan of a sequential arithmetic-coded picture,
    // priced to where its decoder takes no more of it. At each restart
    // interval the decoder reads on past a restart marker, or, past a
    // marker libjpeg knows no use for (below 0xC0, the temporary marker
    // among them), to the next marker, where it may take up the data
    // again (jpeg_resync_to_restart); any other marker (the end marker, a
    // table, a comment, a scan) ends its data for good, the rest of the
    // picture decoded from zero bits. False when the work is beyond the
    // bound.
    bool passOverTheOneScan()
    {
        for (;;) {
            int marker = 0;
            if (!nextMarkerAfterData(marker))
                return false;
            const bool restart = marker >= kRst0 && marker <= kRst7;
            if (marker < 0 || !(restart || marker < kSof0))
                return true;
        }
    }

    Step refuse(const QString& why)
    {
        m_script.refused = why;
        return Step::Refused;
    }

    JpegScanScript refused(const QString& why)
    {
        m_script.refused = why;
        return m_script;
    }

    // The next marker (negative at the end of the file). What is passed
    // over before it is data once a scan has begun (stray bytes before),
    // and of an arithmetic-coded picture each byte of it is charged: each
    // may cost its decoder beyond what the decisions it can make are
    // priced at (see kArithmeticByteSteps). False when the work is beyond
    // the bound.
    bool nextMarkerAfterData(int& marker)
    {
        marker = nextMarker();
        const qint64 here = m_in.position();
        const qint64 passed = (marker < 0 ? here : m_markerStart) - m_counted;
        (m_scanBegun ? m_script.dataBytes : m_script.strayBytes) += passed;
        m_script.markerBytes += here - m_counted - passed;
        m_counted = here;
        return !m_arithmeticData || chargeData(passed);
    }

    bool chargeData(qint64 bytes)
    {
        m_script.dataSteps += uint64_t(bytes) * kArithmeticByteSteps;
        if (withinTheBound())
            return true;
        refusedForWork();
        return false;
    }

    // Whether all the work counted so far, of an arithmetic-coded picture
    // the bytes walked besides its data included, is within the bound.
    bool withinTheBound()
    {
        priceWalkedBytes(m_script);
        return jpegScriptSteps(m_script) <= m_script.mostSteps;
    }

    Step refusedForWork()
    {
        if (m_frame.arithmetic)
            return refuse(arithmeticRefusal(m_script.scans));
        return refuse(QStringLiteral("jpeg picture refused, too much work: its first %1 scans cost more than %2 "
                                     "passes over every block")
                          .arg(m_script.scans)
                          .arg(kMostPasses));
    }

    Step damaged(const char* what)
    {
        return refuse(QStringLiteral("damaged jpeg picture: %1").arg(QLatin1String(what)));
    }

    // libjpeg's next_marker: the first 0xFF followed (after any more 0xFF)
    // by a byte other than 0x00; -1 when the bytes end first. The marker
    // begins at m_markerStart, with its first 0xFF.
    int nextMarker()
    {
        for (;;) {
            if (!m_in.pastNextFF())
                return -1;
            m_markerStart = m_in.position() - 1;
            int c = m_in.next();
            while (c == 0xFF)
                c = m_in.next();
            if (c < 0)
                return -1;
            if (c != 0)
                return c;
        }
    }

    Step take(int marker)
    {
        switch (marker) {
        case kSoi:
            return damaged("a second start marker");
        case kSof0:
        case kSof1:
        case kSof2:
        case kSof9:
        case kSof10:
            return frame(marker == kSof2 || marker == kSof10, marker == kSof9 || marker == kSof10);
        case kSos:
            return scan();
        case kDht:
        case kDqt:
        case kDac: {
            // Read by libjpeg entry by entry; one that does not fill its
            // length exactly, or that the bytes end inside, stops it.
            const int length = m_in.next16();
            if (length < 2 || !m_in.skip(length - 2))
                return damaged("a damaged table");
            return Step::Go;
        }
        case kDri: {
            const int length = m_in.next16();
            if (length >= 0 && length != 4)
                return damaged("a restart interval of the wrong length");
            const int interval = m_in.next16();
            if (length < 0 || interval < 0)
                return Step::BytesEnd;
            m_restartInterval = unsigned(interval);
            return Step::Go;
        }
        default:
            break;
        }
        if ((marker >= kApp0 && marker <= kApp15) || marker == kCom || marker == kDnl) {
            // Passed over by its length; libjpeg takes a length below 2 as
            // no more than the length's own two bytes.
            const int length = m_in.next16();
            if (length < 0 || !m_in.skip(std::max(length - 2, 0)))
                return Step::BytesEnd;
            return Step::Go;
        }
        if ((marker >= kRst0 && marker <= kRst7) || marker == kTem)
            return Step::Go;
        if (marker >= 0xC0 && marker <= 0xCF)
            return refuse(QStringLiteral("a kind of jpeg picture not supported (lossless or hierarchical)"));
        return damaged("a marker of no known kind");
    }

    Step frame(bool progressive, bool arithmetic)
    {
        const int length = m_in.next16();
        const int precision = m_in.next();
        const int height = m_in.next16();
        const int width = m_in.next16();
        const int components = m_in.next();
        if (components < 0)
            return damaged("the data ends in the frame header");
        if (m_framed)
            return damaged("a second frame header");
        if (height == 0 || width == 0 || components == 0)
            return damaged("no pixels");
        if (length != 8 + 3 * components)
            return damaged("a frame header of the wrong length");
        // Grey, colour (YCbCr or RGB) and four-component (CMYK, YCCK)
        // pictures only: libjpeg takes up to 10 components, but no reader
        // here shows a picture of any other number.
        if (components != 1 && components != 3 && components != 4)
            return refuse(QStringLiteral("a jpeg picture of %1 components").arg(components));
        JpegFrameShape shape;
        shape.width = width;
        shape.height = height;
        shape.components = components;
        Frame f;
        f.width = width;
        f.height = height;
        f.components = components;
        f.progressive = progressive;
        f.arithmetic = arithmetic;
        int hMost = 1, vMost = 1;
        for (int c = 0; c < components; ++c) {
            f.id[c] = m_in.next();
            const int sampling = m_in.next();
            if (m_in.next() < 0)
                return damaged("the data ends in the frame header");
            f.h[c] = shape.h[c] = sampling >> 4;
            f.v[c] = shape.v[c] = sampling & 15;
            if (f.h[c] < 1 || f.h[c] > kMostSampling || f.v[c] < 1 || f.v[c] > kMostSampling)
                return damaged("bad sampling factors");
            hMost = std::max(hMost, f.h[c]);
            vMost = std::max(vMost, f.v[c]);
        }
        if (precision != 8)
            return refuse(QStringLiteral("a jpeg picture of %1 bits a sample").arg(precision));
        if (width > kLargestSide || height > kLargestSide || qint64(width) * height > kMaxPicturePixels)
            return refuse(QStringLiteral("%1 x %2 pixels, more than %3").arg(width).arg(height).arg(kMaxPicturePixels));
        f.mcusAcross = dividedUp(uint64_t(width), uint64_t(hMost) * 8);
        f.mcusDown = dividedUp(uint64_t(height), uint64_t(vMost) * 8);
        uint64_t pictureBlocks = 0;
        for (int c = 0; c < components; ++c) {
            f.blocks[c] = dividedUp(uint64_t(width) * f.h[c], uint64_t(hMost) * 8)
                          * dividedUp(uint64_t(height) * f.v[c], uint64_t(vMost) * 8);
            pictureBlocks += f.blocks[c];
        }
        // Components that share an id (which some writers give them) are
        // counted, whichever of them a scan names, as the largest of them.
        for (int c = 0; c < components; ++c) {
            for (int d = 0; d < components; ++d) {
                if (f.id[d] == f.id[c] && f.h[d] * f.v[d] > f.h[c] * f.v[c]) {
                    f.h[c] = f.h[d];
                    f.v[c] = f.v[d];
                    f.blocks[c] = f.blocks[d];
                }
            }
        }
        m_frame = f;
        m_framed = true;
        m_script.mostSteps = jpegMostSteps(pictureBlocks, arithmetic);
        m_script.arithmetic = arithmetic;
        if (arithmetic) {
            m_script.frameSteps = jpegFrameSteps(shape);
            // The frame header's own bytes are counted once it is read.
            counted(m_script.segmentBytes);
            if (!withinTheBound())
                return refusedForWork();
        }
        return Step::Go;
    }

    Step scan()
    {
        if (!m_framed)
            return damaged("a scan before the frame header");
        const int length = m_in.next16();
        const int count = m_in.next();
        if (count < 0)
            return damaged("the data ends in a scan header");
        if (length != 2 * count + 6 || count < 1 || count > 4)
            return damaged("a scan header of the wrong length");
        // As libjpeg names a scan's components: each id the first
        // component of that id not yet taken, no component twice.
        int taken[4] = {-1, -1, -1, -1};
        for (int i = 0; i < count; ++i) {
            const int id = m_in.next();
            if (m_in.next() < 0)
                return damaged("the data ends in a scan header");
            int found = -1;
            for (int c = 0; c < m_frame.components && found < 0; ++c) {
                if (m_frame.id[c] == id && taken[c] < 0)
                    found = c;
            }
            if (found < 0)
                return damaged("a scan of a component the frame has not");
            for (int j = 0; j < i; ++j) {
                if (taken[j] == found)
                    return damaged("a scan that names a component twice");
            }
            taken[i] = found;
        }
        const int ss = m_in.next();
        const int se = m_in.next();
        const int approximation = m_in.next();
        if (approximation < 0)
            return damaged("the data ends in a scan header");
        const int ah = approximation >> 4;
        const int al = approximation & 15;

        JpegScan work;
        work.progressive = m_frame.progressive;
        work.arithmetic = m_frame.arithmetic;
        work.restartInterval = m_restartInterval;
        work.ss = ss;
        work.se = se;
        work.ah = ah;
        if (count == 1) {
            work.mcus = m_frame.blocks[taken[0]];
            work.blocksInMcu = 1;
        } else {
            work.mcus = m_frame.mcusAcross * m_frame.mcusDown;
            work.blocksInMcu = 0;
            for (int i = 0; i < count; ++i)
                work.blocksInMcu += m_frame.h[taken[i]] * m_frame.v[taken[i]];
            if (work.blocksInMcu > kMostBlocksInMcu)
                return damaged("too many blocks in an MCU");
        }
        if (m_frame.progressive) {
            // libjpeg stops at a scan whose band or bits make no sense.
            const bool badBand = ss == 0 ? se != 0 : (se < ss || se > 63 || count != 1);
            if (badBand || (ah != 0 && al != ah - 1) || al > 13)
                return damaged("a scan of a band or bits that make no sense");
        }

        ++m_script.scans;
        if (m_script.scans > kMostScans)
            return refuse(QStringLiteral("jpeg picture refused, too much work: more than %1 scans").arg(kMostScans));
        m_script.steps += jpegScanSteps(work);
        counted(m_script.segmentBytes);
        if (!withinTheBound())
            return refusedForWork();
        m_scanBegun = true;
        m_arithmeticData = m_frame.arithmetic;
        // A sequential picture whose first scan codes all its components
        // has that one scan: libjpeg decodes no other.
        if (m_script.scans == 1 && !m_frame.progressive && count == m_frame.components)
            return Step::OneScan;
        return Step::Go;
    }

    ByteWalk& m_in;
    JpegScanScript m_script;
    Frame m_frame;
    bool m_framed = false;
    unsigned int m_restartInterval = 0;
    bool m_scanBegun = false;       // what lies between markers is a scan's data
    bool m_arithmeticData = false;  // and that of an arithmetic-coded scan
    qint64 m_counted = 0;           // the bytes counted, from the start
    qint64 m_markerStart = 0;       // where the last marker found begins
};

// The bytes after where the walk ended are counted, and of an
// arithmetic-coded picture priced with the rest: libjpeg may read on
// through them to an end marker.
void countTrailing(JpegScanScript& script, qint64 trailingBytes)
{
    script.trailingBytes = trailingBytes;
    if (!script.arithmetic)
        return;
    priceWalkedBytes(script);
    if (script.refused.isEmpty() && jpegScriptSteps(script) > script.mostSteps)
        script.refused = arithmeticRefusal(script.scans);
}

} // namespace

uint64_t jpegScriptSteps(const JpegScanScript& script)
{
    return script.steps + script.frameSteps + script.dataSteps + script.walkedSteps;
}

JpegScanScript checkJpegScans(const QByteArray& bytes)
{
    ByteWalk in(bytes);
    JpegScanScript script = Walk(in).run();
    countTrailing(script, bytes.size() - in.position());
    return script;
}

JpegScanScript checkJpegScans(QIODevice& device, qint64 maxBytes)
{
    const qint64 start = device.pos();
    JpegScanScript script;
    {
        ByteWalk in(device, maxBytes);
        script = Walk(in).run();
        const qint64 given = device.isSequential() ? in.position() : std::min(maxBytes, device.size() - start);
        countTrailing(script, std::max<qint64>(given - in.position(), 0));
    }
    if (!device.seek(start) && script.refused.isEmpty())
        script.refused = QStringLiteral("cannot be read again");
    return script;
}

} // namespace pictures
