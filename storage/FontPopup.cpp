/*
 * Maps each font tab to the design key of its font, and fills and selects the rows of the shared
 * font popup through PopupRows. Selecting first looks for a row whose text is exactly the name.
 * Only when the font is installed does it scan again with FontList::sameFont, so that a row naming
 * the same family under another name is chosen.
 */
#include "storage/FontPopup.h"

using documents::DesignKey;

namespace FontPopup {

std::optional<DesignKey> fontKeyForTab(int64_t tab)
{
    switch (tab) {
    case 0: return DesignKey::dayFont;
    case 1: return DesignKey::dowFont;
    case 2: return DesignKey::ymFont;
    case 3: return DesignKey::holFont;
    case 4: return DesignKey::annFont;
    default: return std::nullopt;
    }
}

bool sameFontName(const QString& rowText, const QString& fontName)
{
    return rowText == fontName;
}

void fillFontPopup(PopupRows& popup, const QStringList& names)
{
    popup.removeAllRows();
    for (const QString& name : names) {
        popup.addRow(name);
    }
}

bool selectFontRow(PopupRows& popup, const QString& fontName, const FontList::FontNames& names)
{
    const int count = popup.rowCount();
    for (int row = 0; row < count; ++row) {
        if (sameFontName(popup.rowText(row), fontName)) {
            popup.selectRow(row);
            return true;
        }
    }
    // A font that is not installed is named by its own text only.
    if (names.installedFamily(fontName).isEmpty())
        return false;
    // This second pass runs only after no row matched exactly, so a row with the exact text always
    // wins over a row with another name of the same font.
    for (int row = 0; row < count; ++row) {
        if (FontList::sameFont(popup.rowText(row), fontName, names)) {
            popup.selectRow(row);
            return true;
        }
    }
    return false;
}

} // namespace FontPopup
