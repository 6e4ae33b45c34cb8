#include "platform/Folders.h"

#include <QDir>
#include <QStandardPaths>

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

} // namespace platform
