// One running program over one preferences folder: the lock, the request to
// come forward, and the locks a program that did not end normally leaves.
#include "ProcessSupport.h"
#include "platform/ProgramLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Outcome = platform::ProgramLock::Outcome;

namespace {

// Waits, running the event loop, until the lock has been asked to come
// forward; five seconds at most.
bool askedToComeForward(platform::ProgramLock& lock)
{
    bool asked = false;
    QObject::connect(&lock, &platform::ProgramLock::comeForwardAsked, [&asked] { asked = true; });
    QElapsedTimer waited;
    waited.start();
    while (!asked && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return asked;
}

// A lock file as QLockFile writes it: id, program, host name, machine id,
// boot id, one a line.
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

    QTemporaryDir home;
};

} // namespace

TEST_F(ProgramLockTest, ALaterStartOverTheSameFolderAsksTheFirstToComeForward)
{
    platform::ProgramLock first(prefs(), runtime());
    ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    EXPECT_TRUE(QFileInfo(first.lockFilePath()).isFile());
    EXPECT_TRUE(first.lockFilePath().startsWith(runtime() + QLatin1Char('/')));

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
        platform::ProgramLock later(spelling, runtime());
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(later.take(), Outcome::AnotherRuns);
        EXPECT_LT(took.elapsed(), 2000); // it answered: no waiting out the patience
        EXPECT_TRUE(askedToComeForward(first));
    }
}

TEST_F(ProgramLockTest, AnotherFolderRunsBesideTheFirst)
{
    platform::ProgramLock first(prefs(), runtime());
    ASSERT_EQ(first.take(), Outcome::OnlyCopy);
    // Another XDG config folder, and one not created yet.
    for (const char* other : {"other/Vellorin初期設定", "not-yet/there/Vellorin初期設定"}) {
        const QString folder = home.filePath(QString::fromUtf8(other));
        if (QByteArray(other).startsWith("other"))
            ASSERT_TRUE(QDir().mkpath(folder));
        platform::ProgramLock second(folder, runtime());
        EXPECT_EQ(second.take(), Outcome::OnlyCopy) << other;
    }
}

TEST_F(ProgramLockTest, TheLockOfACopyThatEndedIsTakenAgain)
{
    QString lockPath;
    {
        platform::ProgramLock first(prefs(), runtime());
        ASSERT_EQ(first.take(), Outcome::OnlyCopy);
        lockPath = first.lockFilePath();
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath));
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
        QString lockPath;
        {
            platform::ProgramLock probe(prefs(), runtime());
            lockPath = probe.lockFilePath();
        }
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.text), c.text.size());
        ASSERT_TRUE(file.flush());
        if (!c.fresh)
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();

        platform::ProgramLock lock(prefs(), runtime());
        EXPECT_EQ(lock.take(), Outcome::OnlyCopy);
        // The lock is this copy's now: a later start finds it held.
        platform::ProgramLock later(prefs(), runtime());
        EXPECT_EQ(later.take(500ms), Outcome::AnotherRuns);
    }
}

TEST_F(ProgramLockTest, WithoutAPlaceForTheLockTheStartGoesOnAsBefore)
{
    // The runtime folder below a file: nothing can be created there.
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::ProgramLock lock(prefs(), home.filePath(QStringLiteral("file/run")));
    EXPECT_EQ(lock.take(), Outcome::Unavailable);
    // A folder this user may not write to (root may write anywhere).
    if (::geteuid() != 0) {
        const QString readOnly = home.filePath(QStringLiteral("read-only"));
        ASSERT_TRUE(QDir().mkpath(readOnly));
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        platform::ProgramLock refused(prefs(), readOnly);
        EXPECT_EQ(refused.take(), Outcome::Unavailable);
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}
