// The real program, started as a process: one copy at a time over one
// preferences folder. A later start over the same folder writes nothing,
// asks the running copy to come forward and ends with status 0; a lock
// left by a killed copy never stops a start; another folder runs a copy of
// its own; and a start that is the only copy removes the temporary files a
// killed write left.
#include "AnniversaryBytes.h"
#include "PrefBytes.h"
#include "ProcessSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString programBinary()
{
    return QStringLiteral(VELLORIN_BINARY_DIR "/vellorin");
}

// Whether the process runs the program and catches the stop signals: the
// program sets that up only once it has decided it is the one copy, so from
// then on it holds the lock. (Before the program is executed, the process is
// a copy of this one, with its handlers.)
bool holdsTheLock(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath()
               == QFileInfo(programBinary()).canonicalFilePath()
        && testsupport::catchesStopSignals(pid);
}

// Every entry below a folder, links not followed: its kind, its bytes (a
// digest) and its modification time to the nanosecond.
QMap<QString, QString> everythingBelow(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString what = QStringLiteral("mode %1 mtime %2.%3")
                           .arg(st.st_mode, 0, 8)
                           .arg(qint64(st.st_mtim.tv_sec))
                           .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                what += QStringLiteral(" sha256 ")
                        + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        entries.insert(QDir(root).relativeFilePath(path), what);
    }
    return entries;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.flush());
    // Dated far back, so that any rewrite shows.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
}

QByteArray oneAnniversaryFile()
{
    using namespace anvsybytes;
    // The count field holds the records less one, as the writer writes it.
    return kTag + be32(0) + record("0", "5", "3", "\xE6\x86\xB2\xE6\xB3\x95\xE8\xA8\x98");
}

// A home of its own: the XDG config, data, cache and runtime folders in a
// temporary folder, with the program's files in them when asked.
class ProgramHome {
public:
    // The runtime folder as the system makes it: the user's alone (Qt
    // refuses any other).
    ProgramHome()
    {
        EXPECT_TRUE(QDir().mkpath(runtime()));
        EXPECT_TRUE(QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));
    }

    QString config() const { return home.filePath(QStringLiteral(".config")); }
    QString prefs() const { return config() + QStringLiteral("/Vellorin初期設定"); }
    QString data() const { return home.filePath(QStringLiteral(".local/share")); }
    QString runtime() const { return home.filePath(QStringLiteral("run")); }
    QString pref() const { return prefs() + QStringLiteral("/pref"); }

    // A user's files: preferences, anniversaries, the toolbar's arrangement
    // and a data set; without "pref" when asked, so that the start shows its
    // notice of a missing preference file and waits there.
    void writeFiles(bool withPref = true) const
    {
        if (withPref)
            writeFile(pref(), prefbytes::defaultPrefFile());
        writeFile(prefs() + QStringLiteral("/anvsy"), oneAnniversaryFile());
        writeFile(config() + QStringLiteral("/Vellorin/toolbars.ini"),
                  "[MySampleToolbar]\nshown=true\n");
        writeFile(data() + QStringLiteral("/Vellorin/カレンダー"), "not a data set");
    }

    // Starts the program in this home, offscreen, with the vellorin logging
    // category on and its output merged; configFolder replaces the XDG
    // config folder when given.
    void launch(QProcess& p, const char* autoQuit = nullptr, const QString& configFolder = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder.isEmpty() ? config() : configFolder);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellorin.info=true"));
        env.remove(QStringLiteral("QT_LOGGING_CONF"));
        if (autoQuit)
            env.insert(QStringLiteral("VELLORIN_AUTOQUIT"), QString::fromLatin1(autoQuit));
        else
            env.remove(QStringLiteral("VELLORIN_AUTOQUIT"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programBinary(), {});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Starts the program and waits until it is the running copy.
    void launchRunning(QProcess& p) const
    {
        launch(p);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QElapsedTimer waiting;
        waiting.start();
        while (!holdsTheLock(p.processId()) && waiting.elapsed() < 30000 && p.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(holdsTheLock(p.processId()));
    }

    QTemporaryDir home;
};

// Waits for the process to end; kills it when it does not in time.
bool finishes(QProcess& p, int milliseconds = 60000)
{
    if (p.waitForFinished(milliseconds))
        return true;
    p.kill();
    p.waitForFinished();
    return false;
}

// Ends a running copy as the desktop would, and checks it ended cleanly.
void stop(QProcess& p)
{
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    ASSERT_TRUE(finishes(p)) << "the program did not stop";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// Waits until the program's output holds the text; twenty seconds at most.
bool outputShows(QProcess& p, QByteArray& output, const QByteArray& text)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!output.contains(text) && waiting.elapsed() < 20000) {
        p.waitForReadyRead(100);
        output += p.readAll();
    }
    return output.contains(text);
}

const QByteArray kBroughtForward("a later start asked the program to come forward");

bool programBuilt()
{
    return QFileInfo(programBinary()).isExecutable();
}

} // namespace

TEST(OneProgram, ALaterStartWritesNothingAndBringsTheRunningCopyForward)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* what;
        bool withPref;
    };
    const Case cases[] = {
        {"the running copy's window is up", true},
        {"the running copy waits on its notice of a missing pref", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramHome home;
        home.writeFiles(c.withPref);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QProcess first;
        home.launchRunning(first);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QThread::msleep(500);
        // A temporary file a killed write left, planted after the running
        // copy's start: only a copy that holds the lock may remove it.
        writeFile(home.prefs() + QStringLiteral("/.anvsy.%1-0").arg(testsupport::goneProcessId()), "cut short");
        const QMap<QString, QString> before = everythingBelow(home.home.path());

        // Were the later start to go on, it would quit at once and write
        // its files: the comparison would show it.
        QProcess later;
        QElapsedTimer took;
        took.start();
        home.launch(later, "close");
        ASSERT_TRUE(finishes(later)) << "the later start did not end";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_LT(took.elapsed(), 30000);
        EXPECT_EQ(everythingBelow(home.home.path()), before);

        QByteArray output;
        EXPECT_TRUE(outputShows(first, output, kBroughtForward)) << output.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
        stop(first);
    }
}

TEST(OneProgram, OfTwoStartsAtTheSameMomentExactlyOneGoesOn)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ProgramHome home;
        home.writeFiles();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QProcess a;
        QProcess b;
        home.launch(a);
        home.launch(b);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QElapsedTimer waiting;
        waiting.start();
        while (a.state() == QProcess::Running && b.state() == QProcess::Running && waiting.elapsed() < 30000) {
            a.waitForFinished(20);
            b.waitForFinished(20);
        }
        // One ended, at once and cleanly; the other runs on.
        QProcess& ended = a.state() == QProcess::Running ? b : a;
        QProcess& running = a.state() == QProcess::Running ? a : b;
        ASSERT_NE(ended.state(), QProcess::Running) << "neither start ended";
        EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode(), 0);
        QThread::msleep(1000);
        EXPECT_EQ(running.state(), QProcess::Running);
        if (running.state() == QProcess::Running)
            stop(running);
    }
}

TEST(OneProgram, ALockLeftByAKilledCopyNeverStopsAStart)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* what;
        bool emptied; // killed before it wrote its id into the lock
    };
    const Case cases[] = {{"as the killed copy left it", false}, {"empty", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramHome home;
        home.writeFiles();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QProcess killed;
        home.launchRunning(killed);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        killed.kill();
        killed.waitForFinished();
        const QStringList locks = QDir(home.runtime()).entryList({QStringLiteral("*.lock")}, QDir::Files);
        ASSERT_EQ(locks.size(), 1) << "the killed copy left no lock";
        if (c.emptied) {
            QFile lock(QDir(home.runtime()).filePath(locks.front()));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                         QFileDevice::FileModificationTime));
        }

        QProcess next;
        home.launch(next, "close");
        ASSERT_TRUE(finishes(next)) << "the start did not end";
        EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next.exitCode(), 0);
        // It went on: its quit wrote the preferences again.
        EXPECT_GE(QFileInfo(home.pref()).lastModified().date().year(), 2020);
        EXPECT_EQ(QFile(home.pref()).size(), prefbytes::defaultPrefFile().size());
    }
}

TEST(OneProgram, AnotherPreferencesFolderRunsACopyOfItsOwn)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    ProgramHome home;
    home.writeFiles();
    const QString otherConfig = home.home.filePath(QStringLiteral("other-config"));
    const QString otherPref = otherConfig + QStringLiteral("/Vellorin初期設定/pref");
    writeFile(otherPref, prefbytes::defaultPrefFile());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QProcess first;
    home.launchRunning(first);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    QProcess second;
    home.launch(second, "close", otherConfig);
    ASSERT_TRUE(finishes(second)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_GE(QFileInfo(otherPref).lastModified().date().year(), 2020);
    // The first copy's files are its own.
    EXPECT_EQ(QFileInfo(home.pref()).lastModified().date().year(), 2001);
    QByteArray output = first.readAll();
    EXPECT_FALSE(output.contains(kBroughtForward));
    stop(first);
}

TEST(OneProgram, TheOnlyCopyRemovesTheTemporaryFilesOfKilledWritesAndNothingElse)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    ProgramHome home;
    home.writeFiles();
    const QString gone = QString::number(testsupport::goneProcessId());
    const QString dataSets = home.data() + QStringLiteral("/Vellorin");
    const QStringList leftovers{
        home.prefs() + QStringLiteral("/.anvsy.") + gone + QStringLiteral("-0"),
        home.prefs() + QStringLiteral("/.pref.") + gone + QStringLiteral("-3"),
        dataSets + QStringLiteral("/.カレンダー.") + gone + QStringLiteral("-1"),
    };
    for (const QString& path : leftovers)
        writeFile(path, "cut short");
    // Names that are not the writer's, and the toolbar's folder, which the
    // writer never writes to.
    const QStringList others{
        home.prefs() + QStringLiteral("/.anvsy.") + gone,
        home.prefs() + QStringLiteral("/notes"),
        dataSets + QStringLiteral("/.カレンダー.x-1"),
        home.config() + QStringLiteral("/Vellorin/.toolbars.ini.") + gone + QStringLiteral("-0"),
    };
    for (const QString& path : others)
        writeFile(path, "kept");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    QProcess p;
    home.launch(p, "close");
    ASSERT_TRUE(finishes(p)) << "the program did not quit";
    EXPECT_EQ(p.exitCode(), 0);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : others) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(f.readAll(), QByteArray("kept"));
    }
    QFile anvsy(home.prefs() + QStringLiteral("/anvsy"));
    ASSERT_TRUE(anvsy.open(QIODevice::ReadOnly));
    EXPECT_EQ(anvsy.readAll(), oneAnniversaryFile());
    QFile dataSet(dataSets + QStringLiteral("/カレンダー"));
    ASSERT_TRUE(dataSet.open(QIODevice::ReadOnly));
    EXPECT_EQ(dataSet.readAll(), QByteArray("not a data set"));
}
