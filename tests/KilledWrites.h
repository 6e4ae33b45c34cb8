#pragma once
// Writes of platform::replaceFile() ended part-way, as a SIGKILL or a
// power cut ends them, and the writer's mark on what they leave.

#include "ForkedChildren.h"
#include "SystemCallRules.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace testsupport {

// The name the writer's mark on a file holds (links not followed); nothing
// when the file carries none.
inline std::optional<QByteArray> temporaryMarkOf(const QString& path)
{
    char value[256];
    const ssize_t n = ::lgetxattr(platform::nativePath(path).constData(), platform::kTemporaryMarkAttribute, value,
                                  sizeof value);
    if (n < 0)
        return std::nullopt;
    return QByteArray(value, qsizetype(n));
}

// Where a write of platform::replaceFile() is ended, as a SIGKILL or a
// power cut would end the program there. Only the end while writing, of a
// write free to make unnamed files, needs no rules for system calls.
enum class WriteEnd {
    Writing,  // part-way through its bytes (its file-size limit is met after the first kilobyte)
    Marking,  // as it marks its temporary file
    Renaming, // as it renames the whole temporary file into place
    // at its first change of a mode or sync: once its bytes are in, where
    // the umask leaves the temporary file its owner's to write (022 does)
    Settling,
};

struct KilledWrite {
    bool endedThere = false; // the process ended at that step, as planned
    QStringList left;        // the temporary files it left beside the file
};

// Whether a write ended so takes rules for system calls.
inline bool needsSystemCallRules(WriteEnd end, bool namedOnly)
{
    return end != WriteEnd::Writing || namedOnly;
}

// Replaces the file at path with bytes in a child process that the system
// ends at the step asked for. With namedOnly the system makes it no unnamed
// file, as a file system without them does.
inline KilledWrite killWrite(const QString& path, const QByteArray& bytes, WriteEnd end, bool namedOnly = false)
{
    KilledWrite result;
    waitUntilOtherThreadsSleep(); // no lock held for ever in the child
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0) {
        ::alarm(20); // a child that cannot write ends anyway
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        SystemCallRules rules;
        rules.refuseUnnamedFiles = namedOnly;
        if (end == WriteEnd::Writing) {
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        } else {
            rules.kills = end == WriteEnd::Marking    ? std::vector<long>{SYS_fsetxattr}
                          : end == WriteEnd::Settling ? std::vector<long>{SYS_fchmod, SYS_fsync, SYS_fdatasync}
                                                      : renameCalls();
        }
        if (!applySystemCallRules(rules))
            ::_exit(3);
        platform::replaceFile(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)
        || WTERMSIG(status) != (end == WriteEnd::Writing ? SIGXFSZ : SIGSYS))
        return result;
    result.endedThere = true;
    const QFileInfo file(path);
    for (const QString& name : file.dir().entryList({QStringLiteral(".%1.%2-*").arg(file.fileName()).arg(child)},
                                                    QDir::Hidden | QDir::AllEntries | QDir::System))
        result.left << file.dir().filePath(name);
    return result;
}

// The temporary file a write ended at its rename left beside the file, its
// bytes whole and marked as the writer's own (empty when the write was not
// ended as planned). Needs rules for system calls.
inline QString killedWriteLeftover(const QString& path, const QByteArray& bytes)
{
    const KilledWrite write = killWrite(path, bytes, WriteEnd::Renaming);
    return write.endedThere && write.left.size() == 1 ? write.left.front() : QString();
}

} // namespace testsupport
