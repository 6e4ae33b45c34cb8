// The anniversary list across a start and a quit of the program: read while
// the main window opens, matched in the day cells, written back at quit.
#include "AnniversaryBytes.h"
#include "PrefsFolderFixture.h"

#include "app/App.h"
#include "mainwindow/Window1.h"
#include "rules/CellResolver.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace anvsybytes;

// One run of the program: the application opened, its main window opened
// (which reads the anniversaries), and at the end the quit's saves.
class ProgramRun {
public:
    ProgramRun()
    {
        app.Open();
        window = std::make_unique<Window1>();
        app.attachMainWindow(window.get());
        window->show();
    }
    void quit() { app.CloseApp(); }

    App app;
    std::unique_ptr<Window1> window;
};

class AnniversaryStartQuit : public testsupport::PrefsFolderFixture {
protected:
    void SetUp() override
    {
        PrefsFolderFixture::SetUp();
        // The folder as an earlier run leaves it, so no first-start message.
        ProgramRun first;
        first.quit();
        dialogs->shown.clear();
    }
    static QString anvsy() { return fileInSubfolder(QStringLiteral("anvsy")); }
    static void write(const QByteArray& bytes)
    {
        QFile f(anvsy());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read()
    {
        QFile f(anvsy());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    platform::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(AnniversaryStartQuit, TheOneRecordExampleIsRewrittenByteForByte)
{
    QByteArray bytes = kTag + be32(0) + QByteArray::fromHex("0130" "0135" "0133" "09");
    bytes += QByteArray("\xE6\x86\xB2\xE6\xB3\x95\xE8\xA8\x98");
    ASSERT_EQ(bytes.size(), 26);
    write(bytes);
    ProgramRun run;
    ASSERT_EQ(run.window->pAnvsy.size(), 1);
    EXPECT_EQ(rules::anniversaryTextOf(2031, 5, 3, run.window->pAnvsy), QStringLiteral("憲法記"));
    EXPECT_TRUE(dialogs->shown.empty());
    write(QByteArray("changed"));
    run.quit();
    EXPECT_EQ(read(), bytes);
}

TEST_F(AnniversaryStartQuit, TextsThatAreNotUtf8SurviveAQuit)
{
    const QByteArray bytes = kTag + be32(1) + record("0", "1", "2", QByteArray("\x93\xFA\x96\x7B", 4))
                             + record("2030", "3", "4", QByteArray("\xC3\x28\xFF", 3));
    write(bytes);
    ProgramRun run;
    ASSERT_EQ(run.window->pAnvsy.size(), 2);
    write(QByteArray());
    run.quit();
    EXPECT_EQ(read(), bytes);
}

TEST_F(AnniversaryStartQuit, FirstRecordOfADayWinsInItsYear)
{
    write(kTag + be32(1) + record("0", "7", "7", "every year") + record("2030", "7", "7", "only 2030"));
    ProgramRun run;
    EXPECT_EQ(rules::anniversaryTextOf(2030, 7, 7, run.window->pAnvsy), QStringLiteral("every year"));
    EXPECT_EQ(rules::anniversaryTextOf(2029, 7, 7, run.window->pAnvsy), QStringLiteral("every year"));
}

TEST_F(AnniversaryStartQuit, DamagedFilesStartWithWhatIsWholeAndSayNothing)
{
    const QByteArray two = record("0", "1", "1", "a") + record("2030", "2", "3", "bb");
    const struct {
        const char* what;
        QByteArray bytes;
        int records;
    } cases[] = {
        {"count -1", kTag + be32(0xFFFFFFFF), 0},
        {"count promises more", kTag + be32(9) + two, 2},
        {"count 0x7FFFFFFF", kTag + be32(0x7FFFFFFF) + two, 2},
        {"cut string", kTag + be32(1) + two.left(two.size() - 2), 1},
    };
    for (const auto& c : cases) {
        write(c.bytes);
        ProgramRun run;
        EXPECT_EQ(run.window->pAnvsy.size(), c.records) << c.what;
        EXPECT_TRUE(dialogs->shown.empty()) << c.what;
        // Nothing changes the file while the program runs.
        EXPECT_EQ(read(), c.bytes) << c.what;
    }
}

TEST_F(AnniversaryStartQuit, ADirectoryInThePlaceOfTheFileGivesTheNoticeAndTheStartGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(anvsy()));
    ProgramRun run;
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("記念日ファイルを開けません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QString());
    EXPECT_EQ(alerts[0].parent, run.window.get());
    EXPECT_TRUE(run.window->pAnvsy.isEmpty());
    // The start went on past the anniversaries: the font list was started.
    EXPECT_TRUE(run.window->Timer1->isActive() || run.window->PopupMenu24->count() > 0);
}

TEST_F(AnniversaryStartQuit, DeletedAnniversariesDoNotComeBack)
{
    write(kTag + be32(0) + record("0", "5", "5", "gone soon"));
    {
        ProgramRun run;
        ASSERT_EQ(run.window->pAnvsy.size(), 1);
        run.window->pAnvsy.clear(); // as the editing command leaves it when every row was deleted
        run.quit();
    }
    EXPECT_EQ(read(), kTag + be32(0xFFFFFFFF));
    ProgramRun next;
    EXPECT_TRUE(next.window->pAnvsy.isEmpty());
    next.quit();
    EXPECT_EQ(read(), kTag + be32(0xFFFFFFFF));
}

TEST_F(AnniversaryStartQuit, AFileThatWasNotReadIsNotReplacedByAnEmptyList)
{
    QByteArray large = kTag + be32(0) + record("0", "5", "5", "x");
    large += QByteArray(1024 * 1024, '\0');
    write(large);
    {
        ProgramRun run;
        EXPECT_TRUE(run.window->pAnvsy.isEmpty());
        run.quit();
    }
    EXPECT_EQ(read(), large);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(AnniversaryStartQuit, MissingSubfolderAtQuitIsReportedWhenThereIsAList)
{
    {
        ProgramRun run;
        ASSERT_TRUE(QDir(platform::preferencesSubfolder()).removeRecursively());
        run.quit(); // empty list: only the lost preferences are told
    }
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Alert).size(), 1u);
    ProgramRun run;
    run.window->pAnvsy.append(anniversaries::Anniversary{platform::Value("0"), platform::Value("1"),
                                                         platform::Value("1"), QStringLiteral("x")});
    ASSERT_TRUE(QDir(platform::preferencesSubfolder()).removeRecursively());
    dialogs->shown.clear();
    run.quit();
    // The preferences' notice, then the anniversaries'.
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 2u);
    for (const auto& alert : alerts) {
        EXPECT_EQ(alert.alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(alert.alert.explanation, QStringLiteral("保存は行われません。"));
    }
}

TEST_F(AnniversaryStartQuit, AThreeHundredByteTextIsCutAtACharacterAndTheNextRecordIsIntact)
{
    const QString longText = QStringLiteral("ab") + QString(99, QChar(0x65E5)) + QStringLiteral("c"); // 300 bytes
    ASSERT_EQ(longText.toUtf8().size(), 300);
    {
        ProgramRun run;
        run.window->pAnvsy.append({platform::Value(int64_t(0)), platform::Value("6"), platform::Value("1"), longText});
        run.window->pAnvsy.append({platform::Value("2030"), platform::Value("6"), platform::Value("2"),
                                   QStringLiteral("次の記念日")});
        run.quit();
    }
    ProgramRun next;
    ASSERT_EQ(next.window->pAnvsy.size(), 2);
    // 2 + 84 * 3 = 254 bytes: the 85th character would pass 255.
    EXPECT_EQ(next.window->pAnvsy[0].tt.text(), QStringLiteral("ab") + QString(84, QChar(0x65E5)));
    EXPECT_EQ(next.window->pAnvsy[0].YY, platform::Value("0"));
    EXPECT_EQ(next.window->pAnvsy[1].YY, platform::Value("2030"));
    EXPECT_EQ(next.window->pAnvsy[1].tt.text(), QStringLiteral("次の記念日"));
}
