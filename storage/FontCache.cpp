#include "storage/FontCache.h"

#include "platform/Log.h"
#include "storage/CocoaSerialize.h"

#include <QDir>
#include <QFileInfo>


using platform::keyed::ArchiveObject;
using platform::keyed::ObjectRef;

namespace FontList {

QString fontCacheName()
{
    return QStringLiteral("fontList3");
}

QString fontCacheHeader()
{
    return QStringLiteral("ver1");
}

QDateTime fileCreationDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDateTime();
    return info.birthTime();
}

void saveFontCache(const QString& folder, bool force, const QStringList& fontNames, const QStringList& displayNames,
                   const QDateTime& creationDate)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString path = QDir(folder).filePath(fontCacheName());
    const QFileInfo item(path);
    if (item.exists() && !force)
        return;
    CocoaSerialize serializer;
    serializer.AddHeader(fontCacheHeader(), QString());
    serializer.AddArrayString(fontNames);
    serializer.AddArrayString(displayNames);
    // The cache is the program's own file of the preferences folder.
    serializer.SetFirstFileMode(platform::FirstFileMode::ProgramOwn);
    // No file name here has a visible extension to hide.
    serializer.SaveData(path, false, creationDate);
}

void gFontListSaveSerial(const QString& folder, bool force)
{
    // Only called once the list is complete: nothing writes it any more.
    saveFontCache(folder, force, gFontFull, gFontFullL, gFontList3Date);
}

namespace {

// An element that is an array holding texts only.
bool isTextArray(const ObjectRef& root, int64_t index)
{
    if (!root || root->kind != ArchiveObject::Kind::Array || index >= int64_t(root->array.size()))
        return false;
    const ObjectRef& element = root->array[size_t(index)];
    if (!element || element->kind != ArchiveObject::Kind::Array)
        return false;
    for (const ObjectRef& entry : element->array)
        if (!entry || entry->kind != ArchiveObject::Kind::String)
            return false;
    return true;
}

} // namespace

bool fontListsFromArchive(const ObjectRef& root, QStringList& fontNames, QStringList& displayNames)
{
    CocoaSerialize serializer;
    QString first, second;
    serializer.RestoreHeader(root, 0, first, second);
    if (first != fontCacheHeader())
        return false;
    // Both lists or neither: a cache whose lists are not two arrays of texts
    // is no cache.
    if (!isTextArray(root, 1) || !isTextArray(root, 2))
        return false;
    serializer.RestoreArrayString(root, 1, fontNames);
    serializer.RestoreArrayString(root, 2, displayNames);
    return true;
}

bool gFontListLoadSerial(const QString& folder, const FontListTarget& target)
{
    if (folder.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(fontCacheName());
    if (!QFileInfo::exists(path))
        return false;
    if (target.cacheDate)
        *target.cacheDate = fileCreationDate(path);

    // An unusable cache is not an error to the user: the fonts are then
    // asked of the font database, and the quit writes a new cache.
    const ObjectRef root = CocoaSerialize().LoadData(path);
    if (!root) {
        qCInfo(platform::lcVellorin, "font cache %s unusable: not a readable keyed archive; the fonts are enumerated",
               qUtf8Printable(path));
        return false;
    }
    QStringList names, shown;
    if (!fontListsFromArchive(root, names, shown)) {
        qCInfo(platform::lcVellorin,
               "font cache %s unusable: its header is not \"%s\" or its lists are not two arrays of texts; "
               "the fonts are enumerated",
               qUtf8Printable(path), qUtf8Printable(fontCacheHeader()));
        return false;
    }
    *target.full = std::move(names);
    *target.display = std::move(shown);
    return true;
}

} // namespace FontList
