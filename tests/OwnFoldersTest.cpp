// The program's own folders (the preferences folder, the data-set folder,
// and each missing folder above them) are made as their owner may read,
// write and search them whatever the umask; the umask decides only what
// group and others get. A folder that is there already keeps its mode.
#include "PermissionBits.h"
#include "ScopedUmask.h"
#include "app/PreferenceFile.h"
#include "documents/SaveFlow.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/ProgramLock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <sys/stat.h>

using testsupport::modeOf;

namespace {

QByteArray native(const QString& path)
{
    return platform::nativePath(path);
}

// Every way the program makes one of its folders, each making the folder it
// is given with whatever is missing above it.
struct Maker {
    const char* what;
    std::function<void(const QString&)> make;
};

const Maker kMakers[] = {
    {"platform::makeOwnFolder", [](const QString& folder) { EXPECT_TRUE(platform::makeOwnFolder(folder)); }},
    {"the program lock's folder",
     [](const QString& folder) {
         platform::ProgramLock lock(folder, QDir(folder).filePath(QStringLiteral("../../run")));
         EXPECT_EQ(lock.take(std::chrono::milliseconds(0)), platform::ProgramLock::Outcome::OnlyCopy);
         EXPECT_TRUE(lock.madeFolder());
     }},
    {"the preferences folder at the first start",
     [](const QString& folder) {
         prefs::IntPrefs pref {};
         prefs::TextPrefs prefS;
         prefs::Palette clr {};
         EXPECT_EQ(prefs::loadPrefFile(folder, pref, prefS, clr, prefs::kAssumedSheetWidths),
                   prefs::LoadOutcome::CreatedFolder);
     }},
    {"the data-set folder at a save",
     [](const QString& folder) {
         platform::ScopedScriptedDialogs dialogs;
         EXPECT_FALSE(documents::chooseSaveFile(nullptr, folder).has_value());
     }},
};

} // namespace

// Each way the program makes a folder, under umasks that take the owner's
// bits and under ordinary ones; then folders that are there already.
TEST(OwnFolders, AFolderTheProgramMakesIsItsOwnersWhateverTheUmaskAndOneThereKeepsItsMode)
{
    const mode_t masks[] = {0222, 0277, 0777, 0022, 0077, 0027};
    for (const Maker& maker : kMakers) {
        SCOPED_TRACE(maker.what);
        for (const mode_t mask : masks) {
            SCOPED_TRACE(QStringLiteral("umask %1").arg(mask, 4, 8, QLatin1Char('0')).toStdString());
            testsupport::TemporaryFolder home;
            ASSERT_TRUE(home.isValid());
            const QString top = home.filePath(QStringLiteral("there"));
            ASSERT_TRUE(QDir().mkpath(top));
            // A folder above that is there already, of a mode the user chose.
            ASSERT_EQ(::chmod(native(top).constData(), 0750), 0);
            // Missing: two parents and the folder itself, named as the
            // program names its folders.
            const QString parent = top + QStringLiteral("/.config");
            const QString middle = parent + QStringLiteral("/ここ");
            const QString folder = middle + QStringLiteral("/Vellorin初期設定");
            {
                testsupport::ScopedUmask umask(mask);
                maker.make(folder);
            }
            const int made = int((0777 & ~mask) | 0700);
            for (const QString& path : {parent, middle, folder}) {
                SCOPED_TRACE(path.toStdString());
                EXPECT_EQ(modeOf(native(path)), made);
            }
            EXPECT_EQ(modeOf(native(top)), 0750);
        }
    }

    testsupport::TemporaryFolder home;
    ASSERT_TRUE(home.isValid());
    testsupport::ScopedUmask umask(0222);
    // Folders of modes a user may choose, the owner's bits short among them:
    // making them again changes nothing.
    for (const int mode : {0700, 0755, 0750, 0500, 0555}) {
        SCOPED_TRACE(mode);
        const QString folder = home.filePath(QStringLiteral("f%1").arg(mode, 0, 8));
        ASSERT_EQ(::mkdir(native(folder).constData(), 0700), 0);
        ASSERT_EQ(::chmod(native(folder).constData(), mode_t(mode)), 0);
        EXPECT_TRUE(platform::makeOwnFolder(folder));
        EXPECT_EQ(modeOf(native(folder)), mode);
        ASSERT_EQ(::chmod(native(folder).constData(), 0700), 0);
    }
    // A path through a folder not there yet and back out of it, as mkdir
    // takes it: the folder passed through is made on the way.
    const QString roundabout = home.filePath(QStringLiteral("x/../y"));
    EXPECT_TRUE(platform::makeOwnFolder(roundabout));
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("y"))).isDir());
    EXPECT_EQ(modeOf(native(home.filePath(QStringLiteral("x")))), 0755);
    // A file where the folder or a folder above it should be: nothing is made.
    QFile file(home.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(platform::makeOwnFolder(file.fileName()));
    EXPECT_FALSE(platform::makeOwnFolder(file.fileName() + QStringLiteral("/below")));
    EXPECT_FALSE(QFileInfo::exists(file.fileName() + QStringLiteral("/below")));
}
