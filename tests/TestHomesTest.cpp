// The homes and temporary folders the tests work in: an ordinary user's work
// has them whatever the temporary folder (TMPDIR) is, and a home that cannot
// be made stops the test (or the whole run) rather than fall back on the
// root folder.
#include "OrdinaryUser.h"
#include "TestProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// TMPDIR set to a folder for as long as this lives.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const QByteArray& folder)
    {
        if (const char* was = std::getenv("TMPDIR"))
            m_was = QByteArray(was);
        ::setenv("TMPDIR", folder.constData(), 1);
    }
    ~TemporaryFolderVariable()
    {
        if (m_was)
            ::setenv("TMPDIR", m_was->constData(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolderVariable(const TemporaryFolderVariable&) = delete;
    TemporaryFolderVariable& operator=(const TemporaryFolderVariable&) = delete;

private:
    std::optional<QByteArray> m_was;
};

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

TEST(TestHomes, AnOrdinaryUsersWorkHasAHomeAndTemporaryFolderOfItsOwnWhateverTheTemporaryFolderIs)
{
    // Root's own folders an ordinary user cannot write in or cannot reach:
    // as TMPDIR, the work's folders are made elsewhere.
    struct Case {
        const char* what;
        mode_t outer; // the mode of the folder TMPDIR is in
        mode_t inner; // the mode of TMPDIR
    };
    const Case cases[] = {
        {"a temporary folder every user may write in", 0755, 01777},
        {"a temporary folder only its owner may write in", 0755, 0755},
        {"a temporary folder inside one only its owner may enter", 0700, 01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TemporaryFolder outer;
        ASSERT_TRUE(outer.isValid()) << outer.errorString().toStdString();
        const QString inner = outer.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkdir(inner));
        ASSERT_EQ(::chmod(QFile::encodeName(inner).constData(), c.inner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(outer.path()).constData(), c.outer), 0);
        {
            const TemporaryFolderVariable tmpdir(QFile::encodeName(inner));
            testsupport::asOrdinaryUser([] {
                EXPECT_NE(::geteuid(), 0u);
                QTemporaryDir own;
                ASSERT_TRUE(own.isValid()) << own.errorString().toStdString();
                testsupport::OwnHome home;
                const QByteArray path = QFile::encodeName(QDir(home.path()).canonicalPath());
                EXPECT_EQ(qgetenv("HOME"), path);
                for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
                    SCOPED_TRACE(name);
                    const QByteArray folder = qgetenv(name);
                    EXPECT_TRUE(folder == path || folder.startsWith(path + '/')) << folder.toStdString();
                    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
                    QFile file(QFile::decodeName(folder) + QStringLiteral("/written"));
                    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
                }
            });
            if (::testing::Test::IsSkipped())
                return;
        }
        // Nothing of the work's is left where it went.
        ASSERT_EQ(::chmod(QFile::encodeName(outer.path()).constData(), 0700), 0);
        EXPECT_EQ(entries(inner), QStringList());
    }
}

TEST(TestHomes, AHomeThatCannotBeMadeStopsTheTestAndChangesNoVariable)
{
    testsupport::TemporaryFolder scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.errorString().toStdString();
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    {
        const TemporaryFolderVariable tmpdir(QFile::encodeName(scratch.filePath(QStringLiteral("missing"))));
        EXPECT_THROW(testsupport::OwnHome notMade, std::runtime_error);
    }
    EXPECT_EQ(qgetenv("HOME"), home);
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), config);
}

TEST(TestHomes, ARunWhoseHomeCannotBeMadeStopsSayingWhy)
{
    // This program run again, in a temporary folder that is not there and
    // with no home of a run that started it: it stops before any test.
    testsupport::TemporaryFolder scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.errorString().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), scratch.filePath(QStringLiteral("missing")));
    env.remove(QStringLiteral("VELLORIN_TESTS_HOME"));
    testsupport::TestProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=TestHomes.AHomeThatCannotBeMadeStopsTheTestAndChangesNoVariable")});
    ASSERT_TRUE(run.waitForStarted(10000));
    if (!run.waitForFinished(120000)) {
        run.kill();
        run.waitForFinished();
        FAIL() << "the run did not end";
    }
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("home cannot be made")) << output.toStdString();
    EXPECT_FALSE(output.contains("[ RUN      ]")) << output.toStdString();
}
