// Filling the shared font-name popup and selecting a tab's font in it.
#include "storage/FontPopup.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Names of fonts as a fixed table says: each name to its listed family.
class TableNames : public FontList::FontNames {
public:
    explicit TableNames(QHash<QString, QString> table) : m_table(std::move(table)) {}
    QString installedFamily(const QString& name) const override { return m_table.value(name); }

private:
    QHash<QString, QString> m_table;
};

// Popup rows that record every selection, as the popup's change handler
// would see them.
class FakeRows : public FontPopup::PopupRows {
public:
    int rowCount() const override { return int(rows.size()); }
    QString rowText(int row) const override { return rows.at(row); }
    void removeAllRows() override { rows.clear(); selected = -1; }
    void addRow(const QString& text) override { rows << text; }
    void selectRow(int row) override { selected = row; selections << row; }
    QStringList rows;
    int selected = -1;
    QList<int> selections;
};

} // namespace

TEST(FontPopup, TabsMapToTheirFontKeys)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "dayFont"}, {1, "dowFont"}, {2, "ymFont"}, {3, "holFont"}, {4, "annFont"},
        {5, ""}, {-1, ""}, {6, ""},
    };
    for (const auto& [tab, key] : cases)
        {
        const auto fontKey = FontPopup::fontKeyForTab(tab);
        EXPECT_EQ(fontKey ? documents::keyName(*fontKey) : QString(), QString::fromLatin1(key)) << tab;
    }
}

TEST(FontPopup, FillAddsEveryNameInOrderAndSelectsNothing)
{
    FakeRows popup;
    popup.rows = {QStringLiteral("old row")};
    popup.selected = 0;
    const QStringList names{QStringLiteral("Beta"), QStringLiteral("Osaka"), QStringLiteral("Alpha"),
                            QStringLiteral("Osaka")};
    FontPopup::fillFontPopup(popup, names);
    EXPECT_EQ(popup.rows, names);
    // Adding rows selects none: the window then selects the shown tab's font.
    EXPECT_TRUE(popup.selections.isEmpty());
    EXPECT_EQ(popup.selected, -1);

    // Of two equal rows the earlier one is selected.
    EXPECT_TRUE(FontPopup::selectFontRow(popup, QStringLiteral("Osaka")));
    EXPECT_EQ(popup.selections, QList<int>{1});
    EXPECT_EQ(popup.selected, 1);
}

TEST(FontPopup, NoMatchingRowSelectsNothing)
{
    FakeRows popup;
    FontPopup::fillFontPopup(popup, {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    EXPECT_FALSE(FontPopup::selectFontRow(popup, QStringLiteral("Osaka")));
    EXPECT_TRUE(popup.selections.isEmpty());
    EXPECT_EQ(popup.selected, -1);

    // A font that is not installed leaves the selection as it was.
    popup.selectRow(1);
    popup.selections.clear();
    EXPECT_FALSE(FontPopup::selectFontRow(popup, QStringLiteral("Not Installed")));
    EXPECT_TRUE(popup.selections.isEmpty());
    EXPECT_EQ(popup.selected, 1);
    // Letter case counts, as it does for the renderer.
    EXPECT_FALSE(FontPopup::selectFontRow(popup, QStringLiteral("alpha")));

    // An empty list gives no rows and no selection.
    FakeRows empty;
    FontPopup::fillFontPopup(empty, {});
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(FontPopup::selectFontRow(empty, QStringLiteral("Osaka")));
}

TEST(FontPopup, AFontIsFoundByItsOtherNameWhenNoRowHasItsText)
{
    // One installed font with a Japanese and a Latin name; the list shows
    // the name of the user's language (or of the language the cache was
    // written under).
    const TableNames names({{QStringLiteral("Gothic"), QStringLiteral("ゴシック")},
                            {QStringLiteral("ゴシック"), QStringLiteral("ゴシック")},
                            {QStringLiteral("Alpha"), QStringLiteral("Alpha")}});
    struct Case { const char* label; QStringList rows; const char* font; int selected; };
    const Case cases[] = {
        {"Latin name, Japanese row", {QStringLiteral("Alpha"), QStringLiteral("ゴシック")}, "Gothic", 1},
        {"Japanese name, Latin row", {QStringLiteral("Alpha"), QStringLiteral("Gothic")}, "ゴシック", 1},
        // A row of the very text comes first, wherever it stands.
        {"both rows", {QStringLiteral("ゴシック"), QStringLiteral("Gothic")}, "Gothic", 1},
        // A font that is not installed is found by its own text only.
        {"not installed", {QStringLiteral("Alpha"), QStringLiteral("ゴシック")}, "Osaka", -1},
        {"no rows", {}, "Gothic", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeRows popup;
        FontPopup::fillFontPopup(popup, c.rows);
        EXPECT_EQ(FontPopup::selectFontRow(popup, QString::fromUtf8(c.font), names), c.selected >= 0);
        EXPECT_EQ(popup.selected, c.selected);
        EXPECT_EQ(popup.selections.size(), c.selected >= 0 ? 1 : 0);
    }
}
