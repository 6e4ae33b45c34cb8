#include "documents/BackgroundPictures.h"

#include "platform/Conversions.h"
#include "documents/DesignKeys.h"
#include "documents/FolderItems.h"
#include "pictures/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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
    struct MonthFile {
        int month;
        QString path;
        platform::Picture picture;
    };
    std::vector<MonthFile> files;
    const QFileInfoList items = folderItems(folderPath);
    for (const QFileInfo& item : items) {
        const QString name = item.fileName();
        const bool taken = item.exists() && !item.isDir() && !item.isHidden() && !Globals::gDottedFI(name);
        if (taken) {
            QString body, extension;
            Globals::gExtractBodyAndExtn(name, body, extension);
            if (isMonthBody(body))
                files.push_back({body.toInt(), item.filePath(), {}});
        }
    }
    // Decoding a phone photo is most of the time a folder takes, so the
    // pictures are decoded side by side, one a processor. A JPEG decode
    // holds a few rows besides the pixels it keeps; decodes that hold a
    // whole picture take turns (wholePictureDecodeTurn), so memory stays
    // bounded by the kept pixels however many run.
    std::atomic<size_t> next{0};
    auto work = [&files, &next] {
        for (size_t i = next++; i < files.size(); i = next++)
            files[i].picture = pictures::openPicture(files[i].path);
    };
    {
        const size_t workers = std::min(files.size(), size_t(std::max(2, QThread::idealThreadCount())));
        std::vector<std::jthread> helpers;
        for (size_t i = 1; i < workers; ++i)
            helpers.emplace_back(work);
        work();
    }
    // In name order, so of two files for one month the later name that
    // opens wins.
    for (const MonthFile& file : files)
        if (!file.picture.isNull())
            design.set(*monthPictKey(file.month), file.picture);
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
