// The toolbar's arrangement made by the user: the customisation sheet, and
// the arrangement and shown state saved and brought back at the next start.
#include "mainwindow/Window1.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarCustomizeDialog.h"
#include "platform/ToolbarStandIns.h"

#include "ToolbarFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace toolbartest;

namespace {

// Three windows are opened in turn, each block closing its windows before the next, so each new
// window reads the arrangement and shown state from the configuration file the one before wrote.
TEST_F(WindowToolbar, ARearrangedToolbarAndItsShownStateComeBackAfterARestart)
{
    {
        Window1& w = openWindow();
        // Through the customisation sheet: Export removed, Open added at the end.
        dialogs->dialogScripts.push_back([](QDialog& d) {
            auto* sheet = qobject_cast<objc::ToolbarCustomizeDialog*>(&d);
            EXPECT_NE(sheet, nullptr);
            // Returning Rejected when the dialog is not the sheet ends the script without touching
            // it, and the failed EXPECT above reports it.
            if (!sheet)
                return int(QDialog::Rejected);
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            sheet->currentList()->setCurrentRow(1);  // Export
            sheet->findChild<QPushButton*>(QStringLiteral("remove"))->click();
            // The last row of the current list is selected so that the item added next is placed
            // after it, at the end of the arrangement.
            sheet->currentList()->setCurrentRow(sheet->currentList()->count() - 1);
            sheet->paletteList()->setCurrentRow(0);  // Open
            sheet->findChild<QPushButton*>(QStringLiteral("add"))->click();
            sheet->findChild<QPushButton*>(QStringLiteral("done"))->click();
            return sheet->result();
        });
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewCustomize")));
        // Exactly one dialog was shown, and its parent is the window.
        ASSERT_EQ(dialogs->shownOf(platform::ShownDialog::Dialog).size(), 1u);
        EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Dialog)[0].parent, static_cast<QWidget*>(&w));
        // The default set without Export and with Open appended.
        EXPECT_EQ(arrangement(w), (QStringList{kSave, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref, kOpen}));

        // Hidden through the View menu, whose caption follows.
        QAction* appear = menuOf(w)->item(QStringLiteral("ViewAppear"));
        // ViewAppear toggles the toolbar: here it hides it, and the caption changes to the text
        // for showing it again.
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewAppear")));
        EXPECT_FALSE(w.GetWindowToolbarVisible());
        EXPECT_TRUE(barOf(w)->isHidden());
        EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを表示"));
        closeWindows();
    }
    {
        Window1& w = openWindow();
        // The second window comes up with the arrangement and the hidden state the first left
        // behind.
        EXPECT_EQ(arrangement(w), (QStringList{kSave, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref, kOpen}));
        EXPECT_FALSE(w.GetWindowToolbarVisible());
        EXPECT_TRUE(barOf(w)->isHidden());
        // Shown again, and so it stays.
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewAppear")));
        EXPECT_TRUE(w.GetWindowToolbarVisible());
        EXPECT_EQ(menuOf(w)->item(QStringLiteral("ViewAppear"))->text(), QStringLiteral("ツールバーを隠す"));
        closeWindows();
    }
    // The third window sees the state saved by the second: shown.
    Window1& w = openWindow();
    EXPECT_TRUE(w.GetWindowToolbarVisible());
    EXPECT_FALSE(barOf(w)->isHidden());
}

TEST_F(WindowToolbar, TheCustomisationSheetAddsRemovesReordersAndRestoresTheDefaultSet)
{
    Window1& w = openWindow();
    // The sheet is built directly on the window's toolbar rather than through the View menu, so
    // its slots can be called one by one.
    objc::ToolbarCustomizeDialog sheet(toolbarOf(w), &w);
    // The palette lists the ten allowed identifiers in kAllowed's order, so row 0 is Open, row 2
    // Save As, and rows 8 and 9 the two spacers.
    EXPECT_EQ(sheet.paletteIdentifiers(), kAllowed);
    ASSERT_EQ(sheet.paletteList()->count(), 10);
    EXPECT_EQ(sheet.paletteList()->item(0)->text(), QStringLiteral("開く"));
    EXPECT_EQ(sheet.paletteList()->item(2)->text(), QStringLiteral("別名で保存"));
    EXPECT_EQ(sheet.paletteList()->item(8)->text(), QStringLiteral("スペース"));
    EXPECT_EQ(sheet.paletteList()->item(9)->text(), QStringLiteral("フレキシブルスペース"));
    EXPECT_FALSE(sheet.paletteList()->item(0)->icon().isNull());
    // An item already in the toolbar is offered greyed; a space any time.
    EXPECT_FALSE(sheet.paletteList()->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(sheet.paletteList()->item(8)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(sheet.currentList()->count(), kDefaultSet.size());

    // Reads the identifiers straight from the INI file in QSettings' array form under
    // MySampleToolbar/items, which keeps the count in a size key.
    auto stored = [] {
        QSettings s(platform::toolbarConfigurationFile(), QSettings::IniFormat);
        QStringList ids;
        const int n = s.beginReadArray(QStringLiteral("MySampleToolbar/items"));
        for (int i = 0; i < n; ++i) {
            s.setArrayIndex(i);
            ids << s.value(QStringLiteral("identifier")).toString();
        }
        s.endArray();
        return ids;
    };

    // Save As after Save: shown at once, kept at once.
    sheet.currentList()->setCurrentRow(0);
    sheet.paletteList()->setCurrentRow(2);
    sheet.addSelected();
    QStringList expected = kDefaultSet;
    expected.insert(1, kSaveAs);
    EXPECT_EQ(arrangement(w), expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(w.ToolbarItemGetButton(603));
    // Adding Save again changes nothing.
    sheet.paletteList()->setCurrentRow(1);
    sheet.addSelected();
    EXPECT_EQ(arrangement(w), expected);
    // A second flexible space, then moved up and down.
    sheet.currentList()->setCurrentRow(0);
    sheet.paletteList()->setCurrentRow(9);
    sheet.addSelected();
    expected.insert(1, kFlex);
    EXPECT_EQ(arrangement(w), expected);
    // After the add, the new flexible space at index 1 is the current row; up moves it to 0, then
    // two downs take it from 0 to 2.
    sheet.findChild<QPushButton*>(QStringLiteral("up"))->click();
    expected.move(1, 0);
    EXPECT_EQ(arrangement(w), expected);
    sheet.findChild<QPushButton*>(QStringLiteral("down"))->click();
    sheet.findChild<QPushButton*>(QStringLiteral("down"))->click();
    expected.move(0, 2);
    EXPECT_EQ(arrangement(w), expected);
    EXPECT_EQ(stored(), expected);
    // Moving past the end does nothing.
    sheet.currentList()->setCurrentRow(expected.size() - 1);
    sheet.moveSelected(1);
    EXPECT_EQ(arrangement(w), expected);
    // Everything removed: an empty toolbar is kept as such.
    while (sheet.currentList()->count() > 0) {
        sheet.currentList()->setCurrentRow(0);
        sheet.removeSelected();
    }
    EXPECT_TRUE(arrangement(w).isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    // The file holds an explicit size of 0 for the array, not an absent entry.
    EXPECT_EQ(QSettings(platform::toolbarConfigurationFile(), QSettings::IniFormat).value(QStringLiteral("MySampleToolbar/items/size")).toInt(), 0);
    // The default set.
    sheet.findChild<QPushButton*>(QStringLiteral("defaultSet"))->click();
    EXPECT_EQ(arrangement(w), kDefaultSet);
    EXPECT_EQ(stored(), kDefaultSet);
}

TEST_F(WindowToolbar, AChangeThatCannotBeKeptIsToldAsEveryFailedWrite)
{
    // Each case below blocks writing the configuration file in its own way and undoes the block
    // afterwards.
    const QString file = platform::toolbarConfigurationFile();
    const QString folder = QFileInfo(file).absolutePath();
    const struct {
        const char* what;
        std::function<bool()> make;
        std::function<void()> undo;
    } cases[] = {
        {"a folder in the file's place", [&] { return QDir().mkpath(file); },
         [&] { QDir(file).removeRecursively(); }},
        {"a file in the folder's place",
         [&] {
             // The folder is removed with its contents before a plain file takes its name, so
             // nothing can be created inside it.
             QDir(folder).removeRecursively();
             QFile f(folder);
             return f.open(QIODevice::WriteOnly);
         },
         [&] { QFile::remove(folder); }},
    };
    // Each unsaved change must raise exactly one alert, with the fixed message and explanation,
    // parented to the window.
    const auto expectNotSavedNotice = [&](Window1& w) {
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
        EXPECT_EQ(alerts[0].parent, static_cast<QWidget*>(&w));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window1& w = openWindow();
        // The block is made after the window is open, so only the writes that follow meet it.
        ASSERT_TRUE(c.make());
        // Clearing the shown list here and before each later step makes each check count only the
        // alerts of that step.
        dialogs->shown.clear();
        // Hidden through the View menu: the toolbar hides all the same.
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewAppear")));
        EXPECT_TRUE(barOf(w)->isHidden());
        expectNotSavedNotice(w);
        // A change in the customisation sheet: each change is kept as it is
        // made, and told there.
        dialogs->shown.clear();
        dialogs->dialogScripts.push_back([](QDialog& d) {
            auto* sheet = qobject_cast<objc::ToolbarCustomizeDialog*>(&d);
            if (!sheet)
                return int(QDialog::Rejected);
            sheet->currentList()->setCurrentRow(1);  // Export
            sheet->findChild<QPushButton*>(QStringLiteral("remove"))->click();
            sheet->findChild<QPushButton*>(QStringLiteral("done"))->click();
            return sheet->result();
        });
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewCustomize")));
        // The removal still takes effect in the toolbar though it could not be written.
        EXPECT_EQ(arrangement(w), (QStringList{kSave, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref}));
        expectNotSavedNotice(w);
        closeWindows();
        // The windows are closed before the undo and the shown list cleared after it, so the next
        // case starts from a writable file and no alerts.
        c.undo();
        dialogs->shown.clear();
    }
    // Where the file can be written, nothing is told.
    Window1& w = openWindow();
    EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewAppear")));
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
    // Hiding the toolbar wrote the configuration file, as a regular file.
    EXPECT_TRUE(QFileInfo(file).isFile());
}

} // namespace
