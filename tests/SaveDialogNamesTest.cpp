// The save dialog takes no name that begins with "." (a hidden file, which
// the data-set list never shows): it tells so and stays open. Any other name
// is taken as typed, and a hidden folder typed is gone into.
#include "platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SaveDialogNames, ANameBeginningWithADotIsRefusedWithANoticeAndTheDialogStaysOpen)
{
    platform::ScopedScriptedDialogs scripted;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".hidden-folder")));

    enum class Outcome { Taken, Refused, GoneInto };
    struct Case {
        const char* typed;
        Outcome outcome;
    };
    const Case cases[] = {
        {".cal.2024-12", Outcome::Refused},
        {".memo", Outcome::Refused},
        {".", Outcome::GoneInto}, // the folder itself
        {".hidden-folder", Outcome::GoneInto},
        {"カレンダー", Outcome::Taken},
        {"cal.2024-12", Outcome::Taken},
        {"a.", Outcome::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        scripted->shown.clear();
        platform::FileRequest request;
        request.folder = folder.path();
        std::unique_ptr<QFileDialog> dialog = platform::makeFileDialog(request, platform::FileDialogKind::Save);
        dialog->show();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(name, Qt::Key_Return); // as the user confirms the name

        const auto notices = scripted->shownOf(platform::ShownDialog::Alert);
        if (c.outcome == Outcome::Refused) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].alert.parent, dialog.get());
            EXPECT_EQ(notices[0].alert.buttons, 1);
            EXPECT_EQ(notices[0].alert.message, QStringLiteral("ピリオド（.）で始まる名前は使用できません。"));
            EXPECT_EQ(notices[0].alert.explanation,
                      QStringLiteral("これらの名前はシステム用に予約されています。別の名前を選択してください。"));
        } else {
            EXPECT_TRUE(notices.empty());
        }
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.outcome == Outcome::Taken);
        EXPECT_EQ(dialog->isVisible(), c.outcome != Outcome::Taken);
        if (c.outcome == Outcome::Taken) {
            EXPECT_EQ(dialog->selectedFiles(), QStringList{QDir(folder.path()).filePath(QString::fromUtf8(c.typed))});
        }
        dialog->hide();
    }
}
