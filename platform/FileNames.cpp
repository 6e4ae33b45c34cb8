/*
 * Turns raw file-name bytes into QStrings and back without loss. A name that is valid UTF-8 is
 * decoded as it is; otherwise each byte from 0x80 up becomes a lone low surrogate, which
 * nativePath turns back into that byte. readableFileName decodes such a name for display, and
 * folderEntries lists a folder under these names.
 */
#include "platform/FileNames.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(const QString& s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    // A low surrogate that follows a high one belongs to a real pair, not to an escape.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !s.at(i - 1).isHighSurrogate());
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // The round trip rejects bytes that decode without error but would not be written back the
    // same way.
    return !decoder.hasError() && text.toUtf8() == bytes;
}

} // namespace

QString fileNameFromBytes(const QByteArray& bytes)
{
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0xE9 becomes U+DCE9; nativePath subtracts 0xDC00 to get 0xE9 back.
        name += b < 0x80 ? QChar(char16_t(b)) : QChar(char16_t(kEscapeBase + b));
    }
    return name;
}

QByteArray nativePath(const QString& path)
{
    qsizetype i = 0;
    while (i < path.size() && !isEscape(path, i))
        ++i;
    if (i == path.size())
        return QFile::encodeName(path);
    QByteArray bytes = path.left(i).toUtf8();
    qsizetype run = i;
    for (; i < path.size(); ++i) {
        if (!isEscape(path, i))
            continue;
        bytes += QStringView(path).mid(run, i - run).toUtf8();
        bytes += char(path.at(i).unicode() - kEscapeBase);
        run = i + 1;
    }
    bytes += QStringView(path).mid(run).toUtf8();
    return bytes;
}

QString readableFileName(const QString& name)
{
    const QByteArray bytes = nativePath(name);
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    // A name that is not UTF-8 is tried as Shift_JIS, then shown as Latin-1, which takes any
    // bytes.
    QStringDecoder shiftJis("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (shiftJis.isValid()) {
        const QString text = shiftJis.decode(bytes);
        if (!shiftJis.hasError() && !text.contains(QChar::ReplacementCharacter))
            return text;
    }
    return QString::fromLatin1(bytes);
}

QList<FolderEntry> folderEntries(const QString& folder)
{
    QList<FolderEntry> entries;
    DIR* dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return entries;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // With AT_SYMLINK_NOFOLLOW, a link to a file does not count as a regular file.
        const bool regular = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        entries.append({fileNameFromBytes(name), regular});
    }
    ::closedir(dir);
    return entries;
}

} // namespace platform
