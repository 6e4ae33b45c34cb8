#include "anniversaries/AnniversaryFile.h"

#include "documents/FileTypes.h"
#include "platform/BinaryStream.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace anniversaries {

namespace {

// The smallest record: four empty length-prefixed strings.
constexpr qsizetype kMinRecordBytes = 4;
constexpr int kMaxStringBytes = 255;

// YY, MM and DD are held as text. A value that is not UTF-8 (a damaged
// file) keeps only its ASCII characters: decoding it would put replacement
// characters in, whose three bytes each could push the value past what its
// string can hold, and a save would then write a different value.
QString numberText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        return text;
    QByteArray ascii;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x80)
            ascii += c;
    return QString::fromLatin1(ascii);
}

// At most kMaxStringBytes of the bytes, cut where no UTF-8 character is split.
QByteArray cutAtCharacter(const QByteArray& bytes)
{
    if (bytes.size() <= kMaxStringBytes)
        return bytes;
    int cut = kMaxStringBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

} // namespace

QString anniversaryFileName()
{
    return QStringLiteral("anvsy");
}

AnniversaryList decodeAnniversaryFile(const QByteArray& bytes)
{
    AnniversaryList list;
    platform::BinaryReader r(bytes);
    if (!r.readPStringBytes())
        return list;
    const auto countField = r.readInt32();
    if (!countField || *countField < 0)
        return list;
    // The count field says records - 1; no more records than the bytes left
    // can hold are ever expected, whatever it says.
    const qint64 promised = qint64(*countField) + 1;
    const qint64 records = std::min<qint64>(promised, r.remaining() / kMinRecordBytes);
    list.reserve(records);
    for (qint64 i = 0; i < records; ++i) {
        const auto yy = r.readPStringBytes();
        const auto mm = r.readPStringBytes();
        const auto dd = r.readPStringBytes();
        const auto tt = r.readPStringBytes();
        if (!yy || !mm || !dd || !tt)
            break; // cut short by the end of the file: dropped
        list.append(Anniversary{numberText(*yy), numberText(*mm), numberText(*dd), AnniversaryText::fromBytes(*tt)});
    }
    return list;
}

LoadResult loadAnniversaryFile(const QString& folder)
{
    LoadResult result;
    if (folder.isEmpty())
        return result;
    const QString path = QDir(folder).filePath(anniversaryFileName());
    const platform::FileCheck check = platform::checkRegularFile(path, kMaxFileBytes);
    if (check == platform::FileCheck::Missing)
        return result;
    // A directory (or a pipe or device, which could block the start) in the
    // file's place is not opened.
    if (check == platform::FileCheck::NotRegular) {
        result.outcome = LoadOutcome::CannotOpen;
        return result;
    }
    result.outcome = LoadOutcome::Loaded;
    if (check == platform::FileCheck::TooLarge)
        return result;
    const auto bytes = platform::readWholeFile(path, kMaxFileBytes);
    if (!bytes) {
        result.outcome = LoadOutcome::CannotOpen;
        return result;
    }
    result.list = decodeAnniversaryFile(*bytes);
    return result;
}

QByteArray encodeAnniversaryFile(const AnniversaryList& list)
{
    platform::BinaryWriter w;
    w.writePString(QStringLiteral("ver:1"));
    const qsizetype last = std::min<qsizetype>(list.size(), std::numeric_limits<int32_t>::max()) - 1;
    w.writeInt32(static_cast<int32_t>(last));
    for (qsizetype i = 0; i <= last; ++i) {
        const Anniversary& a = list.at(i);
        // Values longer than a string can hold are cut at a character
        // boundary, so every record stays readable and none is lost.
        w.writePString(a.YY.toText());
        w.writePString(a.MM.toText());
        w.writePString(a.DD.toText());
        w.writePStringBytes(cutAtCharacter(a.tt.bytes()));
    }
    return w.data();
}

SaveOutcome saveAnniversaryFile(const QString& folder, const AnniversaryList& list, bool replaceEarlierFile)
{
    const QString path = QDir(folder).filePath(anniversaryFileName());
    if (list.isEmpty() && !(replaceEarlierFile && !folder.isEmpty() && QFileInfo(path).isFile()))
        return SaveOutcome::NothingToSave;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return SaveOutcome::NoFolder;
    if (!documents::writeNewPrefFile(path, encodeAnniversaryFile(list)))
        return SaveOutcome::CannotCreate;
    return SaveOutcome::Saved;
}

} // namespace anniversaries
