#pragma once
// File names as the file system holds them: bytes, which need not be UTF-8
// (a name from an old archive may be Shift_JIS, another Latin-1). A path is
// a QString everywhere in the program; a name whose bytes are not UTF-8 is
// kept in it byte for byte, each byte above 0x7F as the lone surrogate
// U+DC80 + (byte - 0x80), which no UTF-8 text ever decodes to. nativePath()
// gives the bytes back, so such a file opens and is written under its own
// name. Such a path is never shown: readableFileName() gives the text a
// user reads.

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// The name (or path) of these bytes: their text when they are UTF-8, else
// the bytes kept as described above.
QString fileNameFromBytes(const QByteArray& bytes);

// The bytes the file system knows a path by.
QByteArray nativePath(const QString& path);

// A name for showing: the text of a UTF-8 name; of any other, its text as
// Shift_JIS when the bytes are that, else as Latin-1 (every byte is a
// character there).
QString readableFileName(const QString& name);

// An entry of a folder, its name as above.
struct FolderEntry {
    QString name;
    bool regularFile = false;  // a regular file itself, not a link to one
};
// The entries of a folder as the file system holds them (hidden ones too,
// without "." and ".."), in no particular order; none when the folder
// cannot be read.
QList<FolderEntry> folderEntries(const QString& folder);

} // namespace platform
