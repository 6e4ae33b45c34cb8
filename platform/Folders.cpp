#include "platform/Folders.h"

#include "platform/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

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

bool makeOwnFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The path as written, not cleaned: "a/../b" is reached through "a",
    // which the system needs to be there.
    const QByteArray native =
        nativePath(QDir::isRelativePath(path) ? QDir::currentPath() + QLatin1Char('/') + path : path);
    // Each folder from the top down, so that a parent made here is its
    // owner's to write before the next folder is made in it.
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/')
            continue;
        const QByteArray folder = native.left(end);
        struct stat st {};
        if (::stat(folder.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // The mode the system gives (0777 less the umask, or what a default
        // ACL says), with the owner's bits added.
        if (::mkdir(folder.constData(), 0777) != 0) {
            if (errno == EEXIST && ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue; // made by another process meanwhile: its mode is its maker's
            return false;
        }
        if (::stat(folder.constData(), &st) != 0)
            return false;
        if ((st.st_mode & S_IRWXU) != S_IRWXU && ::chmod(folder.constData(), (st.st_mode & 07777) | S_IRWXU) != 0)
            return false;
    }
    return true;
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
