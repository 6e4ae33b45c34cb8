#pragma once
// Hand-built bytes of "pref" files for the tests: big-endian 32-bit
// integers and length-prefixed strings, written out byte by byte so the
// expectations do not depend on the program's own stream code.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace prefbytes {

inline QByteArray be32(int64_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    QByteArray b;
    b.append(char(u >> 24));
    b.append(char((u >> 16) & 0xFF));
    b.append(char((u >> 8) & 0xFF));
    b.append(char(u & 0xFF));
    return b;
}

inline QByteArray pstr(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray b;
    b.append(char(utf8.size()));
    b.append(utf8);
    return b;
}

// The integer preferences of a first start, index 0 to 50, as the
// preference table gives them (colours as red*65536 + green*256 + blue).
inline QList<int64_t> defaultIntegers()
{
    return {
        50, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       // 0..9
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                        // 10..19
        0x9A9A9A, 0x9A9A9A, 0xBFBFBF, 0x9A9A9A, 0xFF6464,    // 20..24
        0x9A9ADD, 0xFF6464, 0x9A9A9A, 0x3FBF3F, 0x9A9A9A,    // 25..29
        0xFFEBFF,                                            // 30
        0, 0, 0, 0, 0, 0, 0, 0, 0,                           // 31..39
        900, 1300, 1190, 1200,                               // 40..43
        0, 0, 0, 0, 0, 0, 0,                                 // 44..50
    };
}

inline QList<QString> defaultTexts()
{
    QList<QString> t{QStringLiteral("50"), QStringLiteral("PICT:pict;pic;pct"), QStringLiteral("JPEG:jpe;jpeg;jpg"),
                     QStringLiteral("GIFf:gif"), QStringLiteral("PNGf:png"), QStringLiteral("8BPS:psd"),
                     QStringLiteral("TIFF:jfx;tif;tiff")};
    while (t.size() < 51)
        t.append(QString());
    return t;
}

// The whole default file: "pref2", 51, the integers, 51, the texts.
inline QByteArray defaultPrefFile()
{
    QByteArray b = pstr(QStringLiteral("pref2"));
    const auto ints = defaultIntegers();
    b += be32(ints.size());
    for (int64_t v : ints)
        b += be32(v);
    const auto texts = defaultTexts();
    b += be32(texts.size());
    for (const QString& t : texts)
        b += pstr(t);
    return b;
}

} // namespace prefbytes
