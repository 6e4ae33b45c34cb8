#include "print/PageExport.h"

#include "app/Globals.h"
#include "platform/DialogService.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace print {

namespace {

constexpr int kDotsPerMeterAt72Dpi = 2835;

void showFailureNotice(QWidget* parent, const QString& path)
{
    // The shared one-button caution notice, which also beeps first when the
    // user asked for that.
    Globals::gCautionDlg1(parent, QStringLiteral("画像を書き出せませんでした。"), path);
}

} // namespace

QString exportDefaultName()
{
    return QStringLiteral("名称未設定.jpg");
}

QImage renderPagePicture(int width, int height, const std::function<void(QPainter&)>& drawPage)
{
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
    if (!writer.write(picture))
        return QByteArray();
    buffer.close();
    return bytes;
}

ExportOutcome exportPage(QWidget* parent, int width, int height, const std::function<void(QPainter&)>& drawPage)
{
    platform::FileRequest request;
    request.parent = parent;
    request.defaultName = exportDefaultName();
    const std::optional<QString> path = platform::dialogs().saveFile(request);
    if (!path || path->isEmpty())
        return ExportOutcome::Cancelled;

    const QByteArray jpeg = encodeJpeg(renderPagePicture(width, height, drawPage));
    if (jpeg.isEmpty() || !platform::replaceFile(*path, jpeg)) {
        showFailureNotice(parent, *path);
        return ExportOutcome::Failed;
    }
    return ExportOutcome::Written;
}

} // namespace print
