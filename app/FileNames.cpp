/*
 * File-name helpers: a test for names that begin with a dot, and a split of a name at its last
 * dot.
 */
#include "app/Globals.h"

#include "platform/Cooperative.h"

#include <QStringList>

namespace Globals {

bool gDottedFI(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

void gExtractBodyAndExtn(const QString& name, QString& body, QString& extension)
{
    const QStringList fields = name.split(QLatin1Char('.'));
    // With no dot, the body is the whole name and the extension is left as it was; "a.b.c" gives
    // body "a.b" and extension "c".
    if (fields.size() < 2) {
        body = name;
        return;
    }
    extension = fields.constLast();
    QString joined = fields.constFirst();
    for (qsizetype i = 1; i < fields.size() - 1; ++i) {
        joined += QLatin1Char('.') + fields.at(i);
        platform::yieldTurn();
    }
    body = joined;
}

} // namespace Globals
