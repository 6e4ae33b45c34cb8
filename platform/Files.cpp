#include "platform/Files.h"

#include <QFile>
#include <QSaveFile>

#include <sys/xattr.h>

namespace platform {

namespace {
constexpr const char* kTypeAttr = "user.vellorin.type";
constexpr const char* kCreatorAttr = "user.vellorin.creator";
}

bool replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never fall back to writing in place: that could leave a half-written file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool setTypeAndCreator(const QString& path, const QByteArray& type, const QByteArray& creator)
{
    const QByteArray native = QFile::encodeName(path);
    const bool a = ::setxattr(native.constData(), kTypeAttr, type.constData(), type.size(), 0) == 0;
    const bool b = ::setxattr(native.constData(), kCreatorAttr, creator.constData(), creator.size(), 0) == 0;
    return a && b;
}

bool setTypeCode(const QString& path, const QByteArray& type)
{
    const QByteArray native = QFile::encodeName(path);
    return ::setxattr(native.constData(), kTypeAttr, type.constData(), type.size(), 0) == 0;
}

QByteArray typeCode(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    char buf[16];
    const ssize_t n = ::getxattr(native.constData(), kTypeAttr, buf, sizeof buf);
    if (n <= 0)
        return QByteArray();
    return QByteArray(buf, static_cast<int>(n));
}

} // namespace platform
