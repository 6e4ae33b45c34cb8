/*
 * Writes one design page to a JPEG file. exportPage asks for a path through the dialog service and
 * completes it with exportFilePath. It then renders the start month through startMonthPicture and
 * renderPagePicture, encodes it with encodeJpeg, and replaces the file in one step. The remembered
 * folder is shared state, updated from the chosen path.
 */
#include "print/PageExport.h"

#include "documents/FileTypes.h"
#include "platform/DialogService.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

using documents::DesignKey;

namespace print {

namespace {

// 72 dots per inch divided by 0.0254 metres per inch is 2834.6, rounded to 2835.
constexpr int kDotsPerMeterAt72Dpi = 2835;

} // namespace

QString exportDefaultName()
{
    return QStringLiteral("名称未設定.jpg");
}

QString exportNameFilter()
{
    QStringList patterns;
    // Only the "image/jpeg" entry contributes. Each extension gets a '*' prepended as given, so a
    // ".jpg" entry becomes "*.jpg".
    for (const documents::FileType& type : documents::fileTypes()) {
        if (type.name != QLatin1String("image/jpeg"))
            continue;
        for (const QString& extension : type.extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << QLatin1Char('*') + extension;
    }
    return QStringLiteral("JPEG 画像 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString exportFilePath(const QString& chosen)
{
    const QFileInfo info(chosen);
    // The dot test looks only at the last path component. "photo.v2" stays as it is, while
    // "my.pics/page" becomes "my.pics/page.jpg".
    if (chosen.isEmpty() || info.fileName().contains(QLatin1Char('.')) || chosen.endsWith(QLatin1Char('/')))
        return chosen;
    return chosen + QStringLiteral(".jpg");
}

QImage renderPagePicture(int width, int height, const std::function<void(QPainter&)>& drawPage)
{
    // A zero or negative size still gives a 1×1 picture, so the painter has a device to open.
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // A point is a pixel: the file says 72 dpi, and text sizes come out in
    // pixels because the page text is sized for the picture's own resolution.
    picture.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    picture.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    // Where the page draws nothing the picture shows paper, as the preview does.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (drawPage)
        drawPage(painter);
    // Painting is finished before the picture is handed back.
    painter.end();
    return picture;
}

QByteArray encodeJpeg(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    // On failure the partly filled buffer is dropped, and the empty result is what exportPage
    // treats as a failed export.
    if (!writer.write(picture))
        return QByteArray();
    buffer.close();
    return bytes;
}

QImage startMonthPicture(const render::PageSource& source)
{
    // Size, year and month are all read as integers, so text or double forms of these design
    // values also work here.
    const render::PageSize page = render::pageSizeOf(source.design.integer(DesignKey::size));
    const int64_t year = source.design.integer(DesignKey::stYY);
    const int64_t month = source.design.integer(DesignKey::stMM);
    return renderPagePicture(int(page.width), int(page.height), [&](QPainter& g) {
        render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, year, month);
    });
}

ExportResult exportPage(QWidget* parent, const render::PageSource& source, platform::RememberedFolder& folder)
{
    platform::FileRequest request;
    request.parent = parent;
    request.folder = folder.folder();
    request.defaultName = exportDefaultName();
    request.nameFilters = QStringList{exportNameFilter()};
    request.defaultSuffix = QStringLiteral("jpg");
    const std::optional<QString> chosen = platform::dialogs().saveFile(request);
    // Both a dismissed dialog and an empty answer count as cancelling, and nothing is written.
    if (!chosen || chosen->isEmpty())
        return ExportResult{ExportOutcome::Cancelled, QString()};
    const QString path = exportFilePath(*chosen);
    // The folder is remembered before any drawing, so even a failed write changes where the next
    // dialog opens.
    folder.rememberFile(path);

    const QByteArray jpeg = encodeJpeg(startMonthPicture(source));
    // An encoding failure and a write failure both report Failed with the chosen path.
    if (jpeg.isEmpty() || !platform::replaceFile(path, jpeg))
        return ExportResult{ExportOutcome::Failed, path};
    return ExportResult{ExportOutcome::Written, path};
}

} // namespace print
