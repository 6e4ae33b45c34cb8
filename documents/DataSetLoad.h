#pragma once
// Reading a data-set file of any version into a new design record.
//
// The tag chooses how many blocks follow ("ver:2" to "ver:5"; anything else
// is read as the first version's single block); the blocks a file lacks get
// their defaults. Three things are adapted on the way in: each font name is
// matched against the installed fonts (UTF-8 first, then Shift_JIS, else
// kept as stored), the picture path is kept, converted from an old colon path or
// dropped, and the background picture is opened from the resulting path.
//
// The whole file is parsed before anything is handed back, so the caller
// replaces the design it shows only with a complete record. A file that
// ends before its tag's last value, or whose path length is negative or
// reaches past the end, is damaged: nothing of it is used. Whatever follows
// the last value is ignored.

#include "documents/DesignDefaults.h"
#include "documents/DesignRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace documents {

struct LoadContext {
    QStringList fontRows;  // the font-name popup's rows, in order; empty until the font list is filled
    Preferences pref{};    // colours for the defaults of the blocks a file lacks
    QString volumesRoot = QStringLiteral("/Volumes"); // where an old colon path's volume is found
};

enum class LoadStatus { Loaded, CannotOpen, Damaged };

struct LoadResult {
    LoadStatus status = LoadStatus::Damaged;
    DesignRecord design;  // the complete record, when Loaded
    int version = 0;      // the version its tag announced (1 to 5), when Loaded
};

LoadResult loadDataSetFile(const QString& path, const LoadContext& context);

// What a file chosen in the open dialog turns out to be, found before the
// design shown is touched: a data set that reads whole, a file that cannot
// be opened, or a file that is no data set (it does not count as one, as in
// the data-set list, or it ends before its last value), such as a picture
// exported into the data-set folder.
enum class ChosenFile { DataSet, CannotOpen, NotADataSet };
ChosenFile checkChosenFile(const QString& path);
LoadResult decodeDataSet(const QByteArray& bytes, const LoadContext& context);

// A stored font name (bytes of unknown encoding) against the popup's rows:
// the first row equal to the bytes taken as UTF-8, else the first row equal
// to them taken as Shift_JIS, else the name as stored (taken as UTF-8), so
// that a font that is not installed, or a name loaded before the font list
// is complete, is never replaced. Whenever the name's UTF-8 form differs
// from the stored bytes, the bytes are handed back too; the record keeps
// them so the name is saved unchanged.
struct FontNameMatch {
    QString name;
    std::optional<QByteArray> shiftJisBytes; // the stored bytes, when the name's UTF-8 differs
};
FontNameMatch matchFontName(const QByteArray& stored, const QStringList& rows);

// An old absolute path with colons (volume first) as a native path: every
// ":" becomes "/" and the volume is looked up under volumesRoot. Nothing
// else is changed.
QString colonPathToNative(const QString& colonPath, const QString& volumesRoot);

// The stored picture path as the design keeps it: empty stays empty; an
// absolute path naming an existing item stays; an old colon path naming an existing item
// becomes its native path; anything else becomes empty.
QString fixPicturePath(const QString& stored, const QString& volumesRoot);

} // namespace documents
