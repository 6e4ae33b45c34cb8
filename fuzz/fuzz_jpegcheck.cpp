// The walk over a JPEG's markers and scan headers that every JPEG passes
// before any decoder: on any bytes it reads nothing past their end and
// finds the same read from bytes and from a device in pieces, leaving the
// device where it was; it accounts for every byte given, as a marker's, a
// segment's, stray, data or after its end, and prices every byte of an
// arithmetic-coded picture; and whenever it lets a file through, libjpeg
// decoding the same bytes starts no more scans, and does no more work by
// the same count, than the walk counted, and reads the frame the walk
// priced (only for pictures small enough
// to decode at once: the walk's allowed work tells their size, and of an
// arithmetic-coded picture, which is allowed a fixed amount of work, the
// work the walk counted).
#include "pictures/JpegScanCheck.h"
#include "tests/support/JpegMaking.h"
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

// About twelve million pixels of grey, eight of colour (4:2:0).
constexpr uint64_t kMostStepsDecoded = 200'000'000;
// An arithmetic-coded picture priced at the most decisions its decoder can
// make: about a million pixels of colour in one sequential scan.
constexpr uint64_t kMostArithmeticStepsDecoded = 1'000'000'000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_jpegcheck: %s\n", what);
    std::abort();
}

// Every byte given is of one kind, and of an arithmetic-coded picture every
// byte costs its price: data what its bytes cost, the others what walking
// them costs.
void holdsItsAccount(const pictures::JpegScanScript& script, size_t size)
{
    if (script.markerBytes < 0 || script.segmentBytes < 0 || script.strayBytes < 0 || script.dataBytes < 0
        || script.trailingBytes < 0)
        fail("a count of bytes below zero");
    if (uint64_t(script.markerBytes + script.segmentBytes + script.strayBytes + script.dataBytes
                 + script.trailingBytes)
        != size)
        fail("the bytes accounted for are not the bytes given");
    const bool arithmetic = script.arithmetic;
    if (script.dataSteps != (arithmetic ? uint64_t(script.dataBytes) * pictures::kArithmeticByteSteps : 0))
        fail("the data's work is not its bytes' price");
    const auto walked = uint64_t(script.markerBytes + script.segmentBytes + script.strayBytes + script.trailingBytes);
    if (script.walkedSteps != (arithmetic ? walked * pictures::kWalkedByteSteps : 0))
        fail("the work of the bytes walked is not their price");
    if (arithmetic != (script.mostSteps == pictures::kMostArithmeticSteps) && script.mostSteps != 0)
        fail("an arithmetic-coded frame is not allowed the arithmetic-coded bound");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const pictures::JpegScanScript walked = pictures::checkJpegScans(bytes);

    QByteArray stored = QByteArray("ahead") + bytes;
    QBuffer device(&stored);
    if (!device.open(QIODevice::ReadOnly) || !device.seek(5))
        fail("the buffer cannot be opened");
    const pictures::JpegScanScript fromDevice = pictures::checkJpegScans(device, qint64(size));
    if (fromDevice.refused != walked.refused || fromDevice.scans != walked.scans || fromDevice.steps != walked.steps
        || fromDevice.dataSteps != walked.dataSteps || fromDevice.markerBytes != walked.markerBytes
        || fromDevice.segmentBytes != walked.segmentBytes || fromDevice.strayBytes != walked.strayBytes
        || fromDevice.dataBytes != walked.dataBytes || fromDevice.trailingBytes != walked.trailingBytes)
        fail("the walk over a device differs from the walk over the bytes");
    holdsItsAccount(walked, size);
    if (device.pos() != 5)
        fail("the device was not put back");

    if (!walked.refused.isEmpty())
        return 0;
    if (walked.scans < 1 || walked.scans > pictures::kMostScans || pictures::jpegScriptSteps(walked) > walked.mostSteps)
        fail("a file beyond the bound passed");
    const bool arithmetic = walked.arithmetic;
    if (arithmetic ? walked.steps > kMostArithmeticStepsDecoded : walked.mostSteps > kMostStepsDecoded)
        return 0;
    const testsupport::DecodedScans decoded = testsupport::decodedScans(bytes);
    if (decoded.scans > walked.scans)
        fail("libjpeg decoded more scans than the walk counted");
    if (decoded.steps > walked.steps)
        fail("libjpeg did more work than the walk counted");
    if (decoded.completed && decoded.frameSteps != walked.frameSteps)
        fail("the frame libjpeg read is not priced as the walk priced it");
    return 0;
}
