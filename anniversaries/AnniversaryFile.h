#pragma once
// The anniversary file "anvsy" in the preferences subfolder.
//
// Layout (integers big-endian, see platform/BinaryStream.h):
//   tag "ver:1" | count field (records - 1, -1 for none) | per record four
//   length-prefixed strings: YY, MM, DD, tt (the text forms of the values)
//
// The file is outside input: the reader never trusts the count field. It
// reads at most as many records as the bytes left can hold and drops a
// record cut short by the end of the file (the start goes on with what was
// whole, without a word to the user; the "vellorin" log records it). A file
// that is there but cannot be read at all (no regular file, a loop of
// links, a read error, larger than any file of the format, more whole
// records than kMaxAnniversaries) is told at start and never written over
// during that run. Only a file of too many records is told with its reason,
// the program's own bound; the others are told as files that cannot be
// opened.

#include "anniversaries/Anniversary.h"

#include <QByteArray>
#include <QString>

namespace anniversaries {

QString anniversaryFileName(); // "anvsy"

// The largest file the format allows: the longest tag, the count field, and
// as many records as a 32-bit count field can number, each of four strings
// of the longest length (2 TiB). The reader takes the file in pieces and
// stops after kMaxAnniversaries records (and one more, to tell a file of
// too many), so what it reads and holds is bounded by the list, not by the
// file's size; bytes after the records the count field announces are never
// read.
constexpr qint64 kMaxStringBytes = 255;
constexpr qint64 kMaxRecordBytes = 4 * (1 + kMaxStringBytes);
constexpr qint64 kMaxFileBytes = (1 + kMaxStringBytes) + 4 + (qint64(1) << 31) * kMaxRecordBytes;

// The records of a file's bytes, in file order. The tag is not compared.
// Bytes of more than kMaxAnniversaries whole records give none: the load
// refuses such a file.
AnniversaryList decodeAnniversaryFile(const QByteArray& bytes);

enum class LoadOutcome {
    NoFile,      // no folder, or no "anvsy" in it: an empty list, no message
    CannotOpen,  // something is there that cannot be read: a folder, pipe or
                 // device, a loop of links, a file that cannot be opened or
                 // read, or one larger than kMaxFileBytes
    TooMany,     // a file of more whole records than kMaxAnniversaries: not
                 // read, as a file that cannot be
    Loaded,      // read (a file cut short gives the records that were whole)
};
struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NoFile;
    AnniversaryList list;
};
// Reads "anvsy" from folder.
LoadResult loadAnniversaryFile(const QString& folder);

// What the start tells of a file it could not read: its message, and as
// explanation the reason when it is the program's own bound, with word that
// the file is kept (a file that cannot be opened is told without one). No
// notice (empty message) for a file read or absent.
struct LoadNotice {
    QString message;
    QString explanation;
};
LoadNotice loadNoticeOf(const LoadResult& loaded);

// The file's bytes for a list; an empty list gives the 10-byte file with
// the count field -1. At most the first kMaxAnniversaries records are
// written, so the file always reads back.
QByteArray encodeAnniversaryFile(const AnniversaryList& list);

// What the start found in the file's place; it decides what the quit may
// write there.
enum class EarlierFile {
    None,     // no file, or one without records
    Records,  // a file whose records were read
    Unread,   // something that could not be read (LoadOutcome::CannotOpen or TooMany)
};
EarlierFile earlierFileOf(const LoadResult& loaded);

enum class SaveOutcome {
    NothingToSave,  // the list is empty and no earlier file needs replacing
    NoFolder,       // the preferences subfolder is missing: nothing written
    CannotCreate,   // the file could not be created or written
    LeftUnread,     // the file read at start could not be read: not written over
    Saved,
};
// Writes the list as "anvsy" into folder. An empty list writes nothing,
// except that after EarlierFile::Records an existing file is replaced by the
// empty file, so records the user has since deleted do not come back at the
// next start. After EarlierFile::Unread nothing is ever written: the file
// may hold records this run never saw, which any list would lose.
SaveOutcome saveAnniversaryFile(const QString& folder, const AnniversaryList& list,
                                EarlierFile earlier = EarlierFile::None);
// Why a save wrote nothing that the user has to hear of, for the notice's
// record: a missing subfolder would lose the list without a word, and a
// list kept from a file the start could not read is not written over it.
// Empty when the file was written or nothing needed writing.
QString whyNotSaved(SaveOutcome outcome);

} // namespace anniversaries
