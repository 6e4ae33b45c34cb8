#include "documents/SaveFlow.h"

#include "platform/DialogService.h"
#include "platform/Folders.h"

#include <QFileInfo>

namespace documents {

namespace {
// A dialog in the data-set folder, made first when it is missing; a folder
// that cannot be made is not reported: the dialog then opens where the
// platform puts it.
platform::FileRequest inMadeDataSetFolder(QWidget* parent, const QString& dataSetFolder)
{
    platform::makeOwnFolder(dataSetFolder);
    platform::FileRequest request;
    request.parent = parent;
    request.folder = dataSetFolder;
    return request;
}
} // namespace

std::optional<QString> chooseSaveFile(QWidget* parent, const QString& dataSetFolder)
{
    return platform::dialogs().saveFile(inMadeDataSetFolder(parent, dataSetFolder));
}

std::optional<QString> chooseBackgroundPicture(QWidget* parent, const QString& dataSetFolder)
{
    return platform::dialogs().openFile(inMadeDataSetFolder(parent, dataSetFolder));
}

std::optional<QString> chooseMonthPicturesFolder(QWidget* parent, const QString& dataSetFolder)
{
    return platform::dialogs().selectFolder(inMadeDataSetFolder(parent, dataSetFolder));
}

std::optional<QString> chooseDataSetToOpen(QWidget* parent, const QString& dataSetFolder)
{
    platform::FileRequest request;
    request.parent = parent;
    request.folder = dataSetFolder;
    return platform::dialogs().openFile(request);
}

bool liesInFolder(const QString& file, const QString& folder)
{
    const QFileInfo f(file);
    return QFileInfo(f.absolutePath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()
           && !QFileInfo(folder).canonicalFilePath().isEmpty();
}

} // namespace documents
