// Damaged and hostile input that must neither crash nor reach undefined
// behaviour: designs holding the largest and smallest 64-bit years and
// months, shown and drawn with mini calendars; background pictures of kinds
// the program does not read, disguised by their names; and preference texts
// that are not UTF-8.
#include "DataSetTestSupport.h"
#include "PrefBytes.h"
#include "PrefsFolderFixture.h"
#include "WindowFixture.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/PreferenceFile.h"
#include "documents/BackgroundPictures.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "documents/DesignKeys.h"
#include "mainwindow/PreviewCanvas.h"
#include "pictures/Pictures.h"
#include "render/MiniCalendars.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

using documents::DesignKey;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

using datasettest::be32;
using datasettest::fileBytes;
using datasettest::writeBytes;
using datasettest::writePicture;

// An icns file of 134 bytes whose header claims a picture of almost 2 GiB:
// the kind of file an image plugin would try to allocate for.
QByteArray hugeIcns()
{
    return QByteArray("icns") + be32(0x7FFFFFF0) + QByteArray("ic10") + be32(0x7FFFFFE8) + QByteArray(118, '\0');
}

// The classic one-pixel GIF.
const QByteArray kGif1x1("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\xff\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         43);

} // namespace

// ---- the largest and smallest numbers a design may hold ----------------------

class BoundDesign : public testsupport::OpenedWindowTest {};

TEST_F(BoundDesign, LoadsShowsAndDrawsWithMiniCalendars)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString year, month;
        int size, ymPos;
    };
    const QString max = QString::number(kMax), min = QString::number(kMin);
    const Case cases[] = {
        {"largest year, December", max, "12", 0, 0},
        {"smallest year, January", min, "1", 0, 1},
        {"largest year and month", max, max, 1, 2},
        {"smallest year and month", min, min, 2, 0},
        {"ordinary year, smallest month", "2020", min, 3, 1},
        {"ordinary year, largest month", "2020", max, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        documents::DesignRecord d = documents::newDesign(QDate(2020, 4, 1), {});
        d.set(DesignKey::stYY, c.year);
        d.set(DesignKey::stMM, c.month);
        d.set(DesignKey::miniCal, QStringLiteral("1"));
        d.set(DesignKey::size, QString::number(c.size));
        d.set(DesignKey::ymPos, QString::number(c.ymPos));
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        writeBytes(path, documents::encodeDataSet(d));

        w->LoadDataset(path);
        ASSERT_EQ(w->pFdata, path);
        EXPECT_EQ(w->pDataset.integer(DesignKey::stYY), c.year.toLongLong());
        EXPECT_EQ(w->pDataset.integer(DesignKey::miniCal), 1);
        // A month outside 1 to 12 selects no row of the month popup.
        const int64_t month = c.month.toLongLong();
        EXPECT_EQ(w->PopupMenu1->ListIndex(), month >= 1 && month <= 12 ? int(month - 1) : -1);

        QImage page(400, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter g(&page);
            w->Canvas1_Paint(g);
        }
        // The preview widget paints through the same road.
        EXPECT_FALSE(w->Canvas1->grab().isNull());
    }
}

TEST(BoundMiniCalendars, StepsStopAtTheLargestAndSmallestYear)
{
    const documents::DesignRecord d = documents::newDesign(QDate(2020, 4, 1), {});
    struct Case {
        const char* what;
        int64_t year, month;
        bool isPrev;
        int64_t shownYear, shownMonth;
    };
    const Case cases[] = {
        {"after the largest year's December", kMax, 12, false, kMax, 1},
        {"before the smallest year's January", kMin, 1, true, kMin, 12},
        {"after the largest month", 2020, kMax, false, 2021, 1},
        {"before the smallest month", 2020, kMin, true, 2019, 12},
        {"after the largest month of the largest year", kMax, kMax, false, kMax, 1},
        {"before the smallest month of the smallest year", kMin, kMin, true, kMin, 12},
        {"ordinary next", 2020, 12, false, 2021, 1},
        {"ordinary previous", 2020, 1, true, 2019, 12},
        {"within the year", 2020, 6, true, 2020, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = render::miniCalendarPlacement(d, 0, 0, c.year, c.month, c.isPrev);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->year, c.shownYear);
        EXPECT_EQ(p->month, c.shownMonth);
    }
}

// ---- background pictures -----------------------------------------------------

TEST(BackgroundPictureKinds, OnlyTheSupportedKindsAreReadWhateverTheName)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Read, by content: a PNG, a BMP named as a PNG, a GIF, a TIFF and a JPEG
    // named as a GIF.
    writePicture(folder + QStringLiteral("/1.png"), "PNG", Qt::blue);
    writePicture(folder + QStringLiteral("/2.png"), "BMP", Qt::red);
    writeBytes(folder + QStringLiteral("/4.gif"), kGif1x1);
    writePicture(folder + QStringLiteral("/5.tif"), "TIFF", Qt::green);
    writePicture(folder + QStringLiteral("/6.gif"), "JPEG", Qt::white);
    // Refused: the hostile icns named "3.png", a PPM named as a JPEG, an
    // empty file, a pipe, and a file beyond the size bound.
    writeBytes(folder + QStringLiteral("/3.png"), hugeIcns());
    writeBytes(folder + QStringLiteral("/7.jpg"), QByteArray("P6\n2 2\n255\n") + QByteArray(12, '\x7f'));
    writeBytes(folder + QStringLiteral("/8.png"), QByteArray());
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/9.png")).constData(), 0600), 0);
    {
        QFile big(folder + QStringLiteral("/10.png"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        ASSERT_TRUE(big.resize(pictures::kMaxPictureFileBytes + 1)); // sparse: nothing is written
    }
    ASSERT_EQ(hugeIcns().size(), 134);

    documents::DesignRecord design;
    documents::readMonthPictures(folder, design);
    const QColor expected[] = {Qt::blue, Qt::red, QColor(), QColor(), Qt::green, Qt::white};
    for (int month = 1; month <= 6; ++month) {
        SCOPED_TRACE(month);
        const QImage picture = design.picture(*documents::monthPictKey(month)).pixels;
        if (month == 3) {
            EXPECT_TRUE(picture.isNull());
            EXPECT_FALSE(design.has(*documents::monthPictKey(month)));
            continue;
        }
        ASSERT_FALSE(picture.isNull());
        if (month == 4)
            continue; // the one-pixel GIF: read, whatever its colour
        const QColor pixel = picture.pixelColor(0, 0);
        EXPECT_NEAR(pixel.red(), expected[month - 1].red(), 8);
        EXPECT_NEAR(pixel.green(), expected[month - 1].green(), 8);
        EXPECT_NEAR(pixel.blue(), expected[month - 1].blue(), 8);
    }
    for (int month = 7; month <= 10; ++month)
        EXPECT_FALSE(design.has(*documents::monthPictKey(month))) << month;

    // The one picture of a design is read the same way.
    EXPECT_TRUE(pictures::openPicture(folder + QStringLiteral("/3.png")).isNull());
    EXPECT_FALSE(pictures::openPicture(folder + QStringLiteral("/2.png")).isNull());
}

TEST(BackgroundPictureKinds, KindIsToldByTheFirstBytes)
{
    const struct {
        QByteArray head;
        QByteArray kind;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), "jpeg"},
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {"GIF87a", "gif"},
        {"GIF89a", "gif"},
        {QByteArray("II*\0", 4), "tiff"},
        {QByteArray("MM\0*", 4), "tiff"},
        {"BM", "bmp"},
        {hugeIcns(), ""},
        {"P6\n2 2\n255\n", ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ""},
        {QByteArray("\x89PN", 3), ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictures::pictureFormatOf(c.head), c.kind) << c.head.toHex().toStdString();
}

TEST(BackgroundPictureKinds, APictureLargerThanTheBoundIsRefused)
{
    // A PNG header announcing 100000 x 100000 pixels.
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
    png += be32(100000) + be32(100000) + QByteArray("\x08\x02\x00\x00\x00", 5) + be32(0);
    EXPECT_TRUE(pictures::decodePicture(png).isNull());
}

// ---- preference texts that are not UTF-8 ---------------------------------------

class PrefTextBytes : public testsupport::PrefsFolderFixture {};

TEST_F(PrefTextBytes, ATextThatIsNotUtf8SurvivesASaveByteForByte)
{
    using prefbytes::be32;
    using prefbytes::pstr;
    const QByteArray foreign("\x82\xa0\xff\xfe" "abc", 7); // Shift_JIS and stray bytes
    QByteArray file = pstr(QStringLiteral("pref2"));
    const auto ints = prefbytes::defaultIntegers();
    file += be32(ints.size());
    for (int64_t v : ints)
        file += be32(v);
    auto texts = prefbytes::defaultTexts();
    file += be32(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        file += i == 7 ? char(foreign.size()) + foreign : pstr(texts[i]);

    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    const QString path = fileInSubfolder(QStringLiteral("pref"));
    writeBytes(path, file);
    platform::ScopedScriptedDialogs dialogs;
    {
        App app;
        app.Open();
        app.CloseApp();
    }
    EXPECT_EQ(fileBytes(path), file);

    // A text changed since it was read is written as UTF-8.
    {
        App app;
        app.Open();
        Globals::gPrefS[7] = QStringLiteral("新しい");
        app.CloseApp();
    }
    const QByteArray saved = fileBytes(path);
    EXPECT_FALSE(saved.contains(foreign));
    EXPECT_TRUE(saved.contains(pstr(QStringLiteral("新しい"))));
}
