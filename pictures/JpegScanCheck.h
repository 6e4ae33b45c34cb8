#pragma once
// The check every JPEG passes before any decoder reads it, whichever reader
// then decodes it (libjpeg for the kept pixels and the corner, the image
// reader): one walk over the file's markers and scan headers, as libjpeg
// reads them, that refuses what libjpeg would refuse there and a file
// whose scans would cost more work than the work bound allows. The walk
// reads the bytes once, in 64 KB pieces from a file, and decodes nothing.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>

class QIODevice;
struct jpeg_decompress_struct;

namespace pictures {

// The work bound. A hostile JPEG can hold hundreds of scans that each make
// the decoder walk every block of the picture again (a real progressive
// photo has about ten), or scans that cost the decoder far more than the
// few bytes they take. The work of a scan is counted in steps (about a
// quarter of a nanosecond of libjpeg's time each on the machine it was
// measured on), for every block the scan covers:
//  - a scan that sends the first bits of a band of coefficients (a DC
//    scan, a band of AC coefficients, or a sequential scan, whose band is
//    all 64), or one more bit of the DC coefficients: kBlockSteps, and one
//    step for each coefficient of its band;
//  - a scan that sends one more bit of a band of AC coefficients:
//    kRefineSteps, whatever its band (libjpeg looks at every coefficient of
//    the band of every block, and a narrow band costs it nearly what a
//    whole one does, more than a sequential scan);
// and kRestartSteps (arithmetic: kArithmeticRestartSteps more) for every
// restart interval. All scans together may cost at most kMostPasses times
// a pass over every block of the picture, a pass being what a sequential
// scan of it costs (kBlockSteps + 64 steps a block); and a file may hold at
// most kMostScans scans. libjpeg's standard progressive script costs about
// 4.8 passes of a colour photo (5.5 of a grey or CMYK picture), the most
// scans a progressive writer tuned for size chooses about 6, a sequential
// JPEG one.
//
// Arithmetic coding is priced apart. Its decoder makes one binary decision
// after another, and a decision the coder predicts well takes next to no
// bits: neither the bytes nor what a real photo holds bound them, only what
// the decoder can be made to decide. So an arithmetic-coded scan costs
// kArithmeticBlockSteps a block besides, and kArithmeticDecisionSteps for
// each of the most decisions its decoder can make on a block, whatever the
// data: a DC value kArithmeticDcDecisions (zero or not, sign, its magnitude
// class one decision a class up to the largest the decoder takes, then as
// many bits), an AC value of a first scan kArithmeticAcDecisions (an end
// of band, zero or not, and the same), one more bit of an AC coefficient
// kArithmeticRefineDecisions, one more bit of the DC one; a sequential
// scan the DC value and 63 AC values. Those counts hold whatever the
// scan's point transform, which only shifts what was decoded. Decisions
// the coder cannot predict cost the decoder more, each one at least a
// bit of the data: every byte of data costs kArithmeticByteSteps more (a
// decoder meeting the end of the data decodes the rest from zero bits,
// which it predicts). The walk charges every byte the decoder may take as
// a scan's data as it passes over it: from the first scan header on,
// every byte that is neither a marker nor inside a marker segment, between
// restart markers and after the last one alike.
// Since such a picture may cost hundreds of ordinary passes, it is given
// no count of passes but a fixed amount of work, kMostArithmeticSteps,
// whatever its size, and everything its decode costs goes into it, not
// only its scans:
//  - its frame (jpegFrameSteps), what the decode of a picture of that size
//    costs whatever its scans and data: kCoefficientBlockSteps for every
//    block of the coefficients libjpeg holds (the memory handed out for
//    them and cleared, page by page, is most of it; their transforms back
//    into samples when the rows are made), and kPixelSteps, with
//    kSampleSteps for each component, for every pixel made (the
//    components brought up to full size, turned into colours, averaged
//    into the kept pixels);
//  - every byte of the file that is not a scan's data, kWalkedByteSteps:
//    markers, fill bytes, segments, bytes before the first scan and after
//    where the walk ended, which libjpeg reads on to the end marker after
//    the one scan of a sequential picture.
// So a picture of the largest frame whose scans cost next to nothing in
// bytes cannot spend on its decisions what its frame takes. The limit is
// what libjpeg's standard progressive script costs, priced so, of a 4:2:0
// photo of 12 megapixels with 6 MB of data, or of a 15-megapixel one whose
// data cost nothing. The files made to cost the most within it load in at
// most about 1.5 times what the standard progressive CMYK photo of 8000 x
// 8000 pixels takes (docs/arithmetic-pricing.md gives the figures as measured).
inline constexpr int kMostScans = 100;
inline constexpr uint64_t kBlockSteps = 64;
inline constexpr uint64_t kRefineSteps = 192;
inline constexpr uint64_t kRestartSteps = 64;
inline constexpr uint64_t kMostPasses = 8;
inline constexpr uint64_t kArithmeticBlockSteps = 64;
inline constexpr uint64_t kArithmeticDecisionSteps = 16;
inline constexpr uint64_t kArithmeticDcDecisions = 32;
inline constexpr uint64_t kArithmeticAcDecisions = 33;
inline constexpr uint64_t kArithmeticRefineDecisions = 3;
inline constexpr uint64_t kArithmeticByteSteps = 500;
inline constexpr uint64_t kArithmeticRestartSteps = 192;
inline constexpr uint64_t kCoefficientBlockSteps = 2048;
inline constexpr uint64_t kPixelSteps = 32;
inline constexpr uint64_t kSampleSteps = 8;
inline constexpr uint64_t kWalkedByteSteps = 32;
inline constexpr uint64_t kMostArithmeticSteps = 16'000'000'000;

// One scan as the decoder starts it.
struct JpegScan {
    uint64_t mcus = 0;            // the MCUs it codes: one block each for a scan of one component
    int blocksInMcu = 1;          // blocks of an MCU
    int ss = 0, se = 63, ah = 0;  // its band, and the bit a refinement sends (0: the first bits)
    bool progressive = false;
    bool arithmetic = false;
    unsigned int restartInterval = 0;  // MCUs between restart markers, 0 for none
};

// The work of one scan, in steps.
uint64_t jpegScanSteps(const JpegScan& scan);

// The scan a libjpeg decoder has just started, as the model counts it.
JpegScan jpegScanStarted(const jpeg_decompress_struct& decoder);

// A frame as the decoder is given it: its size, and each component's
// sampling factors.
struct JpegFrameShape {
    int width = 0;
    int height = 0;
    int components = 0;
    int h[4] = {1, 1, 1, 1};
    int v[4] = {1, 1, 1, 1};
};

// What decoding a picture of this frame costs whatever its scans and data,
// in steps: its coefficients as libjpeg holds them (each component's
// blocks in whole MCUs) and every pixel made at full size. Charged to an
// arithmetic-coded picture only: a Huffman-coded one is allowed passes
// over its own blocks, which grow with the frame as this does, and its
// bytes cost it more than their walk does.
uint64_t jpegFrameSteps(const JpegFrameShape& frame);

// The frame of a decoder that has read the file's header.
JpegFrameShape jpegFrameShapeOf(const jpeg_decompress_struct& decoder);

// The most work all scans of a picture of this many blocks (of all its
// components) may cost; an arithmetic-coded one's is kMostArithmeticSteps.
uint64_t jpegMostSteps(uint64_t pictureBlocks, bool arithmetic);

// What the walk found.
struct JpegScanScript {
    QString refused;         // why the file is not to be decoded; empty when it may be
    int scans = 0;           // the scans a decoder will start, as far as the walk went
    uint64_t steps = 0;      // their work
    uint64_t dataSteps = 0;  // the work of their data's bytes (arithmetic coding only)
    // Arithmetic coding only: the work of the frame (jpegFrameSteps), and
    // of every byte that is not data (kWalkedByteSteps each: markers,
    // segments, stray and trailing bytes).
    uint64_t frameSteps = 0;
    uint64_t walkedSteps = 0;
    uint64_t mostSteps = 0;  // the work allowed (0 before a frame header)
    bool arithmetic = false;  // the frame is arithmetic-coded
    // Every byte given, by what the walk took it for. The walk counts the
    // bytes it moves over as it moves, so the first four add up to the
    // bytes it walked, and with the bytes after where it ended to all the
    // bytes given. Of an arithmetic-coded file, dataSteps is dataBytes
    // times kArithmeticByteSteps, and walkedSteps the other four counts
    // times kWalkedByteSteps: no byte of the file goes unpriced.
    qint64 markerBytes = 0;    // markers: fill bytes 0xFF, the 0xFF and the code
    qint64 segmentBytes = 0;   // what follows a marker as its segment (a length and what it counts)
    qint64 strayBytes = 0;     // bytes between segments before the first scan, which libjpeg passes over
    qint64 dataBytes = 0;      // bytes between markers from the first scan header on: scan data
    qint64 trailingBytes = 0;  // bytes after where the walk ended, not read
};

// All the work a walk counted: of its scans, and of an arithmetic-coded
// picture its frame and all its bytes besides. A file is let through when
// it is at most mostSteps.
uint64_t jpegScriptSteps(const JpegScanScript& script);

// The walk over these bytes.
JpegScanScript checkJpegScans(const QByteArray& bytes);

// The walk over an open device, from its current position, reading at most
// maxBytes in 64 KB pieces; the device is put back at that position
// afterwards (the file is refused when it cannot be). Its trailing bytes
// are those of the maxBytes (or of the device, if it ends first) it did
// not walk; of a sequential device, whose size is unknown, none.
JpegScanScript checkJpegScans(QIODevice& device, qint64 maxBytes);

} // namespace pictures
