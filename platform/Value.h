#pragma once
// A value of the design record and of an anniversary record: a whole
// number, a floating-point number, a text, a picture or nothing.
//
// Values travel through several forms in the program's life: a new design
// holds integers, the settings panel stores whole doubles for the stepped
// year and month, and a loaded data set holds every value as its decimal
// text. Every reader therefore goes through toInteger()/toDouble(), which
// accept all of these forms.

#include "platform/Picture.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <variant>

namespace platform {

class Value {
public:
    Value() = default;
    Value(int v) : m_v(static_cast<int64_t>(v)) {}
    Value(int64_t v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(const QString& v) : m_v(v) {}
    Value(const char* v) : m_v(QString::fromUtf8(v)) {}
    Value(const QImage& v) : m_v(Picture(v)) {}
    Value(const Picture& v) : m_v(v) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInteger() const { return std::holds_alternative<int64_t>(m_v); }
    bool isDouble() const { return std::holds_alternative<double>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isPicture() const { return std::holds_alternative<Picture>(m_v); }

    // The number this value stands for: an integer as it is, a double
    // truncated toward zero and clamped into the 64-bit range (NaN gives 0),
    // a text by its leading decimal number (see textToDouble; full-width
    // digits read as digits), anything else 0.
    int64_t toInteger() const;
    double toDouble() const;
    // The text form: a text as it is, an integer in decimal, a double in its
    // shortest decimal form ("2025" for 2025.0), nothing else "".
    QString toText() const;
    Picture toPicture() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, int64_t, double, QString, Picture> m_v;
};

// The text with the full-width forms a Japanese input method types for a
// number (digits U+FF10-FF19, plus U+FF0B, minus U+FF0D, full stop U+FF0E)
// and the minus sign U+2212 replaced by their ASCII forms; every other
// character is left as it is. Only for reading a number: a typed text is
// kept as typed.
QString asciiNumberForms(const QString& text);

// Reads the leading decimal number of a text, as every number kept as text
// is read (design values, preference texts, the year field; QString::toDouble
// would refuse a text with anything after the number): leading spaces are
// skipped, then an optional sign, digits, an optional fraction and exponent;
// whatever follows is ignored, and a text without a number gives 0.
// Full-width digits, signs and full stop read as their ASCII forms
// (asciiNumberForms), so "２０３０" is 2030.
double textToDouble(const QString& text);

// Converts a double to a 64-bit integer without undefined behaviour:
// truncates toward zero, clamps to the representable range, NaN gives 0.
int64_t clampToInt64(double v);

} // namespace platform

#include <QHash>
namespace platform {
// A dictionary of values keyed by text (the page-setup record and the like).
using Dictionary = QHash<QString, Value>;
} // namespace platform
