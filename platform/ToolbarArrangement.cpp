#include "platform/ToolbarArrangement.h"

#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Makes a first arrangement file, empty, with the mode of the program's own
// files (readable and writable by its owner whatever the umask), before
// QSettings writes it. QSettings writes through a save file, which keeps
// the mode of a file there and gives a first one 0666 less the umask; Qt
// then adds the owner's read and write permissions to a file it made, but
// only after the rename, and as a detail of its own that no documentation
// promises: a program killed in between under a umask of 0222 would leave
// a file every later write refuses. Made here with O_EXCL, so a file
// already there (or a link) keeps the mode its owner chose, and the only
// file whose mode is set is the one made here; fixing the mode after
// QSettings' first write instead could touch a file someone else put there
// meanwhile. An empty file reads as no arrangement kept, so one left by a
// write that fails after this does no harm. Best effort: where it cannot
// be made (the folder missing, say), QSettings makes the file itself.
void makeFirstFile(const QString& file)
{
    const QByteArray native = nativePath(file);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    if (::fchmod(fd, mode_t(firstFileMode(FirstFileMode::ProgramOwn))) != 0)
        qCInfo(lcVellorin).noquote() << "permissions of a first toolbar arrangement file not set:" << file
                                     << ::strerror(errno);
    ::close(fd);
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
    if (checkRegularFile(file, kMaxToolbarFileBytes) == FileCheck::Missing)
        makeFirstFile(file);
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
