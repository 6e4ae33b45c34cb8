/*
 * Converts colour integers, check-box integers and file-name parts with plain arithmetic and
 * string splitting.
 */
#include "platform/Conversions.h"

#include <QStringList>

namespace Globals {

QColor gClrItoC(int64_t n)
{
    // A damaged design may hold any integer; keep the low 24 bits so the
    // colour is always a valid one.
    const uint32_t v = static_cast<uint32_t>(static_cast<uint64_t>(n) & 0xFFFFFFu);
    // For example, −1 masks to 0xFFFFFF, which gives white.
    return QColor(int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF));
}

int64_t gClrCtoI(const QColor& c)
{
    // For example, red 255, green 128 and blue 0 give 16744448.
    return int64_t(c.red()) * 65536 + int64_t(c.green()) * 256 + int64_t(c.blue());
}

int64_t gConvBI(bool value, bool sense)
{
    // For example, gConvBI(true, false) gives 0.
    return (value == sense) ? 1 : 0;
}

bool gConvIB(int64_t value, bool sense)
{
    // Zero and negative values count as off.
    const bool on = value >= 1;
    return sense ? on : !on;
}

bool gDottedFI(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

void gExtractBodyAndExtn(const QString& name, QString& body, QString& extension)
{
    // "a.b.c" splits into a, b and c, giving body "a.b" and extension "c". ".hidden" gives an
    // empty body and extension "hidden".
    const QStringList fields = name.split(QLatin1Char('.'));
    if (fields.size() < 2) {
        body = name;
        return;
    }
    extension = fields.constLast();
    QString joined = fields.constFirst();
    for (qsizetype i = 1; i < fields.size() - 1; ++i)
        joined += QLatin1Char('.') + fields.at(i);
    body = joined;
}

} // namespace Globals
