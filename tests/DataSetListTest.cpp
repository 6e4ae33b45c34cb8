// Which files of a folder count as data sets, and the month-picture folder.
#include "documents/BackgroundPictures.h"
#include "documents/DataSetList.h"
#include "documents/FileTypes.h"
#include "platform/Files.h"
#include "DataSetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

using datasettest::typeCodesWork;
using datasettest::writeBytes;
using datasettest::writePicture;

// The expected list shows what dataSetNames accepts: visible regular files whose first
// length-prefixed string starts with lower-case "ver:", even when that length runs past the end of
// the file. Names come back in ascending order.
TEST(DataSetListFileTest, OnlyVisibleRegularDataSetFilesAreListedInNameOrder)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    // The "typed" file is expected in the list only when the temporary folder's file system keeps
    // type codes.
    const bool typed = typeCodesWork(dir.path());
    // Typed as the program's writer types its own files, its bytes no data
    // set's: where the file system keeps no codes, it is no data set.
    ASSERT_TRUE(documents::writeNewPrefFile(d + "typed", "no tag at all"));
    writeBytes(d + "content", QByteArray("\x05ver:5\x04" "2025"));
    writeBytes(d + "a.txt", QByteArray("\x05ver:1rest"));
    writeBytes(d + "text starting ver", QByteArray("\x04ver:and more"));    // first string is exactly "ver:"
    writeBytes(d + "ver beyond first string", QByteArray("\x02" "abver:5")); // "ver:" outside the first string
    writeBytes(d + "capital", QByteArray("\x05Ver:5"));
    writeBytes(d + "other first string", QByteArray("\x05pref2"));
    writeBytes(d + "empty", QByteArray());
    writeBytes(d + "length past end", QByteArray("\xFFver:"));              // announces more than there is
    writeBytes(d + ".hidden", QByteArray("\x05ver:5"));
    QDir().mkpath(d + "folder ver:5");
    // The symbolic link points at a listed file, yet the link itself is left out of the expected
    // list.
    ASSERT_TRUE(QFile::link(d + "content", d + "link to content"));

    const auto names = documents::dataSetNames(dir.path());
    ASSERT_TRUE(names.has_value());
    // "typed" sorts after every other expected name, so appending it keeps the list in name order.
    QStringList expected{QStringLiteral("a.txt"), QStringLiteral("content"), QStringLiteral("length past end"),
                         QStringLiteral("text starting ver")};
    if (typed)
        expected << QStringLiteral("typed");
    EXPECT_EQ(*names, expected);

    // A missing folder yields no value at all, while an existing empty folder yields an empty
    // list, so a caller can tell the two apart.
    EXPECT_FALSE(documents::dataSetNames(d + "no such folder").has_value());
    EXPECT_EQ(documents::dataSetNames(d + "folder ver:5"), QStringList());
}

TEST(DataSetListFileTest, RowOfName)
{
    const QStringList rows{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")};
    // With "b" in two rows, the first match, index 1, is returned.
    EXPECT_EQ(documents::rowOfName(rows, QStringLiteral("b")), 1);
    EXPECT_EQ(documents::rowOfName(rows, QStringLiteral("c")), -1);
    // An empty name never matches, not even a row that is itself empty.
    EXPECT_EQ(documents::rowOfName(rows, QString()), -1);
    EXPECT_EQ(documents::rowOfName({QString()}, QString()), -1);
}

// Only bodies 1, 2, 8 and 12 get keys here. "01" and "13" are refused, as are "1.2.jpg" and
// ".5.jpg". The file with non-picture bytes is skipped, and the picture inside subfolder "7" is
// not read.
TEST(MonthPicturesFileTest, OnlyFilesNamedAfterAMonthThatArePicturesSetKeys)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    writePicture(d + "1.jpg", "JPEG");
    writePicture(d + "2.png", "PNG");
    writePicture(d + "12.jpeg", "JPEG");
    writePicture(d + "01.jpg", "JPEG");
    writePicture(d + "13.jpg", "JPEG");
    writePicture(d + "1.2.jpg", "JPEG");
    writePicture(d + ".5.jpg", "JPEG");
    writePicture(d + "8", "PNG");            // no extension, still a picture
    writeBytes(d + "3.jpg", "not a picture"); // skipped silently
    QDir().mkpath(d + "7");
    writePicture(d + "7/7.png", "PNG");

    documents::DesignRecord design;
    // A 5 by 5 image stands apart from writePicture's pictures, which are 2 by 2 as the pict8
    // check shows. That lets the test see that the earlier key survives the read.
    const QImage earlier(5, 5, QImage::Format_RGB32);
    design.set(DesignKey::pict4, earlier);  // from a folder chosen before
    documents::readMonthPictures(dir.path(), design);

    QStringList keys;
    // The loop runs to 13 so that it also proves no pict13 key is made.
    for (int m = 1; m <= 13; ++m)
        if (design.keys().contains(QStringLiteral("pict%1").arg(m)))
            keys << QString::number(m);
    EXPECT_EQ(keys, (QStringList{"1", "2", "4", "8", "12"}));
    EXPECT_EQ(design.picture(DesignKey::pict4).pixels.size(), QSize(5, 5)); // kept
    EXPECT_EQ(design.picture(DesignKey::pict8).pixels.size(), QSize(2, 2));
    EXPECT_FALSE(design.keys().contains(QStringLiteral("pict0")));
    EXPECT_FALSE(design.has(DesignKey::pict));
}

TEST(MonthPicturesFileTest, OfTwoFilesForOneMonthTheLaterNameWins)
{
    QTemporaryDir dir;
    // "1.jpg" holds PNG bytes and still loads, so the bytes decide what is a picture, not the
    // extension. "1.png" sorts after it, and its green pixel wins.
    writePicture(dir.filePath(QStringLiteral("1.jpg")), "PNG", Qt::red);
    writePicture(dir.filePath(QStringLiteral("1.png")), "PNG", Qt::green);
    documents::DesignRecord design;
    documents::readMonthPictures(dir.path(), design);
    EXPECT_EQ(design.picture(DesignKey::pict1).pixels.pixelColor(0, 0), QColor(Qt::green));

    // A path that names a file or nothing changes nothing.
    documents::DesignRecord untouched;
    // A file path, a missing path and an empty string all leave the record with no keys.
    documents::readMonthPictures(dir.filePath(QStringLiteral("1.png")), untouched);
    documents::readMonthPictures(dir.filePath(QStringLiteral("gone")), untouched);
    documents::readMonthPictures(QString(), untouched);
    EXPECT_TRUE(untouched.keys().isEmpty());
}

TEST(MonthPicturesFileTest, MonthBodies)
{
    for (int m = 1; m <= 12; ++m)
        EXPECT_TRUE(documents::isMonthBody(QString::number(m))) << m;
    // The refused bodies are a leading zero, a decimal point, 13, the empty string, zero, a
    // leading space and a non-ASCII numeral. Only the plain decimals 1 to 12 pass.
    for (const char* body : {"01", "1.0", "13", "", "0", " 1", "一"})
        EXPECT_FALSE(documents::isMonthBody(QString::fromUtf8(body))) << body;
}
