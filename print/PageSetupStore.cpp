#include "print/PageSetupStore.h"

#include "documents/FileTypes.h"
#include "platform/BinaryStream.h"
#include "platform/DialogService.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "print/PageSetupKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QUrl>

#include <cmath>

namespace print {

namespace {

const QString kHeader = QStringLiteral("vellorin-page-setup 1");

// Largest paper side we accept from a setup text: 200 inches is more than
// any roll printer offers, and keeps a damaged text from making a page that
// no painter can handle.
constexpr double kMaxSidePoints = 14400.0;

// A file that large is not one we wrote (our texts are a few hundred bytes);
// it is not read into memory at all.
constexpr qint64 kMaxFileBytes = 1 << 20;

std::function<bool()>& driverCheckOverride()
{
    static std::function<bool()> check;
    return check;
}

QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// Comma-separated finite numbers, exactly count of them.
std::optional<std::vector<double>> numbers(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> out;
    for (const QString& p : parts) {
        bool ok = false;
        const double v = p.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        out.push_back(v);
    }
    return out;
}

struct ParsedSetup {
    bool pdf = false;
    QString printerName;
    int paperId = -1;
    QSizeF size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;
};

std::optional<ParsedSetup> parseSetup(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.constFirst().trimmed() != kHeader)
        return std::nullopt;
    QHash<QString, QString> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        fields.insert(lines[i].left(eq).trimmed(), lines[i].mid(eq + 1).trimmed());
    }

    ParsedSetup s;
    s.pdf = fields.value(QStringLiteral("destination")) == QLatin1String("pdf");
    s.printerName = QUrl::fromPercentEncoding(fields.value(QStringLiteral("printer")).toUtf8());

    const auto size = numbers(fields.value(QStringLiteral("size")), 2);
    if (!size || (*size)[0] <= 0 || (*size)[1] <= 0 || (*size)[0] > kMaxSidePoints || (*size)[1] > kMaxSidePoints)
        return std::nullopt;
    s.size = QSizeF((*size)[0], (*size)[1]);

    const QString orientation = fields.value(QStringLiteral("orientation"));
    if (orientation == QLatin1String("landscape"))
        s.orientation = QPageLayout::Landscape;
    else if (orientation != QLatin1String("portrait"))
        return std::nullopt;

    const auto m = numbers(fields.value(QStringLiteral("margins")), 4);
    if (!m)
        return std::nullopt;
    for (double v : *m)
        if (v < 0)
            return std::nullopt;
    s.margins = QMarginsF((*m)[0], (*m)[1], (*m)[2], (*m)[3]);
    // The margins must leave a printable area on the page as oriented.
    const QSizeF oriented = s.orientation == QPageLayout::Landscape ? s.size.transposed() : s.size;
    if (s.margins.left() + s.margins.right() >= oriented.width()
        || s.margins.top() + s.margins.bottom() >= oriented.height())
        return std::nullopt;

    bool ok = false;
    const int id = fields.value(QStringLiteral("paper")).toInt(&ok);
    if (ok && id >= 0 && id <= int(QPageSize::LastPageSize))
        s.paperId = id;
    return s;
}

QPageSize pageSizeOf(const ParsedSetup& s)
{
    if (s.paperId >= 0 && s.paperId != int(QPageSize::Custom)) {
        const QPageSize named(static_cast<QPageSize::PageSizeId>(s.paperId));
        const QSizeF pts = named.size(QPageSize::Point);
        // A named paper is used only when it still is the size we wrote, so
        // the printable area comes out the same.
        if (named.isValid() && std::abs(pts.width() - s.size.width()) < 0.5
            && std::abs(pts.height() - s.size.height()) < 0.5)
            return named;
    }
    return QPageSize(s.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

} // namespace

// ---- printers -------------------------------------------------------------

std::unique_ptr<QPrinter> newPrinterSetup()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

bool printerDriverAvailable()
{
    if (driverCheckOverride())
        return driverCheckOverride()();
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return true;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    return pdf.isValid();
}

void setPrinterDriverCheck(std::function<bool()> check)
{
    driverCheckOverride() = std::move(check);
}

QSize printableAreaPoints(const QPrinter& printer)
{
    const QRectF r = printer.pageRect(QPrinter::Point);
    // Whole points that lie inside the printable area; the small allowance
    // keeps 559.9999999 from losing a point to rounding noise.
    return QSize(int(std::floor(r.width() + 1e-6)), int(std::floor(r.height() + 1e-6)));
}

QString setupStringOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QSizeF size = layout.pageSize().size(QPageSize::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    QStringList lines;
    lines << kHeader;
    lines << QStringLiteral("destination=") + (pdf ? QStringLiteral("pdf") : QStringLiteral("printer"));
    lines << QStringLiteral("printer=") + QString::fromLatin1(QUrl::toPercentEncoding(pdf ? QString() : printer.printerName()));
    lines << QStringLiteral("paper=") + QString::number(int(layout.pageSize().id()));
    lines << QStringLiteral("size=") + number(size.width()) + QLatin1Char(',') + number(size.height());
    lines << QStringLiteral("orientation=")
                 + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    lines << QStringLiteral("margins=") + number(m.left()) + QLatin1Char(',') + number(m.top()) + QLatin1Char(',')
                 + number(m.right()) + QLatin1Char(',') + number(m.bottom());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool applySetupString(QPrinter& printer, const QString& text)
{
    const auto parsed = parseSetup(text);
    if (!parsed)
        return false;

    // The destination first: choosing a printer resets its paper to the
    // printer's own default.
    if (parsed->pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (!parsed->printerName.isEmpty() && !QPrinterInfo::printerInfo(parsed->printerName).isNull()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(parsed->printerName);
    }

    const QPageSize pageSize = pageSizeOf(*parsed);
    const QPageLayout layout(pageSize, parsed->orientation, parsed->margins, QPageLayout::Point);
    if (printer.setPageLayout(layout))
        return true;

    // This printer cannot print as close to the edge as the stored margins
    // ask: keep the paper and orientation, and widen the margins to the
    // printer's minimum.
    printer.setPageSize(pageSize);
    printer.setPageOrientation(parsed->orientation);
    const QMarginsF min = printer.pageLayout().minimumMargins();
    const QMarginsF m(std::max(parsed->margins.left(), min.left()), std::max(parsed->margins.top(), min.top()),
                      std::max(parsed->margins.right(), min.right()), std::max(parsed->margins.bottom(), min.bottom()));
    printer.setPageMargins(m, QPageLayout::Point);
    return true;
}

// ---- the page-setup record ------------------------------------------------

void printSetupParam(platform::Dictionary& record, const QPrinter& printer)
{
    const QSize area = printableAreaPoints(printer);
    record.insert(PageSetupKey::SetupString, platform::Value(setupStringOf(printer)));
    record.insert(PageSetupKey::Width, platform::Value(int64_t(area.width())));
    record.insert(PageSetupKey::Height, platform::Value(int64_t(area.height())));
}

PageSetupOutcome printSetup(QWidget* parent, platform::Dictionary& record)
{
    if (!printerDriverAvailable())
        return PageSetupOutcome::NoPrinterDriver;
    auto printer = newPrinterSetup();
    const QString stored = record.value(PageSetupKey::SetupString).toText();
    if (!stored.isEmpty())
        applySetupString(*printer, stored);
    if (!platform::dialogs().pageSetup(parent, *printer))
        return PageSetupOutcome::Cancelled;
    printSetupParam(record, *printer);
    return PageSetupOutcome::Confirmed;
}

// ---- the file "printSetup" ------------------------------------------------

QByteArray encodePrintSetupFile(const QByteArray& text)
{
    platform::BinaryWriter w;
    w.writePString(QString::fromLatin1(kPrintSetupFileName));
    w.writeInt32(static_cast<int32_t>(text.size()));
    w.writeBytes(text);
    return w.data();
}

std::optional<QByteArray> decodePrintSetupFile(const QByteArray& file)
{
    platform::BinaryReader r(file);
    // The tag is read past, not compared: older files carry the same tag and
    // nothing else is known to write this file.
    if (!r.readPStringBytes())
        return std::nullopt;
    const auto n = r.readInt32();
    if (!n)
        return std::nullopt;
    return r.readBytes(*n);
}

PrintSetupLoad loadPrintSetup(const QString& folder, int64_t keepSetup, platform::Dictionary& record)
{
    if (keepSetup == 0)
        return PrintSetupLoad::NotRestored;
    if (!QFileInfo(folder).isDir())
        return PrintSetupLoad::NotRestored;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kPrintSetupFileName));
    const platform::FileCheck check = platform::checkRegularFile(path, kMaxFileBytes);
    if (check == platform::FileCheck::Missing)
        return PrintSetupLoad::MissingFile;
    // A page setup that cannot be restored is dropped without a word to the
    // user (the default layout is used); a maintainer finds why here.
    const auto notRestored = [&path](const char* why) {
        qCInfo(platform::lcVellorin, "page setup %s not restored: %s", qUtf8Printable(path), why);
        return PrintSetupLoad::NotRestored;
    };
    if (check != platform::FileCheck::Regular)
        return notRestored("not a regular file of at most the size allowed");
    const auto bytes = platform::readWholeFile(path, kMaxFileBytes);
    if (!bytes)
        return notRestored("unreadable");
    const auto text = decodePrintSetupFile(*bytes);
    if (!text)
        return notRestored("shorter than its length field says, or a negative length");
    // An empty text is "no page setup", as in the record.
    if (text->isEmpty())
        return PrintSetupLoad::NotRestored;
    if (!printerDriverAvailable())
        return notRestored("no printer driver");
    auto printer = newPrinterSetup();
    if (!applySetupString(*printer, QString::fromUtf8(*text)))
        qCInfo(platform::lcVellorin, "page setup %s: a setup text this version does not read; the default layout is used",
               qUtf8Printable(path));
    printSetupParam(record, *printer);
    return PrintSetupLoad::Restored;
}

PrintSetupSave savePrintSetup(const QString& folder, int64_t keepSetup, const platform::Dictionary& record)
{
    if (keepSetup == 0)
        return PrintSetupSave::NothingToKeep;
    const auto it = record.constFind(PageSetupKey::SetupString);
    if (it == record.constEnd())
        return PrintSetupSave::NothingToKeep;
    const QString text = it->toText();
    if (text.isEmpty())
        return PrintSetupSave::NothingToKeep;
    // A setup to keep with no folder to keep it in is lost like one whose
    // write failed.
    if (!QFileInfo(folder).isDir())
        return PrintSetupSave::Failed;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kPrintSetupFileName));
    if (!documents::writeNewPrefFile(path, encodePrintSetupFile(text.toUtf8()),
                                     platform::FirstFileMode::ProgramOwn))
        return PrintSetupSave::Failed;
    return PrintSetupSave::Written;
}

} // namespace print
