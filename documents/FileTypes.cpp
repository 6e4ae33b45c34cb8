/*
 * Registers the known file types, writes new files of the program's own prefFile type with its
 * codes, and wraps the platform's type-code access and the loader's colon-path conversion.
 */
#include "documents/FileTypes.h"

#include "documents/DataSetLoad.h"
#include "platform/Files.h"

namespace documents {

const QList<FileType>& fileTypes()
{
    // Built once on first use; the last row copies prefFileType(), so both give the same codes.
    static const QList<FileType> table{
        {QStringLiteral("text"), QString(), "TEXT", "R*ch"},
        {QStringLiteral("image/gif"), QStringLiteral(".gif"), "GIFf", "prvw"},
        {QStringLiteral("image/jpeg"), QStringLiteral(".jfif;.jpe;.jpeg;.jpg"), "JPEG", "prvw"},
        {QStringLiteral("image/png"), QStringLiteral(".png"), "PNGf", "prvw"},
        {QStringLiteral("image/tiff"), QStringLiteral(".jfx;.tif;.tiff"), "TIFF", "????"},
        {QStringLiteral("image/x-macpict"), QStringLiteral(".pict"), "PICT", "text"},
        prefFileType(),
    };
    return table;
}

const FileType& prefFileType()
{
    static const FileType type{QStringLiteral("prefFile"), QString(), "pref", "qWvz"};
    return type;
}

bool writeNewPrefFile(const QString& path, const QByteArray& bytes, platform::FirstFileMode firstFileMode)
{
    const FileType& t = prefFileType();
    return platform::replaceFile(path, bytes, platform::WriteOptions{firstFileMode, t.typeCode, t.creatorCode});
}

} // namespace documents

namespace FolderItemEx {

QString gGetType(const QString& path)
{
    return QString::fromLatin1(platform::typeCode(path));
}

void gSetType(const QString& path, const QString& code)
{
    // Only the first four Latin-1 bytes are passed on; a longer code is cut.
    platform::setTypeCode(path, code.toLatin1().left(4));
}

QString gAbsPosix(const QString& oldStylePath)
{
    // The volume is always looked up under /Volumes, the same root LoadContext uses by default.
    return documents::colonPathToNative(oldStylePath, QStringLiteral("/Volumes"));
}

} // namespace FolderItemEx
