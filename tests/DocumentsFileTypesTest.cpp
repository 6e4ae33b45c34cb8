// The registered file types, the type codes of the program's own files and
// the old-style path conversion.
#include "documents/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The table must list exactly these seven entries in this order, each with its name, its
// semicolon-separated extensions (empty for "text" and "prefFile") and its four-byte type and
// creator codes.
TEST(FileTypes, TableInRegistrationOrder)
{
    const auto& t = documents::fileTypes();
    ASSERT_EQ(t.size(), 7);
    const struct {
        const char* name;
        const char* extensions;
        const char* type;
        const char* creator;
    } expected[] = {
        {"text", "", "TEXT", "R*ch"},
        {"image/gif", ".gif", "GIFf", "prvw"},
        {"image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw"},
        {"image/png", ".png", "PNGf", "prvw"},
        {"image/tiff", ".jfx;.tif;.tiff", "TIFF", "????"},
        {"image/x-macpict", ".pict", "PICT", "text"},
        {"prefFile", "", "pref", "qWvz"},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(t[i].extensions, QString::fromLatin1(expected[i].extensions));
        EXPECT_EQ(t[i].typeCode, QByteArray(expected[i].type));
        EXPECT_EQ(t[i].creatorCode, QByteArray(expected[i].creator));
    }
    // prefFileType() must give the entry named like the table's last row.
    EXPECT_EQ(documents::prefFileType().name, QStringLiteral("prefFile"));
}

TEST(FileTypes, TypeCodesOfFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The non-ASCII name makes the type-code write and read go through a path that is not plain
    // ASCII.
    const QString written = dir.filePath(QStringLiteral("データ"));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(documents::writeNewPrefFile(written, QByteArray("abc")));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // A file that does not exist reads back as an empty type, not as a failure.
    EXPECT_EQ(FolderItemEx::gGetType(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_NE(FolderItemEx::gGetType(plain), QStringLiteral("pref"));
    const QString got = FolderItemEx::gGetType(written);
    // An empty type on a file just written with one means the file system keeps no type codes, so
    // the remaining checks are skipped rather than failed.
    if (got.isEmpty())
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(got, QStringLiteral("pref"));
    FolderItemEx::gSetType(plain, QStringLiteral("pref"));
    EXPECT_EQ(FolderItemEx::gGetType(plain), QStringLiteral("pref"));
    // A type longer than four characters keeps only its first four: "TEXTXX" reads back as "TEXT".
    FolderItemEx::gSetType(plain, QStringLiteral("TEXTXX"));
    EXPECT_EQ(FolderItemEx::gGetType(plain), QStringLiteral("TEXT"));
}

TEST(FileTypes, WritingIntoAMissingFolderFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    // No parent folders are made: the write fails and "no" must still be absent afterwards.
    EXPECT_FALSE(documents::writeNewPrefFile(dir.filePath(QStringLiteral("no/such/file")), QByteArray("x")));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no"))).exists());
}

TEST(FileTypes, OldStylePathToNativePath)
{
    const struct {
        const char* oldStyle;
        const char* native;
    } cases[] = {
        {"Data:写真:背景.jpg", "/Volumes/Data/写真/背景.jpg"},
        {"Macintosh HD:Users:a:pic.png", "/Volumes/Macintosh HD/Users/a/pic.png"},
        {"Data:folder:", "/Volumes/Data/folder/"},
        {"Data:a/b:c", "/Volumes/Data/a/b/c"},
    };
    // The first part becomes a folder under /Volumes and each colon a slash, so "Data:folder:"
    // keeps its trailing slash and "Data:a/b:c" becomes "/Volumes/Data/a/b/c".
    for (const auto& c : cases)
        EXPECT_EQ(FolderItemEx::gAbsPosix(QString::fromUtf8(c.oldStyle)), QString::fromUtf8(c.native)) << c.oldStyle;
}
