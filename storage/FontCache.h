#pragma once
// The font cache "fontList3" in the preferences subfolder: the installed-font
// list kept between runs as a keyed archive whose root array holds the
// header ["ver1", scrambled empty text], the font names and the display
// names. A start that may use a cache reads it instead of asking the font
// database; the quit writes it whenever the list is complete.

#include "platform/KeyedArchive.h"
#include "storage/FontList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace FontList {

QString fontCacheName();        // "fontList3"
QString fontCacheHeader();      // "ver1"

// Writes the cache into the folder; with force false an existing cache is
// left as it is. The creation date is handed to the writer (kept where the
// file system can keep it). Nothing is reported.
void saveFontCache(const QString& folder, bool force, const QStringList& fontNames, const QStringList& displayNames,
                   const QDateTime& creationDate);
// The same with the application's lists and the date found at start.
void gFontListSaveSerial(const QString& folder, bool force);

// Fills the target's lists from a usable cache in the folder and returns
// true; false, with the lists untouched, when there is no file, the file is
// no readable archive, its header is not "ver1" or its two lists are not
// both arrays of texts. The target's date becomes the file's creation date
// whenever the file exists (none where the file system does not keep one).
bool gFontListLoadSerial(const QString& folder, const FontListTarget& target);

// The two lists of a cache's root object: true, with both filled, when the
// header's first text is "ver1" and elements 1 and 2 are both arrays of
// texts; false (lists untouched) for anything else, a null root included.
bool fontListsFromArchive(const platform::keyed::ObjectRef& root, QStringList& fontNames, QStringList& displayNames);

// The creation (birth) time of a file, or an invalid date where the file
// system or the kernel does not report one.
QDateTime fileCreationDate(const QString& path);

} // namespace FontList
