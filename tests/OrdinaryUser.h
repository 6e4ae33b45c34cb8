#pragma once
// Work done as a user the system holds to the permission bits. The tests run
// as root on some machines and as an ordinary user on others; root may write
// any file, so what a user sees of a file they may not write is seen here
// from an ordinary user's process whichever way the tests run.

#include "HomeVariables.h"
#include "ForkedChildren.h"
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The user and group a process of root's drops to: "nobody", or the number
// that name has on Debian where the system has no such entry. Looked up
// before any fork: the child of a process with threads keeps to calls that
// take no lock another thread may have held.
inline std::pair<uid_t, gid_t> ordinaryUser()
{
    if (const passwd* nobody = ::getpwnam("nobody"))
        return {nobody->pw_uid, nobody->pw_gid};
    return {uid_t(65534), gid_t(65534)};
}

namespace ordinaryuser {

// Gives up root for the user and group; the errno of the step that failed,
// or 0.
inline int giveUpRoot(uid_t uid, gid_t gid)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        return errno;
    return ::geteuid() == 0 ? EPERM : 0;
}

// What a probe child found: whether it gave up root and, given a folder,
// whether it could make a folder in it as the ordinary user.
struct Probe {
    int giveUpError = 0;
    int writeError = 0;
};

inline Probe probe(uid_t uid, gid_t gid, const QByteArray& folder = {})
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {errno, 0};
    const QByteArray inside = folder + "/probe";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return {error, 0};
    }
    if (child == 0) {
        ::close(fds[0]);
        Probe found;
        found.giveUpError = giveUpRoot(uid, gid);
        if (found.giveUpError == 0 && !folder.isEmpty()) {
            if (::mkdir(inside.constData(), 0700) != 0 || ::rmdir(inside.constData()) != 0)
                found.writeError = errno;
        }
        (void)!::write(fds[1], &found, sizeof found);
        ::_exit(0);
    }
    ::close(fds[1]);
    Probe found;
    ssize_t n = 0;
    while ((n = ::read(fds[0], &found, sizeof found)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (n != ssize_t(sizeof found))
        return {ECHILD, 0};
    return found;
}

} // namespace ordinaryuser

// A folder of the ordinary user's own, made by this process (root's) where
// every user can reach it, and removed with all in it when it goes: in the
// temporary folder (TMPDIR) when the ordinary user can write there, else in
// /tmp or /var/tmp. A process not root's makes it in TMPDIR as its own.
// For programs the ordinary user is to run from it, a place on a file
// system mounted noexec is passed over. Not valid where root cannot give up
// root (a user namespace that maps no other user) or no such place can be
// had; whyNot() tells which.
class OrdinaryUserFolder {
public:
    enum class Use {
        Files,    // files and folders the user reads and writes
        Programs, // and programs the user runs from it
    };

    explicit OrdinaryUserFolder(Use use = Use::Files)
    {
        if (::geteuid() != 0) {
            m_folder.emplace();
            if (!m_folder->isValid())
                m_whyNot = m_folder->errorString();
            return;
        }
        const auto [uid, gid] = ordinaryUser();
        const ordinaryuser::Probe root = ordinaryuser::probe(uid, gid);
        if (root.giveUpError != 0) {
            m_whyNot = QStringLiteral("the tests run as root, and a process of theirs cannot give up root for an "
                                      "ordinary user here (a user namespace that maps no other user?): %1")
                           .arg(QString::fromLocal8Bit(std::strerror(root.giveUpError)));
            return;
        }
        QStringList tried;
        for (const QString& place : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
            const QString canonical = QDir(place).canonicalPath();
            if (canonical.isEmpty() || tried.contains(canonical))
                continue;
            tried << canonical;
            m_folder.emplace(canonical);
            const QByteArray path = QFile::encodeName(m_folder->path());
            QString failure;
            struct statvfs fs {};
            if (!m_folder->isValid()) {
                failure = m_folder->errorString();
            } else if (use == Use::Programs && ::statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_NOEXEC)) {
                failure = QStringLiteral("its file system is mounted noexec: no program runs from it");
            } else if (::chown(path.constData(), uid, gid) != 0) {
                failure = QStringLiteral("cannot give it to the ordinary user: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
            } else if (const int error = ordinaryuser::probe(uid, gid, path).writeError) {
                failure = QStringLiteral("the ordinary user cannot reach it: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(error)));
            } else {
                return;
            }
            m_whyNot += QStringLiteral("%1%2: %3").arg(m_whyNot.isEmpty() ? QString() : QStringLiteral("; "),
                                                       canonical, failure);
            m_folder.reset();
        }
        m_whyNot = QStringLiteral("no folder an ordinary user can reach and write could be made (%1)").arg(m_whyNot);
    }
    OrdinaryUserFolder(const OrdinaryUserFolder&) = delete;
    OrdinaryUserFolder& operator=(const OrdinaryUserFolder&) = delete;

    bool isValid() const { return m_folder && m_folder->isValid(); }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return isValid() ? m_folder->path() : QString(); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

private:
    std::optional<TemporaryFolder> m_folder;
    QString m_whyNot;
};

// Runs work as an ordinary user: in this process when it is not root's,
// otherwise in a child process that gives up root for ordinary user and
// group (ordinaryUser()) before it starts. Either way work's assertions are
// the test's: a child prints each failure as it comes and ends with a status
// that fails the test. The child's temporary folder (TMPDIR, where an
// OwnHome and QTemporaryDir go) is in an OrdinaryUserFolder this process
// makes for it and removes afterwards; it sees none of this process's
// folders that only root may enter. Where no ordinary user's process can
// be had, the test is skipped, saying why (the caller goes on: a test with
// more after this call checks IsSkipped() where that matters).
inline void asOrdinaryUser(const std::function<void()>& work)
{
    if (::geteuid() != 0) {
        work();
        return;
    }
    const OrdinaryUserFolder scratch;
    if (!scratch.isValid())
        GTEST_SKIP() << scratch.whyNot().toStdString();
    const auto [uid, gid] = ordinaryUser();
    const QByteArray temporary = QFile::encodeName(scratch.filePath(QStringLiteral("tmp")));
    // Only the forking thread goes on in the child: a thread pool that kept
    // idle threads would hand the child's work (Qt converts a large picture
    // in parts on its pool) to threads it no longer has, and wait for ever.
    // Emptied here, the child's pool starts threads of its own.
    QThreadPool::globalInstance()->waitForDone();
    // A lock another thread holds at the fork stays held in the child for
    // ever, the allocator's among them: Qt's own drawing pool, which no call
    // empties, may still be freeing what its last task used.
    waitUntilOtherThreadsSleep();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "no child process: " << std::strerror(errno);
    if (child == 0) {
        ::alarm(120); // a child that hangs ends anyway, and fails the test
        if (const int error = ordinaryuser::giveUpRoot(uid, gid)) {
            std::fprintf(stderr, "the child could not give up root: %s\n", std::strerror(error));
            std::fflush(stderr);
            ::_exit(3);
        }
        if (::mkdir(temporary.constData(), 0700) != 0) {
            std::fprintf(stderr, "the child could not make its temporary folder %s: %s\n", temporary.constData(),
                         std::strerror(errno));
            std::fflush(stderr);
            ::_exit(3);
        }
        ::setenv("TMPDIR", temporary.constData(), 1);
        const bool failedBefore = ::testing::Test::HasFailure();
        // Whatever work throws ends here: the child must never return into
        // the test run it is a copy of.
        try {
            work();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the ordinary user's work threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "the ordinary user's work threw";
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(!failedBefore && ::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status)) << "the ordinary user's child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the ordinary user's work failed (see above)";
}

// HOME and the XDG folders in a temporary folder of this process's user,
// for as long as it lives; the earlier values come back when it goes. Where
// no such folder can be made, it throws naming why (std::runtime_error), so
// the test stops there rather than go on in a home that is not its own.
class OwnHome {
public:
    OwnHome()
    {
        const QString made = m_home.madePath();
        const QString canonical = QDir(made).canonicalPath();
        for (const auto& [name, value] : homeVariables(QFile::encodeName(canonical.isEmpty() ? made : canonical)))
            set(name, value);
    }
    ~OwnHome()
    {
        for (auto it = m_earlier.rbegin(); it != m_earlier.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.constData(), it->second->constData(), 1);
            else
                ::unsetenv(it->first.constData());
        }
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    bool isValid() const { return m_home.isValid(); }
    QString path() const { return m_home.path(); }

private:
    void set(const char* name, const QByteArray& value)
    {
        const char* earlier = std::getenv(name);
        m_earlier.emplace_back(QByteArray(name), earlier ? std::optional<QByteArray>(earlier) : std::nullopt);
        ::setenv(name, value.constData(), 1);
    }

    TemporaryFolder m_home;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_earlier;
};

} // namespace testsupport
