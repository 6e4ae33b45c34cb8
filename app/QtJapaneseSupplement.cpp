#include "app/QtJapaneseSupplement.h"

#include <cstring>

namespace app {

namespace {

struct SupplementEntry {
    const char* context;
    const char* source;
    const char* japanese; // UTF-8
};

// Context and source texts exactly as Qt 6 passes them to the translators;
// the Japanese follows the words Qt's catalogue uses beside them ("両面印刷",
// "長辺綴じ" of the older duplex box, "フォルダ" of the older file kinds).
const SupplementEntry kEntries[] = {
    // The print dialog's range and options tab.
    {"QPrintSettingsOutput", "Pages", "ページ指定"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "ページまたは範囲をカンマで区切って指定します。範囲は 2 つの数をハイフンでつないで指定します。"
     "例: 3,5-7,9 はページ 3、5、6、7、9 を印刷します。"},
    {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
    {"QPrintSettingsOutput", "Off", "なし"},
    {"QPrintSettingsOutput", "Long side binding", "長辺綴じ"},
    {"QPrintSettingsOutput", "Short side binding", "短辺綴じ"},
    // The print dialog's notices (a printer with a driver description).
    {"QPrintDialog", "Invalid Pages Definition", "ページ指定が正しくありません"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges "
     "and make sure ranges do not intersect with each other.",
     "%1 は正しい書式ではありません。ページと範囲は ',' で区切り、範囲は '-' で指定して、"
     "範囲どうしが重ならないようにしてください。"},
    {"QPrintDialog", "Duplex Settings Conflicts", "両面印刷の設定の競合"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     "両面印刷の設定が競合しています。修正しますか?"},
    // The printer properties: the advanced tab and its conflicts.
    {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "一部のオプションが競合しています。修正してください。"},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", "ページ設定の競合"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     "ページ設定のオプションが競合しています。修正しますか?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "詳細設定の競合"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     "一部の詳細設定が競合しています。修正しますか?"},
    // The kinds the file dialogs' type column gives what is no regular file.
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
    {"QAbstractFileIconProvider", "Unknown", "不明"},
};

} // namespace

QtJapaneseSupplement::QtJapaneseSupplement(QObject* parent) : QTranslator(parent) {}

QString QtJapaneseSupplement::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return QString();
    for (const SupplementEntry& entry : kEntries) {
        if (std::strcmp(entry.context, context) == 0 && std::strcmp(entry.source, sourceText) == 0)
            return QString::fromUtf8(entry.japanese);
    }
    return QString();
}

} // namespace app
