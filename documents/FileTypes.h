#pragma once
// The file types the program knows, and the type codes of its own files.
//
// The four binary files the program writes ("pref", "printSetup", "anvsy"
// and the data sets) are all of the type prefFile: type code 'pref',
// creator code 'qWvz'. Here the codes are extended attributes of the file
// (platform/Files.h); a file system that refuses them is not reported to the
// user, only recorded in the "vellorin" logging category, and the data-set
// list also recognises data sets by their content.

#include "platform/Files.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace documents {

struct FileType {
    QString name;
    QString extensions; // each with its dot, separated by ";"; empty for none
    QByteArray typeCode;
    QByteArray creatorCode;
};

// The seven registered types, in registration order.
const QList<FileType>& fileTypes();
// The type of the program's own binary files.
const FileType& prefFileType();

// Writes a complete new file of type prefFile at path (replacing an existing
// one only once the new one is complete) with the type and creator codes,
// set before the file gets its mode (platform::replaceFile). A first file
// gets the mode of its kind: a data set is the user's document, the files
// of the preferences folder are the program's own. False when the file
// could not be created or written.
bool writeNewPrefFile(const QString& path, const QByteArray& bytes,
                      platform::FirstFileMode firstFileMode = platform::FirstFileMode::Document);

} // namespace documents

namespace FolderItemEx {

// The file's four-character type code, or "" when it has none (or does not exist).
QString gGetType(const QString& path);
// Sets the file's type code from the first four bytes of code; a refusal
// by the file system is recorded in the "vellorin" logging category only.
void gSetType(const QString& path, const QString& code);
// An old-style absolute path (volume:folder:file) as a native path:
// every ":" becomes "/" and "/Volumes/" goes in front. Nothing else changes.
QString gAbsPosix(const QString& oldStylePath);

} // namespace FolderItemEx
