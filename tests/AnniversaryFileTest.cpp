// Writing the anniversary file.
#include "anniversaries/AnniversaryFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using anniversaries::Anniversary;
using platform::Value;

TEST(AnniversaryFileWriting, OneEveryYearRecordIsTwentySixBytes)
{
    // Every year on 3 May, a text of three three-byte characters.
    const anniversaries::AnniversaryList list{{Value(int64_t(0)), Value("5"), Value("3"), QStringLiteral("憲法記")}};
    QByteArray expected = QByteArray::fromHex("05" "7665723A31" "00000000" "0130" "0135" "0133" "09");
    expected += QStringLiteral("憲法記").toUtf8();
    const QByteArray bytes = anniversaries::encodeAnniversaryFile(list);
    EXPECT_EQ(bytes.size(), 26);
    EXPECT_EQ(bytes, expected);
}

TEST(AnniversaryFileWriting, CountFieldIsTheLastIndexAndOrderIsKept)
{
    const anniversaries::AnniversaryList list{
        {Value("2030"), Value("12"), Value("31"), QStringLiteral("a")},
        {Value(int64_t(0)), Value(int64_t(1)), Value(2.0), QStringLiteral("")},
        {Value("0"), Value("7"), Value("7"), QStringLiteral("c")},
    };
    const QByteArray expected = QByteArray::fromHex("05" "7665723A31" "00000002"
                                                    "04" "32303330" "02" "3132" "02" "3331" "01" "61"
                                                    "01" "30" "01" "31" "01" "32" "00"
                                                    "01" "30" "01" "37" "01" "37" "01" "63");
    EXPECT_EQ(anniversaries::encodeAnniversaryFile(list), expected);
}

TEST(AnniversaryFileWriting, LongTextIsCutAtACharacterBoundary)
{
    const QString longText(100, QChar(0x3042)); // 300 bytes of UTF-8
    const anniversaries::AnniversaryList list{{Value("0"), Value("1"), Value("1"), longText}};
    const QByteArray bytes = anniversaries::encodeAnniversaryFile(list);
    const int textStart = 6 + 4 + 2 + 2 + 2;
    ASSERT_GT(bytes.size(), textStart);
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(textStart)), 255);
    EXPECT_EQ(bytes.size(), textStart + 1 + 255);
    EXPECT_EQ(QString::fromUtf8(bytes.mid(textStart + 1)), QString(85, QChar(0x3042)));
}

TEST(AnniversaryFileWriting, SaveOutcomes)
{
    QTemporaryDir dir;
    const anniversaries::AnniversaryList one{{Value("0"), Value("1"), Value("1"), QStringLiteral("x")}};
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), {}), anniversaries::SaveOutcome::NothingToSave);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("anvsy"))));
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.filePath(QStringLiteral("gone")), one),
              anniversaries::SaveOutcome::NoFolder);
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), one), anniversaries::SaveOutcome::Saved);
    QFile f(dir.filePath(QStringLiteral("anvsy")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), anniversaries::encodeAnniversaryFile(one));
}
