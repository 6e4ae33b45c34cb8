#pragma once
// The keys of a design and the order in which a data-set file holds them.
//
// A data-set file carries no key names: the position of a value says which
// key it belongs to. This table is therefore the one place that fixes both
// the spelling of every saved key and its position, and the file writer and
// reader both walk it.

#include <QByteArray>
#include <QString>

#include <array>

namespace documents {

struct SavedKey {
    const char* name;
    int block;      // the file version that introduced it (1 to 5)
    bool longText;  // written with a 32-bit length instead of a length byte
    bool fontName;  // passed through the font-name match when loaded
};

// The 38 saved keys in file order: 28 of block 1, six of block 2, one each
// of blocks 3 and 4, two of block 5.
extern const std::array<SavedKey, 38> kSavedKeys;

// How many saved keys a file of the given version holds (1 to 5).
int savedKeyCount(int version);

// The key of the one background picture of every month (never saved).
inline QString pictKey() { return QStringLiteral("pict"); }
// The key of the background picture of one month, "pict1" to "pict12".
inline QString monthPictKey(int month) { return QStringLiteral("pict") + QString::number(month); }

// The tag the writer puts first, and the tags the reader tells apart.
inline QByteArray currentTag() { return QByteArrayLiteral("ver:5"); }
// The version a tag announces: 2 to 5 for "ver:2" to "ver:5", 1 for any
// other tag (the first version's files and tags this program does not know).
int versionOfTag(const QByteArray& tag);

} // namespace documents
