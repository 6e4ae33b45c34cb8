#pragma once
// What the tests of the program's shutdown in this process share (a stop
// signal's, the lost display's): the event loop run until the shutdown ends
// it, the bytes of a file it writes, a page setup it keeps.

#include "app/Globals.h"
#include "app/PreferenceFile.h"
#include "platform/Files.h"
#include "platform/PreferenceSlots.h"
#include "print/PageSetupStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPrinter>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// A file's bytes, or "<missing>" where it cannot be read.
inline QByteArray bytesOf(const QString& path)
{
    return platform::readWholeFile(path).value_or(QByteArray("<missing>"));
}

// Runs the event loop until something ends it; a guard ends a loop that
// would run on for ever after a minute, and records that it had to.
struct LoopRun {
    int exitCode = -1;
    bool guardFired = false;
};
inline LoopRun runEventLoop(const std::function<void()>& start = {})
{
    LoopRun run;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&run] {
        run.guardFired = true;
        QCoreApplication::exit(99);
    });
    guard.start(60000);
    if (start)
        QTimer::singleShot(0, start);
    run.exitCode = QCoreApplication::exec();
    return run;
}

// A page setup this machine's printer support can restore.
inline QString aPageSetupText()
{
    auto printer = print::newPrinterSetup();
    return print::setupStringOf(*printer);
}

// Preferences changed in a run, and its page setup kept, as the shutdown
// is to write them; the page setup's text.
inline QString changePreferencesAndKeepPageSetup()
{
    Globals::gPref[prefs::kLowResolution] = 1;
    Globals::gPref[prefs::kKeepPageSetup] = 1;
    const QString setup = aPageSetupText();
    Globals::gPrintSetup.insert(QStringLiteral("SetupString"), platform::Value(setup));
    return setup;
}

// The preference file at path holds the preferences as changed above.
inline void expectPreferencesAsChanged(const QString& path)
{
    const auto pref = platform::readWholeFile(path);
    ASSERT_TRUE(pref.has_value());
    prefs::IntPrefs ints{};
    prefs::TextPrefs texts{};
    prefs::decodePref(*pref, ints, texts, Globals::gClr, Globals::gSheetW);
    EXPECT_EQ(ints[prefs::kLowResolution], 1);
    EXPECT_EQ(ints[prefs::kKeepPageSetup], 1);
}

} // namespace testsupport
