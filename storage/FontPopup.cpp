#include "storage/FontPopup.h"


namespace FontPopup {

QString fontKeyForTab(int64_t tab)
{
    switch (tab) {
    case 0: return QStringLiteral("dayFont");
    case 1: return QStringLiteral("dowFont");
    case 2: return QStringLiteral("ymFont");
    case 3: return QStringLiteral("holFont");
    case 4: return QStringLiteral("annFont");
    default: return QString();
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

bool selectFontRow(PopupRows& popup, const QString& fontName)
{
    const int count = popup.rowCount();
    for (int row = 0; row < count; ++row) {
        if (sameFontName(popup.rowText(row), fontName)) {
            popup.selectRow(row);
            return true;
        }
    }
    return false;
}

} // namespace FontPopup
