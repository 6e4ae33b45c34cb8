// Test entry point: a QApplication on the offscreen platform, with HOME and
// the XDG folders pointed at a fresh temporary folder so no test touches the
// real user's preferences or data sets. A copy of this program that a test
// started (a death test's, which GoogleTest runs as a new process) works in
// the home of the copy that started it, which removes it at its end: the
// started copy may end without running any destructor.
#include "app/ProgramLocale.h"
#include "platform/FileDialogColumns.h"
#include "platform/InputRules.h"
#include "render/PageText.h"

#include "HomeVariables.h"
#include "SkippedCases.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
// The home a copy of this program made, for the copies it starts.
constexpr char kStartersHome[] = "VELLORIN_TESTS_HOME";
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::SkippedCases::listenWhereAsked();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::optional<testsupport::TemporaryFolder> home;
    const char* startersHome = std::getenv(kStartersHome);
    QByteArray h;
    if (startersHome && QFileInfo(QString::fromLocal8Bit(startersHome)).isDir()) {
        h = startersHome;
    } else {
        home.emplace();
        // Without a home of its own the run stops: an empty path would put
        // every test's preferences in the root folder.
        if (!home->isValid()) {
            std::fprintf(stderr, "The tests' home cannot be made: %s\n", qPrintable(home->errorString()));
            return 1;
        }
        h = QFile::encodeName(home->path());
        setenv(kStartersHome, h.constData(), 1);
    }
    // Set whichever home is taken, so that even a stray setting of the
    // variable above never leads a test to the user's own folders.
    for (const auto& [name, value] : testsupport::homeVariables(h))
        setenv(name, value.constData(), 1);
    // The program's locale, set up as the program sets it up.
    const app::LocaleEnvironment machineLocale = app::useJapaneseLocaleEnvironment();
    QApplication app(argc, argv);
    app::settleProgramLocale(machineLocale);
    render::installFontSubstitutions();
    // The input rules, set up as the program sets them up.
    platform::installInputRules(app);
    // The file dialogs' columns, fitted as the program fits them.
    platform::installFileDialogColumns(app);
    return RUN_ALL_TESTS();
}
