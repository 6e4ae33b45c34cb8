#include "storage/Enigma.h"


namespace Enigma {

const char kAlphabet[63] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

constexpr int kTableSize = 101;
constexpr int kAlphabetSize = 62;
// Values below this have a two-character code.
constexpr int kCodeCount = kAlphabetSize * kAlphabetSize;

// A key byte as a step of 1 to 95 for printable ASCII; any other byte is
// brought into 0..100 so the number never leaves the table.
int keyStep(unsigned char byte)
{
    const int step = int(byte) - 31;
    return ((step % kTableSize) + kTableSize) % kTableSize;
}

// The value of an alphabet character, or -1 when it is not one.
int alphabetValue(char c)
{
    for (int i = 0; i < kAlphabetSize; ++i) {
        if (kAlphabet[i] == c)
            return i;
    }
    return -1;
}

} // namespace

int tableEntry(int index)
{
    if (index < 0 || index >= kTableSize)
        return 0;
    return (37 * index + 11) % kTableSize;
}

int Initialize(const QByteArray& key)
{
    if (key.isEmpty())
        return 1;
    // The first byte counts twice: as the starting index and as the first step.
    int number = keyStep(static_cast<unsigned char>(key[0]));
    for (qsizetype p = 0; p < key.size(); ++p) {
        number = tableEntry(number) + keyStep(static_cast<unsigned char>(key[p]));
        if (number > 100)
            number -= kTableSize;
    }
    return number;
}

QByteArray Encode(const QByteArray& text, const QByteArray& key)
{
    const int k = Initialize(key);
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint64 position = i + 1;
        const qint64 v = qint64(static_cast<unsigned char>(text[i])) ^ (qint64(k) ^ position);
        if (v >= kCodeCount)
            break;
        out.append(kAlphabet[v / kAlphabetSize]);
        out.append(kAlphabet[v % kAlphabetSize]);
    }
    return out;
}

QByteArray Decode(const QByteArray& text, const QByteArray& key)
{
    const int k = Initialize(key);
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const qint64 position = i / 2 + 1;
        const int high = alphabetValue(text[i]);
        const int low = alphabetValue(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        const qint64 v = qint64(high) * kAlphabetSize + low;
        out.append(char((v ^ (qint64(k) ^ position)) & 0xFF));
    }
    return out;
}

QByteArray nEncode(const QByteArray& text, const QByteArray& key)
{
    if (key.isEmpty())
        return text;
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int shifted = int(static_cast<unsigned char>(text[i])) - 64
                            + int(static_cast<unsigned char>(key[i % key.size()]));
        out[i] = char(shifted & 0xFF);
    }
    return out;
}

QByteArray nDecode(const QByteArray& text, const QByteArray& key)
{
    if (key.isEmpty())
        return text;
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int shifted = int(static_cast<unsigned char>(text[i]))
                            - int(static_cast<unsigned char>(key[i % key.size()])) + 64;
        out[i] = char(shifted & 0xFF);
    }
    return out;
}

} // namespace Enigma
