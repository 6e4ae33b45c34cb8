// SIGPIPE does not end the program: a write into a pipe whose reading end
// is gone fails with EPIPE, as other failed writes do, whether the signal
// was at its default before (it is then caught by a handler that does
// nothing) or ignored (it then stays ignored). A program started from it by
// fork and exec, as popen starts the one here, gets the default action back
// where the signal was caught, and keeps it ignored where it was ignored:
// exec sets a caught signal back to its default and leaves an ignored one
// ignored. (The program itself starts others only through Qt, whose start
// sets an ignored SIGPIPE back to its default in the child, so they meet it
// at its default in both cases; that start is not made here.) Each case
// runs in a child process, which the change to its signals binds for good.
#include "ForkedChildren.h"

#include "platform/BrokenPipes.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What SIGPIPE does to the process whose /proc/<pid>/status text this is:
// "ignored", "caught", "default", or "unknown".
QByteArray sigpipeIn(const QByteArray& status)
{
    std::optional<bool> ignored;
    std::optional<bool> caught;
    for (const QByteArray& line : status.split('\n')) {
        const bool isIgnored = line.startsWith("SigIgn:");
        if (!isIgnored && !line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong bits = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (!ok)
            return "unknown";
        (isIgnored ? ignored : caught) = ((bits >> (SIGPIPE - 1)) & 1) != 0;
    }
    if (!ignored || !caught)
        return "unknown";
    return *ignored ? "ignored" : *caught ? "caught" : "default";
}

// All a program writes to its output.
QByteArray outputOf(const char* command)
{
    QByteArray output;
    FILE* pipe = ::popen(command, "r");
    if (!pipe)
        return "<not started>";
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, qsizetype(n));
    ::pclose(pipe);
    return output;
}

} // namespace

TEST(BrokenPipes, AWriteIntoABrokenPipeFailsAndAProgramStartedGetsTheDefaultBack)
{
    struct Case {
        const char* what;
        bool ignoredBefore;
        const char* found;
    };
    const Case cases[] = {
        {"SIGPIPE at its default", false, "write: EPIPE; here: caught; a program started: default"},
        {"SIGPIPE ignored before", true, "write: EPIPE; here: ignored; a program started: ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> found = testsupport::inChildProcess([&c] {
            ::signal(SIGPIPE, c.ignoredBefore ? SIG_IGN : SIG_DFL);
            platform::keepBrokenPipesFromEndingTheProgram();
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return QByteArray("<no pipe>");
            ::close(ends[0]);
            const ssize_t written = ::write(ends[1], "x", 1);
            const int error = errno;
            ::close(ends[1]);
            QByteArray report = written < 0 && error == EPIPE ? QByteArray("write: EPIPE")
                                                              : "write: " + QByteArray::number(qlonglong(written))
                                                                    + " " + std::strerror(error);
            QFile self(QStringLiteral("/proc/self/status"));
            report += "; here: " + sigpipeIn(self.open(QIODevice::ReadOnly) ? self.readAll() : QByteArray());
            report += "; a program started: " + sigpipeIn(outputOf("cat /proc/self/status"));
            return report;
        });
        ASSERT_TRUE(found.has_value()) << "the child process did not end normally: SIGPIPE ended it";
        EXPECT_EQ(*found, QByteArray(c.found));
    }
}
