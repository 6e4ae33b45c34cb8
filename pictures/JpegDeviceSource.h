#pragma once
// libjpeg's source of bytes for a JPEG read from an open device: the file is
// read in 64 KB pieces as the decoder needs them, never more than maxBytes.
// Past that bound or the device's end the decoder is told the file ends in
// libjpeg's own way, a JWRN_JPEG_EOF warning and an end-of-picture marker,
// so the decoders' rule for a picture that ends early sees it as it sees a
// short buffer. Shared by the decode of the kept pixels and of the corner.

#include <QtGlobal>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

class QIODevice;

namespace pictures {

class JpegDeviceSource {
public:
    JpegDeviceSource(QIODevice& device, qint64 maxBytes);
    JpegDeviceSource(const JpegDeviceSource&) = delete;
    JpegDeviceSource& operator=(const JpegDeviceSource&) = delete;

    // What to hand the decoder as its `src`, for as long as this lives.
    jpeg_source_mgr* manager() { return &m_state.manager; }

private:
    // libjpeg sees only `manager`, the first member; the callbacks find the
    // rest behind it.
    struct State {
        jpeg_source_mgr manager;
        QIODevice* device;
        qint64 bytesLeft;
        JOCTET* buffer;
        size_t bufferSize;
    };
    static boolean fill(j_decompress_ptr info);
    static void skip(j_decompress_ptr info, long count);

    std::vector<JOCTET> m_buffer;
    State m_state{};
};

} // namespace pictures
