#include "documents/DataSetList.h"

#include "documents/FileTypes.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace documents {

bool isDataSetFile(const QString& path)
{
    if (FolderItemEx::gGetType(path) == QLatin1String("pref"))
        return true;
    // Only the first string is looked at: its length byte and the bytes it
    // announces; and only in a regular file, so looking never blocks on a
    // pipe or reads a device.
    const auto read = platform::readFileHead(path, 256);
    if (!read || read->isEmpty())
        return false;
    const QByteArray& head = *read;
    const int length = static_cast<unsigned char>(head.at(0));
    return head.mid(1, length).contains("ver:");
}

std::optional<QStringList> dataSetNames(const QString& folder)
{
    const QFileInfo root(folder);
    if (!root.exists() || !root.isDir())
        return std::nullopt;
    // The folder is read as the file system holds its names: a name that is
    // not UTF-8 (Shift_JIS or Latin-1 from an old archive) is listed too and
    // opens as itself.
    struct Row {
        QString shown;
        QString name;
    };
    QList<Row> rows;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const platform::FolderEntry& entry : platform::folderEntries(folder)) {
        // Visible, not a link, not a folder; and a regular file, so that
        // reading its first bytes can never block on a pipe or a device.
        if (!entry.regularFile || entry.name.startsWith(QLatin1Char('.')))
            continue;
        if (isDataSetFile(prefix + entry.name))
            rows.append({platform::readableFileName(entry.name), entry.name});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.shown != b.shown ? a.shown < b.shown : a.name < b.name;
    });
    QStringList names;
    for (const Row& row : rows)
        names << row.name;
    return names;
}

int rowOfName(const QStringList& rows, const QString& name)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == name && !name.isEmpty())
            return i;
    }
    return -1;
}

} // namespace documents
