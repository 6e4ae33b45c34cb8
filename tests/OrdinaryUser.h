#pragma once
// Work done as a user the system holds to the permission bits. The tests run
// as root on some machines and as an ordinary user on others; root may write
// any file, so what a user sees of a file they may not write is seen here
// from an ordinary user's process whichever way the tests run.

#include "HomeVariables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The user and group a process of root's drops to: "nobody", or the number
// that name has on Debian where the system has no such entry.
inline std::pair<uid_t, gid_t> ordinaryUser()
{
    if (const passwd* nobody = ::getpwnam("nobody"))
        return {nobody->pw_uid, nobody->pw_gid};
    return {uid_t(65534), gid_t(65534)};
}

// Runs work as an ordinary user: in this process when it is not root's,
// otherwise in a child process that gives up root for ordinary user and
// group (ordinaryUser()) before it starts. Either way work's assertions are
// the test's: a child prints each failure as it comes and ends with a status
// that fails the test. The child sees none of this process's folders that
// only root may enter, so work makes what it needs itself (an OwnHome).
inline void asOrdinaryUser(const std::function<void()>& work)
{
    if (::geteuid() != 0) {
        work();
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "no child process: " << std::strerror(errno);
    if (child == 0) {
        ::alarm(120); // a child that hangs ends anyway, and fails the test
        const auto [uid, gid] = ordinaryUser();
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0) {
            std::fprintf(stderr, "the child could not give up root: %s\n", std::strerror(errno));
            std::fflush(stderr);
            ::_exit(3);
        }
        const bool failedBefore = ::testing::Test::HasFailure();
        work();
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
// for as long as it lives; the earlier values come back when it goes.
class OwnHome {
public:
    OwnHome()
    {
        for (const auto& [name, value] : homeVariables(QFile::encodeName(QDir(m_home.path()).canonicalPath())))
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

    QTemporaryDir m_home;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_earlier;
};

} // namespace testsupport
