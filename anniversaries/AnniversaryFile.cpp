#include "anniversaries/AnniversaryFile.h"

#include "documents/FileTypes.h"
#include "platform/BinaryStream.h"
#include "platform/Cooperative.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace anniversaries {

QString anniversaryFileName()
{
    return QStringLiteral("anvsy");
}

QByteArray encodeAnniversaryFile(const AnniversaryList& list)
{
    platform::BinaryWriter w;
    w.writePString(QStringLiteral("ver:1"));
    const qsizetype last = std::min<qsizetype>(list.size(), std::numeric_limits<int32_t>::max()) - 1;
    w.writeInt32(static_cast<int32_t>(last));
    for (qsizetype i = 0; i <= last; ++i) {
        const Anniversary& a = list.at(i);
        // Texts longer than 255 bytes are cut at a character boundary, so
        // every record stays readable on its own.
        w.writePString(a.YY.toText());
        w.writePString(a.MM.toText());
        w.writePString(a.DD.toText());
        w.writePString(a.tt);
        platform::yieldTurn();
    }
    return w.data();
}

SaveOutcome saveAnniversaryFile(const QString& folder, const AnniversaryList& list)
{
    if (list.isEmpty())
        return SaveOutcome::NothingToSave;
    if (!QFileInfo(folder).isDir())
        return SaveOutcome::NoFolder;
    const QString path = QDir(folder).filePath(anniversaryFileName());
    if (!documents::writeNewPrefFile(path, encodeAnniversaryFile(list)))
        return SaveOutcome::CannotCreate;
    return SaveOutcome::Saved;
}

} // namespace anniversaries
