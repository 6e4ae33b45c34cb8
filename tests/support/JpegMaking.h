#pragma once
// JPEG files made for the tests, benchmarks and fuzz harnesses, and
// libjpeg's own account of what it decodes of one.
//
// - jpegWithScript: a picture written by libjpeg with a scan script of
//   one's own (libjpeg checks that the script is a valid one).
// - flatJpeg: a flat picture (every coefficient 0) of any size, sampling
//   and colour space, written byte by byte with any scan script at all,
//   valid or not, in a few bytes a scan: what hostile files are made of.
// - loudJpeg: a picture of any frame whose every coefficient holds a
//   magnitude no photo gives, written by libjpeg's own encoder from its
//   coefficients, arithmetic-coded: what costs that decoder the most.
// - decodedScans: the scans libjpeg decodes of a file, and their work as
//   the pre-decode check counts it.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace testsupport {

// libjpeg's encoder writing to memory: info is set up as one likes,
// started and fed, then finished() gives the file's bytes. Whatever
// libjpeg holds, and the memory it wrote to, is freed with the object.
class MemoryJpegEncoder {
public:
    MemoryJpegEncoder();
    ~MemoryJpegEncoder();
    MemoryJpegEncoder(const MemoryJpegEncoder&) = delete;
    MemoryJpegEncoder& operator=(const MemoryJpegEncoder&) = delete;

    QByteArray finished();

    jpeg_compress_struct info{};

private:
    jpeg_error_mgr m_errors{};
    unsigned char* m_out = nullptr;
    unsigned long m_size = 0;
};

// One scan of a script: the components (their indexes in the frame), the
// band of coefficients Ss..Se and the successive approximation bits.
jpeg_scan_info scanOf(std::initializer_list<int> components, int ss, int se, int ah, int al);

// How a picture's colours are stored.
enum class JpegColours {
    Subsampled,  // YCbCr 4:2:0, as cameras write colour pictures
    Full,        // YCbCr 4:4:4
    Cmyk,        // four components, with Adobe's marker
    Ycck,
};

// The picture as a JPEG of quality 90 written by libjpeg: progressive with
// this scan script, or baseline when there is none; arithmetic-coded if
// asked; with a restart marker every restartInterval MCUs, or every
// restartRows rows of MCUs (libjpeg's count, which each scan takes in its
// own MCUs), if asked. A grey picture (Format_Grayscale8) is written with
// one component, any other with the colours asked.
QByteArray jpegWithScript(const QImage& image, const std::vector<jpeg_scan_info>& script, bool arithmetic = false,
                          JpegColours colours = JpegColours::Subsampled, int restartInterval = 0,
                          int restartRows = 0);

// libjpeg's standard progressive script (jpeg_simple_progression) for a
// frame of this many components in this colour space.
std::vector<jpeg_scan_info> standardScript(int components, J_COLOR_SPACE space);

// The frame of a flat picture.
struct FlatFrame {
    int width = 64;
    int height = 64;
    int components = 3;
    int h[4] = {2, 1, 1, 1};  // sampling factors
    int v[4] = {2, 1, 1, 1};
    // The Adobe marker's colour transform: 0 for CMYK (or RGB), 1 YCbCr,
    // 2 YCCK; -1 for no Adobe marker.
    int adobeTransform = -1;
    bool progressive = true;
};

// Frames of the common kinds.
FlatFrame greyFrame(int width, int height);
FlatFrame colourFrame(int width, int height, bool subsampled);  // YCbCr 4:2:0 or 4:4:4
FlatFrame cmykFrame(int width, int height, bool ycck);

// A Huffman-coded JPEG of this frame whose every coefficient is 0 (a flat
// grey picture, a flat colour for CMYK), with these scans in this order.
// The two Huffman tables it uses are written before the first scan that
// needs each; first scans and refinements of every kind are coded,
// including ones that repeat bits already sent (libjpeg only warns of
// those). A scan of one component codes its blocks in a few bytes.
QByteArray flatJpeg(const FlatFrame& frame, const std::vector<jpeg_scan_info>& scans);

// The bytes of each scan of flatJpeg(frame, scans), tables included, to
// splice into a file by hand. The file is the start (everything before
// the first scan's tables) + the scans + the end marker.
struct FlatJpegParts {
    QByteArray start;
    std::vector<QByteArray> scans;
    QByteArray end;
};
FlatJpegParts flatJpegParts(const FlatFrame& frame, const std::vector<jpeg_scan_info>& scans);

// An arithmetic-coded JPEG of this frame (1 component grey, 3 YCbCr, 4
// CMYK or, with adobeTransform 2, YCCK), written by libjpeg from
// coefficients set here, with these scans (libjpeg checks the script; none
// for one sequential scan). Every AC coefficient is `ac`, the same sign
// everywhere, so the coder learns to predict all but its sign, which it
// codes at an even chance: about a bit a coefficient. The DC coefficients
// are 0 and `dc` by turns along each row of blocks, so each differs from
// the one before by `dc`. A magnitude of 16385 (after a scan's point
// transform) makes the decoder spend the most decisions it can on a value:
// its magnitude class is the largest the decoder takes, and its bits below
// the top one (all 0) cost next to nothing. 0 codes every value as zero.
// With noiseBits, that many low bits of each AC value are drawn at random
// (the same every time): bits the coder cannot predict, which cost their
// decoder the most for each byte of data.
QByteArray loudJpeg(const FlatFrame& frame, const std::vector<jpeg_scan_info>& scans, int ac, int dc = 0,
                    int restartInterval = 0, int noiseBits = 0);

// A 64 x 64 CMYK picture of loudJpeg's, every value (DC ones too) at the
// most decisions its decoder can make: one sequential scan, or a DC scan
// then AC 1 to 8 of each component. With its frame header claiming a
// large size (claiming), a file whose data is next to nothing, whose
// decoder would make up every block past it from zero bits.
QByteArray loudCmyk(bool sequential);

// A DC scan of all the frame's components (a DC scan of each, when their
// MCU would hold more blocks than libjpeg takes in one scan), then a first
// scan of AC coefficients 1 to 63 of each; every one to its last bit, or
// al bits short.
std::vector<jpeg_scan_info> dcThenAc(const FlatFrame& frame, int al = 0);

// An arithmetic-coded file (sequential or progressive) with its frame
// header set to claim this size: what the pre-decode check reads of a file
// of that size (its data then ends early, and a decoder would make every
// block past it up from zero bits).
QByteArray claiming(QByteArray jpeg, int width, int height);

// The file with its scans from the from-th (0 the first) on sent again,
// as they are, this many times more before its end marker (libjpeg only
// warns of a first scan sent again, and decodes it).
QByteArray withScansAgain(const QByteArray& jpeg, int from, int times);

// What libjpeg itself decodes of a file (read as the decoders read it,
// every scan until the end marker or the end of the bytes, no pixels
// made): the scans it started and their work counted by the pre-decode
// check's model, of an arithmetic-coded picture the work of the frame
// libjpeg read, and whether it came to the end without an error.
struct DecodedScans {
    bool completed = false;
    int scans = 0;
    uint64_t steps = 0;
    uint64_t frameSteps = 0;
};
DecodedScans decodedScans(const QByteArray& jpeg);

} // namespace testsupport
