#include "platform/ToolbarArrangement.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <QSettings>

#include <algorithm>

namespace platform {

namespace {

const QString kItems = QStringLiteral("items");
const QString kIdentifier = QStringLiteral("identifier");
const QString kShown = QStringLiteral("shown");

// Whether QSettings may open the file: a regular file of an arrangement's
// size, or none yet. QSettings reads the whole file, without a bound and
// blocking on a pipe, both when it reads and before it writes.
bool settingsMayOpen(const QString& file)
{
    const FileCheck check = checkRegularFile(file, kMaxToolbarFileBytes);
    if (check == FileCheck::Regular || check == FileCheck::Missing)
        return true;
    qCInfo(lcVellorin).noquote() << "toolbar arrangement file refused:" << file
                                 << (check == FileCheck::TooLarge ? "larger than an arrangement" : "not a regular file");
    return false;
}

} // namespace

ToolbarArrangement readToolbarArrangement(const QString& file, const QString& group,
                                          const QStringList& defaultIdentifiers)
{
    ToolbarArrangement arrangement{defaultIdentifiers, true};
    if (checkRegularFile(file, kMaxToolbarFileBytes) != FileCheck::Regular) {
        settingsMayOpen(file);  // records why, when the file is there
        return arrangement;
    }
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        qCInfo(lcVellorin).noquote() << "toolbar arrangement file damaged:" << file;
        return arrangement;
    }
    s.beginGroup(group);
    const QString sizeKey = kItems + QStringLiteral("/size");
    if (s.contains(sizeKey)) {
        bool isNumber = false;
        const int count = s.value(sizeKey).toString().trimmed().toInt(&isNumber);
        if (isNumber && count >= 0 && count <= kMaxToolbarItems) {
            arrangement.identifiers.clear();
            s.beginReadArray(kItems);
            for (int i = 0; i < count; ++i) {
                s.setArrayIndex(i);
                arrangement.identifiers << s.value(kIdentifier).toString();
            }
            s.endArray();
        } else {
            qCInfo(lcVellorin) << "toolbar arrangement of" << group << "damaged: item count" << s.value(sizeKey);
        }
    }
    arrangement.shown = s.value(kShown, true).toBool();
    s.endGroup();
    return arrangement;
}

bool writeToolbarArrangement(const QString& file, const QString& group, const ToolbarArrangement& arrangement)
{
    if (!settingsMayOpen(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(group);
    // The earlier list goes first, so no item of a longer one stays behind.
    s.remove(kItems);
    const int count = int(std::min<qsizetype>(arrangement.identifiers.size(), kMaxToolbarItems));
    s.beginWriteArray(kItems, count);
    for (int i = 0; i < count; ++i) {
        s.setArrayIndex(i);
        s.setValue(kIdentifier, arrangement.identifiers.at(i));
    }
    s.endArray();
    s.setValue(kShown, arrangement.shown);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace platform
