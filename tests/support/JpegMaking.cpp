/*
 * Builds JPEG files for tests in three ways: libjpeg encoding pixels with a chosen scan script,
 * hand-assembled byte streams whose coefficients are all zero, and libjpeg encoding coefficients
 * set directly. MemoryJpegEncoder wraps the libjpeg compressor for the first and third; each
 * caller configures info, feeds it, then calls finished(). Further helpers edit finished files:
 * claiming rewrites an arithmetic frame header's size, and withScansAgain repeats scans before the
 * end marker. decodedScans runs libjpeg's decompressor up to the coefficients. A progress monitor
 * counts each new scan, and errors return through setjmp/longjmp into a caller-owned job struct.
 */
#include "tests/support/JpegMaking.h"

#include "pictures/JpegScanCheck.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

namespace testsupport {

// The error manager must be in place before jpeg_create_compress. The memory destination makes
// libjpeg allocate the output buffer itself and write its pointer and length back into m_out and
// m_size.
MemoryJpegEncoder::MemoryJpegEncoder()
{
    info.err = jpeg_std_error(&m_errors);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &m_out, &m_size);
}

MemoryJpegEncoder::~MemoryJpegEncoder()
{
    // The compressor is torn down first. m_out stays null unless libjpeg wrote output, and
    // std::free of null does nothing.
    jpeg_destroy_compress(&info);
    std::free(m_out);
}

// Valid only after compression has started and every row or coefficient has been handed over.
// jpeg_finish_compress writes the remaining scans and the end marker, and the QByteArray copies
// the bytes, so they outlive the encoder.
QByteArray MemoryJpegEncoder::finished()
{
    jpeg_finish_compress(&info);
    return QByteArray(reinterpret_cast<const char*>(m_out), qsizetype(m_size));
}

// component_index holds at most four entries, so a scan names one to four components. For example,
// scanOf({0}, 1, 63, 0, 1) is a first AC scan of component 0 that drops one low bit.
jpeg_scan_info scanOf(std::initializer_list<int> components, int ss, int se, int ah, int al)
{
    jpeg_scan_info scan{};
    scan.comps_in_scan = int(components.size());
    int i = 0;
    for (int c : components)
        scan.component_index[i++] = c;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    return scan;
}

QByteArray jpegWithScript(const QImage& image, const std::vector<jpeg_scan_info>& script, bool arithmetic,
                          JpegColours colours, int restartInterval, int restartRows)
{
    // Only Format_Grayscale8 counts as grey; every other format goes through RGB888, so its rows
    // are 3 bytes a pixel.
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const bool fourComponents = !grey && (colours == JpegColours::Cmyk || colours == JpegColours::Ycck);
    const QImage rgb = grey ? image : image.convertToFormat(QImage::Format_RGB888);
    MemoryJpegEncoder encoder;
    jpeg_compress_struct& info = encoder.info;
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = grey ? 1 : fourComponents ? 4 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : fourComponents ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults picks the file's colour space from in_color_space. RGB becomes YCbCr with
    // 2x2 luma sampling, which is why Subsampled needs no further setting.
    jpeg_set_defaults(&info);
    if (fourComponents)
        jpeg_set_colorspace(&info, colours == JpegColours::Ycck ? JCS_YCCK : JCS_CMYK);
    // Setting luma back to 1x1 matches the 1x1 chroma defaults and gives 4:4:4; a grey image keeps
    // its single component untouched.
    if (colours == JpegColours::Full && !grey)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_set_quality(&info, 90, TRUE);
    // libjpeg keeps a pointer into the caller's vector, which outlives the whole compression here;
    // an empty script leaves libjpeg's sequential scans.
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    }
    info.arith_code = arithmetic ? TRUE : FALSE;
    info.restart_interval = unsigned(restartInterval);
    // When restart_in_rows is nonzero, libjpeg derives each scan's interval from it and the scan's
    // MCUs per row.
    info.restart_in_rows = restartRows;
    jpeg_start_compress(&info, TRUE);
    // Four bytes per pixel, reused for every row of a four-component picture.
    std::vector<JSAMPLE> row(size_t(rgb.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const JSAMPLE* line = rgb.constScanLine(int(info.next_scanline));
        if (fourComponents) {
            // Inverted CMYK, as Adobe stores it: the ink of each colour
            // and no black.
            for (int x = 0; x < rgb.width(); ++x) {
                // Each pixel's R, G and B go out unchanged as the first three channels and the
                // fourth is 255, e.g. (10, 20, 30) becomes (10, 20, 30, 255).
                row[size_t(x) * 4] = line[x * 3];
                row[size_t(x) * 4 + 1] = line[x * 3 + 1];
                row[size_t(x) * 4 + 2] = line[x * 3 + 2];
                row[size_t(x) * 4 + 3] = 255;
            }
            line = row.data();
        }
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(line)};
        jpeg_write_scanlines(&info, rows, 1);
    }
    return encoder.finished();
}

// The compressor is only configured, never started, so jpeg_simple_progression can build its
// script from the component count and colour space.
std::vector<jpeg_scan_info> standardScript(int components, J_COLOR_SPACE space)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    // The script is copied out because it lives in libjpeg's memory, which jpeg_destroy_compress
    // frees.
    const std::vector<jpeg_scan_info> script(info.scan_info, info.scan_info + info.num_scans);
    jpeg_destroy_compress(&info);
    return script;
}

namespace {

// Every sampling factor is set to 1, overriding FlatFrame's 2x2 default for component 0;
// progressive and adobeTransform keep their defaults.
FlatFrame frameOf(int width, int height, int components)
{
    FlatFrame frame;
    frame.width = width;
    frame.height = height;
    frame.components = components;
    for (int c = 0; c < 4; ++c)
        frame.h[c] = frame.v[c] = 1;
    return frame;
}

} // namespace

FlatFrame greyFrame(int width, int height)
{
    return frameOf(width, height, 1);
}

FlatFrame colourFrame(int width, int height, bool subsampled)
{
    FlatFrame frame = frameOf(width, height, 3);
    // Luma 2x2 against 1x1 chroma is 4:2:0; all 1x1 is 4:4:4.
    frame.h[0] = frame.v[0] = subsampled ? 2 : 1;
    return frame;
}

FlatFrame cmykFrame(int width, int height, bool ycck)
{
    FlatFrame frame = frameOf(width, height, 4);
    frame.adobeTransform = ycck ? 2 : 0;
    return frame;
}

namespace {

QByteArray be16(int n)
{
    // Only the low 16 bits are kept, high byte first: 67 gives 0x00 0x43.
    const char b[2] = {char(n >> 8), char(n)};
    return QByteArray(b, 2);
}

// Entropy-coded bits, most significant first, 0xFF bytes stuffed.
class Bits {
public:
    void put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            // Bits are taken from the top of the count bits down and shifted into the byte being
            // filled.
            m_byte = (m_byte << 1) | ((value >> i) & 1);
            if (++m_used == 8)
                flush();
        }
    }

    // Runs of zero bits, the common case, a byte at a time.
    void zeros(uint64_t count)
    {
        // The partial byte is finished bit by bit, then whole zero bytes are appended directly,
        // since a zero byte never needs stuffing. For example, 21 bits with 3 already used gives 5
        // single bits, 2 bytes and 0 left over.
        while (count > 0 && m_used != 0) {
            put(0, 1);
            --count;
        }
        m_bytes.append(QByteArray(qsizetype(count / 8), '\0'));
        put(0, int(count % 8));
    }

    QByteArray finished()
    {
        // m_used is 1 to 7 here, and the low 7 bits of 0x7F are all ones, so the rest of the byte
        // becomes 1 bits.
        if (m_used)
            put(0x7F, 8 - m_used);  // padded with 1 bits
        return m_bytes;
    }

private:
    void flush()
    {
        m_bytes.append(char(m_byte));
        // A 0xFF data byte is followed by 0x00 so a decoder does not read it as a marker.
        if (m_byte == 0xFF)
            m_bytes.append('\0');
        m_byte = 0;
        m_used = 0;
    }

    QByteArray m_bytes;
    uint32_t m_byte = 0;
    int m_used = 0;
};

uint64_t dividedUp(uint64_t a, uint64_t b)
{
    // Division rounded up, b nonzero: dividedUp(65, 16) is 5.
    return (a + b - 1) / b;
}

// The one DC table: a one-bit code for a difference of 0. The one AC
// table: four-bit codes for the end-of-band runs EOB0..EOB14, code n for
// EOBn.
QByteArray dcTable()
{
    QByteArray counts(16, '\0');
    counts[0] = 1;
    // The length is 20. Class/id byte 0x00 is DC table 0, and one code of length 1 (the bit 0)
    // stands for symbol 0, a difference of 0.
    return QByteArray("\xFF\xC4", 2) + be16(2 + 1 + 16 + 1) + QByteArray(1, '\x00') + counts + QByteArray(1, '\x00');
}

QByteArray acTable()
{
    QByteArray counts(16, '\0');
    counts[3] = 15;
    QByteArray symbols;
    for (int n = 0; n < 15; ++n)
        symbols.append(char(n << 4));
    // The length is 34 and 0x10 is AC table 0. Fifteen 4-bit codes are assigned in symbol order,
    // so EOBn (n << 4) gets code n, and EOB0 doubles as a plain end of band.
    return QByteArray("\xFF\xC4", 2) + be16(2 + 1 + 16 + 15) + QByteArray(1, '\x10') + counts + symbols;
}

// End-of-band runs covering this many blocks.
void endOfBandRuns(Bits& bits, uint64_t blocks)
{
    while (blocks > 0) {
        // EOB14 reaches at most 32767 blocks, so longer runs are split.
        const uint32_t run = uint32_t(std::min<uint64_t>(blocks, 32767));
        int n = 0;
        // n is the position of the run's top bit. For a run of 100, n is 6: code 0110, then the 6
        // bits of 100 - 64 = 36.
        while ((run >> (n + 1)) != 0)
            ++n;
        bits.put(uint32_t(n), 4);
        bits.put(run - (1u << n), n);
        blocks -= run;
    }
}

} // namespace

FlatJpegParts flatJpegParts(const FlatFrame& frame, const std::vector<jpeg_scan_info>& scans)
{
    FlatJpegParts parts;
    const int n = frame.components;
    QByteArray start("\xFF\xD8", 2);
    if (frame.adobeTransform >= 0)
        start += QByteArray("\xFF\xEE", 2) + be16(14) + QByteArray("Adobe", 5) + be16(100) + be16(0) + be16(0)
                 + QByteArray(1, char(frame.adobeTransform));
    // One 8-bit quantisation table, id 0, with every entry 1; the length is 2 + 1 + 64.
    start += QByteArray("\xFF\xDB", 2) + be16(67) + QByteArray(1, '\0') + QByteArray(64, '\x01');
    // SOF2 (progressive) or SOF1 (extended sequential, Huffman), 8-bit precision. Each component
    // then gets id c + 1, its sampling byte and quantisation table 0.
    start += QByteArray(frame.progressive ? "\xFF\xC2" : "\xFF\xC1", 2) + be16(8 + 3 * n) + QByteArray(1, '\x08')
             + be16(frame.height) + be16(frame.width) + QByteArray(1, char(n));
    int hMost = 1, vMost = 1;
    for (int c = 0; c < n; ++c) {
        start += QByteArray(1, char(c + 1)) + QByteArray(1, char(frame.h[c] << 4 | frame.v[c])) + QByteArray(1, '\0');
        hMost = std::max(hMost, frame.h[c]);
        vMost = std::max(vMost, frame.v[c]);
    }
    parts.start = start;
    // Interleaved scans cover whole MCUs: a 64 x 64 4:2:0 frame has 4 x 4 = 16.
    const uint64_t mcus = dividedUp(uint64_t(frame.width), 8u * hMost) * dividedUp(uint64_t(frame.height), 8u * vMost);
    // A one-component scan covers only that component's own blocks, ceil(width * h / hMax / 8)
    // across. At width 65 and 4:2:0, luma has 9 blocks across and chroma has 5.
    auto blocksOf = [&](int c) {
        return dividedUp(uint64_t(frame.width) * frame.h[c], 8u * hMost)
               * dividedUp(uint64_t(frame.height) * frame.v[c], 8u * vMost);
    };
    bool dcWritten = false, acWritten = false;
    for (const jpeg_scan_info& scan : scans) {
        const bool dc = scan.Ss == 0;
        const bool refine = frame.progressive && scan.Ah > 0;
        // The blocks the scan codes.
        uint64_t blocks = 0;
        if (scan.comps_in_scan == 1) {
            blocks = blocksOf(scan.component_index[0]);
        } else {
            // Each MCU holds h * v blocks of every component in the scan: 16 MCUs of 4:2:0 make 16
            // * (4 + 1 + 1) = 96 blocks.
            for (int i = 0; i < scan.comps_in_scan; ++i)
                blocks += mcus * uint64_t(frame.h[scan.component_index[i]] * frame.v[scan.component_index[i]]);
        }
        QByteArray part;
        // Each table is written once, before the first scan that uses it. The DC table goes before
        // any sequential scan or a progressive DC first scan, since DC refinements decode no
        // Huffman symbols. The AC table goes before any sequential scan or any progressive AC
        // scan, including refinements, which still code end-of-band runs.
        if (!dcWritten && (!frame.progressive || (dc && !refine))) {
            part += dcTable();
            dcWritten = true;
        }
        if (!acWritten && (!frame.progressive || !dc)) {
            part += acTable();
            acWritten = true;
        }
        // Scan header: the length, then each component's id with table selector byte 0 (DC table 0
        // and AC table 0), then Ss, Se and the Ah/Al byte.
        part += QByteArray("\xFF\xDA", 2) + be16(6 + 2 * scan.comps_in_scan) + QByteArray(1, char(scan.comps_in_scan));
        for (int i = 0; i < scan.comps_in_scan; ++i)
            part += QByteArray(1, char(scan.component_index[i] + 1)) + QByteArray(1, '\0');
        part += QByteArray(1, char(scan.Ss)) + QByteArray(1, char(scan.Se)) + QByteArray(1, char(scan.Ah << 4 | scan.Al));
        Bits bits;
        if (!frame.progressive)
            bits.zeros(blocks * 5);  // a difference of 0 and an end of band, each block
        else if (dc)
            bits.zeros(blocks);  // a difference of 0, or a refinement bit of 0
        else
            endOfBandRuns(bits, blocks);
        part += bits.finished();
        parts.scans.push_back(part);
    }
    // End-of-image marker.
    parts.end = QByteArray("\xFF\xD9", 2);
    return parts;
}

QByteArray flatJpeg(const FlatFrame& frame, const std::vector<jpeg_scan_info>& scans)
{
    const FlatJpegParts parts = flatJpegParts(frame, scans);
    QByteArray jpeg = parts.start;
    for (const QByteArray& scan : parts.scans)
        jpeg += scan;
    return jpeg + parts.end;
}

QByteArray loudJpeg(const FlatFrame& frame, const std::vector<jpeg_scan_info>& scans, int ac, int dc,
                    int restartInterval, int noiseBits)
{
    MemoryJpegEncoder encoder;
    jpeg_compress_struct& info = encoder.info;
    const int n = frame.components;
    // No pixels are converted, so the input colour space is the file's own.
    const J_COLOR_SPACE space = n == 1 ? JCS_GRAYSCALE
                                : n == 3 ? JCS_YCbCr
                                         : (frame.adobeTransform == 2 ? JCS_YCCK : JCS_CMYK);
    info.image_width = JDIMENSION(frame.width);
    info.image_height = JDIMENSION(frame.height);
    info.input_components = n;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    int hMost = 1, vMost = 1;
    // Sampling factors are copied only after jpeg_set_colorspace, which resets them.
    for (int c = 0; c < n; ++c) {
        info.comp_info[c].h_samp_factor = frame.h[c];
        info.comp_info[c].v_samp_factor = frame.v[c];
        hMost = std::max(hMost, frame.h[c]);
        vMost = std::max(vMost, frame.v[c]);
    }
    // The coefficients of each component, in whole MCUs, as the encoder
    // reads them.
    std::vector<jvirt_barray_ptr> arrays(size_t(n), nullptr);
    std::vector<JDIMENSION> across(static_cast<size_t>(n)), down(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const uint64_t wide = dividedUp(dividedUp(uint64_t(frame.width) * frame.h[c], uint64_t(hMost)), 8);
        const uint64_t high = dividedUp(dividedUp(uint64_t(frame.height) * frame.v[c], uint64_t(vMost)), 8);
        // Each component's size in blocks is rounded up to whole multiples of its sampling
        // factors, which interleaved MCUs need. For 4:2:0 luma at width 65, 9 blocks become 10.
        across[size_t(c)] = JDIMENSION(dividedUp(wide, uint64_t(frame.h[c])) * uint64_t(frame.h[c]));
        down[size_t(c)] = JDIMENSION(dividedUp(high, uint64_t(frame.v[c])) * uint64_t(frame.v[c]));
        // The arrays are zeroed on creation, accessed v block rows at a time, and taken from the
        // image pool, freed with the compressor. All of them must be requested before
        // realize_virt_arrays.
        arrays[size_t(c)] = info.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, TRUE,
                                                           across[size_t(c)], down[size_t(c)], JDIMENSION(frame.v[c]));
    }
    info.mem->realize_virt_arrays(reinterpret_cast<j_common_ptr>(&info));
    // A fixed seed makes the pseudo-random bits, and so the file, identical on every run.
    uint32_t noise = 1;
    // noiseBits 3 gives mask 7; 0 gives mask 0 and no noise.
    const int noiseMask = (1 << std::clamp(noiseBits, 0, 15)) - 1;
    for (int c = 0; c < n; ++c) {
        for (JDIMENSION y = 0; y < down[size_t(c)]; ++y) {
            JBLOCKARRAY row = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[size_t(c)],
                                                           y, 1, TRUE);
            for (JDIMENSION x = 0; x < across[size_t(c)]; ++x) {
                JCOEF* block = row[0][x];
                block[0] = JCOEF(x % 2 == 0 ? 0 : dc);
                for (int k = 1; k < DCTSIZE2; ++k) {
                    noise = noise * 1103515245u + 12345u;
                    // OR only adds bits: ac 16384 with mask 7 gives values 16384 to 16391, and
                    // every AC value stays non-negative.
                    block[k] = JCOEF(ac | (int(noise >> 12) & noiseMask));
                }
            }
        }
    }
    // The script is checked, and the coder chosen, when the coefficients
    // are handed over.
    info.scan_info = scans.empty() ? nullptr : scans.data();
    info.num_scans = int(scans.size());
    // Set after jpeg_set_defaults, which turns arithmetic coding off.
    info.arith_code = TRUE;
    info.restart_interval = unsigned(restartInterval);
    jpeg_write_coefficients(&info, arrays.data());
    return encoder.finished();
}

std::vector<jpeg_scan_info> dcThenAc(const FlatFrame& frame, int al)
{
    // Blocks one interleaved MCU would hold: 4 + 1 + 1 = 6 for 4:2:0 and 4 for 1x1 CMYK.
    int blocksInMcu = 0;
    for (int c = 0; c < frame.components; ++c)
        blocksInMcu += frame.h[c] * frame.v[c];
    std::vector<jpeg_scan_info> scans;
    // Within libjpeg's limit, one interleaved DC scan covers every component; Ss, Se and Ah stay 0
    // from the value initialisation.
    if (frame.components == 1 || blocksInMcu <= C_MAX_BLOCKS_IN_MCU) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = frame.components;
        for (int c = 0; c < frame.components; ++c)
            dc.component_index[c] = c;
        dc.Al = al;
        scans.push_back(dc);
    } else {
        for (int c = 0; c < frame.components; ++c)
            scans.push_back(scanOf({c}, 0, 0, 0, al));
    }
    // Progressive AC scans carry a single component each.
    for (int c = 0; c < frame.components; ++c)
        scans.push_back(scanOf({c}, 1, 63, 0, al));
    return scans;
}

QByteArray loudCmyk(bool sequential)
{
    FlatFrame small = cmykFrame(64, 64, false);
    std::vector<jpeg_scan_info> scans;
    // An empty script makes libjpeg write its own sequential scan.
    if (sequential) {
        small.progressive = false;
    } else {
        scans = dcThenAc(small);
        // With 1x1 CMYK, scans[0] is the single interleaved DC scan, and scans 1 to 4 become AC 1
        // to 8 of each component.
        for (size_t i = 1; i < scans.size(); ++i)
            scans[i].Se = 8;
    }
    return loudJpeg(small, scans, 16385, 16385);
}

QByteArray claiming(QByteArray jpeg, int width, int height)
{
    // Looks for SOF10 (progressive, arithmetic), then SOF9 (sequential, arithmetic).
    qsizetype at = jpeg.indexOf(QByteArray("\xFF\xCA", 2));
    if (at < 0)
        at = jpeg.indexOf(QByteArray("\xFF\xC9", 2));
    // A file of another kind would pass for one of the size claimed.
    if (at < 0 || at + 9 > jpeg.size())
        qFatal("claiming: no arithmetic-coded frame header");
    // Height sits five bytes past the marker (after the marker, length and precision) and width
    // seven, each high byte first and cut to 16 bits.
    jpeg[at + 5] = char(height >> 8);
    jpeg[at + 6] = char(height);
    jpeg[at + 7] = char(width >> 8);
    jpeg[at + 8] = char(width);
    return jpeg;
}

QByteArray withScansAgain(const QByteArray& jpeg, int from, int times)
{
    // Where each scan begins (its header) and ends (the next marker that
    // is neither stuffing nor a restart marker).
    std::vector<std::pair<qsizetype, qsizetype>> scans;
    for (qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDA", 2)); at >= 0;
         at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 2)) {
        qsizetype end = at + 2;
        for (;; ++end) {
            if (end + 1 >= jpeg.size()) {
                end = jpeg.size();
                break;
            }
            const auto next = uchar(jpeg[end + 1]);
            // The scan ends at a pair that is not stuffing (FF 00), fill (FF FF) or RST0 to RST7.
            // Tables written between scans therefore fall outside each span and are not repeated.
            if (uchar(jpeg[end]) == 0xFF && next != 0 && next != 0xFF && (next < 0xD0 || next > 0xD7))
                break;
        }
        scans.emplace_back(at, end);
        // The next search starts where this scan ended.
        at = end - 2;
    }
    QByteArray again;
    // A negative from counts as 0, and a from past the last scan repeats nothing.
    for (size_t i = size_t(std::max(from, 0)); i < scans.size(); ++i)
        again += jpeg.mid(scans[i].first, scans[i].second - scans[i].first);
    const qsizetype end = jpeg.endsWith(QByteArray("\xFF\xD9", 2)) ? jpeg.size() - 2 : jpeg.size();
    // The scans go before EOI if there is one, otherwise at the end. Scans A B C with from 1 and
    // times 2 give A B C B C B C, then EOI; times 0 leaves the file unchanged.
    return jpeg.left(end) + again.repeated(times) + jpeg.mid(end);
}

namespace {

struct CountingErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    // The target of failCounting's long jump.
    std::jmp_buf jump;
};

struct Counting {
    jpeg_progress_mgr manager;  // first
    // Holds the scan number already counted, so repeated monitor calls within one scan add
    // nothing.
    int lastScan;
    int scans;
    uint64_t steps;
    uint64_t frameSteps;
};

// Replaces libjpeg's default error exit, which would end the process, with a jump back into
// countScans; it never returns.
void failCounting(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<CountingErrors*>(info->err)->jump, 1);
}

// Warnings, such as a repeated first scan, are dropped without printing.
void quietCounting(j_common_ptr, int) {}

// Called by libjpeg before each step of input: a scan is seen once, after
// its header and before its data.
void countScan(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    auto* counting = reinterpret_cast<Counting*>(decoder->progress);
    if (decoder->input_scan_number == counting->lastScan || decoder->comps_in_scan < 1)
        return;
    counting->lastScan = decoder->input_scan_number;
    ++counting->scans;
    // Adds pictures::jpegScanSteps of the state of the scan just started.
    counting->steps += pictures::jpegScanSteps(pictures::jpegScanStarted(*decoder));
}

// Everything the setjmp body changes lives in this caller-owned struct, so its values are still
// defined after a long jump. created tells the caller whether the decompressor needs destroying.
struct CountJob {
    jpeg_decompress_struct info;
    CountingErrors errors;
    Counting counting;
    bool created;
};

// Plain steps with no destructors, left by libjpeg's long jump on an error.
bool countScans(CountJob* job, const unsigned char* data, unsigned long size)
{
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = failCounting;
    job->errors.manager.emit_message = quietCounting;
    // The first return is 0; after failCounting's jump it is 1 and the read counts as failed.
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_decompress(&job->info);
    job->created = true;
    // The monitor is installed before the header is read, so it also sees the first scan's start.
    job->counting.manager.progress_monitor = countScan;
    job->info.progress = &job->counting.manager;
    // libjpeg reads the caller's bytes in place, so they must stay alive until the read ends.
    jpeg_mem_src(&job->info, data, size);
    jpeg_read_header(&job->info, TRUE);
    // For Huffman files, frameSteps stays 0.
    if (job->info.arith_code)
        job->counting.frameSteps = pictures::jpegFrameSteps(pictures::jpegFrameShapeOf(job->info));
    // The coefficients of every scan until the end, as a progressive
    // decode reads them before its first row; no pixels.
    jpeg_read_coefficients(&job->info);
    return true;
}

} // namespace

DecodedScans decodedScans(const QByteArray& jpeg)
{
    // Value-initialised: counters at 0, lastScan 0 (below any scan number) and created false.
    CountJob job{};
    const bool completed = countScans(&job, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                      (unsigned long)jpeg.size());
    // The decompressor is destroyed after an error too, as long as it was created.
    if (job.created)
        jpeg_destroy_decompress(&job.info);
    // Counts made before an error are reported along with completed false.
    DecodedScans decoded;
    decoded.completed = completed;
    decoded.scans = job.counting.scans;
    decoded.steps = job.counting.steps;
    decoded.frameSteps = job.counting.frameSteps;
    return decoded;
}

} // namespace testsupport
