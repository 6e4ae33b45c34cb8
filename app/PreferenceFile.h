#pragma once
// The preference store's defaults and its file "pref" in the preferences
// subfolder.
//
// Layout (integers big-endian, see platform/BinaryStream.h):
//   tag "pref2" | N | N integers | M | M length-prefixed strings
// N is entry 0 of the integer preferences plus 1, M the number in entry 0 of
// the text preferences plus 1. Files of the older layout (tag "pref") hold
// each integer as the decimal text of a length-prefixed string; they are
// read, never written.
//
// The functions work on arrays passed in, so they are tested without the
// application's globals.

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace prefs {

using IntPrefs = std::array<int64_t, 51>;
using TextPrefs = std::array<QString, 51>;
using Palette = std::array<int64_t, 31>;
using SheetWidths = std::array<int64_t, 4>;

// The assumed printed width of one month per page size (tenths of a mm).
constexpr SheetWidths kAssumedSheetWidths{900, 1300, 1190, 1200};

// A measured month width (entries 40-43, tenths of a mm) is taken from half
// to twice the assumed width of its page size; 0 stands for "not measured"
// and gives no correction. Anything else would scale a printed page out of
// all proportion.
constexpr bool measuredWidthAllowed(int64_t measured, int64_t assumed)
{
    return measured == 0 || (measured >= assumed / 2 && measured <= assumed * 2);
}

// Fills the palette entries that the default design colours are taken from.
void initColor(Palette& clr);
// Sets the defaults of both preference arrays from the palette and widths.
void initPref(IntPrefs& pref, TextPrefs& prefS, const Palette& clr, const SheetWidths& sheetW);

// A text preference read from bytes that are not valid UTF-8 is held as its
// Unicode text, with the bytes as read kept beside it, so that a save
// writes those same bytes back while the text is unchanged (the same rule
// as a data set's values). A text changed since is written as UTF-8.
struct KeptText {
    QString text;
    QByteArray bytes;
};
using KeptTexts = std::array<std::optional<KeptText>, 51>;
// The kept bytes of the application's own store (gPrefS), filled by
// loadPrefFile and used by savePrefFile.
KeptTexts& keptPrefTexts();

// The bytes of the file for these preferences.
QByteArray encodePref(const IntPrefs& pref, const TextPrefs& prefS, const KeptTexts* kept = nullptr);
// Reads file bytes over the preferences already held (the defaults), then
// applies the repairs: entries 40-43 from the assumed widths when entry 40 is
// 0, and the three anniversary colours reset for the old layout. A short or
// damaged file gives what could be read; nothing is read past the end and no
// count can reach beyond index 50.
void decodePref(const QByteArray& bytes, IntPrefs& pref, TextPrefs& prefS,
                const Palette& clr, const SheetWidths& sheetW, KeptTexts* kept = nullptr);

// The largest "pref" read. The store is at most 51 integers and 51 strings
// of 255 bytes (about 13 KB); an older file holds its integers as strings.
constexpr qint64 kMaxPrefFileBytes = 1024 * 1024;

// What loading found.
enum class LoadOutcome {
    CreatedFolder, // no preferences subfolder: created, defaults kept
    MissingFile,   // subfolder present, no "pref" (or none that is a regular
                   // file of at most kMaxPrefFileBytes): defaults kept
    Unreadable,    // "pref" present but could not be opened: defaults kept
    Loaded,
};
LoadOutcome loadPrefFile(const QString& folder, IntPrefs& pref, TextPrefs& prefS,
                         const Palette& clr, const SheetWidths& sheetW);
// Writes "pref" into folder when that folder exists; false when it does not
// or the file could not be written.
bool savePrefFile(const QString& folder, const IntPrefs& pref, const TextPrefs& prefS);

// The plain message shown at start when the subfolder exists without "pref".
QString missingPrefMessage();

} // namespace prefs
