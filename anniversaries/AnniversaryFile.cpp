#include "anniversaries/AnniversaryFile.h"

#include "documents/FileTypes.h"
#include "platform/BinaryStream.h"
#include "platform/Files.h"

#include "platform/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

namespace anniversaries {

namespace {

// The smallest record: four empty length-prefixed strings.
constexpr qint64 kMinRecordBytes = 4;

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
    qsizetype cut = kMaxStringBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

} // namespace

QString anniversaryFileName()
{
    return QStringLiteral("anvsy");
}

namespace {

struct Decoded {
    AnniversaryList list;
    qint64 promised = 0;     // records the count field announces
    bool cutShort = false;   // the file ended inside a record or before the count field
    bool readFailed = false; // the device reported an error
    bool tooMany = false;    // more than kMaxAnniversaries whole records: the list is left empty
};

// One length-prefixed string, or nothing at the end of the bytes.
std::optional<QByteArray> readPString(QIODevice& in)
{
    char length = 0;
    if (!in.getChar(&length))
        return std::nullopt;
    const qint64 n = static_cast<unsigned char>(length);
    QByteArray bytes = in.read(n);
    if (bytes.size() != n)
        return std::nullopt;
    return bytes;
}

// One record of four strings, or nothing when the bytes end inside it.
std::optional<Anniversary> readRecord(QIODevice& in)
{
    const auto yy = readPString(in);
    const auto mm = yy ? readPString(in) : std::nullopt;
    const auto dd = mm ? readPString(in) : std::nullopt;
    const auto tt = dd ? readPString(in) : std::nullopt;
    if (!tt)
        return std::nullopt;
    return Anniversary{numberText(*yy), numberText(*mm), numberText(*dd), AnniversaryText::fromBytes(*tt)};
}

std::optional<int32_t> readInt32(QIODevice& in)
{
    const QByteArray b = in.read(4);
    if (b.size() != 4)
        return std::nullopt;
    platform::BinaryReader r(b);
    return r.readInt32();
}

// Reads the records from the device's start, in pieces as they come, so a
// large file is never held whole besides its records.
Decoded decodeRecords(QIODevice& in)
{
    Decoded d;
    const auto failed = [&in] {
        const auto* file = qobject_cast<const QFileDevice*>(&in);
        return file && file->error() != QFileDevice::NoError;
    };
    const auto tag = readPString(in);
    const auto countField = tag ? readInt32(in) : std::nullopt;
    if (!countField) {
        d.cutShort = in.size() > 0;
        d.readFailed = failed();
        return d;
    }
    if (*countField < 0)
        return d;
    // The count field says records - 1; no more records than the bytes left
    // can hold are ever expected, whatever it says, and no more than a list
    // holds.
    d.promised = qint64(*countField) + 1;
    const qint64 records = std::min<qint64>({d.promised, (in.size() - in.pos()) / kMinRecordBytes,
                                             qint64(kMaxAnniversaries)});
    d.list.reserve(qsizetype(records));
    for (qint64 i = 0; i < records; ++i) {
        auto record = readRecord(in);
        if (!record)
            break; // cut short by the end of the file: dropped
        d.list.append(std::move(*record));
    }
    // A count beyond the bound is only a damaged count while the file ends
    // before one more whole record; a file that holds more records than any
    // the program writes is not read at all, so no part of it is taken for
    // the list and then written over it at quit.
    if (d.list.size() == kMaxAnniversaries && d.promised > kMaxAnniversaries && readRecord(in)) {
        d.tooMany = true;
        d.list.clear();
        d.list.squeeze();
    }
    d.cutShort = !d.tooMany && d.list.size() < d.promised;
    d.readFailed = failed();
    return d;
}

} // namespace

AnniversaryList decodeAnniversaryFile(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeRecords(buffer).list;
}

LoadResult loadAnniversaryFile(const QString& folder)
{
    LoadResult result;
    if (folder.isEmpty())
        return result;
    const QString path = QDir(folder).filePath(anniversaryFileName());
    // Whatever is there and cannot be read is told at start, so the user
    // knows the list is not the one kept; the quit then leaves it alone.
    const auto cannotRead = [&](const char* why, LoadOutcome outcome = LoadOutcome::CannotOpen) {
        qCInfo(platform::lcVellorin, "anniversary file %s not read: %s", qUtf8Printable(path), why);
        result.outcome = outcome;
        return result;
    };
    switch (platform::checkRegularFile(path, kMaxFileBytes)) {
    case platform::FileCheck::Missing:
        if (platform::isLinkLoop(path))
            return cannotRead("a loop of links");
        return result;
    case platform::FileCheck::NotRegular:
        // A pipe or a device could block the start: it is never opened.
        return cannotRead("not a regular file");
    case platform::FileCheck::TooLarge:
        return cannotRead("larger than the format allows");
    case platform::FileCheck::Regular:
        break;
    }
    const std::unique_ptr<QFile> file = platform::openRegularFile(path, kMaxFileBytes);
    if (!file)
        return cannotRead("cannot be opened");
    Decoded decoded = decodeRecords(*file);
    if (decoded.readFailed)
        return cannotRead(qPrintable(file->errorString()));
    if (decoded.tooMany)
        return cannotRead("more records than a list holds", LoadOutcome::TooMany);
    if (decoded.cutShort)
        qCInfo(platform::lcVellorin, "anniversary file %s cut short: %lld of %lld records whole", qUtf8Printable(path),
               qlonglong(decoded.list.size()), qlonglong(decoded.promised));
    result.outcome = LoadOutcome::Loaded;
    result.list = std::move(decoded.list);
    return result;
}

LoadNotice loadNoticeOf(const LoadResult& loaded)
{
    const QString cannotOpen = QStringLiteral("記念日ファイルを開けません。");
    switch (loaded.outcome) {
    case LoadOutcome::CannotOpen:
        return {cannotOpen, QString()};
    case LoadOutcome::TooMany:
        // The dialogs' texts break their lines with carriage returns.
        return {cannotOpen, boundText() + QStringLiteral("\rこのファイルはそのまま残されます。")};
    case LoadOutcome::NoFile:
    case LoadOutcome::Loaded:
        break;
    }
    return {};
}

EarlierFile earlierFileOf(const LoadResult& loaded)
{
    if (loaded.outcome == LoadOutcome::CannotOpen || loaded.outcome == LoadOutcome::TooMany)
        return EarlierFile::Unread;
    return loaded.list.isEmpty() ? EarlierFile::None : EarlierFile::Records;
}

QByteArray encodeAnniversaryFile(const AnniversaryList& list)
{
    // No more records than the reader takes: the dialog adds none beyond
    // them, so a longer list is none the user made.
    const qsizetype last = std::min(list.size(), kMaxAnniversaries) - 1;
    platform::BinaryWriter w;
    // Room for the longest records (10 MB for a full list), so the bytes
    // are never moved as they grow; pages the strings do not reach are
    // never touched.
    w.reserve((1 + 5) + 4 + (last + 1) * kMaxRecordBytes);
    w.writePString(QStringLiteral("ver:1"));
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

QString whyNotSaved(SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::NoFolder:
        return QStringLiteral("the preferences folder is missing");
    case SaveOutcome::CannotCreate:
        return QStringLiteral("the file could not be created or written");
    case SaveOutcome::LeftUnread:
        return QStringLiteral("the file the start could not read is left as it was");
    case SaveOutcome::NothingToSave:
    case SaveOutcome::Saved:
        break;
    }
    return QString();
}

SaveOutcome saveAnniversaryFile(const QString& folder, const AnniversaryList& list, EarlierFile earlier)
{
    const QString path = QDir(folder).filePath(anniversaryFileName());
    const bool replaceEarlierFile = earlier == EarlierFile::Records;
    if (list.isEmpty() && !(replaceEarlierFile && !folder.isEmpty() && QFileInfo(path).isFile()))
        return SaveOutcome::NothingToSave;
    if (earlier == EarlierFile::Unread)
        return SaveOutcome::LeftUnread;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return SaveOutcome::NoFolder;
    if (!documents::writeNewPrefFile(path, encodeAnniversaryFile(list), platform::FirstFileMode::ProgramOwn))
        return SaveOutcome::CannotCreate;
    return SaveOutcome::Saved;
}

} // namespace anniversaries
