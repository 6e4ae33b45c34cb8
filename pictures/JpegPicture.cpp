#include "pictures/JpegPicture.h"

#include "pictures/Pictures.h"
#include "pictures/JpegDeviceSource.h"
#include "pictures/JpegScanCheck.h"
#include "pictures/PictureCorner.h"
#include "pictures/PictureShrink.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <malloc.h>

#include <jpeglib.h>
#include <jerror.h>

namespace pictures {

namespace {

// The work bound of JpegScanCheck.h, which every file passed before its
// decode, is applied again to the scans as libjpeg starts them: the walk
// and the decoder read the file alike, and this keeps the decoder to the
// bound whatever the walk may have missed: the scans, and of an
// arithmetic-coded picture its frame (the work of its bytes, which the walk
// adds, is left to the walk).

// A decode that holds the whole picture's coefficients until its last scan
// (a progressive JPEG, or a sequential one in several scans) takes two
// bytes a coefficient, 64 of them a block of 64 pixels: two bytes a pixel
// for every component at full resolution, up to 8 for the four of a CMYK
// or YCCK picture, 488 MiB for the largest picture allowed. Past a ceiling
// a quarter above that (room for the blocks a component is padded to and
// the decoder's own rows), libjpeg fails rather than allocating.
constexpr long kMostDecodeBytes = long(kMaxPicturePixels * 4 * 2 * 5 / 4);

// libjpeg reports a fatal error by calling error_exit, which must not
// return; it jumps back to the setjmp of the libjpeg step that failed.
// Those steps (below) are plain functions whose locals have no
// destructors, and the jump only leaves libjpeg's own C frames.
struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    std::jmp_buf jump;
    // The entropy-coded data of a Huffman scan ended before the blocks it
    // codes did: libjpeg then decodes the rest of them as zeros (grey).
    bool scanEndedEarly;
    // An arithmetic-coded scan held a code no encoder writes: libjpeg
    // leaves the rest of that scan (or of its restart interval) undecoded.
    bool codeBroken;
    bool stopped;  // by us, not by libjpeg: the message says why
    char message[JMSG_LENGTH_MAX];
};

void failJpeg(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Stops the decode with a reason of our own, written into the message
// (this frame and its caller's hold nothing to destroy).
[[noreturn]] void stopJpeg(j_common_ptr info, const char* format, int a, int b = 0)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->stopped = true;
    std::snprintf(errors->message, sizeof errors->message, format, a, b);
    std::longjmp(errors->jump, 1);
}

// Warnings and traces are not printed; the ones that tell that a part of
// the picture would be made up rather than decoded are noted. A file that
// merely ends without its end marker is no such case: libjpeg inserts the
// marker and warns, and what counts is whether any blocks were still to
// come.
void noteJpeg(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    ++info->err->num_warnings;
    if (info->err->msg_code == JWRN_HIT_MARKER)
        errors->scanEndedEarly = true;
    if (info->err->msg_code == JWRN_ARITH_BAD_CODE)
        errors->codeBroken = true;
}

// Watches the scans as libjpeg starts each one (its progress hook is called
// before every step of input), before any of its data is decoded.
struct ScanWatch {
    jpeg_progress_mgr manager;  // first: libjpeg sees only this part
    int lastScan;
    uint64_t steps;     // the work of the scans so far (and of an arithmetic-coded frame)
    uint64_t mostSteps; // the work allowed
    unsigned int componentsScanned; // a bit a component
    // Of an arithmetic-coded picture: scan dataEndedInScan met the end of
    // its data (a marker) before decoding its row of blocks dataEndedAt.
    int dataEndedInScan;
    JDIMENSION dataEndedAt;
    // A scan made up blocks of zero bits past the end of its data (see
    // tooMuchAfterTheData).
    bool madeUp;
};

// An arithmetic decoder that meets a marker inside its scan's data
// supplies zero bits from there on, without a warning. That is also how an
// encoder ends its data (it leaves out the zero bytes its last symbols
// would take), so in a whole file the blocks that code in almost no bits
// (a band of one colour at the bottom, or a scan that adds nothing to a
// part of the picture) may be decoded wholly past the data's end. The hook
// runs before each row of blocks is read, so the row it first sees past
// the end is the first one decoded after the marker was met; the scan's
// blocks from there on are looked at when the scan is complete. A restart
// marker ends a restart interval's data, not the scan's.
void noteArithmeticEnd(j_decompress_ptr decoder, ScanWatch* watch)
{
    const int marker = decoder->unread_marker;
    if (!decoder->arith_code || marker == 0 || decoder->input_iMCU_row >= decoder->total_iMCU_rows
        || watch->dataEndedInScan == decoder->input_scan_number)
        return;
    if (decoder->restart_interval != 0 && marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7)
        return;
    watch->dataEndedInScan = decoder->input_scan_number;
    watch->dataEndedAt = decoder->input_iMCU_row;
}

void watchScans(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    auto* watch = reinterpret_cast<ScanWatch*>(decoder->progress);
    noteArithmeticEnd(reinterpret_cast<j_decompress_ptr>(info), watch);
    if (decoder->input_scan_number == watch->lastScan || decoder->comps_in_scan < 1)
        return;
    watch->lastScan = decoder->input_scan_number;
    if (decoder->input_scan_number > kMostScans)
        stopJpeg(info, "too much work: more than %d scans", kMostScans);
    watch->steps += jpegScanSteps(jpegScanStarted(*decoder));
    for (int i = 0; i < decoder->comps_in_scan; ++i)
        watch->componentsScanned |= 1u << (decoder->cur_comp_info[i]->component_index & 31);
    if (watch->steps > watch->mostSteps && decoder->arith_code)
        stopJpeg(info, "too much work: its frame and its first %d scans may cost its arithmetic-coded decode more "
                 "than any picture is allowed", decoder->input_scan_number);
    if (watch->steps > watch->mostSteps)
        stopJpeg(info, "too much work: its first %d scans cost more than %d passes over every block",
                 decoder->input_scan_number, int(kMostPasses));
}

// Everything the libjpeg steps touch, with no destructors.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegErrors errors;
    ScanWatch scans;
    bool created;
};

// The libjpeg steps. Each returns false when libjpeg failed; the message
// is then in job->errors.message.
bool readJpegHeader(JpegJob* job, jpeg_source_mgr* source)
{
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = failJpeg;
    job->errors.manager.emit_message = noteJpeg;
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_decompress(&job->info);
    job->created = true;
    job->info.mem->max_memory_to_use = kMostDecodeBytes;
    job->scans.manager.progress_monitor = watchScans;
    job->info.progress = &job->scans.manager;
    job->info.src = source;
    jpeg_read_header(&job->info, TRUE);
    uint64_t blocks = 0;
    for (int c = 0; c < job->info.num_components; ++c)
        blocks += uint64_t(job->info.comp_info[c].width_in_blocks) * job->info.comp_info[c].height_in_blocks;
    job->scans.mostSteps = jpegMostSteps(blocks, job->info.arith_code);
    // An arithmetic-coded picture's bound holds its frame's work too.
    job->scans.steps = job->info.arith_code ? jpegFrameSteps(jpegFrameShapeOf(job->info)) : 0;
    return true;
}

// Starts the decode; of a picture in several scans, reads them all first.
// With columns > 0, only the first `columns` columns are made (libjpeg
// widens them to whole blocks; a block more is asked so the last column
// wanted is made with its right-hand neighbours, as in a decode of the
// whole width).
bool startJpegDecode(JpegJob* job, int columns)
{
    if (setjmp(job->errors.jump))
        return false;
    jpeg_start_decompress(&job->info);
    if (columns > 0) {
        JDIMENSION left = 0;
        auto across = JDIMENSION(std::min<int64_t>(int64_t(columns) + 16, job->info.output_width));
        if (across < job->info.output_width)
            jpeg_crop_scanline(&job->info, &left, &across);
    }
    return true;
}

bool readJpegRow(JpegJob* job, unsigned char* row)
{
    if (setjmp(job->errors.jump))
        return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&job->info, rows, 1) == 1;
}

// One reading of a JPEG from a device, from a given place: the source, the
// decoder and its watchers, released together.
class JpegDecode {
public:
    JpegDecode(QIODevice& device, qint64 maxBytes) : m_source(device, maxBytes) {}
    JpegDecode(const JpegDecode&) = delete;
    JpegDecode& operator=(const JpegDecode&) = delete;
    ~JpegDecode()
    {
        if (m_job.created)
            jpeg_destroy_decompress(&m_job.info);
    }

    bool readHeader() { return readJpegHeader(&m_job, m_source.manager()); }
    jpeg_decompress_struct& info() { return m_job.info; }
    const JpegJob& state() const { return m_job; }
    JpegJob* job() { return &m_job; }

    // The reason libjpeg or the watchers stopped it.
    QString failure() const
    {
        return (m_job.errors.stopped ? QStringLiteral("jpeg picture refused, %1") : QStringLiteral("damaged jpeg picture: %1"))
            .arg(QString::fromLatin1(m_job.errors.message));
    }

private:
    JpegDeviceSource m_source;
    JpegJob m_job{};
};

// Where each coefficient of a block, in the order scans send them, lies in
// the block as libjpeg keeps it.
constexpr int kZigzag[DCTSIZE2] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The blocks a complete arithmetic-coded scan decoded after its data had
// ended, from the first row of them on, must be what zero bits code in a
// whole file. The coder's statistics for a coefficient depend on its place
// in the block and, for the DC, on the difference before it, never on the
// block before: what codes in next to nothing, once they have learnt it,
// is the same block again and again (a band of one colour at the bottom,
// or of one pattern repeated block by block, or a scan that adds nothing
// to a part of the picture). So each block's part of the scan (its
// coefficients of the scan's band, a first scan's values or a refinement
// scan's bit) is compared with the block before it in the same component,
// from the second block past the end, and every value that differs
// counts. A decoder holds at most three bytes of data ahead of what it has
// decoded when it meets the marker, and those may still code a few values
// (in whole files: at most one was met); a scan whose blocks past the end
// change more than kMostValuesPastTheEnd values was made up of zero bits,
// not of the file's data (a header claiming rows the data lacks, an end
// marker half-way: hundreds of values in the first row of blocks alone).
constexpr long kMostValuesPastTheEnd = 24;

bool tooMuchAfterTheData(j_decompress_ptr info, jvirt_barray_ptr* coefficients)
{
    const JDIMENSION firstRow = reinterpret_cast<const ScanWatch*>(info->progress)->dataEndedAt;
    const int ss = info->Ss, se = info->Se, al = info->Al;
    const bool refinement = info->Ah != 0;
    // The scan's part of a coefficient: the bit a refinement sets, or the
    // value a first scan gives (the DC as it is kept, the others' sign
    // and magnitude; later scans only add lower bits to either).
    auto part = [al, refinement](int k, JCOEF coefficient) {
        const int c = coefficient;
        if (refinement)
            return ((k == 0 ? c : std::abs(c)) >> al) & 1;
        return k == 0 ? c >> al : (c < 0 ? -(-c >> al) : c >> al);
    };
    long values = 0;
    for (int i = 0; i < info->comps_in_scan; ++i) {
        const jpeg_component_info* component = info->cur_comp_info[i];
        // A row of blocks of the picture is v rows of this component's.
        const auto v = JDIMENSION(component->v_samp_factor);
        int before[DCTSIZE2];
        bool haveBefore = false;
        for (JDIMENSION y = firstRow * v; y < component->height_in_blocks; y += v) {
            const JBLOCKARRAY rows = info->mem->access_virt_barray(
                reinterpret_cast<j_common_ptr>(info), coefficients[component->component_index], y, v, FALSE);
            for (JDIMENSION r = 0; r < v && y + r < component->height_in_blocks; ++r) {
                for (JDIMENSION x = 0; x < component->width_in_blocks; ++x) {
                    const JCOEF* block = rows[r][x];
                    for (int k = ss; k <= se; ++k) {
                        const int value = part(k, block[kZigzag[k]]);
                        if (haveBefore && value != before[k])
                            ++values;
                        before[k] = value;
                    }
                    haveBefore = true;
                    if (values > kMostValuesPastTheEnd)
                        return true;
                }
            }
        }
    }
    return false;
}

// Reads every scan into the coefficients, the work bound and the end of
// each arithmetic scan's data watched before each step, as libjpeg's own
// reading of a picture in several scans does.
bool readAllScans(JpegJob* job)
{
    if (setjmp(job->errors.jump))
        return false;
    jpeg_decompress_struct* info = &job->info;
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(info);
    for (;;) {
        watchScans(reinterpret_cast<j_common_ptr>(info));
        const int step = jpeg_consume_input(info);
        if (step == JPEG_REACHED_EOI || step == JPEG_SUSPENDED)
            return step == JPEG_REACHED_EOI;
        if (step == JPEG_SCAN_COMPLETED && job->scans.dataEndedInScan == info->input_scan_number
            && tooMuchAfterTheData(info, coefficients))
            job->scans.madeUp = true;
    }
}

// Starts the one output pass of a picture whose scans are all read.
bool startOutput(JpegJob* job)
{
    if (setjmp(job->errors.jump))
        return false;
    jpeg_start_output(&job->info, job->info.input_scan_number);
    return true;
}

// Why the decoded rows are not wholly the file's own (empty when they are):
// every row must come from the file's data, whatever follows the last one.
// No scan may end before the blocks it codes, every component must be in a
// scan, and a progressive picture's scans must bring every coefficient of
// every component to its last bit, since a file cut between two scans
// shows a coarser picture, or parts of its colours, and libjpeg cannot
// tell whether more scans were meant to follow.
QString missingPart(const JpegJob& job)
{
    if (job.errors.scanEndedEarly || job.scans.madeUp)
        return QStringLiteral("the data ends before the picture does");
    if (job.errors.codeBroken)
        return QStringLiteral("its data breaks off before the picture ends");
    const jpeg_decompress_struct& info = job.info;
    if (info.progressive_mode) {
        for (int c = 0; c < info.num_components; ++c) {
            for (int k = 0; k < DCTSIZE2; ++k) {
                if (!info.coef_bits || info.coef_bits[c][k] != 0)
                    return QStringLiteral("its scans end before the picture's last detail");
            }
        }
    }
    const unsigned int all = info.num_components >= 32 ? ~0u : (1u << info.num_components) - 1;
    if ((job.scans.componentsScanned & all) != all)
        return QStringLiteral("a component is in no scan");
    return {};
}

// Takes the decoded rows one by one and averages them down to the kept
// image: across at once, down into one row of sums that is written out
// when its kept row is complete.
struct Shrinker {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int keptWidth = 0;
    int keptHeight = 0;
    Spread across;
    std::vector<uint32_t> acrossRow;  // one row averaged across, 3 values a pixel, x 256
    std::vector<uint32_t> sums;       // the kept row being made, 3 values a pixel
    int sourceRow = 0;
    int keptRow = 0;
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;

    Shrinker(QImage& kept, int width, int height)
        : sourceWidth(width)
        , sourceHeight(height)
        , keptWidth(kept.width())
        , keptHeight(kept.height())
        , across(spreadOf(width, kept.width()))
        , acrossRow(size_t(kept.width()) * 3, 0u)
        , sums(size_t(kept.width()) * 3, 0u)
        , bits(kept.bits())
        , bytesPerLine(kept.bytesPerLine())
    {
    }

    void writeKeptRow()
    {
        auto* out = reinterpret_cast<QRgb*>(bits + bytesPerLine * keptRow);
        const uint32_t* s = sums.data();
        for (int x = 0; x < keptWidth; ++x, s += 3) {
            out[x] = qRgb(int((s[0] + (1u << 23)) >> 24), int((s[1] + (1u << 23)) >> 24),
                          int((s[2] + (1u << 23)) >> 24));
        }
        std::fill(sums.begin(), sums.end(), 0u);
    }

    void take(const unsigned char* row)
    {
        const int* first = across.first.data();
        const int* count = across.count.data();
        const uint32_t* w = across.weights.data();
        uint32_t* a = acrossRow.data();
        for (int x = 0; x < keptWidth; ++x, a += 3) {
            const unsigned char* p = row + size_t(first[x]) * 3;
            uint32_t r = 0, g = 0, b = 0;
            for (int i = 0, n = count[x]; i < n; ++i, p += 3, ++w) {
                r += p[0] * *w;
                g += p[1] * *w;
                b += p[2] * *w;
            }
            a[0] = (r + 128) >> 8;
            a[1] = (g + 128) >> 8;
            a[2] = (b + 128) >> 8;
        }
        spreadRowDown(
            sourceRow, sourceHeight, keptHeight, keptRow,
            [this](uint32_t weight) {
                uint32_t* sum = sums.data();
                const uint32_t* value = acrossRow.data();
                for (size_t i = 0, n = sums.size(); i < n; ++i)
                    sum[i] += value[i] * weight;
            },
            [this] { writeKeptRow(); });
        ++sourceRow;
    }
};

// What a decode makes of the rows libjpeg gives: red, green and blue, 8
// bits each. A CMYK or YCCK picture (libjpeg gives its four inks, YCCK
// turned into CMYK) is turned into colours as Qt's JPEG reader does:
// each colour the ink's value times the black's, over 255, as Adobe's
// programs store the inks inverted (255 no ink), whatever the file says.
class RgbRows {
public:
    explicit RgbRows(const jpeg_decompress_struct& info)
        : m_width(int(info.output_width))
        , m_cmyk(info.out_color_space == JCS_CMYK)
        , m_decoded(size_t(info.output_width) * size_t(info.output_components))
        , m_rgb(m_cmyk ? size_t(info.output_width) * 3 : 0)
    {
    }
    unsigned char* decoded() { return m_decoded.data(); }
    const unsigned char* rgb()
    {
        if (!m_cmyk)
            return m_decoded.data();
        const unsigned char* in = m_decoded.data();
        unsigned char* out = m_rgb.data();
        for (int x = 0; x < m_width; ++x, in += 4, out += 3) {
            const int k = in[3];
            out[0] = (unsigned char)(k * in[0] / 255);
            out[1] = (unsigned char)(k * in[1] / 255);
            out[2] = (unsigned char)(k * in[2] / 255);
        }
        return m_rgb.data();
    }

private:
    int m_width;
    bool m_cmyk;
    std::vector<unsigned char> m_decoded;
    std::vector<unsigned char> m_rgb;
};

QImage newCorner(QSize size)
{
    return QImage(size, QImage::Format_RGB32);
}

void copyIntoCorner(QImage& corner, int y, const unsigned char* rgb)
{
    auto* out = reinterpret_cast<QRgb*>(corner.scanLine(y));
    for (int x = 0, n = corner.width(); x < n; ++x, rgb += 3)
        out[x] = qRgb(rgb[0], rgb[1], rgb[2]);
}

// Reads the header and tells whether the decoders take this picture.
QString headerRefusal(JpegDecode& decode)
{
    if (!decode.readHeader())
        return decode.failure();
    const jpeg_decompress_struct& info = decode.info();
    const QSize own(int(info.image_width), int(info.image_height));
    if (own.isEmpty())
        return QStringLiteral("damaged jpeg picture: no pixels");
    if (qint64(own.width()) * own.height() > kMaxPicturePixels)
        return QStringLiteral("%1 x %2 pixels, more than %3").arg(own.width()).arg(own.height()).arg(kMaxPicturePixels);
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
    case JCS_CMYK:
    case JCS_YCCK:
        return {};
    default:
        return QStringLiteral("a jpeg picture of %1 components in no known colour space").arg(info.num_components);
    }
}

// Sets what a decode gives: colours, or the four inks of a CMYK or YCCK
// picture (turned into colours by RgbRows), at scale n/8.
void setOutput(jpeg_decompress_struct& info, unsigned int scale)
{
    info.scale_num = scale;
    info.scale_denom = 8;
    info.out_color_space = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    info.dct_method = JDCT_ISLOW;
}

bool decodedAsAsked(const jpeg_decompress_struct& info)
{
    return info.output_components == (info.out_color_space == JCS_CMYK ? 4 : 3) && info.output_width >= 1
           && info.output_height >= 1;
}

// The full-resolution corner of a picture whose kept pixels were decoded at
// a smaller scale as libjpeg reads it, a row of blocks at a time (a
// baseline JPEG): a second reading of the file, at full scale, of only the
// corner's rows and columns, which lie at its start. Null when it fails.
QImage readCornerAgain(QIODevice& device, qint64 start, qint64 maxBytes, QSize size)
{
    if (!device.seek(start))
        return {};
    JpegDecode decode(device, maxBytes);
    if (!headerRefusal(decode).isEmpty() || jpeg_has_multiple_scans(&decode.info()) || decode.info().arith_code)
        return {};
    setOutput(decode.info(), 8);
    if (!startJpegDecode(decode.job(), size.width()) || !decodedAsAsked(decode.info())
        || int(decode.info().output_width) < size.width())
        return {};
    QImage corner = newCorner(size);
    if (corner.isNull())
        return {};
    RgbRows rows(decode.info());
    for (int y = 0; y < size.height(); ++y) {
        if (!readJpegRow(decode.job(), rows.decoded()))
            return {};
        copyIntoCorner(corner, y, rows.rgb());
    }
    // The rest of the file is not needed: destroying the decoder ends it.
    if (!missingPart(decode.state()).isEmpty())
        return {};
    return corner;
}

} // namespace

JpegOutcome decodeJpeg(QIODevice& device, qint64 maxBytes, platform::Picture& picture, QString& why)
{
    auto refuse = [&why](const QString& reason) {
        why = reason;
        return JpegOutcome::Refused;
    };
    const qint64 start = device.pos();
    QSize own, kept, cornerSize;
    bool cornerFromThisDecode = false;
    QImage pixels, corner;
    {
        // Taken below for a decode of the whole picture; it ends after the
        // decoder has freed what it held.
        WholePictureTurn turn;
        JpegDecode decode(device, maxBytes);
        if (const QString refusal = headerRefusal(decode); !refusal.isEmpty())
            return refuse(refusal);
        jpeg_decompress_struct& info = decode.info();
        own = QSize(int(info.image_width), int(info.image_height));
        kept = keptPictureSize(own);
        // A picture larger than the kept pixels keeps its corner too.
        if (kept != own)
            cornerSize = pictureCornerSize(own);

        // A picture in several scans is read whole into its coefficients
        // before its first row is made, and so is an arithmetic-coded one,
        // whose blocks decoded past the end of a scan's data are looked at
        // when the scan is complete.
        const bool wholeCoefficients = jpeg_has_multiple_scans(&info) || info.arith_code;
        // The smallest scale n/8 whose output still covers the kept size;
        // full scale when the corner comes from this decode.
        unsigned int scale = 1;
        auto scaled = [](int length, unsigned int n) { return int((int64_t(length) * n + 7) / 8); };
        while (scale < 8 && (scaled(own.width(), scale) < kept.width() || scaled(own.height(), scale) < kept.height()))
            ++scale;
        cornerFromThisDecode = !cornerSize.isEmpty() && (wholeCoefficients || scale == 8);
        if (cornerFromThisDecode)
            scale = 8;
        setOutput(info, scale);
        info.buffered_image = wholeCoefficients ? TRUE : FALSE;

        if (wholeCoefficients)
            turn = wholePictureDecodeTurn();
        if (!startJpegDecode(decode.job(), 0))
            return refuse(decode.failure());
        if (wholeCoefficients) {
            if (!readAllScans(decode.job()))
                return refuse(decode.failure());
            if (const QString missing = missingPart(decode.state()); !missing.isEmpty())
                return refuse(QStringLiteral("damaged jpeg picture: %1").arg(missing));
            if (!startOutput(decode.job()))
                return refuse(decode.failure());
        }
        if (!decodedAsAsked(info))
            return refuse(QStringLiteral("damaged jpeg picture: not decoded to colours"));

        pixels = QImage(kept, QImage::Format_RGB32);
        if (cornerFromThisDecode)
            corner = newCorner(cornerSize);
        if (pixels.isNull() || (cornerFromThisDecode && corner.isNull()))
            return refuse(QStringLiteral("no memory for %1 x %2 pixels").arg(kept.width()).arg(kept.height()));
        const int width = int(info.output_width), height = int(info.output_height);
        Shrinker shrinker(pixels, width, height);
        RgbRows rows(info);
        for (int y = 0; y < height; ++y) {
            if (!readJpegRow(decode.job(), rows.decoded()))
                return refuse(decode.failure());
            const unsigned char* rgb = rows.rgb();
            shrinker.take(rgb);
            if (cornerFromThisDecode && y < cornerSize.height())
                copyIntoCorner(corner, y, rgb);
        }
        // What follows the last row (the end marker, or anything else) is
        // not read: the picture is complete.
        if (const QString missing = missingPart(decode.state()); !missing.isEmpty())
            return refuse(QStringLiteral("damaged jpeg picture: %1").arg(missing));
        if (shrinker.keptRow != kept.height())
            return refuse(QStringLiteral("damaged jpeg picture: rows missing"));
    }
    if (!cornerSize.isEmpty() && !cornerFromThisDecode)
        corner = readCornerAgain(device, start, maxBytes, cornerSize);
    picture = platform::Picture(pixels, own, corner);
    return JpegOutcome::Decoded;
}

JpegOutcome decodeJpeg(const QByteArray& bytes, platform::Picture& picture, QString& why)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot be read");
        return JpegOutcome::Refused;
    }
    return decodeJpeg(buffer, bytes.size(), picture, why);
}

WholePictureTurn wholePictureDecodeTurn()
{
    static std::mutex turns;
    return WholePictureTurn(turns);
}

void WholePictureTurn::end()
{
    if (!m_lock.owns_lock())
        return;
    malloc_trim(0);
    m_lock.unlock();
}

} // namespace pictures
