#pragma once
// What a folder holds, to tell that nothing in it changed.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

// Every entry below a folder, links not followed: its kind, its bytes (a
// digest) and its modification time to the nanosecond.
inline QMap<QString, QString> everythingBelow(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString what = QStringLiteral("mode %1 mtime %2.%3")
                           .arg(st.st_mode, 0, 8)
                           .arg(qint64(st.st_mtim.tv_sec))
                           .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                what += QStringLiteral(" sha256 ")
                        + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        entries.insert(QDir(root).relativeFilePath(path), what);
    }
    return entries;
}

} // namespace testsupport
