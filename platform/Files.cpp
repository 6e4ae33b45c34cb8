#include "platform/Files.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

#include <sys/xattr.h>
#include <unistd.h>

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
    // Unbuffered, so that every write() below reaches the operating system
    // and its failure is seen here. Buffered, a small file's bytes would only
    // be written inside commit(), and Qt 6.4's commit() does not check that
    // last flush (QTBUG-75077): a full disk would rename a short temporary
    // file over the old one and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // The bytes must be on the disk before the rename makes them the file:
    // otherwise a crash soon after could leave an empty file in its place.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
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
