#pragma once
// File helpers shared by every file the program writes or reads.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Replaces the file at path with exactly these bytes. The bytes go to a
// temporary file in the same folder first, which is then renamed over the
// old file, so a failed or interrupted write leaves the old file as it was.
// Returns false when the new file could not be created or written.
bool replaceFile(const QString& path, const QByteArray& bytes);

// The whole content of a file, or nothing when it cannot be opened.
std::optional<QByteArray> readWholeFile(const QString& path);

// Type and creator codes ('pref', 'qWvz') are kept as extended attributes in
// the user namespace. File systems that refuse them are not reported: the
// codes are a convenience, never required to read a file.
bool setTypeAndCreator(const QString& path, const QByteArray& type, const QByteArray& creator);
// Sets the type code alone, leaving any creator code as it is.
bool setTypeCode(const QString& path, const QByteArray& type);
// The four-character type code of a file, or an empty array when it has none.
QByteArray typeCode(const QString& path);

} // namespace platform
