#include "documents/SaveFlow.h"

#include "app/Globals.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFileInfo>

namespace documents {

std::optional<QString> chooseSaveFile(QWidget* parent, const QString& dataSetFolder)
{
    QDir().mkpath(dataSetFolder);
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

UnsavedChangesAnswer askAboutUnsavedChanges(QWidget* parent)
{
    const int64_t answer = Globals::gCautionDlg(parent, 3, QStringLiteral("保存しない"), QStringLiteral("キャンセル"),
                                                QStringLiteral("保存"),
                                                QStringLiteral("内容が変更されています。保存しますか？"),
                                                QStringLiteral("保存しないと、変更内容は失われます。"));
    if (answer == 2)
        return UnsavedChangesAnswer::Save;
    if (answer == 0)
        return UnsavedChangesAnswer::DontSave;
    return UnsavedChangesAnswer::Cancel;
}

bool liesInFolder(const QString& file, const QString& folder)
{
    const QFileInfo f(file);
    return QFileInfo(f.absolutePath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()
           && !QFileInfo(folder).canonicalFilePath().isEmpty();
}

} // namespace documents
