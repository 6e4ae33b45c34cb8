/*
 * Feeds libjpeg a JPEG's bytes from a QIODevice through the jpeg_source_mgr at the head of State.
 * fill reads the next piece into the owned buffer, and skip drains whole buffers through fill
 * before it advances.
 */
#include "pictures/JpegDeviceSource.h"

#include <QIODevice>

#include <algorithm>

#include <jerror.h>

namespace pictures {

namespace {
void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}
} // namespace

JpegDeviceSource::JpegDeviceSource(QIODevice& device, qint64 maxBytes)
    : m_buffer(64 * 1024)
{
    m_state.manager.init_source = startSource;
    m_state.manager.fill_input_buffer = fill;
    m_state.manager.skip_input_data = skip;
    m_state.manager.resync_to_restart = jpeg_resync_to_restart;
    m_state.manager.term_source = endSource;
    m_state.device = &device;
    // Counts down with every read, so reads together never pass maxBytes.
    m_state.bytesLeft = maxBytes;
    m_state.buffer = m_buffer.data();
    m_state.bufferSize = m_buffer.size();
}

boolean JpegDeviceSource::fill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<State*>(info->src);
    qint64 got = 0;
    if (source->bytesLeft > 0)
        got = source->device->read(reinterpret_cast<char*>(source->buffer),
                                   std::min<qint64>(qint64(source->bufferSize), source->bytesLeft));
    // A read error (negative) or the end of the bound inserts an end marker and returns TRUE, so
    // the decoder never suspends; zeroing bytesLeft keeps every later fill on this path.
    if (got <= 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = JOCTET(0xFF);
        source->buffer[1] = JOCTET(JPEG_EOI);
        got = 2;
        source->bytesLeft = 0;
    } else {
        source->bytesLeft -= got;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(got);
    return TRUE;
}

void JpegDeviceSource::skip(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* manager = info->src;
    // For example, skipping 70000 with 1000 buffered drops 1000, refills 65536 and drops them,
    // then advances the last 3464.
    while (count > long(manager->bytes_in_buffer)) {
        count -= long(manager->bytes_in_buffer);
        manager->fill_input_buffer(info);
    }
    manager->next_input_byte += count;
    manager->bytes_in_buffer -= size_t(count);
}

} // namespace pictures
