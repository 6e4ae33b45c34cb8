#pragma once
// Binary streams of the program's own files ("pref", "printSetup",
// "anvsy" and the data sets).
//
// Byte order: every 32-bit integer in all four files is BIG-ENDIAN. This is
// the one place that decides it.
//
// Strings are length-prefixed: one length byte followed by at most 255
// bytes of UTF-8. Longer texts are cut at a UTF-8 character boundary, never
// wrapped. The two long texts (the page-setup text and the background
// picture path) carry a 32-bit length instead.
//
// Files are small, so a reader works on the whole file in memory and can
// never read past its end: every read reports whether the bytes were there,
// and every count or length taken from the file is checked against the bytes
// that remain.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class BinaryReader {
public:
    explicit BinaryReader(QByteArray data) : m_data(std::move(data)) {}

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return remaining() <= 0; }

    // A big-endian 32-bit signed integer, or nothing when fewer than four
    // bytes remain (the position then stays where it was).
    std::optional<int32_t> readInt32();
    // The raw bytes of a length-prefixed string, or nothing when the length
    // byte is missing or announces more bytes than remain.
    std::optional<QByteArray> readPStringBytes();
    // A length-prefixed string decoded as UTF-8.
    std::optional<QString> readPString();
    // Exactly n bytes, or nothing when n is negative or more than remain.
    std::optional<QByteArray> readBytes(qint64 n);

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

class BinaryWriter {
public:
    void writeInt32(int32_t v);
    // Writes the text as UTF-8, cut to at most 255 bytes at a character boundary.
    void writePString(const QString& text);
    // Writes raw bytes as a length-prefixed string (cut to 255 bytes).
    void writePStringBytes(const QByteArray& bytes);
    void writeBytes(const QByteArray& bytes) { m_data.append(bytes); }
    // Room for bytes in all, so a large file is not moved as it grows.
    void reserve(qsizetype bytes) { m_data.reserve(bytes); }

    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// The UTF-8 bytes of text, cut to at most maxBytes without splitting a character.
QByteArray utf8Prefix(const QString& text, int maxBytes);

} // namespace platform
