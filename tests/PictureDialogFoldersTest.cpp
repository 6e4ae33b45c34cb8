// Where the picture dialogs open: the export dialog starts in the user's
// pictures folder (home when there is none), never in the data-set folder or
// the folder the program was started from, and remembers the folder last
// chosen in it for the rest of the run. The background picture's open and
// folder dialogs open in the data-set folder every time, wherever the
// picture chosen before lies. Only the save dialog makes that folder, as it
// opens (a cancelled save dialog leaves it made): while it is not made yet,
// they and the data-set open dialog open where Qt's file dialog opens, with
// no name typed, and make nothing.
#include "OrdinaryUser.h"
#include "mainwindow/BGKindDlg.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using platform::ShownDialog;

namespace {

// HOME and XDG_CONFIG_HOME pointed at a fresh folder for one test.
class PictureDialogFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QString made(const QString& relative)
    {
        const QString path = home.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void writeUserDirs(const QByteArray& picturesLine)
    {
        made(QStringLiteral(".config"));
        QFile file(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + picturesLine + "\n");
    }

    QTemporaryDir home;
    platform::ScopedScriptedDialogs dialogs;

private:
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

std::function<int(QDialog&)> chooseKind(int kind)
{
    return [kind](QDialog& d) {
        auto& sheet = static_cast<BGKindDlg&>(d);
        (kind == 1 ? sheet.RadioButton1 : sheet.RadioButton2)->setChecked(true);
        sheet.PushButton2->click();
        return sheet.result();
    };
}

} // namespace

TEST_F(PictureDialogFolders, ThePicturesFolderOfTheUserFoldersOrHome)
{
    // No user folders and no "Pictures": home.
    EXPECT_EQ(platform::picturesFolder(), home.path());
    // The usual "Pictures" once it exists.
    const QString pictures = made(QStringLiteral("Pictures"));
    EXPECT_EQ(platform::picturesFolder(), pictures);
    // The folder the user folders name, in any language.
    writeUserDirs("XDG_PICTURES_DIR=\"$HOME/写真\"");
    EXPECT_EQ(platform::picturesFolder(), home.path()) << "named but missing: home";
    const QString shashin = made(QStringLiteral("写真"));
    EXPECT_EQ(platform::picturesFolder(), shashin);
}

TEST_F(PictureDialogFolders, TheExportDialogOpensInThePicturesFolderThenInTheLastOneChosen)
{
    const QString pictures = made(QStringLiteral("Pictures"));
    const QString elsewhere = made(QStringLiteral("labels"));
    Window1 window;
    // The data-set folder exists: the dialog still does not open there.
    window.pFroot = made(QStringLiteral(".local/share/Vellorin"));

    dialogs->fileAnswers.push_back(QDir(elsewhere).filePath(QStringLiteral("may.jpg")));
    window.ExportCanvas1();
    dialogs->fileAnswers.push_back(std::nullopt); // cancelled: nothing new remembered
    window.ExportCanvas1();
    window.ExportCanvas1();
    const auto asked = dialogs->shownOf(ShownDialog::SaveFile);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].file.folder, pictures);
    EXPECT_EQ(asked[1].file.folder, elsewhere);
    EXPECT_EQ(asked[2].file.folder, elsewhere);

    // The background chooser is not led by the export: the data-set folder.
    dialogs->dialogScripts.push_back(chooseKind(1));
    window.GetPictFile();
    ASSERT_EQ(dialogs->shownOf(ShownDialog::OpenFile).size(), 1u);
    EXPECT_EQ(dialogs->shownOf(ShownDialog::OpenFile)[0].file.folder, window.pFroot);

    // A remembered folder that has gone: the pictures folder again.
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    window.ExportCanvas1();
    EXPECT_EQ(dialogs->shownOf(ShownDialog::SaveFile).back().file.folder, pictures);
}

TEST_F(PictureDialogFolders, TheBackgroundChooserOpensInTheDataSetFolderEveryTime)
{
    // A pictures folder exists and the program was started elsewhere: the
    // open and folder dialogs of "読込..." still open in the data-set folder,
    // before and after a picture or a folder of pictures was chosen.
    const QString pictures = made(QStringLiteral("Pictures"));
    Window1 window;
    window.pFroot = made(QStringLiteral(".local/share/Vellorin"));
    ASSERT_NE(QDir::currentPath(), window.pFroot);
    const QString months = made(QStringLiteral("photos/months"));
    const QString single = made(QStringLiteral("photos/single"));

    dialogs->dialogScripts.push_back(chooseKind(1));
    dialogs->fileAnswers.push_back(QDir(single).filePath(QStringLiteral("none.png")));
    window.GetPictFile();
    dialogs->dialogScripts.push_back(chooseKind(2));
    dialogs->fileAnswers.push_back(months);
    window.GetPictFile();
    dialogs->dialogScripts.push_back(chooseKind(1));
    window.GetPictFile();
    dialogs->dialogScripts.push_back(chooseKind(2));
    window.GetPictFile();

    const auto files = dialogs->shownOf(ShownDialog::OpenFile);
    const auto folders = dialogs->shownOf(ShownDialog::SelectFolder);
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(folders.size(), 2u);
    for (const auto& shown : {files[0], folders[0], files[1], folders[1]}) {
        EXPECT_EQ(shown.file.folder, window.pFroot);
        EXPECT_EQ(shown.parent, &window);
    }

    // A data-set folder not made yet is still the one handed to the dialog,
    // which then opens where it would: not the folder of a picture chosen.
    window.pFroot = home.filePath(QStringLiteral("not-made-yet/Vellorin"));
    dialogs->dialogScripts.push_back(chooseKind(1));
    window.GetPictFile();
    EXPECT_EQ(dialogs->shownOf(ShownDialog::OpenFile).back().file.folder, window.pFroot);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("not-made-yet"))));

    // The export dialog has not been used: the pictures folder, whatever
    // the background chooser was shown.
    window.ExportCanvas1();
    EXPECT_EQ(dialogs->shownOf(ShownDialog::SaveFile).at(0).file.folder, pictures);
}

// From the first start, before any data set is saved, the background
// picture's dialogs are handed the data-set folder the start set up, and
// make neither it nor any folder above it.
TEST_F(PictureDialogFolders, TheBackgroundChooserMakesNoFolderFromAFreshHome)
{
    struct Case {
        const char* what;
        int kind; // of the background-kind sheet
        ShownDialog::Kind shown;
    };
    const Case cases[] = {
        {"one picture for every month", 1, ShownDialog::OpenFile},
        {"a folder of month pictures", 2, ShownDialog::SelectFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home: no data-set folder, nor any folder above it.
        const testsupport::OwnHome fresh;
        ASSERT_TRUE(fresh.isValid());
        const QString local = QDir(QDir(fresh.path()).canonicalPath()).filePath(QStringLiteral(".local"));
        const QString dataSets = local + QStringLiteral("/share/Vellorin");
        Window1 window;
        window.InitVal(); // as a start sets it up: the data-set folder
        ASSERT_EQ(window.pFroot, dataSets);
        ASSERT_FALSE(QFileInfo::exists(local));
        dialogs->shown.clear();
        dialogs->dialogScripts.push_back(chooseKind(c.kind));
        window.GetPictFile();
        const auto shown = dialogs->shownOf(c.shown);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].file.folder, dataSets);
        EXPECT_FALSE(QFileInfo::exists(local)) << "the background picture's dialog made a folder";
    }
}

TEST_F(PictureDialogFolders, AFolderNotMadeYetOpensTheDialogsWithNoNameTyped)
{
    // A fresh home: the data-set folder and its parents do not exist. The
    // real dialogs are shown; each file dialog is looked at from the event
    // loop it runs and cancelled, the background-kind sheet answered.
    platform::setDialogService(nullptr);
    Window1 window;
    window.pFroot = home.filePath(QStringLiteral(".local/share/Vellorin"));
    ASSERT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local"))));

    struct Seen {
        QFileDialog::FileMode mode;
        QString typed;
        QString folder;
    };
    std::vector<Seen> seen;
    QStringList unexpected;
    int kind = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* sheet = qobject_cast<BGKindDlg*>(modal)) {
            (kind == 1 ? sheet->RadioButton1 : sheet->RadioButton2)->setChecked(true);
            sheet->PushButton2->click();
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            seen.push_back({chooser->fileMode(), name ? name->text() : QStringLiteral("(no name field)"),
                            chooser->directory().absolutePath()});
            chooser->reject();
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            unexpected << QString::fromLatin1(other->metaObject()->className());
            other->reject();
        }
    });
    answer.start();
    window.LoadFile(false); // File > 開く...
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local")))) << "opening a data set made a folder";
    kind = 1;
    window.GetPictFile(); // 読込..., one picture for every month
    kind = 2;
    window.GetPictFile(); // 読込..., a folder of per-month pictures
    answer.stop();

    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen[1].mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen[2].mode, QFileDialog::Directory);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.folder.toStdString());
        EXPECT_EQ(s.typed.toStdString(), "");
        EXPECT_TRUE(QFileInfo(s.folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".local")))) << "opening made a folder";
}
