/*
 * Reads and writes the big-endian integers and byte-length-prefixed strings of the program's
 * files. The reader checks each length against the bytes that remain before it moves its position,
 * so a failed read leaves the position where it was. The writer cuts each string so that its
 * length fits in one byte.
 */
#include "platform/BinaryStream.h"

namespace platform {

std::optional<int32_t> BinaryReader::readInt32()
{
    if (remaining() < 4)
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(m_data.constData() + m_pos);
    // The first byte is the most significant: the bytes 00 00 01 02 give 258.
    const uint32_t u = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    m_pos += 4;
    return static_cast<int32_t>(u);
}

std::optional<QByteArray> BinaryReader::readBytes(qint64 n)
{
    if (n < 0 || n > remaining())
        return std::nullopt;
    QByteArray out = m_data.mid(m_pos, n);
    m_pos += n;
    return out;
}

std::optional<QByteArray> BinaryReader::readPStringBytes()
{
    if (remaining() < 1)
        return std::nullopt;
    // The length byte is read as unsigned, so it lies in 0..255.
    const int len = static_cast<unsigned char>(m_data.at(m_pos));
    // The check comes before the position moves past the length byte, so a refused string leaves
    // the reader at its length byte.
    if (len > remaining() - 1)
        return std::nullopt;
    ++m_pos;
    return readBytes(len);
}

std::optional<QString> BinaryReader::readPString()
{
    auto bytes = readPStringBytes();
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

void BinaryWriter::writeInt32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    // The highest byte goes first, matching readInt32.
    const char b[4] = {char(u >> 24), char((u >> 16) & 0xFF), char((u >> 8) & 0xFF), char(u & 0xFF)};
    m_data.append(b, 4);
}

QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // The byte at cut is the first one dropped. If it is a continuation byte, its character began
    // earlier and would be split. For example, "abcé" is 61 62 63 C3 A9; with maxBytes 4 the byte
    // at 4 is A9, so cut steps back to 3, and "abc" is kept.
    int cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

void BinaryWriter::writePString(const QString& text)
{
    writePStringBytes(utf8Prefix(text, 255));
}

void BinaryWriter::writePStringBytes(const QByteArray& bytes)
{
    // Cutting to 255 keeps the length within the one byte written before it.
    const QByteArray cut = bytes.left(255);
    m_data.append(char(static_cast<unsigned char>(cut.size())));
    m_data.append(cut);
}

} // namespace platform
