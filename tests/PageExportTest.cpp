// Export of the start month's page as a JPEG, and the preview canvas that
// shows the same page.
#include "OrdinaryUser.h"
#include "PageTestSupport.h"

#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/Window1.h"
#include "print/PageExport.h"
#include "render/MonthPage.h"
#include "render/PageLayers.h"
#include "WidgetImage.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using documents::DesignKey;

namespace {

// InitWeekLine recomputes pWEEKline from the new design; the tests below read those grid rows and
// depend on that order.
void showDesign(Window1& window, const documents::DesignRecord& d)
{
    window.pDataset = d;
    window.InitWeekLine();
}

// Compares red, green and blue separately within the tolerance and ignores alpha, because JPEG
// changes colours a little.
bool nearColour(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PageExport, WritesAJpegOfThePageSizeAtOnePixelPerPoint)
{
    // Indexed by the design's page size: each export is the page at one pixel per point, so size 0
    // gives 255×260.
    const QSize sizes[4] = {{255, 260}, {368, 365}, {337, 391}, {340, 340}};
    QTemporaryDir dir;
    for (int size = 0; size < 4; ++size) {
        Window1 window;
        documents::DesignRecord d = testsupport::pageDesign(size);
        d.set(DesignKey::line, 3); // a band of the line colour wide enough to survive JPEG
        showDesign(window, d);

        // The scripted dialogs answer the save dialog with path and record every dialog shown,
        // which the checks below read.
        platform::ScopedScriptedDialogs dialogs;
        const QString path = dir.filePath(QStringLiteral("page%1.jpg").arg(size));
        dialogs->fileAnswers.push_back(path);
        window.ExportCanvas1();

        const auto asked = dialogs->shownOf(platform::ShownDialog::SaveFile);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].file.defaultName, QStringLiteral("名称未設定.jpg"));
        EXPECT_EQ(asked[0].file.parent, &window);
        EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());

        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << size;
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), sizes[size]) << size;
        // Paper where the page draws nothing, the frame where the grid is.
        EXPECT_TRUE(nearColour(image.pixelColor(1, image.height() - 2), Qt::white, 3)) << size;
        // x0 is the first weekday line; y is midway between grid rows 1 and 2, so the point lies
        // on the three-wide green band. A tolerance of 24 allows for JPEG.
        const int x0 = int(render::pageInputsFor(window.pageSource()).dowLine[0]);
        const int y = int((window.pWEEKline[1] + window.pWEEKline[2]) / 2);
        EXPECT_TRUE(nearColour(image.pixelColor(x0, y), QColor(0x00, 0xC0, 0x00), 24)) << size;
    }
}

TEST(PageExport, ExportsTheStartMonth)
{
    // The exported page equals the start month drawn on white, whatever was
    // drawn before.
    Window1 window;
    documents::DesignRecord d = testsupport::pageDesign(0);
    // The start month is November 2024. Both references are drawn independently at the size-0 page
    // size.
    d.set(DesignKey::stYY, 2024);
    d.set(DesignKey::stMM, 11);
    showDesign(window, d);
    const QImage expected = print::renderPagePicture(
        255, 260, [&](QPainter& g) { render::drawPage(render::PageTarget{g, 0, 0, 1.0}, window.pageSource(), 2024, 11); });
    const QImage otherMonth = print::renderPagePicture(
        255, 260, [&](QPainter& g) { render::drawPage(render::PageTarget{g, 0, 0, 1.0}, window.pageSource(), 2025, 3); });
    // If the two months drew alike, the nearness test below would prove nothing.
    ASSERT_NE(expected, otherMonth);

    QTemporaryDir dir;
    platform::ScopedScriptedDialogs dialogs;
    dialogs->fileAnswers.push_back(dir.filePath(QStringLiteral("a.jpg")));
    window.ExportCanvas1();
    const QImage written(dir.filePath(QStringLiteral("a.jpg")));
    ASSERT_EQ(written.size(), expected.size());
    // JPEG is lossy: compare with the two candidates and expect the start month to be nearer.
    auto distance = [&](const QImage& ref) {
        qint64 sum = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x) {
                const QColor a = ref.pixelColor(x, y), b = written.pixelColor(x, y);
                sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            }
        return sum;
    };
    EXPECT_LT(distance(expected), distance(otherMonth));
}

// The save dialog offers JPEG pictures only and adds ".jpg" to a name typed
// without one; a name that has an extension is written as typed.
TEST(PageExport, DialogFiltersJpegAndANameWithoutExtensionGetsJpg)
{
    Window1 window;
    showDesign(window, testsupport::pageDesign(0));
    QTemporaryDir dir;
    // A folder whose name has a dot, to show that only the typed file name decides whether ".jpg"
    // is added.
    const QString folderWithDot = dir.filePath(QStringLiteral("2026.cal"));
    ASSERT_TRUE(QDir().mkpath(folderWithDot));
    const struct {
        QString typed;
        QString written;
    } cases[] = {
        {dir.filePath(QStringLiteral("カレンダー")), dir.filePath(QStringLiteral("カレンダー.jpg"))},
        {folderWithDot + QStringLiteral("/floppy"), folderWithDot + QStringLiteral("/floppy.jpg")},
        {dir.filePath(QStringLiteral("page.jpg")), dir.filePath(QStringLiteral("page.jpg"))},
        {dir.filePath(QStringLiteral("page.JPEG")), dir.filePath(QStringLiteral("page.JPEG"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        platform::ScopedScriptedDialogs dialogs;
        dialogs->fileAnswers.push_back(c.typed);
        window.ExportCanvas1();

        const auto asked = dialogs->shownOf(platform::ShownDialog::SaveFile);
        ASSERT_EQ(asked.size(), 1u);
        ASSERT_EQ(asked[0].file.nameFilters.size(), 1);
        const QString filter = asked[0].file.nameFilters[0];
        // The one filter must list both JPEG patterns and no catch-all "(*)".
        EXPECT_TRUE(filter.contains(QStringLiteral("*.jpg")) && filter.contains(QStringLiteral("*.jpeg"))) << filter.toStdString();
        EXPECT_FALSE(filter.contains(QStringLiteral("(*)"))) << filter.toStdString();
        EXPECT_EQ(asked[0].file.defaultSuffix, QStringLiteral("jpg"));
        EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());

        QImageReader reader(c.written);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(255, 260));
        // When the extension was added, nothing is written under the bare typed name.
        if (c.typed != c.written) {
            EXPECT_FALSE(QFileInfo::exists(c.typed));
        }
    }
}

TEST(PageExport, PictureStartsOpaqueWhite)
{
    // An empty draw callback shows the starting picture: 0xFFFFFFFF is opaque white in every
    // pixel.
    const QImage blank = print::renderPagePicture(20, 10, [](QPainter&) {});
    ASSERT_EQ(blank.size(), QSize(20, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(blank.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST(PageExport, CancelledDialogWritesNothing)
{
    Window1 window;
    showDesign(window, testsupport::pageDesign(0));
    // Lists the current and home folders, hidden entries included, so the check after a cancel
    // catches a file written at the default name.
    const auto entries = [] {
        const auto flags = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        return QDir::current().entryList(flags) + QDir::home().entryList(flags);
    };
    const QStringList before = entries();
    platform::ScopedScriptedDialogs dialogs; // no answer: the user cancels
    window.ExportCanvas1();
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::SaveFile).size(), 1u);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
    EXPECT_EQ(entries(), before);
}

TEST(PageExport, FailedWriteLeavesWhatWasThereAndTellsTheUser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid()) << dir.errorString().toStdString();
    Window1 window;
    showDesign(window, testsupport::pageDesign(0));

    // The chosen name is taken by a folder: nothing can replace it.
    const QString taken = dir.filePath(QStringLiteral("taken.jpg"));
    // A folder takes the name the user chooses, and a file inside it must survive the export.
    ASSERT_TRUE(QDir().mkpath(taken));
    {
        QFile inside(taken + QStringLiteral("/keep.txt"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    }
    {
        platform::ScopedScriptedDialogs dialogs;
        dialogs->fileAnswers.push_back(taken);
        window.ExportCanvas1();
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        // A single "OK" button, with a message, shown over the window.
        EXPECT_EQ(alerts[0].alert.buttons, 1);
        EXPECT_EQ(alerts[0].alert.actionCaption, QStringLiteral("OK"));
        EXPECT_FALSE(alerts[0].alert.message.isEmpty());
        EXPECT_EQ(alerts[0].alert.parent, &window);
    }
    EXPECT_TRUE(QFileInfo(taken).isDir());
    QFile kept(taken + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    // Only the folder is left in the directory: the failed export leaves no other entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.jpg")});

    // An existing picture in a folder that cannot be written stays as it was
    // (a superuser can write anywhere, so an ordinary user exports it).
    testsupport::asOrdinaryUser([&window] {
        QTemporaryDir own;
        ASSERT_TRUE(own.isValid()) << own.errorString().toStdString();
        const QString locked = own.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        const QString old = locked + QStringLiteral("/old.jpg");
        {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old bytes");
        }
        // The owner may read and search the folder but not write it, so no entry in it can be
        // made, removed or renamed.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        platform::ScopedScriptedDialogs dialogs;
        dialogs->fileAnswers.push_back(old);
        window.ExportCanvas1();
        // Write access is restored before the checks, so that the temporary folder can still be
        // removed when an assertion ends the lambda early.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Alert).size(), 1u);
        // The folder still holds only old.jpg, and its bytes are unchanged.
        EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("old.jpg")});
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old bytes"));
    });
}

TEST(Preview, CanvasShowsTheStartMonthOnWhite)
{
    Window1 window;
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::miniCal, 1);
    showDesign(window, d);
    ASSERT_NE(window.Canvas1, nullptr);
    EXPECT_EQ(window.Canvas1->objectName(), QStringLiteral("Canvas1"));
    EXPECT_EQ(window.findChild<PreviewCanvas*>(QStringLiteral("Canvas1")), window.Canvas1);
    // The canvas takes the size-0 page size, at one pixel per point.
    EXPECT_EQ(window.Canvas1->size(), QSize(255, 260));

    // Converted to RGB32 so that the comparison with the rendered page below is made on the same
    // format.
    const QImage shown = testsupport::widgetImage(*window.Canvas1).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(255, 260));
    EXPECT_EQ(shown.pixelColor(252, 258), QColor(Qt::white));
    // The grid as the mini calendars place it: the page takes its rows from the design.
    EXPECT_EQ(shown.pixelColor(22, 74), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(shown.pixelColor(5, 100), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(shown.pixelColor(22, 39), QColor(Qt::white));

    // Pixel for pixel, the canvas equals the April 2020 page rendered as an export would render
    // it.
    const QImage drawn = print::renderPagePicture(
        255, 260, [&](QPainter& g) { render::drawPage(render::PageTarget{g, 0, 0, 1.0}, window.pageSource(), 2020, 4); });
    EXPECT_EQ(shown, drawn);
}

TEST(Preview, DesignWithAnUnknownPageSizeStillPaints)
{
    // Never laid out: no grid rows exist, and the page takes the floppy size.
    Window1 window;
    documents::DesignRecord d = testsupport::pageDesign(0);
    // Size 12 is not one of the four sizes the other tests use.
    d.set(DesignKey::size, 12);
    window.pDataset = d;
    window.InitWeekLine();
    EXPECT_TRUE(window.pWEEKline.empty());
    const QImage shown = testsupport::widgetImage(*window.Canvas1);
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(Qt::white));
    // Searches the top-left area for a pixel whose red exceeds its green by more than 40, showing
    // that the title still draws when there are no grid rows.
    bool titleInk = false;
    for (int x = 10; x < 50 && !titleInk; ++x)
        for (int y = 10; y < 26 && !titleInk; ++y)
            titleInk = shown.pixelColor(x, y).red() - shown.pixelColor(x, y).green() > 40;
    EXPECT_TRUE(titleInk);
}

TEST(Preview, WeekdayNamesOfTheWindowDesign)
{
    Window1 window;
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::dow1st, 1);
    d.set(DesignKey::dowLange, 0);
    showDesign(window, d);
    // With dow1st 1 and dowLange 0, the names run from 月 to 日.
    const auto names = render::weekdayNames(window.pDataset.integer(DesignKey::dowLange),
                                            window.pDataset.integer(DesignKey::dow1st));
    EXPECT_EQ(names.front(), QStringLiteral("月"));
    EXPECT_EQ(names.back(), QStringLiteral("日"));
    // The measured width of "2020.4" in that font at size 12 is 36 points.
    EXPECT_EQ(render::stringWidthPoints(QStringLiteral("2020.4"), QStringLiteral("Osaka"), 12), 36);
}

} // namespace
