#include "documents/DataSetLoad.h"

#include "documents/BackgroundPictures.h"
#include "documents/DataSetList.h"
#include "documents/DesignKeys.h"
#include "pictures/Pictures.h"
#include "platform/BinaryStream.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace documents {

namespace {

// A value read from the file is kept as its text. Bytes that are not valid
// UTF-8 are kept beside the text, so saving the design again writes them
// as they were read.
void storeText(DesignRecord& design, DesignKey key, const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    design.set(key, text);
    if (text.toUtf8() != bytes)
        design.setStoredBytes(key, text, bytes);
}

} // namespace

FontNameMatch matchFontName(const QByteArray& stored, const QStringList& rows)
{
    const QString asUtf8 = QString::fromUtf8(stored);
    for (const QString& row : rows) {
        if (row == asUtf8)
            return {asUtf8, std::nullopt};
    }
    if (!rows.isEmpty()) {
        QStringDecoder decoder("Shift_JIS", QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            const QString asShiftJis = decoder.decode(stored);
            if (!decoder.hasError()) {
                for (const QString& row : rows) {
                    if (row == asShiftJis) {
                        std::optional<QByteArray> bytes;
                        if (asShiftJis.toUtf8() != stored)
                            bytes = stored;
                        return {asShiftJis, bytes};
                    }
                }
            }
        }
    }
    // A font that is not offered (not installed, or the list not complete
    // yet) keeps its name: the page draws it with the fallback font, and a
    // save writes back exactly the bytes that were read.
    const QString kept = QString::fromUtf8(stored);
    if (kept.toUtf8() != stored)
        return {kept, stored};
    return {kept, std::nullopt};
}

QString colonPathToNative(const QString& colonPath, const QString& volumesRoot)
{
    QString p = colonPath;
    p.replace(QLatin1Char(':'), QLatin1Char('/'));
    QString root = volumesRoot;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + p;
}

QString fixPicturePath(const QString& stored, const QString& volumesRoot)
{
    if (stored.isEmpty())
        return QString();
    // Only an absolute path names an item: a relative one would be taken
    // from wherever the program happens to run.
    if (QFileInfo(stored).isAbsolute() && QFileInfo::exists(stored))
        return stored;
    if (stored.contains(QLatin1Char(':'))) {
        const QString native = colonPathToNative(stored, volumesRoot);
        if (QFileInfo::exists(native))
            return native;
    }
    return QString();
}

namespace {

enum class Pictures { Open, Leave };

LoadResult decodeDataSet(const QByteArray& bytes, const LoadContext& context, Pictures pictures)
{
    platform::BinaryReader in(bytes);
    LoadResult damaged;
    damaged.status = LoadStatus::Damaged;

    const auto tag = in.readPStringBytes();
    if (!tag)
        return damaged;
    const int version = versionOfTag(*tag);

    DesignRecord design;
    for (int i = 0; i < savedKeyCount(version); ++i) {
        const SavedKey& key = kSavedKeys[size_t(i)];
        const DesignKey name = key.key;
        if (key.longText) {
            const auto length = in.readInt32();
            if (!length)
                return damaged;
            const auto path = in.readBytes(*length);
            if (!path)
                return damaged;
            const QString fixed = fixPicturePath(QString::fromUtf8(*path), context.volumesRoot);
            design.set(name, fixed);
            platform::Picture picture;
            if (pictures == Pictures::Open)
                picture = pictures::openPicture(fixed);
            design.set(DesignKey::pict, picture.isNull() ? platform::Value() : platform::Value(picture));
            continue;
        }
        const auto value = in.readPStringBytes();
        if (!value)
            return damaged;
        if (key.fontName) {
            const FontNameMatch match = matchFontName(*value, context.fontRows);
            design.set(name, match.name);
            if (match.shiftJisBytes)
                design.setStoredBytes(name, match.name, *match.shiftJisBytes);
        } else {
            storeText(design, name, *value);
        }
    }
    setDefaultsAfterVersion(design, version, context.pref);

    // A design drawn from a folder of month pictures gets them from that
    // folder now; pictures of the design shown before never carry over.
    if (pictures == Pictures::Open && design.integer(DesignKey::pictKind) == 2)
        readMonthPictures(design.text(DesignKey::pictPath), design);

    LoadResult result;
    result.status = LoadStatus::Loaded;
    result.design = std::move(design);
    result.version = version;
    return result;
}

LoadResult loadDataSetFile(const QString& path, const LoadContext& context, Pictures pictures)
{
    LoadResult cannotOpen;
    cannotOpen.status = LoadStatus::CannotOpen;
    // Only regular files: a folder, a device or a pipe picked in the open
    // dialog is no data set and must not block or flood the reader.
    // A data set is a few kilobytes; what lies beyond this is never read,
    // as whatever follows the last value is ignored anyway.
    constexpr qint64 kMaxDataSetBytes = 1 << 20;
    const auto bytes = platform::readFileHead(path, kMaxDataSetBytes);
    if (!bytes)
        return cannotOpen;
    return decodeDataSet(*bytes, context, pictures);
}

} // namespace

LoadResult decodeDataSet(const QByteArray& bytes, const LoadContext& context)
{
    return decodeDataSet(bytes, context, Pictures::Open);
}

LoadResult loadDataSetFile(const QString& path, const LoadContext& context)
{
    return loadDataSetFile(path, context, Pictures::Open);
}

ChosenFile checkChosenFile(const QString& path)
{
    // Only a regular file that opens is read at all; then its first string,
    // as the list decides; then the whole of it, with nothing adapted. Its
    // pictures are left to the load that follows: whether a picture opens
    // never decides whether the file is a data set.
    if (!platform::readFileHead(path, 0))
        return ChosenFile::CannotOpen;
    if (!isDataSetFile(path))
        return ChosenFile::NotADataSet;
    const LoadResult whole = loadDataSetFile(path, LoadContext{}, Pictures::Leave);
    if (whole.status == LoadStatus::CannotOpen)
        return ChosenFile::CannotOpen;
    return whole.status == LoadStatus::Loaded ? ChosenFile::DataSet : ChosenFile::NotADataSet;
}

} // namespace documents
