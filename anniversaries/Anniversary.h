#pragma once
// An anniversary: a day of the year (or of one year) with a text shown in
// its calendar cell. YY 0 stands for every year. YY, MM and DD hold a whole
// number or its decimal text (records loaded from the anniversary file hold
// texts, the editor stores the number 0 for every year).

#include "platform/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace anniversaries {

// The text of an anniversary, held as the bytes it was read as. Texts the
// editor produces are UTF-8; a text read from the file keeps its bytes even
// when they are not valid UTF-8, so a quit writes them back unchanged
// instead of turning them into replacement characters.
class AnniversaryText {
public:
    AnniversaryText() = default;
    AnniversaryText(const QString& text) : m_bytes(text.toUtf8()) {}
    static AnniversaryText fromBytes(const QByteArray& bytes)
    {
        AnniversaryText t;
        t.m_bytes = bytes;
        return t;
    }

    const QByteArray& bytes() const { return m_bytes; }
    // The text for showing: the bytes taken as UTF-8.
    QString text() const { return QString::fromUtf8(m_bytes); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    bool operator==(const AnniversaryText& other) const { return m_bytes == other.m_bytes; }

private:
    QByteArray m_bytes;
};

struct Anniversary {
    platform::Value YY;
    platform::Value MM;
    platform::Value DD;
    AnniversaryText tt;

    bool operator==(const Anniversary& other) const
    {
        return YY == other.YY && MM == other.MM && DD == other.DD && tt == other.tt;
    }
};

// The anniversary list, in the user's order; the first match of a date wins.
using AnniversaryList = QList<Anniversary>;

// The most anniversaries a list holds: some 27 for every day of the year,
// far beyond any list a person keeps. The dialog adds no row beyond it, so
// every file the program writes holds at most this many records, and the
// reader refuses a file of more (a damaged or hostile one): at the bound a
// file of the longest strings is 10 MB and about 20 MB in memory.
constexpr qsizetype kMaxAnniversaries = 10000;

// The bound as the user is told it: by the dialog when it refuses one row
// more, and by the start when it refuses a file of more.
inline QString boundText()
{
    return QStringLiteral("記念日は%1件まで登録できます。").arg(kMaxAnniversaries);
}

} // namespace anniversaries
