// Qt's own texts in Japanese: the application object installs Qt's Japanese
// catalogue once, whatever the machine's locale, so the standard dialogs
// speak the program's language.
#include "app/App.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QList<QTranslator*> installedQtCatalogues()
{
    return QCoreApplication::instance()->findChildren<QTranslator*>(QStringLiteral("VellorinQtJapanese"),
                                                                    Qt::FindDirectChildrenOnly);
}

// The program's own table of the texts Qt's catalogue lacks.
QList<QTranslator*> installedSupplements()
{
    return QCoreApplication::instance()->findChildren<QTranslator*>(
        QStringLiteral("VellorinQtJapaneseSupplement"), Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(QtTranslations, TheApplicationInstallsQtsJapaneseCatalogueOnce)
{
    {
        App app;
        const QList<QTranslator*> catalogues = installedQtCatalogues();
        ASSERT_EQ(catalogues.size(), 1);
        EXPECT_TRUE(catalogues[0]->language().startsWith(QStringLiteral("ja"))) << catalogues[0]->language().toStdString();
    }
    // A second application object, or a second call, adds no second one.
    App again;
    EXPECT_TRUE(App::InstallQtTranslations());
    EXPECT_EQ(installedQtCatalogues().size(), 1);
    EXPECT_EQ(installedSupplements().size(), 1);
}

TEST(QtTranslations, StandardButtonsAndDialogsSpeakJapanese)
{
    App app;

    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("開く"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));

    // The save dialog as the dialog service builds it (never the desktop's).
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QStringLiteral("名前を付けて保存"));
    QLabel* nameLabel = save.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->text(), QStringLiteral("ファイル名(&N):"));

    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog, true);
    EXPECT_EQ(colour.windowTitle(), QStringLiteral("色を選択"));
}
