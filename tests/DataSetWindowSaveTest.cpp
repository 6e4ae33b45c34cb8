// Save and Save As from the window: the first save of a new design, plain
// saves in place, and saves that cannot be written, with scripted dialogs
// against temporary folders.
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"

#include "DataSetTestSupport.h"
#include "DataSetWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using documents::DesignKey;

using datasettest::Flow;
using platform::ShownDialog;
using datasettest::fileBytes;
using datasettest::unreplaceableName;

// ---- saving ------------------------------------------------------------------

TEST(DataSetWindowTest, FirstSaveOfANewDesignThenAPlainSave)
{
    Flow f;
    QAction* save = MenuBar1::instance()->item(QStringLiteral("FileSave"));
    ASSERT_NE(save, nullptr);
    // Enabling is worked out on demand. Before any edit there is nothing to save, so Save starts
    // off disabled.
    MenuBar1::instance()->runEnablingPass(); // as a menu opening does
    EXPECT_FALSE(save->isEnabled());
    f.edit(2030);
    // Save turns on after the edit without another enabling pass, so marking the design changed
    // updates the action directly.
    EXPECT_TRUE(save->isEnabled());
    const QString target = f.inFolder(QStringLiteral("新しい"));
    f.dialogs->fileAnswers.push_back(target);
    // A new design has no pFdata, so even a plain save goes through the save dialog, whose
    // scripted answer is the target.
    EXPECT_TRUE(f.w.SaveFile(false));

    const auto saves = f.dialogs->shownOf(ShownDialog::SaveFile);
    ASSERT_EQ(saves.size(), 1u);
    // The dialog opens in the data-set folder, with no default name offered.
    EXPECT_EQ(saves[0].file.folder, f.folder());
    EXPECT_EQ(saves[0].parent, &f.w);
    EXPECT_TRUE(saves[0].file.defaultName.isEmpty());
    EXPECT_TRUE(QFileInfo(f.folder()).isDir()); // created for the dialog
    EXPECT_FALSE(f.w.pChanged);
    // A successful save turns Save off again.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(f.w.pFdata, target);
    EXPECT_EQ(f.rows(), QStringList{QStringLiteral("新しい")});
    EXPECT_EQ(f.selectedName(), QStringLiteral("新しい")); // its row, without loading it over the design
    EXPECT_EQ(f.w.pLBname, QStringLiteral("新しい"));
    EXPECT_TRUE(f.w.pDataset.value(DesignKey::stYY).isDouble()); // still the design in memory
    EXPECT_TRUE(fileBytes(target).startsWith(QByteArray("\x05ver:5\x04" "2030", 11)));
    // The written file also carries the "pref" type code.
    EXPECT_EQ(platform::typeCode(target), QByteArray("pref"));

    // The next Save writes to the same file without a dialog.
    f.edit(2031);
    EXPECT_TRUE(f.w.SaveFile(false));
    // The dialog count is still one.
    EXPECT_EQ(f.count(ShownDialog::SaveFile), 1u);
    EXPECT_TRUE(fileBytes(target).startsWith(QByteArray("\x05ver:5\x04" "2031", 11)));
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.selectedName(), QStringLiteral("新しい"));
}

TEST(DataSetWindowTest, CancellingTheFirstSaveSavesNothingButCreatesTheFolder)
{
    Flow f;
    f.edit(2030);
    // A nullopt answer cancels the save dialog.
    f.dialogs->fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(f.w.SaveFile(false));
    EXPECT_TRUE(QFileInfo(f.folder()).isDir());
    // The folder was made for the dialog but holds nothing.
    EXPECT_TRUE(QDir(f.folder()).isEmpty());
    EXPECT_TRUE(f.w.pChanged);
    EXPECT_TRUE(f.w.pFdata.isEmpty());
}

TEST(DataSetWindowTest, PlainSaveOfAListedDataSetWritesInPlace)
{
    Flow f;
    const QString a = f.writeSet(QStringLiteral("a"), 2001);
    f.writeSet(QStringLiteral("b"), 2002);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2011);
    // a is pFdata, so the plain save writes to it without a dialog.
    EXPECT_TRUE(f.w.SaveFile(false));
    EXPECT_EQ(f.count(ShownDialog::SaveFile), 0u);
    EXPECT_TRUE(fileBytes(a).startsWith(QByteArray("\x05ver:5\x04" "2011", 11)));
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.selectedName(), QStringLiteral("a"));
    EXPECT_EQ(f.shownYear(), 2011);
    EXPECT_TRUE(f.w.pDataset.value(DesignKey::stYY).isDouble()); // not reloaded
}

TEST(DataSetWindowTest, SaveAsKeepsTheSavedDesignShownAndSelectsItsRow)
{
    Flow f;
    const QString a = f.writeSet(QStringLiteral("a"), 2001);
    const QByteArray aBefore = fileBytes(a);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2020);
    const QString b = f.inFolder(QStringLiteral("b"));
    f.dialogs->fileAnswers.push_back(b);
    // SaveFile(true) asks for a name even though pFdata is set.
    EXPECT_TRUE(f.w.SaveFile(true));
    EXPECT_EQ(f.w.pFdata, b);
    EXPECT_EQ(f.shownYear(), 2020);
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.rows(), (QStringList{"a", "b"}));
    EXPECT_EQ(f.selectedName(), QStringLiteral("b"));
    EXPECT_EQ(f.w.pLBname, QStringLiteral("b"));
    // The old file a is left exactly as it was.
    EXPECT_EQ(fileBytes(a), aBefore);

    // Save As outside the data-set folder: no row, the design stays.
    QTemporaryDir elsewhere;
    const QString c = elsewhere.filePath(QStringLiteral("c"));
    f.edit(2021);
    f.dialogs->fileAnswers.push_back(c);
    // The chosen file lies outside the data-set folder, so the list is unchanged.
    EXPECT_TRUE(f.w.SaveFile(true));
    EXPECT_EQ(f.w.pFdata, c);
    EXPECT_EQ(f.shownYear(), 2021);
    EXPECT_EQ(f.rows(), (QStringList{"a", "b"}));
    EXPECT_EQ(f.selectedRow(), -1);
    EXPECT_EQ(f.w.pLBname, QString());
}

TEST(DataSetWindowTest, ASaveThatCannotBeWrittenKeepsTheChangeAndTheOldFile)
{
    Flow f;
    const QString locked = f.writeSet(unreplaceableName(), 2001);
    const QByteArray before = fileBytes(locked);
    ASSERT_EQ(before.left(6), QByteArray("\x05ver:5", 6));
    f.w.MakeDatasetList();
    f.click(unreplaceableName());
    ASSERT_EQ(f.shownYear(), 2001);
    f.edit(2040);
    // The write to the unreplaceable name fails, so SaveFile returns false.
    EXPECT_FALSE(f.w.SaveFile(false));
    const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
    // The explanation tells a failed save apart from a failed open.
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
    EXPECT_TRUE(f.w.pChanged);
    // The change is kept, so Save stays enabled for another try.
    EXPECT_TRUE(MenuBar1::instance()->item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_EQ(f.w.pFdata, locked);
    // The old file is not touched by the failed save.
    EXPECT_EQ(fileBytes(locked), before);
    EXPECT_EQ(f.selectedName(), unreplaceableName());
}
