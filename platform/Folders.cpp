#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace platform {

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString preferencesSubfolderName()
{
    return QStringLiteral("Vellorin初期設定");
}

QString preferencesSubfolder()
{
    return QDir(preferencesFolder()).filePath(preferencesSubfolderName());
}

QString dataSetFolder()
{
    return QDir(applicationSupportFolder()).filePath(QStringLiteral("Vellorin"));
}

QString picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

namespace {
QString& shareOverride()
{
    static QString path;
    return path;
}
} // namespace

QString shareFolder()
{
    if (!shareOverride().isEmpty())
        return shareOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("share"));
}

QString setShareFolder(const QString& path)
{
    return std::exchange(shareOverride(), path);
}

} // namespace platform
