#pragma once
// The anniversary file "anvsy" in the preferences subfolder.
//
// Layout (integers big-endian, see platform/BinaryStream.h):
//   tag "ver:1" | count field (records - 1, -1 for none) | per record four
//   length-prefixed strings: YY, MM, DD, tt (the text forms of the values)
//
// The file is outside input: the reader never trusts the count field. It
// reads at most as many records as the bytes left can hold, drops a record
// cut short by the end of the file, and leaves a file over kMaxFileBytes
// unread. None of this is reported; the start goes on with what was whole.

#include "anniversaries/Anniversary.h"

#include <QByteArray>
#include <QString>

namespace anniversaries {

QString anniversaryFileName(); // "anvsy"

// A real anniversary file holds a few kilobytes; a larger one is not read.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The records of a file's bytes, in file order. The tag is not compared.
AnniversaryList decodeAnniversaryFile(const QByteArray& bytes);

enum class LoadOutcome {
    NoFile,      // no folder, or no "anvsy" in it: an empty list, no message
    CannotOpen,  // something is there that cannot be opened as a file
    Loaded,      // read (a file over kMaxFileBytes reads as no records)
};
struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NoFile;
    AnniversaryList list;
};
// Reads "anvsy" from folder.
LoadResult loadAnniversaryFile(const QString& folder);

// The file's bytes for a list; an empty list gives the 10-byte file with
// the count field -1.
QByteArray encodeAnniversaryFile(const AnniversaryList& list);

enum class SaveOutcome {
    NothingToSave,  // the list is empty and no earlier file needs replacing
    NoFolder,       // the preferences subfolder is missing: nothing written
    CannotCreate,   // the file could not be created or written
    Saved,
};
// Writes the list as "anvsy" into folder. An empty list writes nothing,
// except that with replaceEarlierFile an existing file is replaced by the
// empty file: the caller asks for this when the list read at start held
// records the user has since deleted, so they do not come back at the next
// start. A file that was never read (too large, could not be opened) is
// thus never overwritten by a list the user did not fill.
SaveOutcome saveAnniversaryFile(const QString& folder, const AnniversaryList& list, bool replaceEarlierFile = false);

} // namespace anniversaries
