#pragma once
// Filling and selecting the one font-name popup that the five font tabs of
// the settings panel share. The popup is reached through PopupRows so the
// rules can be exercised without a window.

#include "documents/DesignKeys.h"
#include "storage/FontNames.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace FontPopup {

// The design key of the font shown on a font tab: 0 dayFont, 1 dowFont,
// 2 ymFont, 3 holFont, 4 annFont; nothing for the frame-line tab (5) and any
// other value.
std::optional<documents::DesignKey> fontKeyForTab(int64_t tab);

// Whether a popup row names a design's font. Letter case counts, as it does
// when the renderer looks the name up among the installed families.
bool sameFontName(const QString& rowText, const QString& fontName);

// The rows of a popup. Selecting a row raises the popup's change handler at
// once, as a user's choice does; adding a row selects nothing.
class PopupRows {
public:
    virtual ~PopupRows() = default;
    virtual int rowCount() const = 0;
    virtual QString rowText(int row) const = 0;
    virtual void removeAllRows() = 0;
    virtual void addRow(const QString& text) = 0;
    virtual void selectRow(int row) = 0;
};

// Replaces the rows with the names, in their order, duplicates included.
// Adding rows selects nothing: the caller then selects the font of the tab
// shown (selectFontRow), so filling the popup never stores one tab's font
// under another tab's key.
void fillFontPopup(PopupRows& popup, const QStringList& names);

// Selects the first row naming the font and returns true; leaves the
// selection alone and returns false when no row does (also with no rows).
// A row names the font when its text is the name; failing that, when it is
// another name of the same installed font (the name of another language,
// or of another foundry's copy), so a design saved under another language
// still shows its font.
bool selectFontRow(PopupRows& popup, const QString& fontName,
                   const FontList::FontNames& names = FontList::systemFontNames());

} // namespace FontPopup
