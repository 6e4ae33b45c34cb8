#pragma once
// The keys of a design and the order in which a data-set file holds them.
//
// Code names a design setting only through DesignKey, so a misspelt key is a
// compile error rather than a setting that silently reads as 0. The texts of
// the keys are spelled once, in the table of DesignKeys.cpp.
//
// A data-set file carries no key names: the position of a value says which
// key it belongs to. The saved keys therefore come first, in file order, and
// the file writer and reader both walk kSavedKeys.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace documents {

enum class DesignKey {
    // block 1 (every file)
    stYY, stMM, prKind, size, cutline, pictPath, extra, dow1st, dowLange, ymPos, holName, line,
    dayFont, dayFsize, dayColorN, dayColorS, dayColorT, dayColorH,
    dowFont, dowFsize, dowColor, ymFont, ymFsize, ymColor, holFont, holFsize, holColor, lineColor,
    // block 2
    annName, dayColorA, annFont, annFsize, annColor, annBkClr,
    // block 3
    frame,
    // block 4
    miniCal,
    // block 5
    pictMode, pictKind,
    // never saved: the one background picture of every month, and the
    // picture of each month
    pict, pict1, pict2, pict3, pict4, pict5, pict6, pict7, pict8, pict9, pict10, pict11, pict12,
};

constexpr int kDesignKeyCount = int(DesignKey::pict12) + 1;

// The key's text ("dayFsize").
const QString& keyName(DesignKey key);
// The key a text names, or nothing for a text that names none.
std::optional<DesignKey> keyNamed(const QString& name);

struct SavedKey {
    DesignKey key;
    int block;      // the file version that introduced it (1 to 5)
    bool longText;  // written with a 32-bit length instead of a length byte
    bool fontName;  // passed through the font-name match when loaded
};

// The 38 saved keys in file order: 28 of block 1, six of block 2, one each
// of blocks 3 and 4, two of block 5.
extern const std::array<SavedKey, 38> kSavedKeys;

// How many saved keys a file of the given version holds (1 to 5).
int savedKeyCount(int version);

// The key of the background picture of one month (1 to 12); nothing for
// any other month.
std::optional<DesignKey> monthPictKey(int64_t month);

// The tag the writer puts first, and the tags the reader tells apart.
inline QByteArray currentTag() { return QByteArrayLiteral("ver:5"); }
// The version a tag announces: 2 to 5 for "ver:2" to "ver:5", 1 for any
// other tag (the first version's files and tags this program does not know).
int versionOfTag(const QByteArray& tag);

} // namespace documents
