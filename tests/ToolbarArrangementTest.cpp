// The file that keeps the toolbar's arrangement (toolbars.ini): what the
// program does when something else than an arrangement it wrote is there.
// A pipe must not keep the window from opening, a device or a huge file
// is not read, an item count beyond what a toolbar holds is damage; each
// gives the default toolbar at once. And nothing is saved over a pipe or a
// device.
#include "FileHazards.h"
#include "ToolbarFixture.h"

#include "platform/ToolbarArrangement.h"
#include "platform/ToolbarCustomizeDialog.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace toolbartest;

namespace {

const QString kGroup = QStringLiteral("MySampleToolbar");

bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// An arrangement file as the program writes it, by hand.
QByteArray arrangementText(const QStringList& ids, const QByteArray& size, bool shown = true)
{
    QByteArray text = "[MySampleToolbar]\n";
    for (int i = 0; i < ids.size(); ++i)
        text += "items\\" + QByteArray::number(i + 1) + "\\identifier=" + ids[i].toUtf8() + "\n";
    text += "items\\size=" + size + "\n";
    text += shown ? "shown=true\n" : "shown=false\n";
    return text;
}

} // namespace

// The window opens at once with the default toolbar, shown, whatever is in
// the arrangement file's place.
TEST_F(WindowToolbar, ADamagedOrHostileArrangementFileGivesTheDefaultToolbarAtOnce)
{
    const QString file = platform::toolbarConfigurationFile();
    const QString pipe = file + QStringLiteral(".pipe");
    // A file beyond the bound, whose first lines are a good arrangement.
    QByteArray oversized = arrangementText({kOpen}, "1");
    while (oversized.size() <= platform::kMaxToolbarFileBytes)
        oversized += "; a comment line to make the file larger than an arrangement ever is\n";
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"pipe", [&] { return QDir().mkpath(QFileInfo(file).path()) && testsupport::makeFifo(file); }},
        {"link to a pipe", [&] { return QDir().mkpath(QFileInfo(file).path()) && testsupport::makeFifo(pipe) && testsupport::makeLink(pipe, file); }},
        {"largest item count", [&] { return writeText(file, arrangementText({kOpen}, "2147483647")); }},
        {"one item more than a toolbar holds",
         [&] { return writeText(file, arrangementText(QStringList(platform::kMaxToolbarItems + 1, kSpace), "257")); }},
        {"negative item count", [&] { return writeText(file, arrangementText({kOpen}, "-1")); }},
        {"item count no number", [&] { return writeText(file, arrangementText({kOpen}, "one")); }},
        {"file beyond the bound", [&] { return writeText(file, oversized); }},
        {"link to /dev/zero", [&] { return QDir().mkpath(QFileInfo(file).path()) && testsupport::makeLink(QStringLiteral("/dev/zero"), file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        QFile::remove(pipe);
        ASSERT_TRUE(c.make());
        {
            testsupport::PipeWatchdog watchdog({file, pipe});
            Window1& w = openWindow();
            EXPECT_FALSE(watchdog.fired()) << "the window waited on a pipe";
            EXPECT_EQ(arrangement(w), kDefaultSet);
            EXPECT_TRUE(w.GetWindowToolbarVisible());
            closeWindows();
        }
    }
    QFile::remove(pipe);
}

// A toolbar full to its bound is a good arrangement, and comes back.
TEST_F(WindowToolbar, AToolbarFullToItsBoundComesBack)
{
    QStringList full(platform::kMaxToolbarItems, kSpace);
    full[0] = kOpen;
    ASSERT_TRUE(writeText(platform::toolbarConfigurationFile(), arrangementText(full, "256", false)));
    Window1& w = openWindow();
    EXPECT_EQ(arrangement(w), full);
    EXPECT_FALSE(w.GetWindowToolbarVisible());

    // It takes no more: neither from the sheet nor set directly.
    objc::ToolbarCustomizeDialog sheet(toolbarOf(w), &w);
    sheet.paletteList()->setCurrentRow(int(kAllowed.indexOf(kSpace)));
    sheet.addSelected();
    EXPECT_EQ(arrangement(w).size(), platform::kMaxToolbarItems);
    objc::setToolbarItemIdentifiers(toolbarOf(w), full + QStringList{kFlex});
    EXPECT_EQ(arrangement(w), full);
}

// The arrangement is not saved over a pipe or a device (nor read from it
// first, which would wait on the pipe): they stay as they are.
TEST_F(WindowToolbar, TheArrangementIsNeverSavedOverAPipeOrADevice)
{
    const QString file = platform::toolbarConfigurationFile();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = dir.filePath(QStringLiteral("device"));
    const bool ownDevice = testsupport::makeOwnNullDevice(device);
    struct Case {
        const char* name;
        QString target;
        char kind;
        std::function<bool()> make;
    };
    std::vector<Case> cases = {
        {"pipe", file, 'p', [&] { return testsupport::makeFifo(file); }},
    };
    // A device of our own where the test may make one; else no device is
    // put at risk by a writer run as root, and /dev/null only for others.
    if (ownDevice)
        cases.push_back({"link to a device", device, 'c', [&] { return testsupport::makeLink(device, file); }});
    else if (::geteuid() != 0)
        cases.push_back({"link to /dev/null", QStringLiteral("/dev/null"), 'c',
                         [&] { return testsupport::makeLink(QStringLiteral("/dev/null"), file); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(c.make());
        testsupport::PipeWatchdog watchdog({file});
        Window1& w = openWindow();
        objc::setToolbarItemIdentifiers(toolbarOf(w), {kOpen, kPref});
        EXPECT_EQ(arrangement(w), (QStringList{kOpen, kPref}));
        closeWindows();
        EXPECT_FALSE(watchdog.fired()) << "the toolbar waited on a pipe";
        EXPECT_EQ(testsupport::kindAt(c.target, true), c.kind);
    }
}

// ---- the file's reader and writer, without a window -------------------------

TEST(ToolbarArrangementFile, WhatIsWrittenIsReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("toolbars.ini"));
    const QStringList defaults{QStringLiteral("A"), QStringLiteral("B")};
    // No file yet: the defaults, shown.
    EXPECT_EQ(platform::readToolbarArrangement(file, kGroup, defaults), (platform::ToolbarArrangement{defaults, true}));

    const platform::ToolbarArrangement cases[] = {
        {{QStringLiteral("X"), QStringLiteral("NSToolbarSpaceItem"), QStringLiteral("X")}, false},
        {{QStringLiteral("with, comma"), QStringLiteral("@at"), QStringLiteral("日本語"), QStringLiteral("")}, true},
        {{}, true},  // an empty toolbar is kept as such
        {QStringList(platform::kMaxToolbarItems, QStringLiteral("NSToolbarFlexibleSpaceItem")), false},
        {{QStringLiteral("short")}, true},  // after a longer one: nothing of it stays behind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifiers.join(QLatin1Char('|')).toStdString());
        ASSERT_TRUE(platform::writeToolbarArrangement(file, kGroup, c));
        EXPECT_EQ(platform::readToolbarArrangement(file, kGroup, defaults), c);
    }
    // Other groups of the file stay as they are.
    ASSERT_TRUE(platform::writeToolbarArrangement(file, QStringLiteral("Other"), {{QStringLiteral("O")}, false}));
    EXPECT_EQ(platform::readToolbarArrangement(file, kGroup, defaults), cases[4]);
    EXPECT_EQ(platform::readToolbarArrangement(file, QStringLiteral("Other"), defaults),
              (platform::ToolbarArrangement{{QStringLiteral("O")}, false}));
    // A group the file does not hold: the defaults.
    EXPECT_EQ(platform::readToolbarArrangement(file, QStringLiteral("None"), defaults),
              (platform::ToolbarArrangement{defaults, true}));
}

TEST(ToolbarArrangementFile, ADamagedItemCountGivesTheDefaultItemsAndKeepsTheShownState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList defaults{QStringLiteral("A"), QStringLiteral("B")};
    int n = 0;
    for (const QByteArray size : {"2147483647", "257", "-1", "", "1.5", "0x2", "two"}) {
        SCOPED_TRACE(size.toStdString());
        // A new file each time: the same name rewritten within a moment
        // could be taken from QSettings' memory of it.
        const QString file = dir.filePath(QStringLiteral("toolbars-%1.ini").arg(++n));
        ASSERT_TRUE(writeText(file, arrangementText({QStringLiteral("X")}, size, false)));
        EXPECT_EQ(platform::readToolbarArrangement(file, kGroup, defaults), (platform::ToolbarArrangement{defaults, false}));
    }
}
