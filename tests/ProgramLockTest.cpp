// One running program over one preferences folder: the lock in that folder,
// the request to come forward and its answers, a later start made during the
// quit, and the locks a program that did not end normally leaves.
#include "FileHazards.h"
#include "FolderContents.h"
#include "LogCapture.h"
#include "OrdinaryUser.h"
#include "PermissionBits.h"
#include "ForkedChildren.h"
#include "LockHolders.h"
#include "ProcFolders.h"
#include "ScopedUmask.h"
#include "SilentConnections.h"
#include "platform/LockTakeover.h"
#include "platform/ProgramLock.h"
#include "tests/support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Outcome = platform::ProgramLock::Outcome;

namespace {

// A later start over folder, made from another thread while this one runs
// the event loop, as the running copy's main thread does.
class LaterStart {
public:
    LaterStart(const QString& folder, const QString& runtime,
               std::chrono::milliseconds patience = std::chrono::seconds(3))
        : m_thread([this, folder, runtime, patience] {
            QElapsedTimer took;
            took.start();
            platform::ProgramLock lock(folder, runtime);
            m_outcome = lock.take(patience);
            m_milliseconds = took.elapsed();
            m_done = true;
        })
    {
    }
    ~LaterStart()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    bool done() const { return m_done; }

    // Runs the event loop for this long, as the running copy's main thread
    // does; whether the start still waits then.
    bool stillWaitsAfter(std::chrono::milliseconds running)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < running.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !m_done;
    }

    // Runs the event loop until asked() holds, as it does once the running
    // copy has taken the start's request, or the start has ended; whether
    // the start still waits then.
    bool stillWaitsOnce(const std::function<bool()>& asked)
    {
        while (!asked() && !m_done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !m_done;
    }

    // Runs the event loop until the start has ended; how it ended.
    Outcome finish()
    {
        while (!m_done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_thread.join();
        return m_outcome;
    }
    // How long it took, once finished.
    qint64 milliseconds() const { return m_milliseconds; }

private:
    Outcome m_outcome = Outcome::Unavailable;
    qint64 m_milliseconds = 0;
    std::atomic<bool> m_done{false};
    std::thread m_thread; // last: it starts once the rest is made
};

// Connections made to a running copy's socket as fast as they can be made,
// from a thread of their own, the latest 256 of them held open, until this
// object ends.
class ConnectionFlood {
public:
    explicit ConnectionFlood(const QByteArray& socket)
        : m_thread([this, socket] {
            std::deque<int> held;
            while (!m_stop) {
                const int fd = testsupport::connectionTo(socket);
                if (fd >= 0) {
                    held.push_back(fd);
                    ++m_made;
                }
                if (held.size() > 256) {
                    ::close(held.front());
                    held.pop_front();
                }
            }
            for (const int fd : held)
                ::close(fd);
        })
    {
    }
    ~ConnectionFlood()
    {
        m_stop = true;
        m_thread.join();
    }
    long made() const { return m_made; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_made{0};
    std::thread m_thread; // last: it starts once the rest is made
};

// A lock file as QLockFile writes it: id, program, host name, machine id,
// boot id, one a line.
// What a later start records when it gives up on a running copy it could
// not ask to come forward.
const QString kNotAsked = QStringLiteral("cannot be asked to come forward");

QByteArray lockFileText(qint64 pid, const QByteArray& program, const QByteArray& machine)
{
    return QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + machine
           + '\n' + QSysInfo::bootUniqueId() + '\n';
}

class ProgramLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(runtime()));
        ASSERT_TRUE(QDir().mkpath(prefs()));
    }
    QString runtime() const { return home.filePath(QStringLiteral("run")); }
    QString prefs() const { return home.filePath(QStringLiteral(".config/Vellorin初期設定")); }
    // Where the lock lives: in the folder it guards.
    QString lockPath() const { return prefs() + QStringLiteral("/.lock"); }

    testsupport::TemporaryFolder home; // a read-only folder goes too
};

} // namespace

TEST_F(ProgramLockTest, ALaterStartOverTheSameFolderAsksTheFirstToComeForward)
{
    platform::ProgramLock first(prefs(), runtime());
    ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    EXPECT_TRUE(QFileInfo(lockPath()).isFile());
    EXPECT_FALSE(first.madeFolder());

    // The same folder, however it is reached: as it is, through "..", and
    // through a link to the folder it is in.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral(".config")), home.filePath(QStringLiteral("config-link"))));
    const QString spellings[] = {
        prefs(),
        home.filePath(QStringLiteral(".config/x/../Vellorin初期設定")),
        home.filePath(QStringLiteral("config-link/Vellorin初期設定")),
    };
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        bool asked = false;
        const QMetaObject::Connection seen =
            QObject::connect(&first, &platform::ProgramLock::comeForwardAsked, [&asked] { asked = true; });
        testsupport::VellorinLogCapture log;
        LaterStart later(spelling, runtime());
        EXPECT_EQ(later.finish(), Outcome::CameForward);
        QObject::disconnect(seen);
        EXPECT_TRUE(asked);
        // It was answered, rather than giving up after its patience.
        EXPECT_EQ(log.recordsWith(kNotAsked), QStringList());
    }
}

TEST_F(ProgramLockTest, AnotherFolderRunsBesideTheFirst)
{
    platform::ProgramLock first(prefs(), runtime());
    ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    // Another XDG config folder, and one not created yet.
    for (const char* other : {"other/Vellorin初期設定", "not-yet/there/Vellorin初期設定"}) {
        const QString folder = home.filePath(QString::fromUtf8(other));
        if (QByteArray(other).startsWith("other")) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        platform::ProgramLock second(folder, runtime());
        EXPECT_EQ(second.take(), Outcome::OnlyCopy) << other;
    }
}

TEST_F(ProgramLockTest, TheLockOfACopyThatEndedIsTakenAgain)
{
    {
        platform::ProgramLock first(prefs(), runtime());
        ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    // Nor is its socket left in the runtime folder.
    EXPECT_EQ(QDir(runtime()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    platform::ProgramLock next(prefs(), runtime());
    EXPECT_EQ(next.take(), Outcome::OnlyCopy);
}

TEST_F(ProgramLockTest, ALockNoRunningCopyHoldsNeverStopsAStart)
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    struct Case {
        const char* what;
        QByteArray text;
        bool fresh; // written just now, rather than a while ago
    };
    const Case cases[] = {
        {"a process that is gone", lockFileText(testsupport::goneProcessId(), "vellorin", machine), false},
        // A process of the same name runs by that id now (this one): only
        // whether anybody holds the file tells it is left over.
        {"an id now running the same program", lockFileText(::getpid(), self, machine), false},
        {"another machine's id", lockFileText(testsupport::goneProcessId(), "vellorin", "0123456789abcdef"), false},
        // A program killed between creating the file and writing it.
        {"nothing", QByteArray(), false},
        {"no id", QByteArray("vellorin\n"), false},
        // ... and the next start coming at once: the file is too new to be
        // judged, and is judged once it is not.
        {"nothing, just now", QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(lockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.text), c.text.size());
        ASSERT_TRUE(file.flush());
        if (!c.fresh) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        file.close();

        platform::ProgramLock lock(prefs(), runtime());
        EXPECT_EQ(lock.take(), Outcome::OnlyCopy);
        // The lock is this copy's now: a later start finds it held.
        EXPECT_EQ(LaterStart(prefs(), runtime(), 500ms).finish(), Outcome::CameForward);
    }
}

TEST_F(ProgramLockTest, AStartDuringTheQuitWaitsForTheRunningCopyToEnd)
{
    auto first = std::make_unique<platform::ProgramLock>(prefs(), runtime());
    ASSERT_EQ(first->take(), Outcome::OnlyCopy);
    first->quitBegun();
    bool asked = false;
    QObject::connect(first.get(), &platform::ProgramLock::comeForwardAsked, [&asked] { asked = true; });

    // The quit takes longer than any patience: the start waits all the same,
    // and takes the lock once the quitting copy has ended.
    LaterStart later(prefs(), runtime(), 200ms);
    // Asked during the quit as well: a notice of the quit comes forward.
    EXPECT_TRUE(later.stillWaitsOnce([&asked] { return asked; })) << "the start did not wait for the quit";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(later.stillWaitsAfter(1500ms)) << "the start did not wait for the quit";
    first.reset();
    EXPECT_EQ(later.finish(), Outcome::OnlyCopy);
}

TEST_F(ProgramLockTest, TheLockLivesInTheFolderWhateverTheRuntimeFolder)
{
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString unusable = home.filePath(QStringLiteral("file/run"));
    const QString other = home.filePath(QStringLiteral("run-elsewhere"));
    ASSERT_TRUE(QDir().mkpath(other));

    // A runtime folder that cannot be made: the lock is taken all the same,
    // and a later start with a usable runtime folder, or another one, finds
    // it held. Nobody can be asked to come forward: it ends after its
    // patience.
    platform::ProgramLock first(prefs(), unusable);
    ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    for (const QString& runtimeFolder : {runtime(), unusable, other}) {
        SCOPED_TRACE(runtimeFolder.toStdString());
        testsupport::VellorinLogCapture log;
        LaterStart later(prefs(), runtimeFolder, 300ms);
        EXPECT_EQ(later.finish(), Outcome::CannotBeAsked);
        EXPECT_EQ(log.recordsWith(kNotAsked).size(), 1) << log.records().join(QLatin1Char('\n')).toStdString();
        // A lower bound, which no busy machine breaks: it gave the running
        // copy its whole patience.
        EXPECT_GE(later.milliseconds(), 300);
    }
}

TEST_F(ProgramLockTest, AFolderNotThereYetIsMadeForTheLock)
{
    const QString folder = home.filePath(QStringLiteral("first-start/Vellorin初期設定"));
    platform::ProgramLock lock(folder, runtime());
    EXPECT_EQ(lock.take(), Outcome::OnlyCopy);
    EXPECT_TRUE(lock.madeFolder());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/.lock")).isFile());
}

TEST_F(ProgramLockTest, WithoutAPlaceForTheLockTheStartGoesOnAsBefore)
{
    // The folder below a file: it cannot be made, nor the lock in it.
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::ProgramLock lock(home.filePath(QStringLiteral("file/Vellorin初期設定")), runtime());
    EXPECT_EQ(lock.take(), Outcome::Unavailable);
    EXPECT_FALSE(lock.madeFolder());
    // Something other than a lock file in the lock's place, which the start
    // neither waits on (a pipe) nor removes.
    struct Odd {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Odd odds[] = {
        {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"a folder", [](const QString& path) { return QDir().mkdir(path); }},
        {"a link to a pipe", [this](const QString& path) {
             const QString pipe = home.filePath(QStringLiteral("pipe"));
             return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && QFile::link(pipe, path);
         }},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.what);
        ASSERT_TRUE(odd.make(lockPath()));
        {
            testsupport::PipeWatchdog watchdog({lockPath(), home.filePath(QStringLiteral("pipe"))});
            testsupport::VellorinLogCapture log;
            platform::ProgramLock lock(prefs(), runtime());
            EXPECT_EQ(lock.take(), Outcome::Unavailable);
            EXPECT_FALSE(watchdog.fired()) << "the start waited on a pipe";
            // Judged at once, not waited on as a lock another copy holds.
            EXPECT_EQ(log.recordsWith(QStringLiteral("something else is in its place")).size(), 1)
                << log.records().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(log.recordsWith(kNotAsked), QStringList());
        }
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(lockPath()).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        ASSERT_EQ(::unlink(QFile::encodeName(lockPath()).constData()) == 0 || QDir().rmdir(lockPath()), true);
        QFile::remove(home.filePath(QStringLiteral("pipe")));
    }
    // A folder this user may not write to (root may write anywhere): the
    // record names the lock as text and says why in words.
    if (::geteuid() != 0) {
        const QString readOnly = home.filePath(QStringLiteral("読むだけ/Vellorin初期設定"));
        ASSERT_TRUE(QDir().mkpath(readOnly));
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        testsupport::VellorinLogCapture log;
        platform::ProgramLock refused(readOnly, runtime());
        EXPECT_EQ(refused.take(), Outcome::Unavailable);
        const QStringList records = log.recordsWith(QStringLiteral("program lock cannot be taken"));
        ASSERT_EQ(records.size(), 1) << log.records().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(records[0].contains(QStringLiteral("no permission"))) << records[0].toStdString();
        EXPECT_TRUE(records[0].contains(readOnly + QStringLiteral("/.lock"))) << records[0].toStdString();
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(ProgramLockTest, AConnectionThatDoesNotSendItsWholeRequestAtOnceIsDropped)
{
    platform::ProgramLock first(prefs(), runtime());
    ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    int asked = 0;
    QObject::connect(&first, &platform::ProgramLock::comeForwardAsked, [&asked] { ++asked; });
    const QByteArray socket = testsupport::runningCopysSocket(runtime());
    ASSERT_FALSE(socket.isEmpty());
    // What a later start sends, and the time the running copy gives a
    // connection to send it whole, from the moment it takes the connection.
    const QByteArray request("come forward\n");
    constexpr qint64 kRequestTime = 1000;
    struct Case {
        const char* what;
        QByteArray sent;
        int firstByteAfter = 0; // milliseconds after connecting
        int betweenBytes = 0;   // milliseconds, a byte at a time (trickle); 0: all in one write
        bool answered = false;
    };
    const Case cases[] = {
        {"nothing", QByteArray()},
        {"part of the request", request.left(8)},
        // Bytes that keep coming earn no more time: the request, sent a
        // byte every 300 ms, is whole only after the time given has run out
        // (see trickle below), so it is dropped unanswered.
        {"the request a byte every 300 ms", request, 0, 300},
        // A start held up between connecting and writing, on a busy machine.
        {"the request whole, 200 ms after connecting", request, 200, 0, true},
    };
    // Sends what the case sends over a new connection and reads what comes
    // back until the running copy closes it (a connection held on for ever
    // is given up after a minute). The time is counted from before the
    // connection was made, so it is at least the time the running copy has
    // had the connection.
    struct Exchange {
        QByteArray got;
        bool closed = false;
        qint64 sentWholeAt = -1; // milliseconds; -1: not sent whole
    };
    // What the running copy sent or did within 10 ms: its answer, or the end
    // of the connection; the running copy's own events are served meanwhile.
    const auto takeWhatCame = [](int fd, Exchange& e) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buffer[64];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                e.closed = true;
            else
                e.got.append(buffer, n);
        }
        QCoreApplication::processEvents();
    };
    // Sends the case's bytes one at a time over a new connection, each once
    // the running copy has read the one before (the socket holds none of
    // them unread) and betweenBytes after it: they keep coming well within
    // the time given. The last goes only once the running copy has read a
    // byte sent when its time for the connection had run out, counted from
    // its first read of it (which follows its taking of the connection):
    // it closes a connection it finds out of time at the read, before it
    // reads again. A running copy that gives a connection more time with
    // every byte takes the request whole, and answers it.
    const auto trickle = [&socket, kRequestTime, &takeWhatCame](const Case& c) {
        using Clock = std::chrono::steady_clock;
        Exchange e;
        const int fd = testsupport::connectionTo(socket);
        EXPECT_GE(fd, 0);
        if (fd < 0)
            return e;
        const auto unread = [fd] {
            int n = 0;
            return ::ioctl(fd, SIOCOUTQ, &n) == 0 ? n : -1;
        };
        std::optional<Clock::time_point> firstRead;
        Clock::time_point sentAt;
        bool readOutOfTime = false;
        qsizetype sent = 0;
        const Clock::time_point givenUp = Clock::now() + 60s;
        while (!e.closed && Clock::now() < givenUp) {
            takeWhatCame(fd, e);
            if (e.closed || sent == c.sent.size() || unread() != 0)
                continue;
            const Clock::time_point now = Clock::now();
            if (sent == 1 && !firstRead)
                firstRead = now;
            if (sent > 1 && sentAt >= *firstRead + std::chrono::milliseconds(kRequestTime))
                readOutOfTime = true;
            if (sent > 0 && now < sentAt + std::chrono::milliseconds(c.betweenBytes))
                continue;
            if (sent == c.sent.size() - 1 && !readOutOfTime) {
                ADD_FAILURE() << "the bytes ran out before the time given did";
                break;
            }
            if (::send(fd, c.sent.constData() + sent, 1, MSG_NOSIGNAL) != 1)
                e.closed = true;
            sentAt = Clock::now();
            ++sent;
        }
        ::close(fd);
        return e;
    };
    const auto exchange = [&socket, &request, &trickle, &takeWhatCame](const Case& c) {
        if (c.betweenBytes > 0)
            return trickle(c);
        Exchange e;
        QElapsedTimer connecting;
        connecting.start();
        const int fd = testsupport::connectionTo(socket);
        EXPECT_GE(fd, 0);
        if (fd < 0)
            return e;
        qsizetype sent = 0;
        while (!e.closed && connecting.elapsed() < 60000) {
            if (sent < c.sent.size() && connecting.elapsed() >= c.firstByteAfter) {
                const qsizetype size = c.sent.size() - sent;
                if (::send(fd, c.sent.constData() + sent, size_t(size), MSG_NOSIGNAL) != ssize_t(size))
                    e.closed = true;
                sent += size;
                if (!e.closed && sent == c.sent.size() && c.sent == request)
                    e.sentWholeAt = connecting.elapsed();
            }
            takeWhatCame(fd, e);
        }
        ::close(fd);
        return e;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.answered) {
            const int askedBefore = asked;
            const Exchange e = exchange(c);
            EXPECT_TRUE(e.closed) << "the connection is held on";
            EXPECT_TRUE(e.got.isEmpty()) << e.got.toStdString();
            EXPECT_EQ(asked, askedBefore);
            continue;
        }
        // A request sent whole within the time given is answered. Where the
        // machine held this test up so long that the request went in later
        // than that, the round says nothing of it, and another is made.
        bool inTime = false;
        for (int round = 0; round < 20 && !inTime; ++round) {
            SCOPED_TRACE(round);
            const int askedBefore = asked;
            const Exchange e = exchange(c);
            EXPECT_TRUE(e.closed) << "the connection is held on";
            inTime = e.sentWholeAt >= 0 && e.sentWholeAt < kRequestTime;
            if (inTime) {
                EXPECT_EQ(e.got.toStdString(), "shown\n");
                EXPECT_EQ(asked, askedBefore + 1);
            }
        }
        EXPECT_TRUE(inTime) << "no request went in within the time given";
    }
}

TEST_F(ProgramLockTest, NoNumberOfSilentConnectionsKeepsALaterStartFromItsAnswer)
{
    struct Case {
        const char* what;
        bool quitting;
        bool flood;
    };
    const Case cases[] = {
        {"200 held, the copy runs", false, false},
        {"200 held, the copy quits", true, false},
        {"more made all the time, the copy runs", false, true},
        {"more made all the time, the copy quits", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = std::make_unique<platform::ProgramLock>(prefs(), runtime());
        ASSERT_EQ(first->take(), Outcome::OnlyCopy);
        if (c.quitting)
            first->quitBegun();
        bool asked = false;
        QObject::connect(first.get(), &platform::ProgramLock::comeForwardAsked, [&asked] { asked = true; });
        testsupport::SilentConnections held;
        ASSERT_TRUE(held.open(runtime(), 200));
        std::optional<ConnectionFlood> flood;
        if (c.flood) {
            // Under way: the table has been filled and emptied many times over.
            flood.emplace(testsupport::runningCopysSocket(runtime()));
            QElapsedTimer flooding;
            flooding.start();
            while (flood->made() < 2000 && flooding.elapsed() < 60000)
                std::this_thread::sleep_for(10ms);
            ASSERT_GE(flood->made(), 2000);
        }

        // Held connections: a patience shorter than the time a silent
        // connection is given, so a start is answered only when it finds a
        // place among them. More made all the time: a start held up between
        // connecting and sending its request, as on a busy machine, is as
        // silent as they are and may make way for them; it asks again, and
        // only one that never finds a place runs out of this patience.
        LaterStart later(prefs(), runtime(), c.flood ? std::chrono::milliseconds(60s) : 500ms);
        if (c.quitting) {
            EXPECT_TRUE(later.stillWaitsOnce([&asked] { return asked; })) << "the start did not wait for the quit";
            EXPECT_TRUE(asked);
            EXPECT_TRUE(later.stillWaitsAfter(1500ms)) << "the start did not wait for the quit";
            flood.reset();
            first.reset();
            EXPECT_EQ(later.finish(), Outcome::OnlyCopy);
        } else {
            EXPECT_EQ(later.finish(), Outcome::CameForward);
            EXPECT_TRUE(asked) << "the start ended without an answer";
        }
    }
}

// The quit's beginning and the request's answer reach the listener thread
// close together, in either order: only the running copy's own thread knows
// which came first. A few rounds, as the listener may take them apart.
TEST_F(ProgramLockTest, ARequestTakenOnceTheQuitHasBegunIsAnsweredThatTheQuitHasBegun)
{
    enum class Begins { WhileTheRequestIsTaken, BeforeTheRequestIsTaken };
    struct Case {
        const char* what;
        Begins begins;
    };
    const Case cases[] = {
        {"while the request is taken", Begins::WhileTheRequestIsTaken},
        {"before the request is taken", Begins::BeforeTheRequestIsTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            auto first = std::make_unique<platform::ProgramLock>(prefs(), runtime());
            ASSERT_EQ(first->take(), Outcome::OnlyCopy);
            platform::ProgramLock* running = first.get();
            // A window that quits as it is asked to come forward.
            if (c.begins == Begins::WhileTheRequestIsTaken)
                QObject::connect(running, &platform::ProgramLock::comeForwardAsked,
                                 [running] { running->quitBegun(); });
            if (c.begins == Begins::BeforeTheRequestIsTaken) {
                // The request has reached the listener, which has read every
                // byte of it (the socket holds none unread), and waits for
                // this thread, which begins the quit before it takes it.
                const int fd = testsupport::connectionTo(testsupport::runningCopysSocket(runtime()));
                ASSERT_GE(fd, 0);
                const QByteArray request("come forward\n");
                ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL),
                          ssize_t(request.size()));
                int unread = 1;
                for (int i = 0; i < 60000 && unread != 0; ++i) {
                    if (::ioctl(fd, SIOCOUTQ, &unread) != 0)
                        break;
                    if (unread != 0)
                        std::this_thread::sleep_for(1ms); // the listener reads on its own thread
                }
                ASSERT_EQ(unread, 0) << "the listener never read the request";
                running->quitBegun();
                // The answer, and the connection held until the copy ends.
                QByteArray got;
                bool closed = false;
                for (int i = 0; i < 6000 && !closed && got != "quitting\n"; ++i) {
                    QCoreApplication::processEvents();
                    pollfd p {fd, POLLIN, 0};
                    if (::poll(&p, 1, 10) > 0) {
                        char buffer[64];
                        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                        closed = n <= 0;
                        if (n > 0)
                            got.append(buffer, n);
                    }
                }
                EXPECT_EQ(got.toStdString(), "quitting\n") << "the start was told the window came forward";
                EXPECT_FALSE(closed);
                first.reset();
                pollfd ended {fd, POLLIN, 0};
                char byte = 0;
                EXPECT_TRUE(::poll(&ended, 1, 60000) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0)
                    << "the connection outlived the copy";
                ::close(fd);
                continue;
            }
            LaterStart later(prefs(), runtime(), 200ms);
            EXPECT_TRUE(later.stillWaitsAfter(400ms)) << "the start was told the window came forward";
            first.reset();
            EXPECT_EQ(later.finish(), Outcome::OnlyCopy);
        }
    }
}

namespace {

// A lock file as a program that did not end normally left it a minute ago,
// of this mode.
void leaveLock(const QString& path, const QByteArray& text, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// What a start records when it goes on without the lock.
const QString kWithoutLock = QStringLiteral("program lock cannot be taken, the start goes on without it");

} // namespace

// Seen as an ordinary user sees it (root may open and write any file): a
// lock file that no process holds is taken over whatever its mode or
// contents, as long as its folder lets it go; where the folder does not,
// the start goes on without a lock rather than ending.
TEST(ProgramLockLeftOver, ALockNoProcessHoldsNeverStopsAStartWhateverItsMode)
{
    struct Case {
        const char* what;
        bool empty;        // killed between creating and writing it
        mode_t mode;       // the lock file's
        mode_t folderMode; // the preferences folder's
        Outcome outcome;
        // The guard of a removal, left beside it by a remover that did not
        // end, of the lock file's mode and naming a process that is gone.
        bool guard = false;
    };
    const Case cases[] = {
        // A copy started under a umask of 0222 and killed, or a folder
        // restored from a read-only medium.
        {"read-only, of a program that is gone", false, 0444, 0700, Outcome::OnlyCopy},
        {"read-only and empty", true, 0444, 0700, Outcome::OnlyCopy},
        {"its owner's to read only", false, 0400, 0700, Outcome::OnlyCopy},
        {"its owner's to write only", false, 0200, 0700, Outcome::OnlyCopy},
        {"nobody's to read or write", true, 0000, 0700, Outcome::OnlyCopy},
        // Qt cannot take over a guard it cannot open for writing.
        {"read-only, beside a read-only guard", false, 0444, 0700, Outcome::OnlyCopy, true},
        // Nothing holds it, and nothing can take it away.
        {"in a folder this user may not write", false, 0644, 0555, Outcome::Unavailable},
        {"read-only, in a folder this user may not write", false, 0444, 0555, Outcome::Unavailable},
    };
    const qint64 gone = testsupport::goneProcessId();
    testsupport::asOrdinaryUser([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            testsupport::OwnHome home;
            ASSERT_TRUE(home.isValid());
            const QString prefs = home.path() + QStringLiteral("/.config/Vellorin初期設定");
            const QString runtime = home.path() + QStringLiteral("/run");
            const QString lockPath = prefs + QStringLiteral("/.lock");
            ASSERT_TRUE(QDir().mkpath(prefs));
            ASSERT_TRUE(QDir().mkpath(runtime));
            leaveLock(lockPath, c.empty ? QByteArray() : lockFileText(gone, "vellorin", QSysInfo::machineUniqueId()),
                      c.mode);
            if (c.guard)
                leaveLock(lockPath + QStringLiteral(".rmlock"),
                          lockFileText(gone, "vellorin", QSysInfo::machineUniqueId()), c.mode);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ASSERT_EQ(::chmod(QFile::encodeName(prefs).constData(), c.folderMode), 0);

            testsupport::VellorinLogCapture log;
            {
                platform::ProgramLock lock(prefs, runtime);
                EXPECT_EQ(lock.take(500ms), c.outcome) << log.records().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(log.recordsWith(kNotAsked), QStringList());
                if (c.outcome == Outcome::OnlyCopy) {
                    // The lock is this start's: a file it holds, which its
                    // owner may read and write.
                    EXPECT_TRUE(testsupport::someProcessHolds(lockPath));
                    EXPECT_EQ(testsupport::modeOf(QFile::encodeName(lockPath)) & 0600, 0600);
                    EXPECT_FALSE(QFileInfo::exists(lockPath + QStringLiteral(".rmlock")));
                } else {
                    // Left as it was, and the reason recorded.
                    EXPECT_EQ(testsupport::modeOf(QFile::encodeName(lockPath)), int(c.mode));
                    EXPECT_FALSE(testsupport::someProcessHolds(lockPath));
                    EXPECT_EQ(log.recordsWith(kWithoutLock).size(), 1)
                        << log.records().join(QLatin1Char('\n')).toStdString();
                }
            }
            ::chmod(QFile::encodeName(prefs).constData(), 0700);
        }
    });
}

// Whether the kernel's list of locks shows every holder to this process:
// only the initial PID namespace's does ("pid:[4026531836]"), read from a
// /proc of that namespace's own (it shows this process as /proc/self by the
// number getpid() gives). In a PID namespace of its own (a container), or
// under another namespace's /proc, the list leaves holders out.
bool kernelsListShowsEveryHolder()
{
    return testsupport::linkText("/proc/self/ns/pid") == "pid:[4026531836]" && testsupport::procShowsOwnNumbers();
}

// A lock file root left in an ordinary user's preferences folder (a copy
// started with sudo keeping the user's home, then killed). The user's start
// judges it through a descriptor open for reading where it may open it, and
// by the kernel's list of held locks where it may not (mode 0600) and that
// list shows every holder; it then removes it by the folder's leave, and so
// too root's guard of a removal that did not end. It never needs the
// patience a running copy is given: with an hour's, a start that waited it
// out would be ended by the child's alarm. Where the list leaves holders
// out (a PID namespace of the tests' own), a lock the start cannot open
// tells it nothing: it waits its patience (a short one here) and goes on
// without the lock, and root's lock and guard stay as they were.
TEST(ProgramLockLeftOver, AnotherUsersLockNoProcessHoldsNeverStopsAStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can leave a lock file of another user's in this user's folder";
    // A folder of the ordinary user's own, which that user can reach.
    const testsupport::OrdinaryUserFolder home;
    if (!home.isValid())
        GTEST_SKIP() << home.whyNot().toStdString();
    const auto [uid, gid] = testsupport::ordinaryUser();
    const QString prefs = home.filePath(QStringLiteral(".config/Vellorin初期設定"));
    const QString runtime = home.filePath(QStringLiteral("run"));
    const QString lockPath = prefs + QStringLiteral("/.lock");
    const QString guardPath = lockPath + QStringLiteral(".rmlock");
    ASSERT_TRUE(QDir().mkpath(prefs));
    ASSERT_TRUE(QDir().mkpath(runtime));
    for (const QString& path : {home.filePath(QStringLiteral(".config")), prefs, runtime})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    struct Case {
        const char* what;
        mode_t mode;
        bool guard; // root's guard of a removal, left beside it, of the same mode
    };
    const Case cases[] = {
        {"readable by all", 0644, false},
        {"read-only", 0444, false},
        {"root's alone", 0600, false},
        {"root's alone, beside root's guard", 0600, true},
    };
    const bool listTells = kernelsListShowsEveryHolder();
    const qint64 gone = testsupport::goneProcessId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveLock(lockPath, lockFileText(gone, "vellorin", QSysInfo::machineUniqueId()), c.mode);
        if (c.guard)
            leaveLock(guardPath, lockFileText(gone, "vellorin", QSysInfo::machineUniqueId()), c.mode);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QStringList left{lockPath};
        if (c.guard)
            left << guardPath;
        std::vector<struct stat> before(size_t(left.size()));
        for (qsizetype i = 0; i < left.size(); ++i)
            ASSERT_EQ(::lstat(QFile::encodeName(left[i]).constData(), &before[size_t(i)]), 0);
        // The ordinary user may open what others may read.
        const bool judged = (c.mode & S_IROTH) || listTells;
        testsupport::asOrdinaryUser([&] {
            testsupport::VellorinLogCapture log;
            platform::ProgramLock lock(prefs, runtime);
            if (judged) {
                EXPECT_EQ(lock.take(std::chrono::hours(1)), Outcome::OnlyCopy)
                    << log.records().join(QLatin1Char('\n')).toStdString();
                // The lock is this user's now, and held.
                EXPECT_TRUE(testsupport::someProcessHolds(lockPath));
                struct stat st {};
                EXPECT_EQ(::lstat(QFile::encodeName(lockPath).constData(), &st), 0);
                EXPECT_EQ(st.st_uid, ::getuid());
            } else {
                EXPECT_EQ(lock.take(500ms), Outcome::Unavailable)
                    << log.records().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(log.recordsWith(kWithoutLock).size(), 1)
                    << log.records().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(log.recordsWith(QStringLiteral("cannot open the lock file to tell whether a copy holds it"))
                              .size(),
                          1)
                    << log.records().join(QLatin1Char('\n')).toStdString();
                EXPECT_FALSE(testsupport::someProcessHolds(lockPath));
            }
            EXPECT_EQ(log.recordsWith(kNotAsked), QStringList());
        });
        if (judged) {
            // The start's own lock went with it, and no guard is left.
            EXPECT_FALSE(QFileInfo::exists(lockPath));
            EXPECT_FALSE(QFileInfo::exists(guardPath));
        } else {
            // Root's files, as root left them.
            for (qsizetype i = 0; i < left.size(); ++i) {
                SCOPED_TRACE(left[i].toStdString());
                struct stat after {};
                ASSERT_EQ(::lstat(QFile::encodeName(left[i]).constData(), &after), 0) << "removed";
                EXPECT_EQ(after.st_ino, before[size_t(i)].st_ino) << "replaced";
                EXPECT_EQ(after.st_uid, 0u);
                EXPECT_EQ(int(after.st_mode & 07777), int(c.mode));
            }
        }
        QFile::remove(lockPath);
        QFile::remove(guardPath);
    }
}

// A copy that runs without the lock, however it came to have none, still
// listens for later starts: a later start over the same folder, which finds
// no lock to take either, asks it to come forward and ends, and nothing in
// the folder changes; so does a later start that takes the lock once what
// kept the first from it has gone. Seen as an ordinary user sees it (root
// may write into a read-only folder).
TEST(ProgramLockWithoutLock, ALaterStartAsksTheCopyRunningWithoutTheLockToComeForward)
{
    enum class Place { ReadOnlyFolder, AFolder, APipe, ALink, AnotherUsersLock };
    struct Case {
        const char* what;
        Place place;
        bool goneBeforeTheLaterStart = false;
    };
    const Case cases[] = {
        {"a lock no process holds, in a folder made read-only", Place::ReadOnlyFolder},
        {"a folder in the lock's place", Place::AFolder},
        {"a pipe in the lock's place", Place::APipe},
        {"a link in the lock's place", Place::ALink},
        // Root's lock of mode 0600 in a folder that lets each user remove
        // only their own files (mode 1777, root's): nothing holds it, and
        // nothing can take it away.
        {"another user's lock this user cannot open, in a folder that keeps it", Place::AnotherUsersLock},
        // The later start takes the lock: the copy already running is the
        // one the user has.
        {"a folder in the lock's place, gone by the later start", Place::AFolder, true},
    };
    const qint64 gone = testsupport::goneProcessId();
    std::optional<std::string> leftOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.place == Place::AnotherUsersLock && ::geteuid() != 0) {
            leftOut = "\"" + std::string(c.what) + "\" left out: only root can leave another user's lock";
            continue;
        }
        const testsupport::OrdinaryUserFolder home;
        if (!home.isValid())
            GTEST_SKIP() << home.whyNot().toStdString();
        const QString prefs = home.filePath(QStringLiteral(".config/Vellorin初期設定"));
        const QString runtime = home.filePath(QStringLiteral("run"));
        const QString lockPath = prefs + QStringLiteral("/.lock");
        ASSERT_TRUE(QDir().mkpath(prefs));
        ASSERT_TRUE(QDir().mkpath(runtime));
        if (::geteuid() == 0) {
            const auto [uid, gid] = testsupport::ordinaryUser();
            for (const QString& path : {home.filePath(QStringLiteral(".config")), prefs, runtime})
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
            if (c.place == Place::AnotherUsersLock) {
                ASSERT_EQ(::chown(QFile::encodeName(prefs).constData(), 0, 0), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(prefs).constData(), 01777), 0);
                leaveLock(lockPath, lockFileText(gone, "vellorin", QSysInfo::machineUniqueId()), 0600);
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
            }
        }
        testsupport::asOrdinaryUser([&] {
            const QByteArray nativeLock = QFile::encodeName(lockPath);
            const QString elsewhere = home.filePath(QStringLiteral("run/elsewhere"));
            switch (c.place) {
            case Place::ReadOnlyFolder:
                leaveLock(lockPath, lockFileText(gone, "vellorin", QSysInfo::machineUniqueId()), 0644);
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
                ASSERT_EQ(::chmod(QFile::encodeName(prefs).constData(), 0555), 0);
                break;
            case Place::AFolder:
                ASSERT_TRUE(QDir().mkdir(lockPath));
                break;
            case Place::APipe:
                ASSERT_EQ(::mkfifo(nativeLock.constData(), 0600), 0);
                break;
            case Place::ALink:
                ASSERT_TRUE(QFile(elsewhere).open(QIODevice::WriteOnly));
                ASSERT_TRUE(QFile::link(elsewhere, lockPath));
                break;
            case Place::AnotherUsersLock:
                break;
            }
            testsupport::VellorinLogCapture log;
            platform::ProgramLock first(prefs, runtime);
            ASSERT_EQ(first.take(500ms), Outcome::Unavailable) << log.records().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(log.recordsWith(kWithoutLock).size(), 1) << log.records().join(QLatin1Char('\n')).toStdString();
            bool asked = false;
            QObject::connect(&first, &platform::ProgramLock::comeForwardAsked, [&asked] { asked = true; });
            if (c.goneBeforeTheLaterStart) {
                ASSERT_TRUE(QDir().rmdir(lockPath));
            }
            const QMap<QString, QString> before = testsupport::everythingBelow(prefs);

            LaterStart later(prefs, runtime, 500ms);
            EXPECT_EQ(later.finish(), Outcome::CameForward) << log.records().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(asked) << "the running copy was not asked";
            EXPECT_EQ(testsupport::everythingBelow(prefs), before);
            EXPECT_EQ(log.recordsWith(kNotAsked), QStringList());
            ::chmod(QFile::encodeName(prefs).constData(), 0700);
        });
        if (c.place == Place::AnotherUsersLock) {
            // Root's lock is left as it was.
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(lockPath).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(int(st.st_mode & 07777), 0600);
        }
    }
    if (leftOut)
        GTEST_SKIP() << *leftOut;
}

// Another user's lock file that cannot be opened is judged by the kernel's
// list of held locks: a line of a lock held on the file's device and inode
// tells it is held; never a line of a process waiting for one, nor of
// another inode whose number merely begins or ends the same. A line of the
// file's inode on another device (another tmpfs hands out the same small
// numbers; btrfs and overlayfs name another device than stat() does)
// decides nothing: whether the file is held cannot be told.
TEST(ProgramLockTakeover, TheKernelsListOfLocksTellsWhetherAFileIsHeld)
{
    using platform::locktakeover::Listed;
    const QByteArray list = "1: POSIX  ADVISORY  WRITE 812 00:19:1044 0 EOF\n"
                            "2: FLOCK  ADVISORY  WRITE 1234 08:01:123456 0 EOF\n"
                            "2: -> FLOCK  ADVISORY  WRITE 4321 08:01:123456 0 EOF\n"
                            "3: OFDLCK ADVISORY  READ  -1 00:05:55 0 EOF\n"
                            "4: LEASE  ACTIVE    READ  900 fd:00:4242 0 EOF\n"
                            "5: FLOCK  ADVISORY  WRITE 77 00:2e:5 0 EOF\n"
                            "6: FLOCK  ADVISORY  WRITE 78 00:1a3:9000 0 EOF\n"
                            "7: POSIX  ADVISORY  WRITE 79 00:30:2024 0 EOF\n"
                            "7: -> POSIX  ADVISORY  WRITE 80 00:30:31337 0 EOF\n"
                            "8: FLOCK  ADVISORY  WRITE 81 00:31:2024 0 EOF\n"
                            "9: FLOCK  ADVISORY  WRITE 82 zz:01:6060 0 EOF\n"
                            "10: FLOCK  ADVISORY";
    struct Case {
        const char* what;
        unsigned major;
        unsigned minor;
        ino_t inode;
        Listed listed;
    };
    const Case cases[] = {
        {"a flock() held on the file's device and inode", 8, 1, 123456, Listed::Held},
        {"an inode whose number begins the same", 8, 1, 12345, Listed::NotHeld},
        {"an inode whose number ends the same", 8, 1, 23456, Listed::NotHeld},
        {"a POSIX lock", 0, 0x19, 1044, Listed::Held},
        {"an open file description's lock", 0, 5, 55, Listed::Held},
        {"a device named in hex letters", 0xfd, 0, 4242, Listed::Held},
        {"a minor number of more than two hex digits", 0, 0x1a3, 9000, Listed::Held},
        {"an inode only waited for", 0, 0x30, 31337, Listed::NotHeld},
        {"an inode with no lock", 8, 1, 777, Listed::NotHeld},
        {"the file's inode locked on another tmpfs", 0, 0x2f, 5, Listed::CannotTell},
        {"the file's inode locked on another major number", 9, 1, 123456, Listed::CannotTell},
        {"the file's inode locked on two devices, its own one of them", 0, 0x31, 2024, Listed::Held},
        {"the file's inode locked on two other devices", 0, 0x32, 2024, Listed::CannotTell},
        {"the file's inode on a device that cannot be read", 0, 1, 6060, Listed::CannotTell},
    };
    const auto nameOf = [](Listed listed) {
        return listed == Listed::Held ? "held" : listed == Listed::NotHeld ? "not held" : "cannot tell";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(nameOf(platform::locktakeover::listedLockOn(list, makedev(c.major, c.minor), c.inode)),
                     nameOf(c.listed));
    }
    EXPECT_STREQ(nameOf(platform::locktakeover::listedLockOn(QByteArray(), makedev(8, 1), 123456)),
                 nameOf(Listed::NotHeld));
}

// The kernel leaves out of a procfs's /proc/locks the locks of processes
// that procfs's PID namespace does not show: only the initial namespace's
// list shows every holder, and only it is read. Told by the links
// "/proc/self/ns/pid" (the initial namespace is "pid:[4026531836]") and
// "/proc/self" (this process's pid in a procfs of its own namespace).
TEST(ProgramLockTakeover, TheKernelsListOfLocksIsReadOnlyWhereItShowsEveryHolder)
{
    struct Case {
        const char* what;
        const char* pidNamespace;
        const char* self;
        pid_t pid;
        bool showsEveryHolder;
    };
    const Case cases[] = {
        {"the initial namespace, its own /proc", "pid:[4026531836]", "4242", 4242, true},
        {"a namespace of its own with its own /proc (a container)", "pid:[4026532301]", "1", 1, false},
        {"a namespace of its own under the host's /proc", "pid:[4026532301]", "31000", 1, false},
        {"a namespace of its own, its number alike in the host's /proc", "pid:[4026532301]", "4242", 4242, false},
        {"the initial namespace, a /proc that does not show it", "pid:[4026531836]", "", 4242, false},
        {"the initial namespace, a /proc that shows it by another number", "pid:[4026531836]", "17", 4242, false},
        {"no namespace link (no /proc)", "", "", 4242, false},
        {"no namespace link, a /proc that shows it", "", "4242", 4242, false},
        {"a namespace one past the initial one", "pid:[4026531837]", "4242", 4242, false},
        {"the namespace's number without its kind", "4026531836", "4242", 4242, false},
        {"another kind of namespace of that number", "net:[4026531836]", "4242", 4242, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::locktakeover::listShowsEveryHolder(c.pidNamespace, c.self, c.pid), c.showsEveryHolder);
    }
}

// QLockFile makes its file with 0666 less the umask: under a umask that
// takes the owner's bits, the lock would be one its owner could not open
// for writing once left behind.
TEST(ProgramLockModes, ALockFileMadeUnderAnyUmaskIsItsOwnersToReadAndWrite)
{
    for (const mode_t mask : {mode_t(0222), mode_t(0277), mode_t(0777), mode_t(0022), mode_t(0077)}) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(mask, 4, 8, QLatin1Char('0')).toStdString());
        testsupport::TemporaryFolder home;
        ASSERT_TRUE(home.isValid());
        const QString prefs = home.filePath(QStringLiteral("Vellorin初期設定"));
        ASSERT_TRUE(QDir().mkpath(prefs));
        testsupport::ScopedUmask umask(mask);
        platform::ProgramLock lock(prefs, home.filePath(QStringLiteral("run")));
        ASSERT_EQ(lock.take(), Outcome::OnlyCopy);
        EXPECT_EQ(testsupport::modeOf(QFile::encodeName(prefs + QStringLiteral("/.lock"))),
                  int((0666 & ~mask) | 0600));
    }
}
