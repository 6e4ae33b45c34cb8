// Checksums of everything the program draws and writes, to tell whether a
// change of the code changed what a user gets. One line "name checksum" per
// picture, file or state; run it before and after a change and diff:
//
//   cmake --build build-test --target vellorin_checksums --parallel 3 &&
//     build-test/tests/checksums/vellorin_checksums > after.txt
//   diff before.txt after.txt
//
// (build-test is the usual test build folder, configured as the tests are.
// VELLORIN_CHECKSUMS_KEEP=FOLDER keeps the files written there.)
// The run is fixed: today is 2025-03-14, HOME and the XDG folders are a new
// temporary folder, the platform is offscreen, the page fonts are those of
// the program's substitutions (IPA Gothic). What is covered:
// - page/...     month pages drawn by render::drawPage (4 page sizes x 7
//                designs x 6 months at one pixel per point, and each size and
//                design at the print scale of 5);
// - export/...   the start month's export picture and its JPEG bytes, and the
//                file print::exportPage writes;
// - print/...    a year printed to PDF by print::PrintRun and by the window's
//                print command: the pages drawn (place, scale, month), the
//                PDF's fonts and each sheet as pdftoppm (poppler-utils) draws
//                it;
// - file/...     every file the program writes: data sets (encoded and saved
//                by the window), pref, printSetup, anvsy, fontList3;
// - panel/...    the window's settings panel: each design loaded into the
//                controls (what they show, the design read back, the saved
//                bytes, the preview), then every control changed as a user
//                would (every row of every popup, each swatch through the
//                colour picker, the radio buttons, the year arrows, the font
//                popup on each tab): after each change the design's bytes,
//                the changed flag, the dialogs shown and the preview.

#include "anniversaries/AnniversaryFile.h"
#include "app/Globals.h"
#include "app/PreferenceFile.h"
#include "documents/DataSetFile.h"
#include "documents/DesignClock.h"
#include "documents/DesignDefaults.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/TabPanel.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "tests/support/FixedToday.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/PreferenceSlots.h"
#include "print/PageExport.h"
#include "print/PageSetupStore.h"
#include "print/PrintRun.h"
#include "render/PageSource.h"
#include "render/PageText.h"
#include "storage/FontCache.h"
#include "storage/FontList.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>

// The sanitizer build's leak report is of no interest to a comparison.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

using documents::DesignKey;

namespace {

int gLines = 0;

void emitLine(const QString& name, const QByteArray& data)
{
    const QByteArray sum = QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16);
    std::printf("%s %s\n", name.toUtf8().constData(), sum.constData());
    ++gLines;
}

QByteArray imageBytes(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes = QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ':';
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<no file>");
    return file.readAll();
}

// A printed PDF as lines: the fonts it embeds (by name, sorted: their
// order and object numbers follow addresses of the run) and each page as
// pdftoppm draws it at 100 dpi. The bytes themselves carry the date.
void emitPdf(const QString& name, const QString& file)
{
    const QByteArray pdf = fileBytes(file);
    static const QRegularExpression fontName(QStringLiteral("/BaseFont /([^\\s/]+)"));
    QStringList fonts;
    for (auto it = fontName.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        fonts << it.next().captured(1);
    fonts.sort();
    emitLine(name + QStringLiteral("/fonts"), fonts.join(QLatin1Char(',')).toUtf8());
    QTemporaryDir pages;
    const QString prefix = QDir(pages.path()).filePath(QStringLiteral("p"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), file, prefix});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0) {
        emitLine(name + QStringLiteral("/pages"), QByteArrayLiteral("<pdftoppm failed>"));
        return;
    }
    const QStringList drawn = QDir(pages.path()).entryList({QStringLiteral("p-*.ppm")}, QDir::Files, QDir::Name);
    emitLine(name + QStringLiteral("/pages"), QByteArray::number(qsizetype(drawn.size())));
    for (int i = 0; i < drawn.size(); ++i)
        emitLine(name + QStringLiteral("/sheet%1").arg(i + 1),
                 imageBytes(QImage(QDir(pages.path()).filePath(drawn.at(i)))));
}

QImage picture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 3 + seed * 40) % 256, (y * 5 + seed * 17) % 256, (x + y + seed) % 256));
    return image;
}

anniversaries::AnniversaryList someAnniversaries()
{
    anniversaries::AnniversaryList list;
    for (int i = 0; i < 24; ++i)
        list.append({int64_t(i % 4 == 0 ? 2025 : 0), int64_t(i % 12 + 1), int64_t(i * 7 % 28 + 1),
                     QStringLiteral("記念日%1").arg(i)});
    list.append({int64_t(0), int64_t(3), int64_t(14), QStringLiteral("長い名前の記念日です")});
    return list;
}

// Seven designs that between them set every value away from its default.
std::vector<documents::DesignRecord> designs()
{
    std::vector<documents::DesignRecord> all;
    const QDate day(2025, 3, 14);
    auto base = [&] { return documents::newDesign(day, Globals::gPref); };

    all.push_back(base());  // 0: the new design

    auto d = base();  // 1: grid and names
    d.set(DesignKey::extra, int64_t(1));
    d.set(DesignKey::dow1st, int64_t(1));
    d.set(DesignKey::dowLange, int64_t(2));
    d.set(DesignKey::ymPos, int64_t(2));
    d.set(DesignKey::holName, int64_t(1));
    d.set(DesignKey::line, int64_t(2));
    d.set(DesignKey::frame, int64_t(1));
    all.push_back(d);

    d = base();  // 2: mini calendars, anniversaries with fills, colours
    d.set(DesignKey::miniCal, int64_t(1));
    d.set(DesignKey::annName, int64_t(3));
    d.set(DesignKey::dayColorN, int64_t(0x102030));
    d.set(DesignKey::dayColorS, int64_t(0x2040C0));
    d.set(DesignKey::dayColorH, int64_t(0xC02020));
    d.set(DesignKey::dayColorA, int64_t(0x208020));
    d.set(DesignKey::annColor, int64_t(0x800080));
    d.set(DesignKey::annBkClr, int64_t(0xFFF0C0));
    d.set(DesignKey::lineColor, int64_t(0x606060));
    all.push_back(d);

    d = base();  // 3: one background picture on every month
    d.set(DesignKey::pictMode, int64_t(2));
    d.set(DesignKey::pictKind, int64_t(1));
    d.set(DesignKey::pict, picture(300, 280, 3));
    d.set(DesignKey::pictPath, QStringLiteral("/pictures/sea.png"));
    all.push_back(d);

    d = base();  // 4: font sizes and names
    d.set(DesignKey::dayFsize, QStringLiteral("9"));
    d.set(DesignKey::dowFsize, QStringLiteral("14"));
    d.set(DesignKey::ymFsize, QStringLiteral("24"));
    d.set(DesignKey::holFsize, QStringLiteral("5"));
    d.set(DesignKey::annFsize, QStringLiteral("8"));
    d.set(DesignKey::ymFont, QStringLiteral("IPAPGothic"));
    d.set(DesignKey::ymColor, int64_t(0x0000FF));
    d.set(DesignKey::dowColor, int64_t(0x00A0A0));
    d.set(DesignKey::holColor, int64_t(0xA00000));
    all.push_back(d);

    d = base();  // 5: a year of CD sheets, cut lines, extra rows
    d.set(DesignKey::cutline, int64_t(1));
    d.set(DesignKey::prKind, int64_t(1));
    d.set(DesignKey::extra, int64_t(2));
    d.set(DesignKey::annName, int64_t(2));
    d.set(DesignKey::miniCal, int64_t(2));
    all.push_back(d);

    d = base();  // 6: another year and start month, month pictures
    d.set(DesignKey::stYY, 1999.0);
    d.set(DesignKey::stMM, 11.0);
    d.set(DesignKey::dowLange, int64_t(1));
    d.set(DesignKey::line, int64_t(0));
    d.set(DesignKey::frame, int64_t(2));
    d.set(DesignKey::ymPos, int64_t(1));
    d.set(DesignKey::pictMode, int64_t(1));
    d.set(DesignKey::pictKind, int64_t(0));
    d.set(DesignKey::pict3, picture(120, 90, 6));
    d.set(DesignKey::pict11, picture(90, 120, 7));
    all.push_back(d);
    return all;
}

struct Month { int64_t year, month; };
const Month kMonths[] = {{2025, 1}, {2025, 2}, {2025, 5}, {2024, 2}, {2026, 9}, {1999, 11}};

void pages(const std::vector<documents::DesignRecord>& all, const anniversaries::AnniversaryList& anniversaries)
{
    for (int64_t size = 0; size < 4; ++size) {
        for (size_t n = 0; n < all.size(); ++n) {
            documents::DesignRecord design = all[n];
            design.set(DesignKey::size, size);
            platform::Picture noMonthPicture;
            const render::PageSource source{design, anniversaries, noMonthPicture, {}};
            const render::PageSize page = render::pageSizeOf(size);
            for (const Month& m : kMonths) {
                QImage image(int(page.width), int(page.height), QImage::Format_RGB32);
                image.fill(Qt::white);
                {
                    QPainter g(&image);
                    render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, m.year, m.month);
                }
                emitLine(QStringLiteral("page/size%1/design%2/%3-%4").arg(size).arg(n).arg(m.year).arg(m.month),
                         imageBytes(image));
            }
            QImage big(int(page.width * 5), int(page.height * 5), QImage::Format_RGB32);
            big.fill(Qt::white);
            {
                QPainter g(&big);
                render::drawPage(render::PageTarget{g, 0, 0, 5.0}, source, 2025, 3);
            }
            emitLine(QStringLiteral("page/size%1/design%2/scale5").arg(size).arg(n), imageBytes(big));

            const QImage exported = print::startMonthPicture(source);
            emitLine(QStringLiteral("export/size%1/design%2/picture").arg(size).arg(n), imageBytes(exported));
            emitLine(QStringLiteral("export/size%1/design%2/jpeg").arg(size).arg(n), print::encodeJpeg(exported));
        }
    }
}

void setUpA4PageSetup()
{
    QPrinter a4;
    a4.setOutputFormat(QPrinter::PdfFormat);
    a4.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                 QPageLayout::Point));
    Globals::gPrintSetup.clear();
    print::printSetupParam(Globals::gPrintSetup, a4);
}

void answerPrinterWithPdf(platform::ScriptedDialogs& dialogs, const QString& file)
{
    dialogs.printerAnswers.push_back([file](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
        return true;
    });
}

void printRuns(const std::vector<documents::DesignRecord>& all, const anniversaries::AnniversaryList& anniversaries,
               const QString& folder)
{
    platform::ScopedScriptedDialogs dialogs;
    setUpA4PageSetup();
    for (size_t n = 0; n < all.size(); ++n) {
        for (int64_t resolution = 0; resolution < 2; ++resolution) {
            const int64_t size = int64_t(n % 4);
            documents::DesignRecord design = all[n];
            design.set(DesignKey::size, size);
            Globals::gPref[prefs::kLowResolution] = resolution;
            Globals::gPref[prefs::kOneJob] = 1;
            platform::Picture noMonthPicture;
            const render::PageSource source{design, anniversaries, noMonthPicture, {}};
            const print::PageDrawer drawer = print::pageDrawerOf(source);
            QByteArray calls;
            const print::PageDrawer recording = [&](QPainter& g, int64_t left, int64_t top, double scale,
                                                    int64_t year, int64_t month) {
                calls += QStringLiteral("%1,%2,%3,%4-%5;").arg(left).arg(top).arg(scale, 0, 'g', 17).arg(year).arg(month).toUtf8();
                drawer(g, left, top, scale, year, month);
            };
            const QString file = QDir(folder).filePath(QStringLiteral("year%1-%2.pdf").arg(n).arg(resolution));
            answerPrinterWithPdf(*dialogs, file);
            const render::PageSize page = render::pageSizeOf(size);
            print::PrintContext ctx{design, Globals::gPref, Globals::gSheetW, Globals::gPrintSetup, nullptr,
                                    page.width, page.height, recording, {}, {}};
            const print::RunNotice notice = print::PrintRun(std::move(ctx)).run();
            const QString name = QStringLiteral("print/design%1/size%2/res%3").arg(n).arg(size).arg(resolution);
            emitLine(name + QStringLiteral("/drawn"), calls + QByteArray::number(int(notice)));
            emitPdf(name + QStringLiteral("/pdf"), file);
        }
    }
    Globals::gPref[prefs::kLowResolution] = 0;
}

void files(const std::vector<documents::DesignRecord>& all, const anniversaries::AnniversaryList& anniversaries,
           const QString& folder)
{
    for (size_t n = 0; n < all.size(); ++n)
        emitLine(QStringLiteral("file/dataset/design%1").arg(n), documents::encodeDataSet(all[n]));
    const QString prefs = QDir(folder).filePath(QStringLiteral("prefs"));
    QDir().mkpath(prefs);
    prefs::savePrefFile(prefs, Globals::gPref, Globals::gPrefS);
    emitLine(QStringLiteral("file/pref"), fileBytes(QDir(prefs).filePath(QStringLiteral("pref"))));
    anniversaries::saveAnniversaryFile(prefs, anniversaries);
    emitLine(QStringLiteral("file/anvsy"), fileBytes(QDir(prefs).filePath(QStringLiteral("anvsy"))));
    setUpA4PageSetup();
    print::savePrintSetup(prefs, 1, Globals::gPrintSetup);
    emitLine(QStringLiteral("file/printSetup"), fileBytes(QDir(prefs).filePath(QStringLiteral("printSetup"))));
    FontList::saveFontCache(prefs, true, {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")},
                            {QStringLiteral("IPAゴシック"), QStringLiteral("IPA Pゴシック")},
                            QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC));
    emitLine(QStringLiteral("file/fontList3"), fileBytes(QDir(prefs).filePath(FontList::fontCacheName())));
}

// ---- the window's settings panel ------------------------------------------------

const char* const kPopups[] = {"PopupMenu1",  "PopupMenu4",  "PopupMenu5",  "PopupMenu12", "PopupMenu6",
                               "PopupMenu7",  "PopupMenu9",  "PopupMenu23", "PopupMenu8",  "PopupMenu21",
                               "PopupMenu22", "PopupMenu11", "PopupMenu10", "PopupMenu3",  "PopupMenu14",
                               "PopupMenu16", "PopupMenu18", "PopupMenu20"};
const char* const kSwatches[] = {"Canvas5", "Canvas6", "Canvas7",  "Canvas8",  "Canvas14", "Canvas3",
                                 "Canvas2", "Canvas11", "Canvas12", "Canvas13", "Canvas4"};

struct Panel {
    Window1& w;
    platform::ScriptedDialogs& dialogs;

    PopupCocoa* popup(const char* name) const { return w.findChild<PopupCocoa*>(QLatin1String(name)); }
    ClrCanvas* swatch(const char* name) const { return w.findChild<ClrCanvas*>(QLatin1String(name)); }

    // Everything the settings controls show.
    QByteArray shown() const
    {
        QStringList parts;
        parts << w.findChild<QLineEdit*>(QStringLiteral("EditField1"))->text()
              << QString::number(w.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->isChecked())
              << QString::number(w.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->isChecked())
              << QString::number(w.findChild<QPushButton*>(QStringLiteral("PushButton1"))->isEnabled())
              << w.findChild<QWidget*>(QStringLiteral("StaticText30"))->property("text").toString()
              << QString::number(w.Canvas1->width()) << QString::number(w.Canvas1->height());
        for (const char* name : kPopups)
            parts << QString::number(popup(name)->ListIndex()) + QLatin1Char('=') + popup(name)->Text();
        for (const char* name : kSwatches)
            parts << QString::number(swatch(name)->Clr);
        PopupCocoa* font = popup("PopupMenu24");
        parts << QString::number(font->ListIndex()) << font->Text() << QString::number(font->y())
              << QString::number(w.TabPanel1->currentIndex());
        return parts.join(QLatin1Char('|')).toUtf8();
    }

    QByteArray state() const
    {
        QByteArray s = documents::encodeDataSet(w.pDataset);
        s += "|changed=" + QByteArray::number(w.pChanged);
        s += "|dialogs=" + QByteArray::number(qulonglong(dialogs.shown.size()));
        for (const auto& shownDialog : dialogs.shown)
            s += "|" + QByteArray::number(int(shownDialog.kind)) + shownDialog.alert.message.toUtf8();
        return s;
    }

    QByteArray preview() const { return imageBytes(w.Canvas1->grab().toImage()); }

    void record(const QString& name, bool withPreview)
    {
        emitLine(name + QStringLiteral("/state"), state() + "|" + shown());
        if (withPreview)
            emitLine(name + QStringLiteral("/preview"), preview());
    }

    void load(const documents::DesignRecord& design)
    {
        // Whatever InitControl marks shows in the state recorded next: a
        // design shown by code is not a changed design.
        w.wChanged(false);
        w.pDataset = design;
        w.pPicBG = QImage();
        w.InitControl();
    }
};

void settingsPanel(const std::vector<documents::DesignRecord>& all, const anniversaries::AnniversaryList& anniversaries,
                   const QString& folder)
{
    platform::ScopedScriptedDialogs dialogs;
    Window1 w;
    w.show();
    // Wait for the font list (read on a thread) to fill the font popup, so
    // every run sees it filled.
    QElapsedTimer waited;
    waited.start();
    while (w.Timer1->isActive() && waited.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    w.pAnvsy = anniversaries;
    Panel panel{w, *dialogs};

    for (size_t n = 0; n < all.size(); ++n) {
        const QString base = QStringLiteral("panel/design%1").arg(n);
        dialogs->shown.clear();
        panel.load(all[n]);
        panel.record(base + QStringLiteral("/loaded"), true);
        const QString saved = QDir(folder).filePath(QStringLiteral("panel%1").arg(n));
        w.SaveDataset(saved);
        emitLine(base + QStringLiteral("/saved"), fileBytes(saved));

        // Every popup, every row, chosen as the user would; low and high
        // print resolution for the line popup's hairline notice.
        Globals::gPref[prefs::kLowResolution] = int64_t(n % 2);
        for (const char* name : kPopups) {
            PopupCocoa* p = panel.popup(name);
            const int original = p->ListIndex();
            for (int row = 0; row < p->ListCount(); ++row) {
                if (p->isSeparatorRow(row))
                    continue;
                p->setListIndex(row);
                // The preview for the rows of the settings that change the
                // page's look; the size rows have many rows of one kind.
                const bool sizeText = QByteArray(name) == "PopupMenu3" || QByteArray(name) == "PopupMenu14" ||
                                      QByteArray(name) == "PopupMenu16" || QByteArray(name) == "PopupMenu18" ||
                                      QByteArray(name) == "PopupMenu20";
                panel.record(base + QStringLiteral("/%1/row%2").arg(QLatin1String(name)).arg(row),
                             !sizeText || row % 4 == 0);
            }
            if (original >= 0)
                p->setListIndex(original);
            panel.record(base + QStringLiteral("/%1/back").arg(QLatin1String(name)), false);
        }
        Globals::gPref[prefs::kLowResolution] = 0;

        // Each swatch: a picked colour, then a cancelled picker.
        int k = 0;
        for (const char* name : kSwatches) {
            ClrCanvas* s = panel.swatch(name);
            dialogs->colorAnswers.push_back(QColor::fromRgb(QRgb(0x113355 + 0x0A0B0C * (k++) + int(n) * 0x010101)));
            QTest::mouseClick(s, Qt::LeftButton);
            panel.record(base + QStringLiteral("/%1/picked").arg(QLatin1String(name)), true);
            QTest::mouseClick(s, Qt::LeftButton);
            panel.record(base + QStringLiteral("/%1/cancelled").arg(QLatin1String(name)), false);
        }

        // The print kind and the year.
        auto* radio1 = w.findChild<QRadioButton*>(QStringLiteral("RadioButton1"));
        auto* radio2 = w.findChild<QRadioButton*>(QStringLiteral("RadioButton2"));
        QTest::mouseClick(radio2, Qt::LeftButton);
        panel.record(base + QStringLiteral("/RadioButton2"), false);
        QTest::mouseClick(radio1, Qt::LeftButton);
        panel.record(base + QStringLiteral("/RadioButton1"), false);
        emit w.LittleArrows1->Up();
        panel.record(base + QStringLiteral("/LittleArrows1/up"), true);
        emit w.LittleArrows1->Down();
        emit w.LittleArrows1->Down();
        panel.record(base + QStringLiteral("/LittleArrows1/down"), true);

        // The font popup on each tab: a few rows each.
        for (int tab = 0; tab < w.TabPanel1->count(); ++tab) {
            w.TabPanel1->setCurrentIndex(tab);
            panel.record(base + QStringLiteral("/tab%1").arg(tab), false);
            PopupCocoa* font = panel.popup("PopupMenu24");
            if (tab > 4 || font->ListCount() == 0)
                continue;
            const int rows[] = {0, 1, font->ListCount() - 1, int(n) % font->ListCount()};
            for (int row : rows) {
                font->setListIndex(row);
                panel.record(base + QStringLiteral("/tab%1/font%2").arg(tab).arg(row), row == rows[0]);
            }
        }
        w.TabPanel1->setCurrentIndex(0);

        // The changed design as saved, and loaded back into the controls.
        const QString changed = QDir(folder).filePath(QStringLiteral("panel%1-changed").arg(n));
        w.SaveDataset(changed);
        emitLine(base + QStringLiteral("/changed-saved"), fileBytes(changed));
        w.LoadDataset(changed);
        w.wChanged(false);
        panel.record(base + QStringLiteral("/reloaded"), true);

        // The export and the print of the window's own commands.
        const QString jpeg = QDir(folder).filePath(QStringLiteral("export%1.jpg").arg(n));
        dialogs->fileAnswers.push_back(jpeg);
        w.ExportCanvas1();
        emitLine(base + QStringLiteral("/exported"), fileBytes(jpeg));
        if (n < 3) {
            setUpA4PageSetup();
            const QString pdf = QDir(folder).filePath(QStringLiteral("window%1.pdf").arg(n));
            answerPrinterWithPdf(*dialogs, pdf);
            w.PrintSheet();
            emitPdf(base + QStringLiteral("/printed"), pdf);
        }
        panel.record(base + QStringLiteral("/end"), false);
    }
    w.wChanged(false);
    w.close();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 1);
    setenv("LANG", "C.UTF-8", 1);
    // Qt's hash tables otherwise take a new seed every run, and which of two
    // equal fallback fonts a PDF embeds follows their order.
    setenv("QT_HASH_SEED", "0", 1);
    QTemporaryDir home;
    // Without a home of its own the run stops: an empty path would put the
    // preferences in the root folder.
    if (!home.isValid()) {
        std::fprintf(stderr, "The checksums' home cannot be made: %s\n", qPrintable(home.errorString()));
        return 1;
    }
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", h.constData(), 1);
    QApplication app(argc, argv);
    render::installFontSubstitutions();
    documents::ScopedFixedToday fixedDay(QDate(2025, 3, 14));
    platform::ScopedScriptedDialogs quiet;  // no dialog ever blocks

    // VELLORIN_CHECKSUMS_KEEP names a folder that keeps the files written,
    // to look into a checksum that differs.
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VELLORIN_CHECKSUMS_KEEP");
    const QString out = kept.isEmpty() ? temporary.path() : kept;
    QDir().mkpath(out);
    const auto all = designs();
    const auto anniversaries = someAnniversaries();
    pages(all, anniversaries);
    printRuns(all, anniversaries, out);
    files(all, anniversaries, out);
    settingsPanel(all, anniversaries, out);
    std::fprintf(stderr, "%d checksums\n", gLines);
    return 0;
}
