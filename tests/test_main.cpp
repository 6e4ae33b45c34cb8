// Test entry point: a QApplication on the offscreen platform, with HOME and
// the XDG folders pointed at a fresh temporary folder so no test touches the
// real user's preferences or data sets.
#include "app/ProgramLocale.h"
#include "platform/FileDialogColumns.h"
#include "platform/InputRules.h"
#include "render/PageText.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    home.setAutoRemove(true);
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", h.constData(), 1);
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
