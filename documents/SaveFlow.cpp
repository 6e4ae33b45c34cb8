#include "documents/SaveFlow.h"

#include "platform/DialogService.h"
#include "platform/Folders.h"

#include <QFileInfo>

namespace documents {

namespace {
// A dialog on the main window, opening in the data-set folder; where that
// folder does not exist, the dialog opens wherever the platform puts it.
platform::FileRequest inDataSetFolder(QWidget* parent, const QString& dataSetFolder)
{
    platform::FileRequest request;
    request.parent = parent;
    request.folder = dataSetFolder;
    return request;
}
} // namespace

std::optional<QString> chooseSaveFile(QWidget* parent, const QString& dataSetFolder)
{
    // Only this dialog makes the data-set folder, as it opens, so that it
    // opens there: a data set saved through it is the first thing that
    // belongs in it. A cancelled dialog leaves the folder made.
    platform::makeOwnFolder(dataSetFolder);
    return platform::dialogs().saveFile(inDataSetFolder(parent, dataSetFolder));
}

std::optional<QString> chooseBackgroundPicture(QWidget* parent, const QString& dataSetFolder)
{
    return platform::dialogs().openFile(inDataSetFolder(parent, dataSetFolder));
}

std::optional<QString> chooseMonthPicturesFolder(QWidget* parent, const QString& dataSetFolder)
{
    return platform::dialogs().selectFolder(inDataSetFolder(parent, dataSetFolder));
}

std::optional<QString> chooseDataSetToOpen(QWidget* parent, const QString& dataSetFolder)
{
    return platform::dialogs().openFile(inDataSetFolder(parent, dataSetFolder));
}

bool liesInFolder(const QString& file, const QString& folder)
{
    const QFileInfo f(file);
    return QFileInfo(f.absolutePath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()
           && !QFileInfo(folder).canonicalFilePath().isEmpty();
}

} // namespace documents
