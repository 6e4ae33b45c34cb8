#pragma once
// Saving one page of the design as a JPEG picture at one pixel per point.

#include "platform/RememberedFolder.h"
#include "render/PageSource.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace print {

// The name the save dialog offers.
QString exportDefaultName();
// The save dialog's one filter: JPEG pictures, by the extensions the
// program knows for them.
QString exportNameFilter();
// The file a chosen name is written to: a name without a dot gets ".jpg",
// as the save dialog itself adds it; any other name stays as it is.
QString exportFilePath(const QString& chosen);

// A page-sized picture, opaque white, with the page drawn into it by
// drawPage at one pixel per point.
QImage renderPagePicture(int width, int height, const std::function<void(QPainter&)>& drawPage);

// The picture as JPEG bytes at quality 100; empty when encoding failed.
QByteArray encodeJpeg(const QImage& picture);

// The page of the source's start month ("stYY", "stMM") on a picture of
// its page size, as renderPagePicture makes it.
QImage startMonthPicture(const render::PageSource& source);

enum class ExportOutcome { Cancelled, Written, Failed };

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Cancelled;
    QString path;  // the file written or not written; empty when cancelled
};

// Asks for a file through the dialog service (a sheet on parent), opening
// in folder's folder, which then remembers the folder of the file chosen;
// draws the start month's page and replaces the chosen file with the JPEG as
// a whole: a failed write leaves any existing file as it was. Tells nobody:
// the caller reports a failure.
ExportResult exportPage(QWidget* parent, const render::PageSource& source, platform::RememberedFolder& folder);

} // namespace print
