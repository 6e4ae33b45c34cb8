#include "documents/BackgroundPictures.h"

#include "platform/Conversions.h"
#include "documents/DataSetLoad.h"
#include "documents/DesignKeys.h"
#include "documents/FolderItems.h"

#include <QDir>
#include <QFileInfo>

namespace documents {

bool isMonthBody(const QString& body)
{
    for (int month = 1; month <= 12; ++month)
        if (body == QString::number(month))
            return true;
    return false;
}

void readMonthPictures(const QString& folderPath, DesignRecord& design)
{
    if (folderPath.isEmpty())
        return;
    const QFileInfo folder(folderPath);
    if (!folder.exists() || !folder.isDir())
        return;
    const QFileInfoList items = folderItems(folderPath);
    for (const QFileInfo& item : items) {
        const QString name = item.fileName();
        const bool taken = item.exists() && !item.isDir() && !item.isHidden() && !Globals::gDottedFI(name);
        if (taken) {
            QString body, extension;
            Globals::gExtractBodyAndExtn(name, body, extension);
            if (isMonthBody(body)) {
                const platform::Picture picture = openPicture(item.filePath());
                if (!picture.isNull())
                    design.set(*monthPictKey(body.toInt()), picture);
            }
        }
    }
}

void dropBackground(DesignRecord& design)
{
    design.set(DesignKey::pictKind, int64_t(0));
    design.set(DesignKey::pictPath, QString());
    design.set(DesignKey::pict, platform::Value());
    for (int month = 1; month <= 12; ++month)
        design.remove(*monthPictKey(month));
}

} // namespace documents
