#pragma once
// Puts the application's font list into a chosen state for one test and
// back afterwards: the running font thread is stopped, the lists, the done
// flag and the cache date are saved, and the test starts from an empty,
// incomplete list (as a fresh start does) or from lists it gives.

#include "storage/FontList.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <ostream>
#include <utility>

// Font names in a failure are shown as text, not as their bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

// The family name without the foundry tag that Qt adds to a family that
// several foundries make ("C059 [urw]" and "C059 [UKWN]" are "C059"); empty
// for a name without a tag.
inline QString untaggedName(const QString& family)
{
    static const QRegularExpression foundryTag(QStringLiteral("^(.+) \\[[^\\[\\]]*\\]$"));
    const QRegularExpressionMatch tagged = foundryTag.match(family);
    return tagged.hasMatch() ? tagged.captured(1) : QString();
}

// The families of the font database as the font list offers them, taken
// from the database when the test runs: each family once by its plain name,
// at its first place; names beginning with "." are hidden fonts.
inline QStringList databaseFamiliesByPlainName()
{
    QStringList plain;
    QSet<QString> seen;
    for (const QString& family : QFontDatabase::families()) {
        if (family.startsWith(QLatin1Char('.')))
            continue;
        const QString untagged = untaggedName(family);
        const QString name = untagged.isEmpty() ? family : untagged;
        if (!seen.contains(name)) {
            seen.insert(name);
            plain << name;
        }
    }
    return plain;
}

// The two family names that each of the IPA fonts the tests rely on carries
// in its own name table, whatever the machine: the Latin one and the
// Japanese one. The font database lists a font by the name of the user's
// language only.
inline std::pair<QString, QString> ipaGothicNames()
{
    return {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
}
inline std::pair<QString, QString> ipaPGothicNames()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")};
}

// Which of a font's two names the database lists under the locale of this
// run; empty when it lists neither (or, wrongly, both).
inline QString listedName(const std::pair<QString, QString>& names)
{
    const QStringList listed = databaseFamiliesByPlainName();
    const bool first = listed.contains(names.first), second = listed.contains(names.second);
    if (first == second)
        return QString();
    return first ? names.first : names.second;
}

class ScopedFontLists {
public:
    ScopedFontLists()
        : m_full(FontList::gFontFull)
        , m_display(FontList::gFontFullL)
        , m_done(FontList::gFontDidEnd.load())
        , m_date(FontList::gFontList3Date)
    {
        FontList::fontListService().stop();
        reset();
    }
    ~ScopedFontLists()
    {
        FontList::fontListService().stop();
        FontList::gFontFull = m_full;
        FontList::gFontFullL = m_display;
        FontList::gFontList3Date = m_date;
        FontList::gFontDidEnd.store(m_done);
    }
    ScopedFontLists(const ScopedFontLists&) = delete;
    ScopedFontLists& operator=(const ScopedFontLists&) = delete;

    // An empty list still being gathered.
    static void reset()
    {
        FontList::gFontDidEnd.store(false);
        FontList::gFontFull.clear();
        FontList::gFontFullL.clear();
        FontList::gFontList3Date = QDateTime();
    }
    // A complete list of these names (shown as they are).
    static void complete(const QStringList& names)
    {
        FontList::gFontFull = names;
        FontList::gFontFullL = names;
        FontList::gFontDidEnd.store(true);
    }

private:
    QStringList m_full, m_display;
    bool m_done;
    QDateTime m_date;
};

} // namespace testsupport
