// The text scrambler: its key number, both code pairs, and the odd inputs.
#include "storage/Enigma.h"

#include <QString>

#include <gtest/gtest.h>

#include <set>

namespace {
const QByteArray kKey("7kq");
} // namespace

TEST(Enigma, TableIsAPermutationOfZeroToHundred)
{
    std::set<int> seen;
    for (int i = 0; i <= 100; ++i)
        seen.insert(Enigma::tableEntry(i));
    EXPECT_EQ(seen.size(), 101u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 100);
    EXPECT_EQ(Enigma::tableEntry(0), 11);
    EXPECT_EQ(Enigma::tableEntry(100), 75);
    // Outside the table nothing is read.
    EXPECT_EQ(Enigma::tableEntry(-1), 0);
    EXPECT_EQ(Enigma::tableEntry(101), 0);
}

TEST(Enigma, KnownValues)
{
    EXPECT_EQ(Enigma::Initialize(""), 1);
    EXPECT_EQ(Enigma::Initialize("7kq"), 56);
    EXPECT_EQ(Enigma::Initialize("A"), 91);

    struct Case { QByteArray text; QByteArray code; };
    const Case cases[] = {
        {"A", "1w"},
        {"AA", "1w1z"},
        {"ver1", "1H1X1B0D"},
        {QStringLiteral("年").toUtf8(), "3Y272J"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Enigma::Encode(c.text, kKey), c.code) << c.text.toHex().constData();
        EXPECT_EQ(Enigma::Decode(c.code, kKey), c.text) << c.code.constData();
    }
    EXPECT_EQ(Enigma::nEncode("ABC", kKey), QByteArray("\x38\x6d\x74"));
    const char shifted[] = {char(56), char(109), char(116)};
    EXPECT_EQ(Enigma::nEncode("ABC", kKey), QByteArray(shifted, 3));
    EXPECT_EQ(Enigma::nDecode(QByteArray(shifted, 3), kKey), QByteArray("ABC"));
}

TEST(Enigma, RoundTripsEveryLengthUpToTheLastCodableByte)
{
    // Texts of 0 to 3,839 bytes, every byte value, with a few keys.
    QByteArray text;
    for (int i = 0; i < 3839; ++i)
        text.append(char((i * 7 + 3) & 0xFF));
    for (const QByteArray& key : {QByteArray("7kq"), QByteArray(), QByteArray("A"), QByteArray("~~~~ ")}) {
        for (int length : {0, 1, 2, 61, 62, 255, 256, 1000, 3838, 3839}) {
            const QByteArray part = text.left(length);
            const QByteArray code = Enigma::Encode(part, key);
            ASSERT_EQ(code.size(), 2 * length) << length;
            EXPECT_EQ(Enigma::Decode(code, key), part) << length;
        }
    }
    for (int length = 0; length <= 300; ++length) {
        const QByteArray part = text.left(length);
        ASSERT_EQ(Enigma::Decode(Enigma::Encode(part, kKey), kKey), part) << length;
        // The byte shift round-trips too: its codes wrap, so nothing is lost.
        ASSERT_EQ(Enigma::nDecode(Enigma::nEncode(part, kKey), kKey), part) << length;
    }
}

TEST(Enigma, SameByteAtTwoPositionsEncodesDifferently)
{
    const QByteArray code = Enigma::Encode("xx", kKey);
    ASSERT_EQ(code.size(), 4);
    EXPECT_NE(code.left(2), code.mid(2));
    const QByteArray shifted = Enigma::nEncode("xxxx", kKey);
    EXPECT_NE(shifted[0], shifted[1]);
    EXPECT_EQ(shifted[0], shifted[3]); // the key repeats after three bytes
}

TEST(Enigma, OddInputsEndSafely)
{
    // Key bytes outside printable ASCII stay inside the table.
    for (const QByteArray& key : {QByteArray("\x01\x02", 2), QByteArray("\xff\xfe\x80", 3), QByteArray(1, '\0'),
                                  QStringLiteral("鍵").toUtf8()}) {
        const int k = Enigma::Initialize(key);
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 100);
        EXPECT_EQ(Enigma::Decode(Enigma::Encode("text", key), key), QByteArray("text"));
    }

    // Past the 3,839th byte a value may have no two-character code: the
    // result stops before it, and what it holds still decodes.
    const QByteArray longText(5000, 'a');
    const QByteArray code = Enigma::Encode(longText, kKey);
    EXPECT_EQ(code.size() % 2, 0);
    EXPECT_GE(code.size(), 2 * 3839);
    EXPECT_LT(code.size(), 2 * 5000);
    EXPECT_EQ(Enigma::Decode(code, kKey), longText.left(code.size() / 2));

    // An odd last character is dropped; a character outside the alphabet
    // ends the result before its pair.
    EXPECT_EQ(Enigma::Decode("1w1", kKey), QByteArray("A"));
    EXPECT_EQ(Enigma::Decode("1", kKey), QByteArray());
    EXPECT_EQ(Enigma::Decode("1w-z1z", kKey), QByteArray("A"));
    EXPECT_EQ(Enigma::Decode("1w1\xff", kKey), QByteArray("A"));
    // The largest pair decodes to one byte, whatever its value.
    EXPECT_EQ(Enigma::Decode("zz", kKey).size(), 1);

    // An empty key leaves the byte shift alone; shifted bytes wrap.
    EXPECT_EQ(Enigma::nEncode("abc", QByteArray()), QByteArray("abc"));
    EXPECT_EQ(Enigma::nDecode("abc", QByteArray()), QByteArray("abc"));
    EXPECT_EQ(Enigma::nEncode(QByteArray(1, char(0xF0)), "z"), QByteArray(1, char((0xF0 - 64 + 'z') & 0xFF)));
    EXPECT_EQ(Enigma::nDecode(QByteArray(1, char(0x01)), "z"), QByteArray(1, char((0x01 - 'z' + 64) & 0xFF)));
}
