// The platform layer under every file and design value: numbers read from
// any stored form, big-endian integers and length-prefixed strings that
// never read past the end, and whole-file replacement.
#include "ForkedChildren.h"
#include "SystemCallRules.h"
#include "platform/BinaryStream.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include <sys/stat.h>

TEST(DesignValues, NumbersFromEveryStoredForm)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        platform::Value value;
        int64_t integer;
    } cases[] = {
        {int64_t(2025), 2025},
        {2025.0, 2025},                       // a stepped start year
        {12.7, 12},                           // truncated toward zero
        {-3.9, -3},
        {QStringLiteral("2025"), 2025},       // a loaded design holds texts
        {QStringLiteral("12.7"), 12},
        {QStringLiteral(" 42abc"), 42},
        {QStringLiteral("1e3"), 1000},
        {QStringLiteral("abc"), 0},
        {QString(), 0},
        {platform::Value(), 0},
        {QStringLiteral("9223372036854775807"), kMax}, // every digit kept
        {1e300, kMax},                        // out of range: the nearest end
        {-1e300, kMin},
        {std::nan(""), 0},
        {QStringLiteral("1e999"), kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toText().toStdString());
        EXPECT_EQ(c.value.toInteger(), c.integer);
    }
    EXPECT_DOUBLE_EQ(platform::Value(QStringLiteral("90.5")).toDouble(), 90.5);
    EXPECT_EQ(platform::Value(2025.0).toText(), QStringLiteral("2025"));
}

TEST(DesignValues, FullWidthDigitsSignsAndFullStopReadAsTheirAsciiForms)
{
    // What a Japanese input method types for a number: the full-width digits
    // U+FF10-FF19, "＋" U+FF0B, "－" U+FF0D, "．" U+FF0E, and the minus
    // sign U+2212. Each reads exactly as the same text typed in ASCII.
    const struct {
        const char* typed;
        const char* ascii;
    } cases[] = {
        {"２０３０", "2030"},
        {"０１２３４５６７８９", "0123456789"},
        {"－１２", "-12"},
        {"−１２", "-12"},         // the minus sign
        {"＋７", "+7"},
        {"４５．５", "45.5"},
        {"９０．", "90."},
        {"．５", ".5"},
        {"　２０３０　", "2030"},  // ideographic spaces around it
        {"２０３０年", "2030"},    // a word after the number is ignored
        {"2０3０", "2030"},       // half and full width mixed
        {"１２．３．４", "12.3"},
        {"ー１２", "0"},           // the long-vowel mark is no minus
        {"年２０３０", "0"},
        {"", "0"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        const double expected = std::strtod(c.ascii, nullptr);
        EXPECT_EQ(platform::textToDouble(typed), expected);
        EXPECT_EQ(platform::Value(typed).toDouble(), expected);
        EXPECT_EQ(platform::Value(typed).toInteger(), int64_t(std::trunc(expected)));
    }
    // The long whole-number path keeps every digit here too.
    EXPECT_EQ(platform::Value(QStringLiteral("９２２３３７２０３６８５４７７５８０７")).toInteger(),
              std::numeric_limits<int64_t>::max());
    // Only reading changes: the value keeps the text as typed.
    EXPECT_EQ(platform::Value(QStringLiteral("２０３０")).toText(), QStringLiteral("２０３０"));
    EXPECT_EQ(platform::asciiNumberForms(QStringLiteral("ａ２－．＋")), QStringLiteral("ａ2-.+"));
}

TEST(BinaryStreams, BigEndianIntegersAndNothingReadPastTheEnd)
{
    platform::BinaryWriter w;
    w.writeInt32(0x01020304);
    w.writeInt32(-2);
    EXPECT_EQ(w.data(), QByteArray("\x01\x02\x03\x04\xFF\xFF\xFF\xFE", 8));

    platform::BinaryReader r(w.data() + QByteArray("\x00\x01", 2));
    EXPECT_EQ(r.readInt32(), 0x01020304);
    EXPECT_EQ(r.readInt32(), -2);
    // Two bytes left: no integer, and the position stays for what follows.
    EXPECT_EQ(r.readInt32(), std::nullopt);
    EXPECT_EQ(r.position(), 8);
    EXPECT_EQ(r.readBytes(-1), std::nullopt);
    EXPECT_EQ(r.readBytes(3), std::nullopt);
    EXPECT_EQ(r.readBytes(2), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryStreams, LengthPrefixedStrings)
{
    // A length byte that announces more than the file holds reads nothing.
    platform::BinaryReader shortString(QByteArray("\x05" "abc", 4));
    EXPECT_EQ(shortString.readPString(), std::nullopt);
    EXPECT_EQ(shortString.position(), 0);
    platform::BinaryReader empty{QByteArray()};
    EXPECT_EQ(empty.readPString(), std::nullopt);

    // One length byte, then at most 255 bytes of UTF-8, cut before a
    // character that would not fit whole.
    const QString longText = QStringLiteral("a") + QString(100, QChar(0x3042)); // 1 + 300 bytes
    platform::BinaryWriter w;
    w.writePString(longText);
    w.writePString(QStringLiteral("祝日"));
    ASSERT_EQ(uint8_t(w.data().at(0)), 253); // "a" and 84 whole characters
    EXPECT_EQ(w.data().mid(1, 253), (QStringLiteral("a") + QString(84, QChar(0x3042))).toUtf8());

    platform::BinaryReader r(w.data());
    EXPECT_EQ(r.readPString(), QStringLiteral("a") + QString(84, QChar(0x3042)));
    EXPECT_EQ(r.readPString(), QStringLiteral("祝日"));
    EXPECT_TRUE(r.atEnd());
}

TEST(Files, ReplacingAFileLeavesOnlyTheCompleteNewOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pref"));
    ASSERT_TRUE(platform::replaceFile(path, QByteArray(1000, 'x')));
    ASSERT_TRUE(platform::replaceFile(path, QByteArray("new")));
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("new"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("pref")});

    // A place that cannot take the file: nothing is written, nothing is left.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(platform::replaceFile(folder, QByteArray("x")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(platform::readWholeFile(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

TEST(Files, AFileSystemThatKeepsNoPermissionsStillTakesTheBytes)
{
    // Where every change of permission bits is refused (a FAT stick through
    // FUSE), the bytes are still written: the file then has the mode that
    // file system gives it. Runs in a child process, whose system calls are
    // refused as such a file system refuses them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("plan"));
    ASSERT_TRUE(platform::replaceFile(existing, "the earlier data set"));
    ASSERT_TRUE(QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup));
    const QString first = dir.filePath(QStringLiteral("month.jpg"));
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << testsupport::kNoSystemCallRules;
    const auto report = testsupport::inChildProcess([&]() -> QByteArray {
        testsupport::SystemCallRules rules;
        rules.refusePermissions = true;
        if (!testsupport::applySystemCallRules(rules))
            return "the rules were not taken\n";
        QByteArray failures;
        if (::chmod(platform::nativePath(existing).constData(), 0600) == 0)
            failures += "the rules let the permissions change\n";
        if (!platform::replaceFile(existing, "the new data set"))
            failures += "the existing file was not replaced\n";
        if (!platform::replaceFile(first, "a new picture"))
            failures += "the first file was not written\n";
        return failures;
    });
    ASSERT_TRUE(report.has_value()) << "the child process did not end normally";
    EXPECT_EQ(report->toStdString(), "");
    EXPECT_EQ(platform::readWholeFile(existing), QByteArray("the new data set"));
    EXPECT_EQ(platform::readWholeFile(first), QByteArray("a new picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("month.jpg"), QStringLiteral("plan")}));
}
