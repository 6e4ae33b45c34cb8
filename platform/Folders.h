#pragma once
// The user's folders. The Preferences folder is the XDG config location and
// Application Support the XDG data location; both are looked up anew at every
// call, so tests can point HOME and XDG_* at a temporary folder.

#include <QString>

namespace platform {

QString preferencesFolder();       // e.g. ~/.config
QString applicationSupportFolder(); // e.g. ~/.local/share

// The program's own subfolder of the Preferences folder, holding "pref",
// "printSetup", "anvsy" and "fontList3".
QString preferencesSubfolderName(); // "Vellorin初期設定"
QString preferencesSubfolder();
// The data-set folder "Vellorin" under Application Support.
QString dataSetFolder();

// Makes one of the program's own folders (the preferences subfolder, the
// data-set folder) with every missing folder above it. Each folder made here
// is readable, writable and searchable by its owner whatever the umask: a
// folder its owner cannot write holds no preferences, no lock and no data
// set, and a umask such as 0222 would make it so. The umask still decides
// what group and others get. A folder that is there already keeps its mode:
// that is the user's choice. Whether the folder is there at the end.
bool makeOwnFolder(const QString& path);

// The folder the export dialog opens in before the user has chosen one:
// the user's pictures folder of the XDG user folders, or the home folder
// when there is none or it does not exist.
QString picturesFolder();

// The files the program ships beside itself (readme, help pages, images):
// the share/ folder next to the executable, unless setShareFolder() has
// pointed it elsewhere. setShareFolder() returns the folder it replaces
// (empty for the default); an empty path restores the default.
QString shareFolder();
QString setShareFolder(const QString& path);
// The largest picture of the share folder that is read: the shipped ones
// are a few kilobytes each.
inline constexpr qint64 kMaxSharedImageBytes = 4 * 1024 * 1024;

} // namespace platform
