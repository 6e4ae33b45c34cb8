// The real program started by a user whose umask takes the owner's own
// rights (0222: nothing may be written; 0277: nor anything read by group or others): the
// folders and files it makes for itself stay its owner's to read and write,
// so it takes its lock, writes its files at the quit, and the next start
// reads them and writes them again, with no notice at either start or quit.
// Run as an ordinary user, since root may write whatever the mode says.
#include "OrdinaryUser.h"
#include "PermissionBits.h"
#include "ProgramHome.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testsupport::ProgramHome;

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records the program makes where its files or folders are not its own to
// write; any of them would also come with a notice or a start without a lock.
const char* const kRefusals[] = {
    "not replaced",                  // a file the user may not write
    "Permission denied",             // any step refused for a mode (a code, say)
    "program lock cannot be taken",  // the lock's folder or file
    "cannot be asked",               // a lock taken for another copy's
    "this start ends with a notice", // the notice of that copy
};

// One start to its quit, under the umask: it must end by itself (any
// notice, offscreen, waits for ever for its answer), cleanly, and record no
// refusal.
void startAndQuit(const ProgramHome& home, const char* umask, const char* which)
{
    SCOPED_TRACE(which);
    ProgramHome::Start start;
    start.autoQuit = "quit";
    testsupport::TestProcess p;
    home.launch(p, start, {QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("umask %1 && exec \"$0\"").arg(QLatin1String(umask))});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(testsupport::finishes(p)) << "the program did not end by itself: a notice waits?\n"
                                          << p.readAll().toStdString();
    const QByteArray output = p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    for (const char* refusal : kRefusals)
        EXPECT_FALSE(output.contains(refusal)) << refusal << "\n" << output.toStdString();
}

} // namespace

TEST(ProgramUnderUmask, ItsOwnFoldersAndFilesStayItsOwnersSoEveryStartAndQuitGoesWithoutANotice)
{
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* umask;
        int groupAndOthers; // what the umask leaves them of 0777
    };
    const Case cases[] = {{"0222", 0055}, {"0277", 0}, {"0022", 0055}};
    // The build may lie where the ordinary user cannot reach it.
    const testsupport::OrdinaryUsersProgram program;
    if (!program.isValid())
        GTEST_SKIP() << program.whyNot().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("umask ") + c.umask);
        testsupport::asOrdinaryUser([&c, &program] {
            // A fresh home: none of the program's folders there yet.
            ProgramHome home(program.binary());
            startAndQuit(home, c.umask, "the first start");
            if (::testing::Test::HasFatalFailure())
                return;
            // Folders: the owner's to read, write and search; group and
            // others as the umask says. Files: the owner's to read and write.
            for (const QString& folder : {home.config(), home.prefs()})
                EXPECT_EQ(testsupport::modeOf(QFile::encodeName(folder)), 0700 | c.groupAndOthers) << folder.toStdString();
            EXPECT_TRUE(QFileInfo(home.pref()).isFile()) << "the quit wrote no preferences";
            EXPECT_EQ(testsupport::modeOf(QFile::encodeName(home.pref())), 0600 | (c.groupAndOthers & 0044));
            const QByteArray pref = contentOf(home.pref());
            EXPECT_FALSE(pref.isEmpty());

            // The next start reads what the first wrote (no notice of a
            // missing or unreadable file) and writes it again.
            startAndQuit(home, c.umask, "the next start");
            EXPECT_EQ(contentOf(home.pref()), pref);
        });
        if (::testing::Test::IsSkipped())
            return;
    }
}
