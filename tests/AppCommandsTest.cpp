// The application's menu commands: About, the home page, the readme and the
// help pages, through the scripted dialog service.
#include "FileHazards.h"

#include "app/AboutPanel.h"
#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"
#include "DialogPlacement.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShareFolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Drives the application's About, home page, readme and help commands by menu item name, with
// dialogs answered by a scripted dialog service that records every alert, message and document or
// address it was asked to open, so each test reads those records back. Each test gets a fresh
// temporary folder as the share folder, and readme and help paths resolve inside it. Members are
// built in declaration order, so the folder, the share-folder redirection and the scripted dialogs
// all exist before the App does. Teardown restores the beep preference and clears the home-page
// variable, so no test leaks them into the next.
class AppCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved because a test turns beeping on to count beeps, and TearDown puts it back.
        savedBeep = Globals::gPref[prefs::kBeep];
        // Without the temporary folder no path in these tests means anything, so the test stops
        // here.
        ASSERT_TRUE(share.isValid());
    }
    void TearDown() override
    {
        Globals::gPref[prefs::kBeep] = savedBeep;
        // The variable lives in the process environment and would otherwise outlast the test that
        // set it.
        unsetenv("VELLORIN_HOME_PAGE");
    }
    // Creates any missing parent folders first, e.g. "help" for "help/index.html". The body is a
    // token; tests check only that a regular file is there. A failed ASSERT here leaves only this
    // helper, and the calling test keeps running.
    void writeShareFile(const QString& relative)
    {
        const QString path = QDir(share.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 x}");
    }

    int64_t savedBeep = 0;
    QTemporaryDir share;
    // Initialised from share.path(), which works only because share is declared above it and is
    // therefore already constructed.
    testsupport::ScopedShareFolder shareFolder{share.path()};
    platform::ScopedScriptedDialogs dialogs;
    // Declared last, so it is built after the share folder and scripted dialogs are in place and
    // destroyed before them.
    App app;
};

} // namespace

// Each name must have a handler bound on the menu bar once App is constructed.
TEST_F(AppCommands, SevenCommandsAreBoundByItemName)
{
    for (const char* name : {"ApplicationAbout", "EditPreferences", "FilePageSetup", "HelpReadme", "HelpHome",
                             "HelpHelpbook", "WinWindow1"})
        EXPECT_TRUE(app.menuBar()->isBound(QString::fromLatin1(name))) << name;
}

TEST_F(AppCommands, AboutShowsItsTextsAndAClickHidesIt)
{
    // Run twice to show that a second About, after the first was hidden by a click, again carries
    // the same texts and hides again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        bool hiddenByClick = false;
        // Runs when the panel is shown; its return value is the result code handed back for the
        // dialog.
        dialogs->dialogScripts.push_back([&](QDialog& d) {
            auto* panel = qobject_cast<AboutPanel*>(&d);
            EXPECT_NE(panel, nullptr);
            // Returns a rejection instead of touching a null panel, so a wrong dialog type fails
            // the test without crashing.
            if (!panel)
                return int(QDialog::Rejected);
            // The click below at x 210 is half of this 420-pixel width, so it lands mid-panel.
            EXPECT_EQ(panel->size(), QSize(420, 260));
            EXPECT_EQ(panel->windowTitle(), QString());
            EXPECT_EQ(panel->StaticText1->text(), QStringLiteral("Vellorin"));
            EXPECT_EQ(panel->Label1->text(), QStringLiteral("Universal Application"));
            EXPECT_EQ(panel->StaticText3->text(), QStringLiteral("Ver. 3.2.0"));
            EXPECT_FALSE(panel->StaticText2->text().isEmpty());
            EXPECT_TRUE(panel->StaticText2->text().endsWith(QLatin1Char('\n')));
            // The body text must hold at least one blank line and end with a newline.
            EXPECT_TRUE(panel->StaticText2->text().contains(QStringLiteral("\n\n")));
            EXPECT_EQ(panel->StaticText1->font().pixelSize(), 32);
            EXPECT_TRUE(panel->StaticText1->font().italic());
            // Shown first, so that isVisible afterwards reflects the click and not a panel that
            // was never up.
            panel->show();
            // A click anywhere, on a label included, hides the panel.
            QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(210, 40));
            // Read inside the script while the panel is at hand, then checked after choose
            // returns.
            hiddenByClick = !panel->isVisible();
            // Hands back whatever result the panel itself holds after the click.
            return d.result();
        });
        EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("ApplicationAbout")));
        EXPECT_TRUE(hiddenByClick);
    }
}

TEST_F(AppCommands, AboutOpensOverTheMainWindow)
{
    Window1 w;
    // With a main window attached, App parents About on it.
    app.attachMainWindow(&w);
    w.show();
    // Away from the screen's centre, so "over the window" and "at the
    // screen's centre" cannot be the same place.
    w.move(40, 30);
    QPoint panelCentre, windowCentre;
    QWidget* parent = nullptr;
    dialogs->dialogScripts.push_back([&](QDialog& d) {
        parent = d.parentWidget();
        d.show();
        // frameGeometry includes the window frame, matching how the expected centre is taken over
        // w.
        panelCentre = d.frameGeometry().center();
        windowCentre = testsupport::dialogCentreOver(w, d);
        d.hide();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("ApplicationAbout")));
    EXPECT_EQ(parent, &w);
    // Up to 4 pixels of Manhattan distance allows for rounding when odd sizes are halved.
    EXPECT_LE((panelCentre - windowCentre).manhattanLength(), 4);
    // w is destroyed at the end of this body, but app lives on until the fixture goes, so it must
    // not keep the pointer.
    app.attachMainWindow(nullptr);
}

TEST_F(AppCommands, HomePageQuestionWithCancelOpensNothing)
{
    // Beeping on, so the question must beep exactly once.
    Globals::gPref[prefs::kBeep] = 1;
    // The queued answer makes the home-page question end in Cancel.
    dialogs->alertAnswers.push_back(platform::AlertCancel);
    app.ConnectHP();
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    const auto& a = alerts[0].alert;
    EXPECT_EQ(a.buttons, 2);
    EXPECT_EQ(a.actionCaption, QStringLiteral("接続する"));
    EXPECT_EQ(a.cancelCaption, QStringLiteral("キャンセル"));
    EXPECT_EQ(a.message, QStringLiteral("Vellorinのホームページに接続しますか？"));
    // The explanation is built around homePageAddress(), which the environment variable can
    // override.
    EXPECT_EQ(a.explanation, QStringLiteral("ブラウザを起動して、") + App::homePageAddress() + QStringLiteral(" にアクセスします。"));
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::OpenUrl).empty());
}

TEST_F(AppCommands, HomePageOpensOnlyAWebAddress)
{
    // Scheme matching ignores case (the upper-case HTTPS opens). Non-web schemes, a bare path and
    // a scheme with no host are refused after the question is answered.
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://example.org/vellorin/", true},
        {"http://example.org/", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        setenv("VELLORIN_HOME_PAGE", c.address, 1);
        // A recorder for this case only, so shownOf sees this case's dialogs and not an earlier
        // one's.
        platform::ScopedScriptedDialogs local;
        // The user accepts, so only the address check decides whether anything opens.
        local->alertAnswers.push_back(platform::AlertAction);
        app.ConnectHP();
        // The question names the address even when it is later refused.
        EXPECT_TRUE(local->shownOf(platform::ShownDialog::Alert)[0].alert.explanation.contains(QString::fromUtf8(c.address)));
        const auto opened = local->shownOf(platform::ShownDialog::OpenUrl);
        ASSERT_EQ(opened.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            // Compared as QUrl values rather than as raw text.
            EXPECT_EQ(QUrl(opened[0].text), QUrl(QString::fromUtf8(c.address)));
        }
    }
}

TEST_F(AppCommands, BuiltInHomePageIsAWebAddress)
{
    // Unset so the built-in address is checked, not an override left by another test.
    unsetenv("VELLORIN_HOME_PAGE");
    const QUrl url(App::homePageAddress());
    EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

TEST_F(AppCommands, MissingReadmeShowsFileNotFound)
{
    // No readme was written into the empty share folder, so the command must report it as missing.
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpReadme")));
    const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("File Not Found."));
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::OpenDocument).empty());
    // A missing readme gives a plain message, not an alert.
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
}

TEST_F(AppCommands, ReadmeOpensInTheDesktopsApplication)
{
    writeShareFile(QStringLiteral("お読み下さい.rtf"));
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpReadme")));
    const auto docs = dialogs->shownOf(platform::ShownDialog::OpenDocument);
    ASSERT_EQ(docs.size(), 1u);
    // The path handed over is the full path inside the share folder.
    EXPECT_EQ(docs[0].text, QDir(share.path()).filePath(QStringLiteral("お読み下さい.rtf")));
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Message).empty());
}

TEST_F(AppCommands, HelpPagesOpenInTheBrowser)
{
    // No help file is written here, yet one address is recorded.
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpHelpbook")));
    const auto urls = dialogs->shownOf(platform::ShownDialog::OpenUrl);
    ASSERT_EQ(urls.size(), 1u);
    // fromLocalFile turns the page's path into a file: URL for the browser.
    EXPECT_EQ(QUrl(urls[0].text), QUrl::fromLocalFile(QDir(share.path()).filePath(QStringLiteral("help/index.html"))));
}

// With no program to open the readme, the help page or the home page (no
// desktop session, no browser), the user is told so in a notice naming the
// file or the address, so it can be opened by hand; when the desktop opens
// it, nothing is said.
TEST_F(AppCommands, APageTheDesktopCannotOpenIsNamedInANotice)
{
    writeShareFile(QStringLiteral("お読み下さい.rtf"));
    writeShareFile(QStringLiteral("help/index.html"));
    // A valid web address, so the home page gets as far as the desktop.
    setenv("VELLORIN_HOME_PAGE", "https://example.org/vellorin/", 1);
    const struct {
        const char* command;
        QString named;
        bool asksFirst; // the home page's question, answered "接続する"
    } cases[] = {
        {"HelpReadme", QDir(share.path()).filePath(QStringLiteral("お読み下さい.rtf")), false},
        {"HelpHelpbook", QDir(share.path()).filePath(QStringLiteral("help/index.html")), false},
        {"HelpHome", QStringLiteral("https://example.org/vellorin/"), true},
    };
    for (const auto& c : cases) {
        // Each command is run once with the desktop refusing and once with it accepting.
        for (bool opens : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (opens ? " opened" : " not opened"));
            // The fixture's recorder keeps records across runs, so they are cleared before each
            // one.
            dialogs->shown.clear();
            dialogs->desktopAccepts = opens;
            if (c.asksFirst)
                dialogs->alertAnswers.push_back(platform::AlertAction);
            EXPECT_TRUE(app.menuBar()->choose(QString::fromLatin1(c.command)));
            // Exactly one open attempt is made whether or not the desktop succeeds.
            EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::OpenDocument).size()
                          + dialogs->shownOf(platform::ShownDialog::OpenUrl).size(),
                      1u);
            auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
            if (c.asksFirst) {
                ASSERT_FALSE(alerts.empty());
                EXPECT_EQ(alerts[0].alert.message, QStringLiteral("Vellorinのホームページに接続しますか？"));
                // The question is dropped, so what remains can only be the notice.
                alerts.erase(alerts.begin());
            }
            if (opens) {
                EXPECT_TRUE(alerts.empty());
                continue;
            }
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].alert.buttons, 1);
            EXPECT_EQ(alerts[0].alert.actionCaption, QStringLiteral("OK"));
            EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ページを開けません。"));
            // The notice's explanation must carry the path or address, so the user can open it by
            // hand.
            EXPECT_TRUE(alerts[0].alert.explanation.contains(c.named)) << alerts[0].alert.explanation.toStdString();
            // Failure to open is an alert, not the message used for a missing readme.
            EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Message).empty());
        }
    }
}

// Only a regular file of a readme's size is handed to the desktop as the
// readme: a pipe (which the desktop's application would wait on), a link to
// a device, a folder or a huge file in its place count as no readme.
TEST_F(AppCommands, AReadmeThatIsNoRegularFileOfItsSizeIsNotFound)
{
    const QString path = App::readmePath();
    const struct {
        const char* name;
        // Returns whether the odd entry could be made at the readme's path.
        std::function<bool()> make;
    } cases[] = {
        {"pipe", [&] { return testsupport::makeFifo(path); }},
        {"link to /dev/zero", [&] { return testsupport::makeLink(QStringLiteral("/dev/zero"), path); }},
        {"folder", [&] { return QDir().mkpath(path); }},
        {"one byte beyond the bound",
         [&] { return testsupport::makeSparseFile(path, "{\\rtf1 x}", App::kMaxShippedDocumentBytes + 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path).removeRecursively();
        // A folder left by the previous case needs removeRecursively, while any other entry needs
        // QFile::remove, so both are run.
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        dialogs->shown.clear();
        EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpReadme")));
        const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("File Not Found."));
        EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::OpenDocument).empty());
    }
    // At the bound it is still the readme.
    QFile::remove(path);
    ASSERT_TRUE(testsupport::makeSparseFile(path, "{\\rtf1 x}", App::kMaxShippedDocumentBytes));
    dialogs->shown.clear();
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpReadme")));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::OpenDocument).size(), 1u);
}

// A help page that is there but no regular file of a page's size is not
// handed to the browser (which would wait on a pipe); nothing is reported,
// as for the help pages always.
TEST_F(AppCommands, AHelpPageThatIsNoRegularFileOfItsSizeIsNotOpened)
{
    const QString path = App::helpBookPath();
    // The help folder is created first because the cases make their entry directly at the page's
    // path.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"pipe", [&] { return testsupport::makeFifo(path); }},
        {"link to /dev/zero", [&] { return testsupport::makeLink(QStringLiteral("/dev/zero"), path); }},
        {"one byte beyond the bound",
         [&] { return testsupport::makeSparseFile(path, "<html>", App::kMaxShippedDocumentBytes + 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        dialogs->shown.clear();
        EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpHelpbook")));
        // Nothing at all is recorded: no address opened, no message and no alert.
        EXPECT_TRUE(dialogs->shown.empty());
    }
    QFile::remove(path);
    // A regular small file at the same path is then opened, so the cases above failed on the kind
    // of entry and not on the path.
    writeShareFile(QStringLiteral("help/index.html"));
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("HelpHelpbook")));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::OpenUrl).size(), 1u);
}

// Uses no fixture and checks the installed tree under the build folder, not the temporary share.
TEST(AppShippedFiles, ReadmeHelpPagesAndImagesAreInstalledBesideTheProgram)
{
    const QDir share(QStringLiteral(VELLORIN_BINARY_DIR "/share"));
    // Skipped, not failed, when the build has produced no share folder.
    if (!share.exists())
        GTEST_SKIP() << "the program is not built";
    EXPECT_TRUE(share.exists(QStringLiteral("お読み下さい.rtf")));
    EXPECT_TRUE(share.exists(QStringLiteral("help/index.html")));
    for (const char* name : {"prefPrint", "prefAdjust", "prefEtc", "prefPrint2L", "prefAdjust2L", "prefEtc2L"})
        EXPECT_FALSE(QIcon(share.filePath(QStringLiteral("images/%1.png").arg(QLatin1String(name)))).isNull()) << name;
}
