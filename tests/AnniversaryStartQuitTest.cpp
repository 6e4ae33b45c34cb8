// The anniversary list across a start and a quit of the program: read while
// the main window opens, matched in the day cells, written back at quit.
#include "AnniversaryBytes.h"
#include "FileHazards.h"
#include "OrdinaryUser.h"
#include "PrefsFolderFixture.h"

#include "app/App.h"
#include "mainwindow/Window1.h"
#include "rules/CellResolver.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

#include <unistd.h>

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

TEST_F(AnniversaryStartQuit, ThousandsOfAnniversariesComeBackWhole)
{
    // Half what a list holds: 5,000 records with texts of up to 253 bytes
    // (a number and 83 full-width characters) make a file of well over a
    // mebibyte, and the next start reads every one of them.
    const int count = 5000;
    anniversaries::AnniversaryList list;
    for (int i = 0; i < count; ++i)
        list.append({platform::Value(QString::number(2000 + i % 100)), platform::Value(QString::number(1 + i % 12)),
                     platform::Value(QString::number(1 + i % 28)),
                     QString::number(i) + QString(83, QChar(0x8A18))});
    {
        ProgramRun run;
        run.window->pAnvsy = list;
        run.quit();
    }
    EXPECT_GT(QFileInfo(anvsy()).size(), 1024 * 1024);
    const QByteArray written = read();
    ProgramRun next;
    EXPECT_TRUE(dialogs->shown.empty());
    ASSERT_EQ(next.window->pAnvsy.size(), count);
    EXPECT_EQ(next.window->pAnvsy.first().tt.text(), QStringLiteral("0") + QString(83, QChar(0x8A18)));
    EXPECT_EQ(next.window->pAnvsy.last().tt.text(), QStringLiteral("4999") + QString(83, QChar(0x8A18)));
    // A change writes them all back, and no more than the change.
    next.window->pAnvsy.append({platform::Value("0"), platform::Value("1"), platform::Value("1"), QStringLiteral("元日")});
    next.quit();
    const QByteArray again = read();
    ASSERT_GT(again.size(), written.size());
    EXPECT_EQ(again.mid(10, written.size() - 10), written.mid(10));
    EXPECT_EQ(again.mid(6, 4), be32(count));
}

// A list holds 10000 anniversaries: a file of that many is read whole and
// written back as it was; one record more and the file is not read.
TEST_F(AnniversaryStartQuit, AFileAtTheBoundIsReadAndOneRecordMoreIsNot)
{
    const int bound = 10000;
    QByteArray records;
    for (int i = 0; i < bound; ++i)
        records += record("0", QByteArray::number(1 + i % 12).constData(), QByteArray::number(1 + i % 28).constData(),
                          QByteArray::number(i));
    const QByteArray atBound = kTag + be32(bound - 1) + records;
    write(atBound);
    {
        ProgramRun run;
        EXPECT_TRUE(dialogs->shown.empty());
        ASSERT_EQ(run.window->pAnvsy.size(), bound);
        EXPECT_EQ(run.window->pAnvsy.last().tt.text(), QString::number(bound - 1));
        // The list was read, so the quit writes it: the same bytes.
        write(QByteArray());
        run.quit();
    }
    EXPECT_EQ(read(), atBound);

    const QByteArray beyond = kTag + be32(bound) + records + record("0", "1", "1", "one more");
    write(beyond);
    {
        ProgramRun run;
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("記念日ファイルを開けません。"));
        // The reason, in the words of the dialog's refusal of one row more,
        // and that the file is kept; the line broken as in every dialog text.
        EXPECT_EQ(alerts[0].alert.explanation,
                  QStringLiteral("記念日は10000件まで登録できます。\rこのファイルはそのまま残されます。"));
        EXPECT_EQ(alerts[0].parent, run.window.get());
        EXPECT_TRUE(run.window->pAnvsy.isEmpty());
        run.quit();
    }
    EXPECT_EQ(read(), beyond);
}

TEST_F(AnniversaryStartQuit, WhatCannotBeReadIsToldAtStartAndLeftAsItIs)
{
    const QString d = QFileInfo(anvsy()).absolutePath() + QLatin1Char('/');
    const QByteArray head = kTag + be32(0) + record("0", "5", "5", "x");
    const qint64 beyondFormat = anniversaries::kMaxFileBytes + 1;
    // The tag, the largest count field and zeros, 16 MiB: four million empty
    // records, far more than a list holds.
    const QByteArray manyHead = kTag + be32(0x7FFFFFFF);
    const qint64 manySize = 16 * 1024 * 1024;
    const struct {
        const char* what;
        std::function<bool()> make;
        char kind; // what stands at the name, links not followed
        qint64 size = -1;     // a regular file's size, and its bytes:
        QByteArray head = {}; // these, then zeros
        // The notice's explanation: none for a file that cannot be opened;
        // the reason for one beyond the program's own bound, and that the
        // file is kept.
        QString explanation = {};
    } cases[] = {
        {"folder", [&] { return QDir().mkpath(anvsy()); }, 'd'},
        {"pipe", [&] { return testsupport::makeFifo(anvsy()); }, 'p'},
        {"device", [&] { return testsupport::makeOwnNullDevice(anvsy()); }, 'c'},
        {"loop of links",
         [&] { return testsupport::makeLink(d + "loop", anvsy()) && testsupport::makeLink(anvsy(), d + "loop"); }, 'l'},
        {"larger than the format allows", [&] { return testsupport::makeSparseFile(anvsy(), head, beyondFormat); }, 'f',
         beyondFormat, head},
        {"more records than a list holds",
         [&] { return testsupport::makeSparseFile(anvsy(), manyHead, manySize); }, 'f', manySize, manyHead,
         QStringLiteral("記念日は10000件まで登録できます。\rこのファイルはそのまま残されます。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(anvsy());
        QFile::remove(d + "loop");
        QDir(anvsy()).removeRecursively();
        if (!c.make()) {
            std::cout << "  (" << c.what << ": cannot be made here, not checked)\n";
            continue;
        }
        dialogs->shown.clear();
        testsupport::PipeWatchdog watchdog({anvsy()});
        {
            ProgramRun run;
            auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].alert.message, QStringLiteral("記念日ファイルを開けません。"));
            EXPECT_EQ(alerts[0].alert.explanation, c.explanation);
            EXPECT_TRUE(run.window->pAnvsy.isEmpty());
            // Anniversaries added in this run cannot be kept without losing
            // what the file may hold: the quit tells they are not saved.
            run.window->pAnvsy.append({platform::Value("0"), platform::Value("1"), platform::Value("1"),
                                       QStringLiteral("new")});
            dialogs->shown.clear();
            run.quit();
            alerts = dialogs->shownOf(platform::ShownDialog::Alert);
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
            EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
        }
        EXPECT_FALSE(watchdog.fired());
        EXPECT_EQ(testsupport::kindAt(anvsy()), c.kind);
        if (c.kind == 'f') {
            EXPECT_EQ(QFileInfo(anvsy()).size(), c.size);
            QFile f(anvsy());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(c.head.size()), c.head);
            // A file small enough to read is compared byte for byte.
            if (c.size <= manySize) {
                EXPECT_EQ(f.readAll(), QByteArray(c.size - c.head.size(), '\0'));
            }
        }
        // An empty list at quit says nothing and writes nothing either.
        dialogs->shown.clear();
        {
            ProgramRun run;
            dialogs->shown.clear();
            run.quit();
        }
        EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
        EXPECT_EQ(testsupport::kindAt(anvsy()), c.kind);
    }
    QFile::remove(anvsy());
    QFile::remove(d + "loop");
    QDir(anvsy()).removeRecursively();
}

TEST_F(AnniversaryStartQuit, AFileThatCannotBeOpenedIsLeftAsItIs)
{
    // Permissions do not keep root from reading a file: an ordinary user
    // starts and quits, in a home of their own set up as SetUp() sets up
    // the suite's.
    testsupport::asOrdinaryUser([this] {
        testsupport::OwnHome home;
        {
            ProgramRun first;
            first.quit();
        }
        dialogs->shown.clear();
        const QByteArray bytes = kTag + be32(0) + record("0", "5", "5", "kept");
        write(bytes);
        ASSERT_TRUE(QFile::setPermissions(anvsy(), QFileDevice::WriteOwner));
        {
            ProgramRun run;
            const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].alert.message, QStringLiteral("記念日ファイルを開けません。"));
            EXPECT_EQ(alerts[0].alert.explanation, QString());
            run.window->pAnvsy.append({platform::Value("0"), platform::Value("1"), platform::Value("1"),
                                       QStringLiteral("new")});
            run.quit();
        }
        ASSERT_TRUE(QFile::setPermissions(anvsy(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_EQ(read(), bytes);
    });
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
