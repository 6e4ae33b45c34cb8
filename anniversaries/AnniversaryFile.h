#pragma once
// The anniversary file "anvsy" in the preferences subfolder.
//
// Layout (integers big-endian, see platform/BinaryStream.h):
//   tag "ver:1" | count field (records - 1) | per record four
//   length-prefixed strings: YY, MM, DD, tt (the text forms of the values)
// An empty list is never written, so a file from an earlier run survives a
// run that ends with no anniversaries.

#include "anniversaries/Anniversary.h"

#include <QByteArray>
#include <QString>

namespace anniversaries {

QString anniversaryFileName(); // "anvsy"

// The file's bytes for a non-empty list.
QByteArray encodeAnniversaryFile(const AnniversaryList& list);

enum class SaveOutcome {
    NothingToSave,  // the list is empty: no file is created or changed
    NoFolder,       // the preferences subfolder is missing: nothing written
    CannotCreate,   // the file could not be created or written
    Saved,
};
// Writes the list as "anvsy" into folder.
SaveOutcome saveAnniversaryFile(const QString& folder, const AnniversaryList& list);

} // namespace anniversaries
