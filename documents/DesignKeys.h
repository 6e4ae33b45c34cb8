#pragma once
// The keys of a design and the order in which a data-set file holds them.
//
// Code names a design setting only through DesignKey, so a misspelt key is a
// compile error rather than a setting that silently reads as 0.
//
// Every key is one row of VELLORIN_DESIGN_KEYS below, and everything else
// about keys is made from that table: the enum, the keys' texts, the saved
// keys in file order (kSavedKeys, its size counted from the rows), the
// newest file version and its tag, and the defaults of a new design
// (DesignDefaults.cpp).
//
// A data-set file carries no key names: the position of a value says which
// key it belongs to, so the order of the saved rows is the file format. The
// rows of a block that files have been written with never change; a new
// saved key goes after the last saved row, in a new block one above the
// highest, which makes the writer's tag announce that version and the reader
// default the key for files written before it.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// X(key, block, written, default), one row a key, in key order:
//   key      the key's name, which is also its text ("dayFsize")
//   block    the file version that brought the key (1 to 5); 0 for a key
//            no file holds
//   written  how a data-set file holds the value: Text (a length byte, then
//            the text), LongText (a 32-bit length, then the bytes),
//            FontName (as Text, and matched against the font list when
//            loaded); Unsaved for a key of block 0
//   default  the value of a new design, and of a file too old to hold the
//            key: Int(n), Pref(slot) (the colour preference in that slot),
//            EmptyText, DesignFont, TodayYear, TodayMonth, NoPicture; Unset
//            for a key a new design does not hold
#define VELLORIN_DESIGN_KEYS(X)                                  \
    /* block 1: every file */                                    \
    X(stYY, 1, Text, TodayYear)                                  \
    X(stMM, 1, Text, TodayMonth)                                 \
    X(prKind, 1, Text, Int(0))                                   \
    X(size, 1, Text, Int(0))                                     \
    X(cutline, 1, Text, Int(0))                                  \
    X(pictPath, 1, LongText, EmptyText)                          \
    X(extra, 1, Text, Int(0))                                    \
    X(dow1st, 1, Text, Int(0))                                   \
    X(dowLange, 1, Text, Int(0))                                 \
    X(ymPos, 1, Text, Int(0))                                    \
    X(holName, 1, Text, Int(2))                                  \
    X(line, 1, Text, Int(1))                                     \
    X(dayFont, 1, FontName, DesignFont)                          \
    X(dayFsize, 1, Text, Int(9))                                 \
    X(dayColorN, 1, Text, Pref(prefs::kDayColorN))               \
    X(dayColorS, 1, Text, Pref(prefs::kDayColorS))               \
    X(dayColorT, 1, Text, Pref(prefs::kDayColorT))               \
    X(dayColorH, 1, Text, Pref(prefs::kDayColorH))               \
    X(dowFont, 1, FontName, DesignFont)                          \
    X(dowFsize, 1, Text, Int(10))                                \
    X(dowColor, 1, Text, Pref(prefs::kDowColor))                 \
    X(ymFont, 1, FontName, DesignFont)                           \
    X(ymFsize, 1, Text, Int(12))                                 \
    X(ymColor, 1, Text, Pref(prefs::kYmColor))                   \
    X(holFont, 1, FontName, DesignFont)                          \
    X(holFsize, 1, Text, Int(7))                                 \
    X(holColor, 1, Text, Pref(prefs::kHolColor))                 \
    X(lineColor, 1, Text, Pref(prefs::kLineColor))               \
    /* block 2 */                                                \
    X(annName, 2, Text, Int(0))                                  \
    X(dayColorA, 2, Text, Pref(prefs::kDayColorA))               \
    X(annFont, 2, FontName, DesignFont)                          \
    X(annFsize, 2, Text, Int(7))                                 \
    X(annColor, 2, Text, Pref(prefs::kAnnColor))                 \
    X(annBkClr, 2, Text, Pref(prefs::kAnnBkClr))                 \
    /* block 3 */                                                \
    X(frame, 3, Text, Int(0))                                    \
    /* block 4 */                                                \
    X(miniCal, 4, Text, Int(0))                                  \
    /* block 5 */                                                \
    X(pictMode, 5, Text, Int(0))                                 \
    X(pictKind, 5, Text, Int(0))                                 \
    /* never saved: the one background picture of every month, */ \
    /* and the picture of each month (kept in month order) */    \
    X(pict, 0, Unsaved, NoPicture)                               \
    X(pict1, 0, Unsaved, Unset)                                  \
    X(pict2, 0, Unsaved, Unset)                                  \
    X(pict3, 0, Unsaved, Unset)                                  \
    X(pict4, 0, Unsaved, Unset)                                  \
    X(pict5, 0, Unsaved, Unset)                                  \
    X(pict6, 0, Unsaved, Unset)                                  \
    X(pict7, 0, Unsaved, Unset)                                  \
    X(pict8, 0, Unsaved, Unset)                                  \
    X(pict9, 0, Unsaved, Unset)                                  \
    X(pict10, 0, Unsaved, Unset)                                 \
    X(pict11, 0, Unsaved, Unset)                                 \
    X(pict12, 0, Unsaved, Unset)

namespace documents {

enum class DesignKey {
#define VELLORIN_KEY_ENUM(key, block, written, dflt) key,
    VELLORIN_DESIGN_KEYS(VELLORIN_KEY_ENUM)
#undef VELLORIN_KEY_ENUM
};

// How a data-set file holds a key's value (the table's column "written").
enum class Written { Text, LongText, FontName, Unsaved };

struct KeyRow {
    DesignKey key;
    int block;
    Written written;
};

inline constexpr KeyRow kKeyRows[] = {
#define VELLORIN_KEY_ROW(key, block, written, dflt) {DesignKey::key, block, Written::written},
    VELLORIN_DESIGN_KEYS(VELLORIN_KEY_ROW)
#undef VELLORIN_KEY_ROW
};

inline constexpr int kDesignKeyCount = int(std::size(kKeyRows));

// The key's text ("dayFsize").
const QString& keyName(DesignKey key);

struct SavedKey {
    DesignKey key;
    int block;      // the file version that introduced it (1 to 5)
    bool longText;  // written with a 32-bit length instead of a length byte
    bool fontName;  // passed through the font-name match when loaded
};

namespace detail {
constexpr int savedRowCount()
{
    int n = 0;
    for (const KeyRow& row : kKeyRows)
        n += row.block > 0 ? 1 : 0;
    return n;
}
constexpr int highestBlock()
{
    int highest = 0;
    for (const KeyRow& row : kKeyRows)
        highest = row.block > highest ? row.block : highest;
    return highest;
}
constexpr bool rowsAreSound()
{
    int lastBlock = 1;
    for (int i = 0; i < kDesignKeyCount; ++i) {
        const KeyRow& row = kKeyRows[i];
        if (row.key != DesignKey(i))
            return false;
        // A saved key has a way to be written and an unsaved one none.
        if ((row.block == 0) != (row.written == Written::Unsaved))
            return false;
        // The reader takes the first savedKeyCount(version) saved keys, so
        // the saved rows go block by block.
        if (row.block > 0) {
            if (row.block < lastBlock)
                return false;
            lastBlock = row.block;
        }
    }
    return true;
}
} // namespace detail

static_assert(detail::rowsAreSound(), "design keys: saved rows go block by block, a saved key says how it is written");

// The saved keys in file order.
inline constexpr std::array<SavedKey, detail::savedRowCount()> kSavedKeys = [] {
    std::array<SavedKey, detail::savedRowCount()> saved{};
    size_t n = 0;
    for (const KeyRow& row : kKeyRows) {
        if (row.block > 0)
            saved[n++] = {row.key, row.block, row.written == Written::LongText, row.written == Written::FontName};
    }
    return saved;
}();

// The version of the files this program writes: the highest block.
inline constexpr int kCurrentVersion = detail::highestBlock();

// How many saved keys a file of the given version holds (1 to kCurrentVersion).
int savedKeyCount(int version);

// The key of the background picture of one month (1 to 12); nothing for
// any other month.
std::optional<DesignKey> monthPictKey(int64_t month);
static_assert(int(DesignKey::pict12) - int(DesignKey::pict1) == 11, "the month pictures are twelve keys in month order");

// The tag the writer puts first: "ver:" and the current version.
QByteArray currentTag();
// The version a tag announces: 2 to kCurrentVersion for "ver:2" and up, 1
// for any other tag (the first version's files and tags this program does
// not know).
int versionOfTag(const QByteArray& tag);

} // namespace documents
