#pragma once
// Small helpers shared by the tests.

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdint>

namespace testsupport {

// A file of the project's own test data.
inline QString dataFile(const QString& name)
{
    return QStringLiteral(VELLORIN_TEST_DATA) + QLatin1Char('/') + name;
}

// A date as the holiday table writes it: YYYY-MM-DD.
inline QString dateKey(int64_t y, int64_t m, int64_t d)
{
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0'));
}

// The published table of national and substitute holidays, 1948-2099, from
// the test data: date key -> the name a calendar cell shows. Comment lines
// (#) and empty lines are skipped; a missing file gives an empty table.
inline QHash<QString, QString> loadHolidayTable()
{
    QHash<QString, QString> table;
    QFile file(dataFile(QStringLiteral("jp-holidays-1948-2099.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 2)
            table.insert(parts[0], parts[1]);
    }
    return table;
}

} // namespace testsupport
