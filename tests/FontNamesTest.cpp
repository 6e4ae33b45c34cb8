// Which installed font a font name stands for, whatever the user's language
// and however many makers of one font are installed.
#include "render/PageText.h"
#include "storage/FontNames.h"
#include "FontListSupport.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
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

} // namespace

TEST(FontNames, TwoNamesAreOneFontWhenTheyNameOneInstalledFamily)
{
    const TableNames names({{QStringLiteral("Gothic"), QStringLiteral("ゴシック")},
                            {QStringLiteral("ゴシック"), QStringLiteral("ゴシック")},
                            {QStringLiteral("Mincho"), QStringLiteral("Mincho")}});
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"Gothic", "ゴシック", true},
        {"ゴシック", "Gothic", true},
        {"Gothic", "Gothic", true},
        {"Gothic", "Mincho", false},
        // Fonts that are not installed are the same only by the same text.
        {"Osaka", "Osaka", true},
        {"Osaka", "Gothic", false},
        {"Missing", "Absent", false},
        {"", "", true},
        {"", "Gothic", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontList::sameFont(QString::fromUtf8(c.a), QString::fromUtf8(c.b), names), c.same)
            << c.a << " / " << c.b;
}

TEST(FontNames, EitherNameOfAJapaneseFontFindsItUnderAnyLanguage)
{
    const FontList::FontNames& names = FontList::systemFontNames();
    for (const auto& font : {testsupport::ipaGothicNames(), testsupport::ipaPGothicNames()}) {
        SCOPED_TRACE(font.first.toStdString());
        // The database lists the font by one of its names, that of the
        // user's language; both names find that listed family.
        const QString listed = testsupport::listedName(font);
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(names.installedFamily(font.first), listed);
        EXPECT_EQ(names.installedFamily(font.second), listed);
        EXPECT_TRUE(FontList::sameFont(font.first, font.second));
    }
    EXPECT_FALSE(FontList::sameFont(testsupport::ipaGothicNames().first, testsupport::ipaPGothicNames().second));
    // A name no font has selects only a fallback font: it is no installed
    // family, nor is the new design's "Osaka".
    EXPECT_TRUE(names.installedFamily(QStringLiteral("No Such Font Anywhere")).isEmpty());
    EXPECT_TRUE(names.installedFamily(QStringLiteral("Osaka")).isEmpty());
    EXPECT_TRUE(names.installedFamily(QString()).isEmpty());
}

TEST(FontNames, EveryListedFamilyAndEachFoundrysCopyIsItsFamily)
{
    const FontList::FontNames& names = FontList::systemFontNames();
    const QStringList listed = testsupport::databaseFamiliesByPlainName();
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& family : listed)
        EXPECT_EQ(names.installedFamily(family), family);
    // A family that several makers make is listed by the database once per
    // maker, with the maker in brackets; each of those names is the family
    // offered by its plain name (none on a machine with one maker per font).
    for (const QString& family : QFontDatabase::families()) {
        const QString plain = testsupport::untaggedName(family);
        if (!plain.isEmpty()) {
            EXPECT_EQ(names.installedFamily(family), plain);
        }
    }
}

TEST(FontNames, PagesDrawAFontByAnyOfItsNames)
{
    // IPA P Gothic is not the fallback font (IPA Gothic): a name that was
    // not found would be drawn with another font.
    const QString fallback = QFontInfo(render::pageFont(QStringLiteral("No Such Font Anywhere"), 12, nullptr)).family();
    const auto pGothic = testsupport::ipaPGothicNames();
    const QString listed = testsupport::listedName(pGothic);
    ASSERT_FALSE(listed.isEmpty());
    const QString drawn = QFontInfo(QFont(listed)).family();
    ASSERT_NE(drawn, fallback);
    for (const QString& name : {pGothic.first, pGothic.second}) {
        const QFont font = render::pageFont(name, 12, nullptr);
        EXPECT_EQ(font.family(), name);
        EXPECT_EQ(QFontInfo(font).family(), drawn) << name.toStdString();
    }

    // A family of several makers is drawn by its plain name, as the
    // font-name popup offers it (only where such a family is installed).
    for (const QString& family : QFontDatabase::families()) {
        const QString plain = testsupport::untaggedName(family);
        if (plain.isEmpty())
            continue;
        const QFont font = render::pageFont(plain, 12, nullptr);
        EXPECT_EQ(font.family(), plain);
        EXPECT_TRUE(QFontInfo(font).family().startsWith(plain + QStringLiteral(" ["))) << family.toStdString();
    }
}
