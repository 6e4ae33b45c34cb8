#pragma once
// The real program, started as a process in a home of its own: the XDG
// config, data, cache and runtime folders in a temporary folder, with the
// user's files in them when a test writes them, and its temporary folder
// (TMPDIR) there too: where no runtime folder is set, Qt makes one in the
// temporary folder, and it goes with the home.
#include "AnniversaryBytes.h"
#include "OrdinaryUser.h"
#include "ProcFolders.h"
#include "TestProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <unistd.h>

namespace testsupport {

inline QString programBinary()
{
    return QStringLiteral(VELLORIN_BINARY_DIR "/vellorin");
}

inline bool programBuilt()
{
    return QFileInfo(programBinary()).isExecutable();
}

// The program as an ordinary user (asOrdinaryUser()) can start it. Where
// the tests run as root, the build may lie in a folder that user cannot
// enter (a checkout in root's home, 0700 on Debian), so what the program
// reads of its own folder, the executable and the share/ folder beside it
// (platform::shareFolder()), is copied into an OrdinaryUserFolder for
// programs, root's to change, the user's to read and run, and removed with
// it. The sanitizer runtime and Qt's libraries lie in the system's folders.
// A process not root's starts the build's own program. Not valid where no
// such folder can be had or the copy fails; whyNot() tells which.
class OrdinaryUsersProgram {
public:
    OrdinaryUsersProgram()
    {
        if (::geteuid() != 0) {
            m_binary = programBinary();
            return;
        }
        m_folder.emplace(OrdinaryUserFolder::Use::Programs);
        if (!m_folder->isValid()) {
            m_whyNot = m_folder->whyNot();
            return;
        }
        const QString share = QFileInfo(programBinary()).dir().filePath(QStringLiteral("share"));
        const QString binary = m_folder->filePath(QStringLiteral("vellorin"));
        if (!copy(programBinary(), binary, kRunnable))
            return;
        if (QFileInfo(share).isDir() && !copyFolder(share, m_folder->filePath(QStringLiteral("share"))))
            return;
        m_binary = binary;
    }
    OrdinaryUsersProgram(const OrdinaryUsersProgram&) = delete;
    OrdinaryUsersProgram& operator=(const OrdinaryUsersProgram&) = delete;

    bool isValid() const { return !m_binary.isEmpty(); }
    QString whyNot() const { return m_whyNot; }
    QString binary() const { return m_binary; }

private:
    static constexpr QFileDevice::Permissions kReadable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    static constexpr QFileDevice::Permissions kRunnable =
        kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

    // The copy takes the given permissions, not the build's: root's umask
    // may have left those its owner's alone.
    bool copy(const QString& from, const QString& to, QFileDevice::Permissions permissions)
    {
        QFile source(from);
        if (source.copy(to) && QFile::setPermissions(to, permissions))
            return true;
        m_whyNot = QStringLiteral("the program's file %1 could not be copied to %2 for the ordinary user: %3")
                       .arg(from, to, source.errorString());
        return false;
    }
    bool copyFolder(const QString& from, const QString& to)
    {
        QStringList folders{QString()};
        QStringList files;
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            (entry.isDir() ? folders : files) << QDir(from).relativeFilePath(entry.filePath());
        }
        for (const QString& folder : folders) {
            const QString made = QDir(to).filePath(folder);
            if (!QDir().mkpath(made) || !QFile::setPermissions(made, kRunnable)) {
                m_whyNot = QStringLiteral("no folder %1 for the program's shared files").arg(made);
                return false;
            }
        }
        for (const QString& file : files)
            if (!copy(QDir(from).filePath(file), QDir(to).filePath(file), kReadable))
                return false;
        return true;
    }

    std::optional<OrdinaryUserFolder> m_folder;
    QString m_binary;
    QString m_whyNot;
};

// Writes a file, making its folders, and dates it far back, so that any
// rewrite shows.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
}

// The anniversary file of one record, which a quit writes back byte for
// byte (the count field holds the records less one, as the writer writes it).
inline QByteArray oneAnniversaryFile()
{
    using namespace anvsybytes;
    return kTag + be32(0) + record("0", "5", "3", "\xE6\x86\xB2\xE6\xB3\x95\xE8\xA8\x98");
}

// Waits for the process to end; kills it, with the group it leads, when it
// does not in time.
inline bool finishes(QProcess& p, int milliseconds = 60000)
{
    if (p.waitForFinished(milliseconds))
        return true;
    endWithItsGroup(p);
    return false;
}

// Whether the process runs the program and catches the stop signals: the
// program sets that up only once it has decided it is the one copy, so from
// then on it holds the lock. (Before the program is executed, the process is
// a copy of this one, with its handlers.) The process is known by its
// number in this process's PID namespace, and found in /proc by the number
// /proc shows it by (procFolderOf()), whichever namespace's /proc that is.
inline bool holdsTheLock(qint64 pid, const QString& program = programBinary())
{
    return runsExecutable(pid, program) && catchesStopSignals(pid);
}

// Waits until the program holds the lock, while the process runs (thirty
// seconds at most): the process itself, or the program programOf names for
// it (one the process started). The program's id, or 0 when it never came
// to hold the lock. program is the executable it runs.
inline qint64 waitUntilHoldsTheLock(const QProcess& p, const std::function<qint64(qint64)>& programOf = {},
                                    const QString& program = programBinary())
{
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        const qint64 pid = programOf ? programOf(p.processId()) : p.processId();
        if (holdsTheLock(pid, program))
            return pid;
        if (waiting.elapsed() >= 30000 || p.state() != QProcess::Running)
            return 0;
        QThread::msleep(20);
    }
}

// How one start of the program is made.
struct ProgramStart {
    const char* autoQuit = nullptr; // VELLORIN_AUTOQUIT
    QString configFolder;           // replaces the XDG config folder when given
    // Replaces the home's runtime folder when given; an empty one leaves
    // XDG_RUNTIME_DIR unset.
    std::optional<QString> runtimeFolder;
    bool logging = true; // the "vellorin" category on, merged into the output
    // Variables set over all the above, as "NAME=value": another platform
    // than offscreen, with its display.
    QStringList environment;
};

class ProgramHome {
public:
    // The runtime folder as the system makes it: the user's alone (Qt
    // refuses any other).
    // Where the home cannot be made, it throws naming why (see
    // TemporaryFolder::madePath()): the program is never started with a
    // home of the root folder. program is the executable started in it:
    // the build's, or a copy (OrdinaryUsersProgram).
    explicit ProgramHome(const QString& program = programBinary()) : program(program)
    {
        home.madePath();
        EXPECT_TRUE(QDir().mkpath(temporary()));
        EXPECT_TRUE(QDir().mkpath(runtime()));
        EXPECT_TRUE(QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));
    }

    QString config() const { return home.filePath(QStringLiteral(".config")); }
    QString prefs() const { return config() + QStringLiteral("/Vellorin初期設定"); }
    QString inPrefs(const char* name) const { return prefs() + QLatin1Char('/') + QLatin1String(name); }
    QString pref() const { return inPrefs("pref"); }
    QString data() const { return home.filePath(QStringLiteral(".local/share")); }
    QString dataSets() const { return data() + QStringLiteral("/Vellorin"); }
    QString runtime() const { return home.filePath(QStringLiteral("run")); }
    QString temporary() const { return home.filePath(QStringLiteral("tmp")); }

    using Start = ProgramStart;

    // Starts the program in this home, offscreen; through another program
    // when wrapper names one with its arguments (the program's path follows
    // them).
    void launch(QProcess& p, const Start& start = Start(), const QStringList& wrapper = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), start.configFolder.isEmpty() ? config() : start.configFolder);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("TMPDIR"), temporary());
        const QString runtimeFolder = start.runtimeFolder.value_or(runtime());
        if (runtimeFolder.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (start.logging) {
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellorin.info=true"));
            env.remove(QStringLiteral("QT_LOGGING_CONF"));
            p.setProcessChannelMode(QProcess::MergedChannels);
        }
        if (start.autoQuit)
            env.insert(QStringLiteral("VELLORIN_AUTOQUIT"), QString::fromLatin1(start.autoQuit));
        else
            env.remove(QStringLiteral("VELLORIN_AUTOQUIT"));
        for (const QString& variable : start.environment) {
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            env.insert(variable.left(equals), variable.mid(equals + 1));
        }
        p.setProcessEnvironment(env);
        if (wrapper.isEmpty())
            p.start(program, {});
        else
            p.start(wrapper.front(), wrapper.mid(1) << program);
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Starts the program and waits until it is the running copy (thirty
    // seconds at most).
    void launchRunning(QProcess& p, const Start& start = Start()) const
    {
        launch(p, start);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NE(waitUntilHoldsTheLock(p, {}, program), 0);
    }

    // Waits until the running copy in this home takes requests, as a later
    // start finds out: one made to quit at once is answered, rather than
    // saying it could not ask. From then on the running copy's start is
    // over: its event loop runs, or a notice of its start waits with its own.
    // The later start is made as start says, made to quit.
    void expectAnswersALaterStart(Start quitting = Start()) const
    {
        TestProcess later;
        quitting.autoQuit = "close";
        launch(later, quitting);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(finishes(later)) << "the later start did not end";
        const QByteArray output = later.readAll();
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_FALSE(output.contains("cannot be asked to come forward")) << output.toStdString();
    }

    QString program;
    TemporaryFolder home;
};

} // namespace testsupport
