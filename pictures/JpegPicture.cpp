#include "pictures/JpegPicture.h"

#include "pictures/Pictures.h"
#include "pictures/JpegDeviceSource.h"
#include "pictures/PictureShrink.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace pictures {

namespace {

// A hostile JPEG can hold hundreds of scans that each make the decoder walk
// every block of the picture again (a real progressive photo has about
// ten). The work a decode may do is bounded before each scan is decoded:
// a scan costs, for every block it covers, one step for each coefficient
// of its band and kBlockSteps besides (what going to a block costs the
// decoder, in the same steps), and all scans together may cost at most
// kMostPasses times a pass of every block's 64 coefficients. libjpeg's
// standard progressive script (what image libraries write when asked for
// a progressive JPEG) costs about 3.6 such passes of the brightness blocks
// and 2.4 of the colour blocks; a sequential JPEG costs one.
constexpr int kMostScans = 100;
constexpr uint64_t kBlockSteps = 16;
constexpr uint64_t kMostPasses = 8;

// libjpeg reports a fatal error by calling error_exit, which must not
// return; it jumps back to the setjmp of the libjpeg step that failed.
// Those steps (below) are plain functions whose locals have no
// destructors, and the jump only leaves libjpeg's own C frames.
struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    std::jmp_buf jump;
    // The entropy-coded data of a scan ended before the blocks it codes
    // did: libjpeg then decodes the rest of them as zeros (grey).
    bool scanEndedEarly;
    // The file's bytes ran out before the last row of blocks of an
    // arithmetic-coded scan was reached (that decoder fills zeros
    // without a warning).
    bool bytesEndedEarly;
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
    if (info->err->msg_code == JWRN_JPEG_EOF && info->is_decompressor) {
        const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
        // An arithmetic decoder reads a byte or so ahead, so running out
        // in a scan's last row of blocks may still leave that row whole.
        if (decoder->arith_code && decoder->input_iMCU_row + 1 < decoder->total_iMCU_rows)
            errors->bytesEndedEarly = true;
    }
}

// Watches the scans as libjpeg starts each one (its progress hook is called
// before every step of input), before any of its data is decoded.
struct ScanWatch {
    jpeg_progress_mgr manager;  // first: libjpeg sees only this part
    int lastScan;
    uint64_t steps;     // the work of the scans so far
    uint64_t mostSteps; // the work allowed
    unsigned int componentsScanned; // a bit a component
};

void watchScans(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    auto* watch = reinterpret_cast<ScanWatch*>(decoder->progress);
    if (decoder->input_scan_number == watch->lastScan || decoder->comps_in_scan < 1)
        return;
    watch->lastScan = decoder->input_scan_number;
    if (decoder->input_scan_number > kMostScans)
        stopJpeg(info, "too much work: more than %d scans", kMostScans);
    const uint64_t band = decoder->progressive_mode ? uint64_t(decoder->Se - decoder->Ss + 1) : 64;
    watch->steps += uint64_t(decoder->MCUs_per_row) * decoder->MCU_rows_in_scan * uint64_t(decoder->blocks_in_MCU)
                    * (band + kBlockSteps);
    for (int i = 0; i < decoder->comps_in_scan; ++i)
        watch->componentsScanned |= 1u << (decoder->cur_comp_info[i]->component_index & 31);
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
bool readJpegHeader(JpegJob* job, jpeg_source_mgr* source, const unsigned char* data, unsigned long size)
{
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = failJpeg;
    job->errors.manager.emit_message = noteJpeg;
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_decompress(&job->info);
    job->created = true;
    // A progressive picture keeps all its coefficients while decoding: up
    // to 6 bytes a pixel (three components at full resolution), 384 MB for
    // the largest picture allowed. Past a ceiling well above that, libjpeg
    // fails rather than allocating.
    job->info.mem->max_memory_to_use = long(kMaxPicturePixels * 6 * 5 / 4);
    job->scans.manager.progress_monitor = watchScans;
    job->info.progress = &job->scans.manager;
    if (source)
        job->info.src = source;
    else
        jpeg_mem_src(&job->info, data, size);
    jpeg_read_header(&job->info, TRUE);
    uint64_t blocks = 0;
    for (int c = 0; c < job->info.num_components; ++c)
        blocks += uint64_t(job->info.comp_info[c].width_in_blocks) * job->info.comp_info[c].height_in_blocks;
    job->scans.mostSteps = kMostPasses * (64 + kBlockSteps) * blocks;
    return true;
}

bool startJpegDecode(JpegJob* job)
{
    if (setjmp(job->errors.jump))
        return false;
    jpeg_start_decompress(&job->info);
    return true;
}

using RowSink = void (*)(void* context, const unsigned char* row);

bool readJpegRows(JpegJob* job, unsigned char* row, RowSink sink, void* context)
{
    if (setjmp(job->errors.jump))
        return false;
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&job->info, rows, 1) != 1)
            return false;
        sink(context, row);
    }
    // What follows the last row (the end marker, or anything else) is not
    // read: the picture is complete.
    return true;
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

    static void sink(void* context, const unsigned char* row) { static_cast<Shrinker*>(context)->take(row); }
};

// Why the decoded picture is not wholly the file's own (empty when it is):
// every row must come from the file's data, whatever follows the last one.
// No scan may end before the blocks it codes, every component must be in a
// scan, and a progressive picture's scans must bring every coefficient of
// every component to its last bit, since a file cut between two scans
// shows a coarser picture, or parts of its colours, and libjpeg cannot
// tell whether more scans were meant to follow.
QString missingPart(const JpegJob& job)
{
    if (job.errors.scanEndedEarly || job.errors.bytesEndedEarly)
        return QStringLiteral("the data ends before the picture does");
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

JpegOutcome decodeJpeg(jpeg_source_mgr* source, const QByteArray* bytes, platform::Picture& picture, QString& why)
{
    JpegJob job{};
    struct Release {
        JpegJob& job;
        ~Release()
        {
            if (job.created)
                jpeg_destroy_decompress(&job.info);
        }
    } release{job};
    auto refuse = [&why](const QString& reason) {
        why = reason;
        return JpegOutcome::Refused;
    };
    auto failed = [&job, &refuse] {
        return refuse((job.errors.stopped ? QStringLiteral("jpeg picture refused, %1")
                                          : QStringLiteral("damaged jpeg picture: %1"))
                          .arg(QString::fromLatin1(job.errors.message)));
    };

    const auto* data = bytes ? reinterpret_cast<const unsigned char*>(bytes->constData()) : nullptr;
    if (!readJpegHeader(&job, source, data, bytes ? (unsigned long)bytes->size() : 0))
        return failed();
    const QSize own(int(job.info.image_width), int(job.info.image_height));
    if (own.isEmpty())
        return refuse(QStringLiteral("damaged jpeg picture: no pixels"));
    if (qint64(own.width()) * own.height() > kMaxPicturePixels)
        return refuse(QStringLiteral("%1 x %2 pixels, more than %3").arg(own.width()).arg(own.height()).arg(kMaxPicturePixels));
    switch (job.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    default:
        return JpegOutcome::LeftToReader;
    }

    // The smallest scale n/8 whose output still covers the kept size.
    const QSize kept = keptPictureSize(own);
    unsigned int scale = 1;
    auto scaled = [](int length, unsigned int n) { return int((int64_t(length) * n + 7) / 8); };
    while (scale < 8 && (scaled(own.width(), scale) < kept.width() || scaled(own.height(), scale) < kept.height()))
        ++scale;
    job.info.scale_num = scale;
    job.info.scale_denom = 8;
    job.info.out_color_space = JCS_RGB;
    job.info.dct_method = JDCT_ISLOW;

    std::unique_lock<std::mutex> turn;
    if (job.info.progressive_mode)
        turn = wholePictureDecodeTurn();
    if (!startJpegDecode(&job))
        return failed();
    // A progressive picture has been read whole by now.
    if (job.info.progressive_mode && !missingPart(job).isEmpty())
        return refuse(QStringLiteral("damaged jpeg picture: %1").arg(missingPart(job)));
    if (job.info.output_components != 3 || job.info.output_width < 1 || job.info.output_height < 1)
        return refuse(QStringLiteral("damaged jpeg picture: not decoded to colours"));

    QImage pixels(kept, QImage::Format_RGB32);
    if (pixels.isNull())
        return refuse(QStringLiteral("no memory for %1 x %2 pixels").arg(kept.width()).arg(kept.height()));
    Shrinker shrinker;
    shrinker.sourceWidth = int(job.info.output_width);
    shrinker.sourceHeight = int(job.info.output_height);
    shrinker.keptWidth = kept.width();
    shrinker.keptHeight = kept.height();
    shrinker.across = spreadOf(shrinker.sourceWidth, kept.width());
    shrinker.acrossRow.assign(size_t(kept.width()) * 3, 0u);
    shrinker.sums.assign(size_t(kept.width()) * 3, 0u);
    shrinker.bits = pixels.bits();
    shrinker.bytesPerLine = pixels.bytesPerLine();
    std::vector<unsigned char> row(size_t(shrinker.sourceWidth) * 3);
    if (!readJpegRows(&job, row.data(), &Shrinker::sink, &shrinker))
        return failed();
    if (!missingPart(job).isEmpty())
        return refuse(QStringLiteral("damaged jpeg picture: %1").arg(missingPart(job)));
    if (shrinker.keptRow != kept.height())
        return refuse(QStringLiteral("damaged jpeg picture: rows missing"));
    picture = platform::Picture(pixels, own);
    return JpegOutcome::Decoded;
}

} // namespace

JpegOutcome decodeJpeg(const QByteArray& bytes, platform::Picture& picture, QString& why)
{
    return decodeJpeg(nullptr, &bytes, picture, why);
}

JpegOutcome decodeJpeg(QIODevice& device, qint64 maxBytes, platform::Picture& picture, QString& why)
{
    JpegDeviceSource source(device, maxBytes);
    return decodeJpeg(source.manager(), nullptr, picture, why);
}

std::unique_lock<std::mutex> wholePictureDecodeTurn()
{
    static std::mutex turn;
    return std::unique_lock<std::mutex>(turn);
}

} // namespace pictures
