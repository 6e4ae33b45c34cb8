#include "documents/DataSetList.h"

#include "documents/FolderItems.h"
#include "documents/FileTypes.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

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
    QStringList names;
    const QFileInfoList items = folderItems(folder);
    for (const QFileInfo& item : items) {
        // Visible, not a link, not a folder; and a regular file, so that
        // reading its first bytes can never block on a pipe or a device.
        const bool candidate = !item.isHidden() && !item.isSymLink() && !item.isDir() && item.isFile();
        if (candidate && isDataSetFile(item.filePath()))
            names << item.fileName();
    }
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
