#include "platform/Value.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

int64_t clampToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    // 2^63 is exactly representable as a double; anything at or above it
    // (or below -2^63) does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The comparison runs on doubles, so -2^63 itself passes both tests and casts exactly to the
    // minimum, while 1e19 gives the maximum.
    if (v >= limit)
        return std::numeric_limits<int64_t>::max();
    if (v < -limit)
        return std::numeric_limits<int64_t>::min();
    // Truncating first keeps the cast within range: -2.7 becomes -2 and 2.9 becomes 2.
    return static_cast<int64_t>(std::trunc(v));
}

QString asciiNumberForms(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // The full-width digits are contiguous, so U+FF13 minus U+FF10 is 3 and gives '3'. Each
        // replacement is one UTF-16 unit, so the text keeps its length.
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0B)
            c = QLatin1Char('+');
        else if (u == 0xFF0D || u == 0x2212)
            c = QLatin1Char('-');
        else if (u == 0xFF0E)
            c = QLatin1Char('.');
    }
    return out;
}

double textToDouble(const QString& text)
{
    // Any character that Latin-1 cannot hold becomes '?', which is not a digit, so the scan stops
    // there.
    const QByteArray bytes = asciiNumberForms(text).trimmed().toLatin1();
    const char* s = bytes.constData();
    int i = 0;
    const int n = bytes.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    const int digitsStart = i;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < n && s[i] == '.') {
        ++i;
        const int fracStart = i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        anyDigit = anyDigit || i > fracStart;
    }
    // A sign or a lone "." with no digit gives 0, while ".5" and "5." both count as numbers.
    if (!anyDigit)
        return 0.0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        const int expStart = j;
        while (j < n && s[j] >= '0' && s[j] <= '9')
            ++j;
        // The exponent is taken only when it has digits, so "12e" reads 12 and "3e+x" reads 3.
        if (j > expStart)
            i = j;
    }
    // Only the scanned prefix reaches strtod, so it cannot read past what was checked. For
    // example, "1e999" overflows to infinity and comes back as the largest finite double.
    const std::string number(s, s + i);
    const double v = std::strtod(number.c_str(), nullptr);
    return std::isfinite(v) ? v : (v > 0 ? std::numeric_limits<double>::max()
                                          : -std::numeric_limits<double>::max());
}

int64_t Value::toInteger() const
{
    if (const auto* i = std::get_if<int64_t>(&m_v))
        return *i;
    if (const auto* d = std::get_if<double>(&m_v))
        return clampToInt64(*d);
    if (const auto* t = std::get_if<QString>(&m_v)) {
        // Whole-number texts are read exactly, so large integers keep every digit.
        bool ok = false;
        // This fails on a fraction or an overflow. "12.5" then falls through to 12, and
        // "99999999999999999999" is clamped to the maximum.
        const qlonglong whole = asciiNumberForms(*t).trimmed().toLongLong(&ok);
        if (ok)
            return whole;
        return clampToInt64(textToDouble(*t));
    }
    return 0;
}

double Value::toDouble() const
{
    if (const auto* i = std::get_if<int64_t>(&m_v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&m_v))
        return *d;
    if (const auto* t = std::get_if<QString>(&m_v))
        return textToDouble(*t);
    return 0.0;
}

QString Value::toText() const
{
    if (const auto* i = std::get_if<int64_t>(&m_v))
        return QString::number(*i);
    // At 15 significant digits with trailing zeros dropped, 0.1 + 0.2 prints as "0.3".
    if (const auto* d = std::get_if<double>(&m_v))
        return QString::number(*d, 'g', 15);
    if (const auto* t = std::get_if<QString>(&m_v))
        return *t;
    return QString();
}

Picture Value::toPicture() const
{
    if (const auto* p = std::get_if<Picture>(&m_v))
        return *p;
    return Picture();
}

bool Value::operator==(const Value& other) const
{
    // Alternatives must match as well as contents, so Value(2) and Value(2.0) are unequal.
    return m_v == other.m_v;
}

} // namespace platform
