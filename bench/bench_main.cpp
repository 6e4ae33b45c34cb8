// Benchmarks of the main road: a page drawn for the preview and for print,
// the JPEG export, a year's print run, the calendar rules, start-up, and a
// data set of phone-sized month photos opened and shown, and hostile
// pictures (JPEGs of thousands of scans, and the costliest the pre-decode
// check lets through) opened, against standard progressive photos; the
// walk over files of nothing but markers; a start beside a data-set folder
// of many files; and the anniversary list at its bound, at start and on a
// page.
//
// Every case runs on a default design with holidays and 50 anniversaries,
// once plain and once "full" (mini calendars, anniversary fills and a
// background picture fitted to the page).

#include "anniversaries/AnnDlg.h"
#include "anniversaries/AnnEditing.h"
#include "anniversaries/AnnListBox.h"
#include "anniversaries/AnniversaryFile.h"
#include "app/Globals.h"
#include "documents/DataSetFile.h"
#include "documents/DataSetLoad.h"
#include "documents/DesignDefaults.h"
#include "documents/FileTypes.h"
#include "pictures/JpegScanCheck.h"
#include "pictures/Pictures.h"
#include "platform/Files.h"
#include "print/PageSetupStore.h"
#include "print/PageExport.h"
#include "print/PrintRun.h"
#include "render/PageSource.h"
#include "render/PageText.h"
#include "rules/CellResolver.h"
#include "rules/DateMath.h"
#include "rules/Equinox.h"
#include "platform/PreferenceSlots.h"
#include "tests/support/JpegMaking.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPrinter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using documents::DesignKey;

namespace bench {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

anniversaries::AnniversaryList fiftyAnniversaries()
{
    anniversaries::AnniversaryList list;
    for (int i = 0; i < 50; ++i)
        list.append({int64_t(i % 5 == 0 ? 2025 : 0), int64_t(i % 12 + 1), int64_t(i % 28 + 1),
                     QStringLiteral("記念日%1").arg(i)});
    return list;
}

QImage backgroundPicture()
{
    QImage picture(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(200 + x % 50, 220 - y % 40, 240));
    return picture;
}

// The design and the anniversaries, as the preview, the export and the
// print run draw them; no window is made.
struct Pages {
    documents::DesignRecord design;
    anniversaries::AnniversaryList anniversaries;
    platform::Picture lastMonthPicture;

    render::PageSource source() { return render::PageSource{design, anniversaries, lastMonthPicture, {}}; }
};

std::unique_ptr<Pages> pagesFor(int64_t size, bool full)
{
    auto p = std::make_unique<Pages>();
    p->design = documents::newDesign(QDate(2025, 3, 1), Globals::gPref);
    p->design.set(DesignKey::size, size);
    p->design.set(DesignKey::annName, int64_t(full ? 3 : 2));
    if (full) {
        p->design.set(DesignKey::miniCal, int64_t(1));
        p->design.set(DesignKey::pictMode, int64_t(2));
        p->design.set(DesignKey::pictKind, int64_t(1));
        p->design.set(DesignKey::pict, backgroundPicture());
    }
    p->anniversaries = fiftyAnniversaries();
    return p;
}

void DrawPage(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const bool full = state.range(1) != 0;
    const double scale = state.range(2) == 5 ? 5.0 : 1.0;
    auto pages = pagesFor(size, full);
    const render::PageSource source = pages->source();
    const int width = int(documents::kPageWidth[size] * scale);
    const int height = int(documents::kPageHeight[size] * scale);
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter g(&image);
        render::drawPage(render::PageTarget{g, 0, 0, scale}, source, 2025, 3);
    }
}

void ExportJpeg(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const bool full = state.range(1) != 0;
    auto pages = pagesFor(size, full);
    const render::PageSource source = pages->source();
    const QString path = scratch().filePath(QStringLiteral("page.jpg"));
    for (auto _ : state) {
        const QImage page = print::renderPagePicture(
            int(documents::kPageWidth[size]), int(documents::kPageHeight[size]),
            [&](QPainter& g) { render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, 2025, 3); });
        const QByteArray jpeg = print::encodeJpeg(page);
        if (!platform::replaceFile(path, jpeg))
            state.SkipWithError("could not write the JPEG");
    }
}

// A whole year printed to a PDF file on A4 with 18-point margins, as one
// job, the print dialog answered by the scripted service.
void PrintYear(benchmark::State& state)
{
    const int64_t size = state.range(0);
    const bool full = state.range(1) != 0;
    auto pages = pagesFor(size, full);
    Globals::gPref[prefs::kLowResolution] = 0;  // 360 dpi
    Globals::gPref[prefs::kOneJob] = 1; // one job
    for (int i = 0; i < 4; ++i)
        Globals::gPref[prefs::kMeasuredWidth + size_t(i)] = Globals::gSheetW[size_t(i)];
    QPrinter a4;
    a4.setOutputFormat(QPrinter::PdfFormat);
    a4.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                 QPageLayout::Point));
    Globals::gPrintSetup.clear();
    print::printSetupParam(Globals::gPrintSetup, a4);
    const QString file = scratch().filePath(QStringLiteral("year.pdf"));
    platform::ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        dialogs->printerAnswers.push_back([file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            return true;
        });
        const render::PageSize page = render::pageSizeOf(size);
        print::PrintContext ctx{pages->design, Globals::gPref, Globals::gSheetW, Globals::gPrintSetup, nullptr,
                                page.width,    page.height,    print::pageDrawerOf(pages->source()), {}, {}};
        if (print::PrintRun(std::move(ctx)).run() != print::RunNotice::None)
            state.SkipWithError("the print run gave up");
    }
    if (QFileInfo(file).size() <= 0)
        state.SkipWithError("the print run wrote no PDF");
}

void ResolveTwelveMonths(benchmark::State& state)
{
    const auto anniversaries = fiftyAnniversaries();
    const rules::CellSettings settings{0, 2, 2};
    for (auto _ : state) {
        int64_t year = 2025, month = 1;
        for (int i = 0; i < 12; ++i) {
            // Read once a month, as a page reads the list.
            const rules::AnniversaryDates dates(anniversaries);
            const int64_t eq = rules::equinoxDayFor(year, month);
            const int64_t first = rules::gridColumn(year, month, 1, settings.dow1st);
            const int64_t days = Globals::gDayCount(year, month);
            rules::CellState cell;
            for (int64_t c = 0; c < 42; ++c)
                rules::resolveCell(c, year, month, eq, first, days, settings, dates, cell);
            benchmark::DoNotOptimize(cell);
            rules::countYYMM(year, month);
        }
    }
}

// The real program's environment for one timed start: offscreen, with the
// preference and data folders inside home.
QProcessEnvironment programEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Starts the program, which closes itself at the moment autoQuit names;
// the seconds from start to its end, or -1 when it did not end by itself
// with exit code 0 within the time given.
double timedRun(QProcessEnvironment env, const QString& autoQuit, int timeoutMs)
{
    env.insert(QStringLiteral("VELLORIN_AUTOQUIT"), autoQuit);
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(VELLORIN_BINARY_DIR "/vellorin"), {});
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0)
        return -1.0;
    return double(timer.nsecsElapsed()) / 1e9;
}

// From process start to the first painted preview: the real program,
// offscreen, with fresh preference and data folders, the font thread
// running. It closes itself after the first paint of the preview.
void StartUpToFirstPreview(benchmark::State& state)
{
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    for (auto _ : state) {
        const double seconds = timedRun(env, QStringLiteral("first-paint"), 30000);
        if (seconds < 0) {
            state.SkipWithError("the program did not start and close by itself");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// From process start to the first painted preview (road 0) and to the
// font-name popup filled (road 1), without a font cache (the fonts are
// enumerated; the cache is removed before every run) and with one (written
// by a run before the timed ones). Run it with a large font set through
// `scripts/dev.sh bench --many-fonts`, which points FONTCONFIG_FILE at a
// private configuration.
void StartUpWithFontCache(benchmark::State& state)
{
    const bool firstPaint = state.range(0) == 0;
    const bool withCache = state.range(1) == 1;
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    const QString cache = home.filePath(QStringLiteral(".config/Vellorin初期設定/fontList3"));
    auto run = [&](const QString& mode) { return timedRun(env, mode, 120000); };
    // The first run after a font set changes fills fontconfig's own cache;
    // it is not timed. With a cache, it also writes ours at its quit.
    if (run(QStringLiteral("font-popup")) < 0 || (withCache && !QFile::exists(cache))) {
        state.SkipWithError("the program did not start and close by itself");
        return;
    }
    for (auto _ : state) {
        if (!withCache)
            QFile::remove(cache);
        const double seconds = run(firstPaint ? QStringLiteral("first-paint") : QStringLiteral("font-popup"));
        if (seconds < 0) {
            state.SkipWithError("the program did not start and close by itself");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["fonts"] = double(QFontDatabase::families().size());
}

// ---- large month photos ------------------------------------------------------

// A figure of this process's memory, in MiB, from /proc/self/status
// (VmHWM: the resident-set peak so far; VmRSS: the resident set now).
double statusMiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1.0;
}

double peakResidentMiB()
{
    return statusMiB("VmHWM");
}

// Starts the resident-set peak afresh from what is resident now.
void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// A picture of smooth colour with fine detail, as a phone's photo.
QImage phonePhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int detail = ((x * 7) ^ (y * 13)) & 0x1F;
            line[x] = qRgb((x / 32 + detail) & 0xFF, (y / 24 + detail) & 0xFF, ((x + y) / 56 + detail) & 0xFF);
        }
    }
    return photo;
}

// The phone photo (8000 x 6000 unless asked) as a JPEG of quality 90,
// baseline or progressive (libjpeg's standard scan script).
QByteArray phonePhotoJpeg(bool progressive, int width = 8000, int height = 6000)
{
    const QImage photo = phonePhoto(width, height);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(photo);
    return jpeg;
}

// A 48-megapixel photo as a phone writes it: 8000 x 6000 pixels of smooth
// colour with fine detail, as a JPEG of quality 90 (about the bytes a
// pixel that phones spend). Made once into the build folder.
QString phonePhotoFolder()
{
    const QString folder = QStringLiteral(VELLORIN_BINARY_DIR "/bench-photos");
    const QString first = folder + QStringLiteral("/1.jpg");
    if (QFileInfo(first).size() > 0 && QFileInfo(folder + QStringLiteral("/12.jpg")).size() > 0)
        return folder;
    QDir().mkpath(folder);
    const QByteArray jpeg = phonePhotoJpeg(false);
    for (int month = 1; month <= 12; ++month)
        platform::replaceFile(folder + QStringLiteral("/%1.jpg").arg(month), jpeg);
    return folder;
}

// The twelve photos (pictKind 2, the folder) or one of them for every
// month (pictKind 1), fitted to the CD 12x14 page: the data set read as
// File > Open reads it, its pictures decoded, and the start month drawn as
// the preview shows it. Counters: the process's resident-set peak while
// doing it (MiB, the benchmark's own process with Qt loaded), the bytes
// of the photo files and the pixels kept.
void OpenPhoneSizedPhotos(benchmark::State& state)
{
    const bool twelve = state.range(0) == 12;
    const QString folder = phonePhotoFolder();
    documents::DesignRecord design = documents::newDesign(QDate(2025, 3, 1), Globals::gPref);
    design.set(DesignKey::size, int64_t(2));
    design.set(DesignKey::pictMode, int64_t(2));
    design.set(DesignKey::pictKind, int64_t(twelve ? 2 : 1));
    design.set(DesignKey::pictPath, twelve ? folder : folder + QStringLiteral("/3.jpg"));
    const QString dataSet = scratch().filePath(QStringLiteral("photos"));
    if (!documents::writeDataSetFile(dataSet, design)) {
        state.SkipWithError("could not write the data set");
        return;
    }
    const anniversaries::AnniversaryList anniversaries = fiftyAnniversaries();
    const render::PageSize page = render::pageSizeOf(2);
    QImage preview(int(page.width), int(page.height), QImage::Format_RGB32);
    resetPeakResident();
    double kept = 0;
    for (auto _ : state) {
        if (documents::checkChosenFile(dataSet) != documents::ChosenFile::DataSet) {
            state.SkipWithError("the data set was not taken");
            break;
        }
        documents::LoadResult loaded = documents::loadDataSetFile(dataSet, documents::LoadContext{});
        platform::Picture last;
        const render::PageSource source{loaded.design, anniversaries, last, {}};
        preview.fill(Qt::white);
        QPainter g(&preview);
        render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, 2025, 3);
        g.end();
        kept = 0;
        for (int month = 1; month <= 12; ++month) {
            const DesignKey key = twelve ? *documents::monthPictKey(month) : DesignKey::pict;
            const platform::Picture picture = loaded.design.picture(key);
            if (picture.isNull()) {
                state.SkipWithError("a photo was refused");
                break;
            }
            kept += double(picture.pixels.width()) * picture.pixels.height();
            if (!twelve)
                break;
        }
    }
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["photo_MB"] = double(QFileInfo(folder + QStringLiteral("/1.jpg")).size()) / 1e6;
    state.counters["kept_Mpx"] = kept / 1e6;
}

// A hostile progressive JPEG as it was met: a smooth 8000 x 8000 picture
// of about 0.5 MB whose last scan (a refinement of every AC coefficient of
// the brightness) is repeated until the file holds 996 scans, each making
// the decoder walk every block again.
QByteArray scanBomb()
{
    QImage picture(8000, 8000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x / 32, y / 32, (x + y) / 64);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    writer.setProgressiveScanWrite(true);
    writer.write(picture);
    const QByteArray sos("\xFF\xDA", 2);
    int scans = 0;
    for (qsizetype at = jpeg.indexOf(sos); at >= 0; at = jpeg.indexOf(sos, at + 2))
        ++scans;
    const qsizetype last = jpeg.lastIndexOf(sos);
    const QByteArray lastScan = jpeg.mid(last, jpeg.size() - 2 - last);
    return jpeg.left(jpeg.size() - 2) + lastScan.repeated(996 - scans) + QByteArray("\xFF\xD9", 2);
}

// A flat 8000 x 8000 CMYK (or YCCK) picture: a DC scan, a first scan of
// each component, then refinements of the first component's last AC bit,
// sent again and again until the file is just under 1 MiB.
QByteArray fourColourBomb(bool ycck)
{
    const testsupport::FlatFrame frame = testsupport::cmykFrame(8000, 8000, ycck);
    std::vector<jpeg_scan_info> scans = {testsupport::scanOf({0, 1, 2, 3}, 0, 0, 0, 0)};
    for (int c = 0; c < 4; ++c)
        scans.push_back(testsupport::scanOf({c}, 1, 63, 0, 1));
    const qsizetype firstPart = testsupport::flatJpeg(frame, scans).size();
    const jpeg_scan_info again = testsupport::scanOf({0}, 1, 63, 1, 0);
    const qsizetype refinement =
        testsupport::flatJpeg(frame, {scans[0], again, again}).size() - testsupport::flatJpeg(frame, {scans[0], again}).size();
    const qsizetype room = (1 << 20) - 1024 - firstPart;
    scans.insert(scans.end(), size_t(room / refinement), again);
    return testsupport::flatJpeg(frame, scans);
}

// The costliest file the check lets through: a flat 8000 x 8000 colour
// (4:2:0) or CMYK picture, a DC scan, a first scan of each component, the
// first component refined once, then refinements of its AC coefficients 1
// to 5 (the band libjpeg refines slowest) until one more would pass the
// bound.
QByteArray budgetEdge(bool cmyk)
{
    const testsupport::FlatFrame frame =
        cmyk ? testsupport::cmykFrame(8000, 8000, false) : testsupport::colourFrame(8000, 8000, true);
    std::vector<jpeg_scan_info> scans = {cmyk ? testsupport::scanOf({0, 1, 2, 3}, 0, 0, 0, 0)
                                              : testsupport::scanOf({0, 1, 2}, 0, 0, 0, 0),
                                         testsupport::scanOf({0}, 1, 63, 0, 1)};
    for (int c = 1; c < frame.components; ++c)
        scans.push_back(testsupport::scanOf({c}, 1, 63, 0, 0));
    scans.push_back(testsupport::scanOf({0}, 1, 63, 1, 0));
    for (;;) {
        scans.push_back(testsupport::scanOf({0}, 1, 5, 1, 0));
        if (!pictures::checkJpegScans(testsupport::flatJpeg(frame, scans)).refused.isEmpty()) {
            scans.pop_back();
            return testsupport::flatJpeg(frame, scans);
        }
    }
}

// libjpeg's standard progressive script for an 8000 x 8000 CMYK picture
// of the phone photo's kind (its colours as inks, no black).
QByteArray standardCmyk()
{
    return testsupport::jpegWithScript(phonePhoto(8000, 8000), testsupport::standardScript(4, JCS_CMYK), false,
                                       testsupport::JpegColours::Cmyk);
}

// A flat grey 65500 x 977 picture (64 million pixels in 62 rows of
// blocks): a DC scan, a first scan of its AC coefficients, then 98
// refinements of one coefficient each.
QByteArray wideRefinements()
{
    std::vector<jpeg_scan_info> scans = {testsupport::scanOf({0}, 0, 0, 0, 0), testsupport::scanOf({0}, 1, 63, 0, 1)};
    for (int i = 0; i < 98; ++i)
        scans.push_back(testsupport::scanOf({0}, 1 + i % 63, 1 + i % 63, 1, 0));
    return testsupport::flatJpeg(testsupport::greyFrame(65500, 977), scans);
}

// The frame of an 8000 x 8000 picture (or of this side) of one kind:
// grey, colour 4:2:0 or 4:4:4, CMYK.
enum class FrameKind { Grey, Subsampled, Full, Cmyk };

testsupport::FlatFrame frameOfKind(FrameKind kind, int side)
{
    switch (kind) {
    case FrameKind::Grey: return testsupport::greyFrame(side, side);
    case FrameKind::Subsampled: return testsupport::colourFrame(side, side, true);
    case FrameKind::Full: return testsupport::colourFrame(side, side, false);
    case FrameKind::Cmyk: break;
    }
    return testsupport::cmykFrame(side, side, false);
}

// The file costliest to an arithmetic decoder as it was met: 8000 x 8000,
// progressive, a DC scan then AC 1 to 63 of each component, every AC
// coefficient of a magnitude no 8-bit photo gives (the largest magnitude
// class the decoder takes), coded in next to nothing; with its AC scans
// sent four more times if asked.
QByteArray loudArithmetic(FrameKind kind, bool again)
{
    const testsupport::FlatFrame frame = frameOfKind(kind, 8000);
    const QByteArray jpeg = testsupport::loudJpeg(frame, testsupport::dcThenAc(frame), 16385);
    return again ? testsupport::withScansAgain(jpeg, 1, 4) : jpeg;
}

// How the scans of an arithmetic-coded file made to cost the most go: a
// DC scan then AC 1 to 63 of each component, or one sequential scan of
// all, with a restart marker after every MCU.
enum class ArithmeticScans { DcThenAc, SequentialRestarts };

// A file of the frame and scans, every coefficient's value at the most
// decisions its decoder can make (DC values too; with noiseBits, that many
// low bits of each AC value at random, which the coder cannot predict).
QByteArray loudest(const testsupport::FlatFrame& frame, ArithmeticScans scans, int noiseBits)
{
    if (scans == ArithmeticScans::SequentialRestarts)
        return testsupport::loudJpeg(frame, {}, 16385, 16385, 1, noiseBits);
    return testsupport::loudJpeg(frame, testsupport::dcThenAc(frame), 16385, 16385, 0, noiseBits);
}

// The costliest arithmetic-coded file of this kind the check lets through:
// the loudest of these scans on the largest square picture (a side of
// whole 16-pixel MCUs) whose work, its data's included, is within the
// bound.
QByteArray arithmeticEdge(FrameKind kind, int noiseBits, ArithmeticScans scans = ArithmeticScans::DcThenAc)
{
    const auto make = [&](int side) { return loudest(frameOfKind(kind, side), scans, noiseBits); };
    // The data a pixel takes, from a smaller picture of the same values.
    const double bytesPerPixel = double(make(512).size()) / (512.0 * 512.0);
    const QByteArray small = make(16);
    const auto fits = [&](int side) {
        const pictures::JpegScanScript script = pictures::checkJpegScans(testsupport::claiming(small, side, side));
        const auto data = uint64_t(bytesPerPixel * side * side) * pictures::kArithmeticByteSteps;
        return script.refused.isEmpty() && pictures::jpegScriptSteps(script) + data <= pictures::kMostArithmeticSteps;
    };
    int side = 16;
    while (side + 16 <= 8000 && fits(side + 16))
        side += 16;
    for (;; side -= 16) {
        const QByteArray jpeg = make(side);
        if (side <= 16 || pictures::checkJpegScans(jpeg).refused.isEmpty())
            return jpeg;
    }
}

// A tiny arithmetic-coded file whose frame claims 8000 x 8000 pixels
// (4:2:0) and whose scans are all DC scans, as many as the bound allows:
// its data ends at once, the decoder makes every block up from zero bits,
// and only the end rule, after the whole decode, refuses it.
QByteArray dcScansPastTheData()
{
    const testsupport::FlatFrame tiny = testsupport::colourFrame(16, 16, true);
    const jpeg_scan_info dc = testsupport::dcThenAc(tiny).front();
    const QByteArray one = testsupport::loudJpeg(tiny, {dc}, 0, 16385);
    QByteArray jpeg = testsupport::claiming(one, 8000, 8000);
    for (int more = 1;; ++more) {
        const QByteArray next = testsupport::claiming(testsupport::withScansAgain(one, 0, more), 8000, 8000);
        if (!pictures::checkJpegScans(next).refused.isEmpty())
            return jpeg;
        jpeg = next;
    }
}

// A sequential arithmetic-coded grey picture 7056 pixels wide, a restart
// marker after every MCU, every AC value of the largest magnitude class
// with its 14 low bits at random: data the coder cannot predict, nearly
// all of it after the first restart marker; as many rows (at most 5292)
// as about 62 MB of such data take (3416).
QByteArray restartNoise()
{
    const auto make = [](int width, int height) {
        return loudest(testsupport::greyFrame(width, height), ArithmeticScans::SequentialRestarts, 14);
    };
    const double bytesPerPixel = double(make(512, 512).size()) / (512.0 * 512.0);
    const int rows = std::min(5292, int(62e6 / bytesPerPixel / 7056) / 8 * 8);
    return make(7056, rows);
}

// A tiny arithmetic-coded CMYK file whose frame claims the largest square
// picture (a side of whole 16-pixel MCUs) the check lets through. Its data,
// a 64 x 64 picture's with every value at the most decisions, is next to
// nothing; past it its decoder makes the rest of the frame up from zero
// bits. Sequential: the values it makes up are those it learnt, every one
// at the most decisions, so the whole budget is spent on decisions, and
// the end rule refuses it after its decode. Progressive, a DC scan and AC
// 1 to 8 of each component: the frame is larger, its coefficients held
// whole, though this decoder gives up each AC scan at a code no encoder
// writes soon after the data.
QByteArray zeroBitsCmykEdge(bool sequential)
{
    const QByteArray jpeg = testsupport::loudCmyk(sequential);
    const auto passes = [&](int side) {
        return pictures::checkJpegScans(testsupport::claiming(jpeg, side, side)).refused.isEmpty();
    };
    int side = 64;
    while (side + 16 <= 8000 && passes(side + 16))
        side += 16;
    return testsupport::claiming(jpeg, side, side);
}

// The hostile pictures and the standard progressive photos they are
// measured against, made once into the build folder.
enum HostileCase {
    StandardPhoto,     // libjpeg's standard progressive script, 8000 x 6000
    StandardLarge,     // the same, 8000 x 8000
    ClassicBomb,
    CmykBomb,
    YcckBomb,
    BudgetEdge,
    WideRefinements,
    MonthOfBudgetEdges,  // a data set whose month folder holds twelve CMYK budget-edge files, the costliest
    StandardCmyk,        // libjpeg's standard progressive script, CMYK, 8000 x 8000
    CmykBudgetEdge,
    LoudArithmetic,      // arithmetic-coded, 4:2:0, every AC value at the most decisions
    LoudArithmeticAgain, // the same, its AC scans four more times
    LoudArithmeticGrey,
    LoudArithmeticFull,
    LoudArithmeticCmyk,
    LoudArithmeticGreyAgain,
    LoudArithmeticFullAgain,
    LoudArithmeticCmykAgain,
    MonthOfLoudArithmetic,  // a month folder of twelve LoudArithmeticAgain files
    DcScansPastTheData,
    ArithmeticEdgeGrey,     // the costliest arithmetic-coded file let through, of each kind
    ArithmeticEdge,
    ArithmeticEdgeFull,
    ArithmeticEdgeCmyk,
    NoisyArithmeticEdge,    // the same with 14 low bits of every AC value at random
    NoisyArithmeticEdgeFull,
    MonthOfArithmeticEdges,  // a month folder of twelve ArithmeticEdge files
    RestartNoise,            // sequential arithmetic-coded grey, a restart marker every MCU, 60 to 64 MB of data
    MonthOfRestartNoise,     // a month folder of twelve of them
    RestartEdgeGrey,         // the costliest file of that kind let through
    MonthOfRestartEdges,     // a month folder of twelve of those
    MonthOfStandardCmyk,     // a month folder of twelve StandardCmyk photos, what the months above are measured against
    ZeroBitsCmyk,            // the largest CMYK frame let through of a sequential scan made up from zero bits
    ZeroBitsCmykProgressive, // the same of a DC scan and AC 1 to 8 of each component
    MonthOfZeroBitsCmyk,     // a month folder of twelve ZeroBitsCmyk files
};

QString hostileFolder()
{
    return QStringLiteral(VELLORIN_BINARY_DIR "/bench-hostile-jpeg");
}

QString hostilePicture(HostileCase which);

// A loud arithmetic-coded file with its AC scans sent four more times.
QByteArray again(HostileCase loud)
{
    QFile file(hostilePicture(loud));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return testsupport::withScansAgain(file.readAll(), 1, 4);
}

QString hostilePicture(HostileCase which)
{
    static const char* const names[] = {"photo-8000x6000", "photo-8000x8000", "classic", "cmyk", "ycck", "edge",
                                        "wide", "",  "photo-cmyk-8000x8000", "edge-cmyk", "loud-arith",
                                        "loud-arith-again", "loud-arith-grey", "loud-arith-444", "loud-arith-cmyk",
                                        "loud-arith-grey-again", "loud-arith-444-again", "loud-arith-cmyk-again", "",
                                        "dc-scans-past-the-data", "arith-edge-grey", "arith-edge", "arith-edge-444",
                                        "arith-edge-cmyk", "arith-edge-noisy", "arith-edge-noisy-444", "",
                                        "restart-noise", "", "restart-edge-grey", "", "",
                                        "zero-bits-cmyk", "zero-bits-cmyk-progressive", ""};
    const QString path = hostileFolder() + QStringLiteral("/%1.jpg").arg(QLatin1String(names[which]));
    if (QFileInfo(path).size() > 0)
        return path;
    QDir().mkpath(hostileFolder());
    QByteArray jpeg;
    switch (which) {
    case StandardPhoto: jpeg = phonePhotoJpeg(true); break;
    case StandardLarge: jpeg = phonePhotoJpeg(true, 8000, 8000); break;
    case ClassicBomb: jpeg = scanBomb(); break;
    case CmykBomb: jpeg = fourColourBomb(false); break;
    case YcckBomb: jpeg = fourColourBomb(true); break;
    case BudgetEdge: jpeg = budgetEdge(false); break;
    case WideRefinements: jpeg = wideRefinements(); break;
    case MonthOfBudgetEdges: break;
    case StandardCmyk: jpeg = standardCmyk(); break;
    case CmykBudgetEdge: jpeg = budgetEdge(true); break;
    case LoudArithmetic: jpeg = loudArithmetic(FrameKind::Subsampled, false); break;
    case LoudArithmeticAgain: jpeg = again(LoudArithmetic); break;
    case LoudArithmeticGrey: jpeg = loudArithmetic(FrameKind::Grey, false); break;
    case LoudArithmeticFull: jpeg = loudArithmetic(FrameKind::Full, false); break;
    case LoudArithmeticCmyk: jpeg = loudArithmetic(FrameKind::Cmyk, false); break;
    case LoudArithmeticGreyAgain: jpeg = again(LoudArithmeticGrey); break;
    case LoudArithmeticFullAgain: jpeg = again(LoudArithmeticFull); break;
    case LoudArithmeticCmykAgain: jpeg = again(LoudArithmeticCmyk); break;
    case MonthOfLoudArithmetic: break;
    case DcScansPastTheData: jpeg = dcScansPastTheData(); break;
    case ArithmeticEdgeGrey: jpeg = arithmeticEdge(FrameKind::Grey, 0); break;
    case ArithmeticEdge: jpeg = arithmeticEdge(FrameKind::Subsampled, 0); break;
    case ArithmeticEdgeFull: jpeg = arithmeticEdge(FrameKind::Full, 0); break;
    case ArithmeticEdgeCmyk: jpeg = arithmeticEdge(FrameKind::Cmyk, 0); break;
    case NoisyArithmeticEdge: jpeg = arithmeticEdge(FrameKind::Subsampled, 14); break;
    case NoisyArithmeticEdgeFull: jpeg = arithmeticEdge(FrameKind::Full, 14); break;
    case MonthOfArithmeticEdges: break;
    case RestartNoise: jpeg = restartNoise(); break;
    case MonthOfRestartNoise: break;
    case RestartEdgeGrey: jpeg = arithmeticEdge(FrameKind::Grey, 14, ArithmeticScans::SequentialRestarts); break;
    case MonthOfRestartEdges: break;
    case MonthOfStandardCmyk: break;
    case ZeroBitsCmyk: jpeg = zeroBitsCmykEdge(true); break;
    case ZeroBitsCmykProgressive: jpeg = zeroBitsCmykEdge(false); break;
    case MonthOfZeroBitsCmyk: break;
    }
    platform::replaceFile(path, jpeg);
    return path;
}

// A month folder of twelve copies of one hostile file.
QString monthOf(HostileCase which, const QString& name)
{
    const QString folder = hostileFolder() + QStringLiteral("/") + name;
    if (QFileInfo(folder + QStringLiteral("/12.jpg")).size() > 0)
        return folder;
    QDir().mkpath(folder);
    QFile one(hostilePicture(which));
    if (!one.open(QIODevice::ReadOnly))
        return folder;
    const QByteArray jpeg = one.readAll();
    for (int month = 1; month <= 12; ++month)
        platform::replaceFile(folder + QStringLiteral("/%1.jpg").arg(month), jpeg);
    return folder;
}

// The file a case's month folder holds twelve copies of, and the folder's
// name; nothing for a case of one picture.
struct MonthCase {
    HostileCase file;
    QString folder;
};
std::optional<MonthCase> monthCase(HostileCase which)
{
    switch (which) {
    case MonthOfBudgetEdges: return MonthCase{CmykBudgetEdge, QStringLiteral("month-cmyk")};
    case MonthOfLoudArithmetic: return MonthCase{LoudArithmeticAgain, QStringLiteral("month-arith")};
    case MonthOfArithmeticEdges: return MonthCase{ArithmeticEdge, QStringLiteral("month-arith-edge")};
    case MonthOfRestartNoise: return MonthCase{RestartNoise, QStringLiteral("month-restart-noise")};
    case MonthOfRestartEdges: return MonthCase{RestartEdgeGrey, QStringLiteral("month-restart-edge")};
    case MonthOfStandardCmyk: return MonthCase{StandardCmyk, QStringLiteral("month-standard-cmyk")};
    case MonthOfZeroBitsCmyk: return MonthCase{ZeroBitsCmyk, QStringLiteral("month-zero-bits-cmyk")};
    default: return std::nullopt;
    }
}

// One picture opened as the program opens a background picture (a hostile
// one, refused or shown, or a standard progressive photo), or a data set
// whose month folder holds twelve copies of one hostile file (the costliest
// CMYK file let through, the costliest arithmetic-coded file met, the
// costliest arithmetic-coded 4:2:0 file let through, the sequential
// arithmetic-coded noise with a restart marker every MCU, the costliest
// file of that kind let through, the largest CMYK frame let through made
// up from zero bits, or the standard progressive CMYK photo they are all
// measured against) loaded as File > Open
// loads it. Counters: the resident-set peak above what was resident before
// (MiB), the pictures shown, the file's size (MB).
void OpenHostilePictures(benchmark::State& state)
{
    const auto which = HostileCase(state.range(0));
    static const char* const labels[] = {"standard progressive 8000x6000", "standard progressive 8000x8000",
                                         "classic bomb 996 scans",        "CMYK bomb",
                                         "YCCK bomb",                     "budget edge 8000x8000",
                                         "65500x977 100 one-coefficient scans", "month folder of 12 CMYK budget edges",
                                         "standard progressive CMYK 8000x8000", "CMYK budget edge 8000x8000",
                                         "arithmetic loud 4:2:0 8000x8000", "arithmetic loud 4:2:0, AC scans x5",
                                         "arithmetic loud grey",          "arithmetic loud 4:4:4",
                                         "arithmetic loud CMYK",          "arithmetic loud grey, AC scans x5",
                                         "arithmetic loud 4:4:4, AC scans x5", "arithmetic loud CMYK, AC scans x5",
                                         "month folder of 12 arithmetic loud 4:2:0 x5",
                                         "arithmetic DC scans past the data", "arithmetic edge grey",
                                         "arithmetic edge 4:2:0",         "arithmetic edge 4:4:4",
                                         "arithmetic edge CMYK",          "arithmetic noisy edge 4:2:0",
                                         "arithmetic noisy edge 4:4:4",   "month folder of 12 arithmetic edges 4:2:0",
                                         "arithmetic sequential noise, restart every MCU",
                                         "month folder of 12 arithmetic sequential noise, restart every MCU",
                                         "arithmetic sequential edge grey, restart every MCU",
                                         "month folder of 12 arithmetic sequential edges grey, restart every MCU",
                                         "month folder of 12 standard progressive CMYK 8000x8000",
                                         "arithmetic CMYK edge, sequential, made up from zero bits",
                                         "arithmetic CMYK edge, DC and AC 1-8, made up from zero bits",
                                         "month folder of 12 arithmetic CMYK edges made up from zero bits"};
    state.SetLabel(labels[which]);
    QString path;
    QString dataSet;
    if (const std::optional<MonthCase> month = monthCase(which)) {
        const QString folder = monthOf(month->file, month->folder);
        path = folder + QStringLiteral("/1.jpg");
        documents::DesignRecord design = documents::newDesign(QDate(2025, 3, 1), Globals::gPref);
        design.set(DesignKey::size, int64_t(2));
        design.set(DesignKey::pictMode, int64_t(2));
        design.set(DesignKey::pictKind, int64_t(2));
        design.set(DesignKey::pictPath, folder);
        dataSet = scratch().filePath(QStringLiteral("hostile"));
        if (!documents::writeDataSetFile(dataSet, design)) {
            state.SkipWithError("could not write the data set");
            return;
        }
    } else {
        path = hostilePicture(which);
    }
    const double before = statusMiB("VmRSS");
    resetPeakResident();
    double shown = 0;
    for (auto _ : state) {
        shown = 0;
        if (!dataSet.isEmpty()) {
            documents::LoadResult loaded = documents::loadDataSetFile(dataSet, documents::LoadContext{});
            for (int month = 1; month <= 12; ++month)
                shown += loaded.design.picture(*documents::monthPictKey(month)).isNull() ? 0 : 1;
        } else {
            shown = pictures::openPicture(path).isNull() ? 0 : 1;
        }
    }
    state.counters["peak_MiB"] = peakResidentMiB() - before;
    state.counters["shown"] = shown;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

// ---- markers --------------------------------------------------------------------

// A 16 x 16 grey JPEG with as many markers of one kind as the 64 MiB of a
// picture file leave room for: restart markers (kinds 0 and 3), TEM markers
// (1 and 4) or empty comment segments (2 and 5). Kinds 0 to 2: a baseline
// JPEG, the markers between its start marker and its frame, where libjpeg's
// header reader reads them. Kinds 3 to 5: a sequential arithmetic-coded
// one, the markers between its one scan and its end marker, which libjpeg
// reads on to and the check prices. The check's walk reads them all.
QString markerPicture(int kind)
{
    static const char* const names[] = {"markers-restart",       "markers-tem",       "markers-comment",
                                        "arith-markers-restart", "arith-markers-tem", "arith-markers-comment"};
    const QString path = hostileFolder() + QStringLiteral("/%1.jpg").arg(QLatin1String(names[kind]));
    if (QFileInfo(path).size() > 0)
        return path;
    QDir().mkpath(hostileFolder());
    QImage picture(16, 16, QImage::Format_Grayscale8);
    picture.fill(128);
    const bool arithmetic = kind >= 3;
    QByteArray jpeg = testsupport::jpegWithScript(picture, {}, arithmetic);
    static const char* const markers[] = {"\xFF\xD0", "\xFF\x01", "\xFF\xFE\x00\x02"};
    const QByteArray one(markers[kind % 3], kind % 3 == 2 ? 4 : 2);
    const qsizetype room = (pictures::kMaxPictureFileBytes - jpeg.size()) / one.size();
    platform::replaceFile(path, jpeg.insert(arithmetic ? jpeg.size() - 2 : 2, one.repeated(room)));
    return path;
}

// The walk over such a file alone (road 0), or the whole open of it as a
// background picture, the walk and libjpeg's decode (road 1). Counters: the
// file (MB) and whether it passed the walk, or was shown.
void WalkMarkers(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool whole = state.range(1) == 1;
    static const char* const labels[] = {"restart markers before the frame",
                                         "TEM markers before the frame",
                                         "empty comment segments before the frame",
                                         "arithmetic-coded, restart markers after the scan",
                                         "arithmetic-coded, TEM markers after the scan",
                                         "arithmetic-coded, empty comment segments after the scan"};
    state.SetLabel(labels[kind]);
    const QString path = markerPicture(kind);
    const qint64 bytes = QFileInfo(path).size();
    double passed = 0;
    for (auto _ : state) {
        if (whole) {
            passed = pictures::openPicture(path).isNull() ? 0 : 1;
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("could not open the file");
            break;
        }
        passed = pictures::checkJpegScans(file, bytes).refused.isEmpty() ? 1 : 0;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["passed"] = passed;
    state.counters["file_MB"] = double(bytes) / 1e6;
}

// ---- the anniversary list at its bound ----------------------------------------

// An anniversary file of as many records as a list holds, made to cost the
// most: four empty strings a record (the smallest record, the most of them
// a file of its size holds), or four strings of the longest length that
// read as every year, the given month and a day no month has, so that
// every look-up of a page walks the whole list and finds nothing.
QByteArray anniversaryFileAtTheBound(bool longest, int month)
{
    const auto pstr = [](const QByteArray& bytes) { return char(bytes.size()) + bytes; };
    QByteArray record(4, '\0');
    if (longest)
        record = pstr(QByteArray("0.").leftJustified(255, '0'))
                 + pstr((QByteArray::number(month) + '.').leftJustified(255, '0'))
                 + pstr(QByteArray("99.").leftJustified(255, '0')) + pstr(QString(85, QChar(0x8A18)).toUtf8());
    const int32_t last = int32_t(anniversaries::kMaxAnniversaries - 1);
    QByteArray file = pstr("ver:1");
    file += char(last >> 24);
    file += char(last >> 16);
    file += char(last >> 8);
    file += char(last);
    return file + record.repeated(anniversaries::kMaxAnniversaries);
}

// One run of the program as timedRun makes it, through posix_spawn and
// wait4 so the kernel's account of the ended child gives its resident-set
// peak. Seconds and MiB, or -1 seconds when it did not end by itself with
// exit code 0 within the time given.
struct ChildRun {
    double seconds = -1.0;
    double peakMiB = -1.0;
};
ChildRun measuredRun(QProcessEnvironment env, const QString& autoQuit, int timeoutMs)
{
    env.insert(QStringLiteral("VELLORIN_AUTOQUIT"), autoQuit);
    std::vector<QByteArray> entries;
    for (const QString& entry : env.toStringList())
        entries.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray program(VELLORIN_BINARY_DIR "/vellorin");
    char* argv[] = {program.data(), nullptr};
    ChildRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (timer.elapsed() > timeoutMs) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return run;
        }
        usleep(1000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

// A first start and quit of the program in that home, which makes its
// preference folder, so the measured starts show no notice of a first
// start. False, the benchmark skipped, when the program did not end by
// itself.
bool firstStart(benchmark::State& state, const QProcessEnvironment& env)
{
    if (measuredRun(env, QStringLiteral("close"), 30000).seconds >= 0)
        return true;
    state.SkipWithError("the program did not start and close by itself");
    return false;
}

// Each iteration one whole start and quit (VELLORIN_AUTOQUIT=close), timed
// as the iteration's time; the highest resident-set peak of them (MiB).
double timeWholeStarts(benchmark::State& state, const QProcessEnvironment& env)
{
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run = measuredRun(env, QStringLiteral("close"), 30000);
        if (run.seconds < 0) {
            state.SkipWithError("the program did not start and close by itself");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
    }
    return peak;
}

// From process start to the end of its quit (VELLORIN_AUTOQUIT=close): the
// real program with no anniversary file (list 0), and with a file at the
// bound of empty records (list 1) or of the longest ones (list 2), which
// the quit writes back. Counters: the resident-set peak (MiB) and the file.
void AnniversaryStartAtTheBound(benchmark::State& state)
{
    const int64_t list = state.range(0);
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    if (!firstStart(state, env))
        return;
    const QString anvsy = home.filePath(QStringLiteral(".config/Vellorin初期設定/anvsy"));
    if (list > 0 && !platform::replaceFile(anvsy, anniversaryFileAtTheBound(list == 2, QDate::currentDate().month()))) {
        state.SkipWithError("could not write the anniversary file");
        return;
    }
    state.counters["peak_MiB"] = timeWholeStarts(state, env);
    state.counters["file_MB"] = double(QFileInfo(anvsy).size()) / 1e6;
}

// From process start to the end of its quit (VELLORIN_AUTOQUIT=close) with
// an empty data-set folder (folder 0), with 10,000 data sets of the bytes
// and the type code the program saves them with (folder 1), whose types the
// list reads, or
// with 10,000 hidden files of the writer's temporary naming without its
// mark (folder 2), whose names the list and the start's sweep look at.
// Counters: the resident-set peak (MiB) and the files in the folder.
void StartWithManyFiles(benchmark::State& state)
{
    const int64_t folder = state.range(0);
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    if (!firstStart(state, env))
        return;
    const QString data = home.filePath(QStringLiteral(".local/share/Vellorin"));
    QDir().mkpath(data);
    const QString first = data + QStringLiteral("/design0");
    if (folder > 0
        && !documents::writeDataSetFile(first, documents::newDesign(QDate(2025, 3, 1), Globals::gPref))) {
        state.SkipWithError("could not write the data set");
        return;
    }
    const std::optional<QByteArray> bytes = platform::readWholeFile(first);
    if (folder == 2)
        QFile::remove(first);
    // Written plainly, not through the writer: 10,000 syncs would take long.
    for (int i = folder == 1 ? 1 : 0; folder > 0 && bytes && i < 10000; ++i) {
        const QByteArray design = "design" + QByteArray::number(i);
        const QString path = data + QLatin1Char('/')
                             + QString::fromLatin1(folder == 1 ? design : platform::temporaryFileName(design, 4194303, 0));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
            state.SkipWithError("could not write the folder");
            return;
        }
        file.close();
        if (folder == 1)
            FolderItemEx::gSetType(path, QStringLiteral("pref"));
    }
    state.counters["peak_MiB"] = timeWholeStarts(state, env);
    state.counters["files"] = double(QDir(data).entryList(QDir::Files | QDir::Hidden).size());
}

// A preview page (floppy, anniversary texts with fills and mini calendars)
// drawn with a list at the bound read from its file, of empty records
// (list 1) or of the longest ones that match no day (list 2).
void DrawPageWithAnniversariesAtTheBound(benchmark::State& state)
{
    auto pages = pagesFor(0, true);
    pages->anniversaries = anniversaries::decodeAnniversaryFile(anniversaryFileAtTheBound(state.range(0) == 2, 3));
    if (pages->anniversaries.size() != anniversaries::kMaxAnniversaries) {
        state.SkipWithError("the file at the bound was not read whole");
        return;
    }
    const render::PageSource source = pages->source();
    QImage image(int(documents::kPageWidth[0]), int(documents::kPageHeight[0]), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter g(&image);
        render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, 2025, 3);
    }
}

// The anniversary dialog filled with a list at the bound of the longest
// records, as the editing command fills it, and its rows read back.
void AnniversaryDialogAtTheBound(benchmark::State& state)
{
    const anniversaries::AnniversaryList list =
        anniversaries::decodeAnniversaryFile(anniversaryFileAtTheBound(true, 3));
    resetPeakResident();
    for (auto _ : state) {
        AnnDlg dialog;
        dialog.show();
        anniversaries::fillAnnDlg(dialog, list);
        QApplication::processEvents();
        benchmark::DoNotOptimize(anniversaries::listFromAnnDlg(dialog));
    }
    state.counters["peak_MiB"] = peakResidentMiB();
}

} // namespace bench

BENCHMARK(bench::StartUpWithFontCache)
    ->ArgNames({"popup", "cache"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::StartUpToFirstPreview)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(bench::AnniversaryStartAtTheBound)
    ->ArgNames({"list"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::StartWithManyFiles)
    ->ArgNames({"folder"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::DrawPage)
    ->ArgNames({"size", "full", "scale"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1, 5}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::ExportJpeg)->ArgNames({"size", "full"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(bench::PrintYear)->ArgNames({"size", "full"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(bench::ResolveTwelveMonths)->Unit(benchmark::kMicrosecond);
BENCHMARK(bench::OpenPhoneSizedPhotos)->ArgNames({"photos"})->Arg(12)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(bench::OpenHostilePictures)->ArgNames({"case"})->DenseRange(0, 34)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bench::WalkMarkers)
    ->ArgNames({"kind", "road"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::DrawPageWithAnniversariesAtTheBound)->ArgNames({"list"})->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(bench::AnniversaryDialogAtTheBound)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    render::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
