#include "documents/SaveFlow.h"

#include "platform/DialogService.h"
#include "platform/Folders.h"

#include <QFileInfo>

namespace documents {

std::optional<QString> chooseSaveFile(QWidget* parent, const QString& dataSetFolder)
{
    platform::makeOwnFolder(dataSetFolder);
    platform::FileRequest request;
    request.parent = parent;
    request.folder = dataSetFolder;
    return platform::dialogs().saveFile(request);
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
