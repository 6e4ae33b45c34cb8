// Choosing background pictures from the window: the background-kind sheet,
// one picture for every month or a folder of month pictures, and the
// picture path label, with scripted dialogs against temporary folders.
#include "mainwindow/BGKindDlg.h"
#include "mainwindow/Window1.h"

#include "DataSetTestSupport.h"
#include "DataSetWindowFixture.h"
#include "DialogPlacement.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

using datasettest::Flow;
using platform::ShownDialog;
using datasettest::writePicture;

// ---- background pictures -------------------------------------------------------

namespace {

// Scripts the background-kind sheet: choose the kind and press "指定...".
std::function<int(QDialog&)> chooseKind(int kind)
{
    return [kind](QDialog& d) {
        auto& sheet = static_cast<BGKindDlg&>(d);
        EXPECT_TRUE(sheet.RadioButton1->isChecked()); // every showing starts on one picture
        (kind == 1 ? sheet.RadioButton1 : sheet.RadioButton2)->setChecked(true);
        sheet.PushButton2->click();
        return sheet.result();
    };
}

} // namespace

TEST(DataSetWindowTest, BackgroundKindSheetTextsAndPlaces)
{
    BGKindDlg sheet;
    // A sheet with no title of its own (no "名称未設定" to mislead).
    EXPECT_EQ(sheet.windowTitle(), QString());
    EXPECT_EQ(sheet.size(), QSize(440, 230));
    EXPECT_EQ(sheet.GroupBox1->title(), QStringLiteral("背景画像の割り当て方法"));
    EXPECT_EQ(sheet.GroupBox1->geometry(), QRect(20, 20, 400, 158));
    EXPECT_EQ(sheet.RadioButton1->text(), QStringLiteral("全ての月に同じ画像"));
    EXPECT_EQ(sheet.RadioButton2->text(), QStringLiteral("月ごとに異なる画像"));
    EXPECT_TRUE(sheet.RadioButton1->isChecked());
    EXPECT_FALSE(sheet.RadioButton2->isChecked());
    // The radio buttons sit in the group box; in window coordinates at 40,45 and 40,95.
    EXPECT_EQ(sheet.RadioButton1->mapTo(&sheet, QPoint(0, 0)), QPoint(40, 45));
    EXPECT_EQ(sheet.RadioButton2->mapTo(&sheet, QPoint(0, 0)), QPoint(40, 95));
    EXPECT_EQ(sheet.Label1->text(), QStringLiteral("画像ファイルを指定します。"));
    EXPECT_EQ(sheet.Label1->geometry(), QRect(55, 72, 300, 20));
    // Three lines; the third begins with one ideographic space.
    EXPECT_EQ(sheet.Label2->text().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("画像ファイルを収めたフォルダを指定します。"),
                           QStringLiteral("（ファイル名が「1」なら1月、という具合に割り当てられます。"),
                           QString(QChar(0x3000)) + QStringLiteral("欠番には、直前の画像が適用されます。）")}));
    EXPECT_EQ(sheet.Label2->geometry(), QRect(55, 122, 352, 52));
    // The texts are 12 pixels tall, so the three lines fit the label's box
    // whatever the screen's resolution.
    const QFontMetrics metrics(sheet.Label2->font());
    EXPECT_EQ(sheet.Label2->font().pixelSize(), 12);
    EXPECT_LE(3 * metrics.lineSpacing(), sheet.Label2->height());
    for (const QString& line : sheet.Label2->text().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), sheet.Label2->width()) << line.toStdString();
    for (QLabel* label : {sheet.Label1, sheet.Label2})
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(101, 101, 101));
    EXPECT_EQ(sheet.PushButton1->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(sheet.PushButton1->geometry(), QRect(249, 190, 82, 20));
    EXPECT_FALSE(sheet.PushButton1->isDefault());
    EXPECT_EQ(sheet.PushButton2->text(), QStringLiteral("指定..."));
    EXPECT_EQ(sheet.PushButton2->geometry(), QRect(346, 190, 70, 20));
    EXPECT_TRUE(sheet.PushButton2->isDefault());

    // Its buttons tell the caller which one closed it.
    sheet.PushButton2->click();
    EXPECT_TRUE(sheet.pReturn);
    EXPECT_EQ(sheet.result(), int(QDialog::Accepted));
    sheet.PushButton1->click();
    EXPECT_FALSE(sheet.pReturn);
}

TEST(DataSetWindowTest, BackgroundKindSheetCancelledChangesNothing)
{
    Flow f;
    f.w.show();
    f.w.move(40, 30); // away from the screen's centre
    f.w.pDataset.set(DesignKey::pictKind, 1);
    f.w.pDataset.set(DesignKey::pictPath, QStringLiteral("/earlier.png"));
    QPoint sheetCentre, overWindow;
    f.dialogs->dialogScripts.push_back([&](QDialog& d) {
        // A sheet of the window, over the window.
        EXPECT_EQ(d.parentWidget(), &f.w);
        EXPECT_EQ(d.windowModality(), Qt::WindowModal);
        d.show();
        sheetCentre = d.frameGeometry().center();
        overWindow = testsupport::dialogCentreOver(f.w, d);
        static_cast<BGKindDlg&>(d).PushButton1->click();
        return int(QDialog::Rejected);
    });
    f.w.PushButton1_Action();
    EXPECT_LE((sheetCentre - overWindow).manhattanLength(), 4);
    EXPECT_EQ(f.w.pDataset.integer(DesignKey::pictKind), 1);
    EXPECT_EQ(f.w.pDataset.text(DesignKey::pictPath), QStringLiteral("/earlier.png"));
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.count(ShownDialog::OpenFile) + f.count(ShownDialog::SelectFolder), 0u);
}

TEST(DataSetWindowTest, OnePictureForEveryMonth)
{
    Flow f;
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("背景.png"));
    writePicture(picture);
    const QString notPicture = pictures.filePath(QStringLiteral("note.png"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    // The open dialog cancelled: nothing is stored.
    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(std::nullopt);
    f.w.GetPictFile();
    EXPECT_EQ(f.w.pDataset.integer(DesignKey::pictKind), 0);
    EXPECT_FALSE(f.w.pChanged);

    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(picture);
    f.w.GetPictFile();
    const auto opens = f.dialogs->shownOf(ShownDialog::OpenFile);
    ASSERT_EQ(opens.size(), 2u);
    // The data-set folder, not the user's pictures folder.
    EXPECT_EQ(opens[1].file.folder, f.folder());
    EXPECT_TRUE(opens[1].file.nameFilters.isEmpty());
    EXPECT_EQ(f.w.pDataset.integer(DesignKey::pictKind), 1);
    EXPECT_EQ(f.w.pDataset.text(DesignKey::pictPath), picture);
    EXPECT_EQ(f.w.pDataset.picture(DesignKey::pict).pixels.size(), QSize(2, 2));
    EXPECT_EQ(f.w.StaticText30->text(), picture);
    EXPECT_TRUE(f.w.pChanged);

    // A file that is no picture: no picture, the path all the same, no message.
    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(notPicture);
    f.w.GetPictFile();
    EXPECT_TRUE(f.w.pDataset.value(DesignKey::pict).isNone());
    EXPECT_EQ(f.w.pDataset.text(DesignKey::pictPath), notPicture);
    EXPECT_EQ(f.count(ShownDialog::Alert) + f.count(ShownDialog::Message), 0u);
}

TEST(DataSetWindowTest, AFolderOfMonthPictures)
{
    Flow f;
    QTemporaryDir pictures;
    const QString d = pictures.path() + QLatin1Char('/');
    writePicture(d + "1.jpg");
    writePicture(d + "2.png");
    writePicture(d + "12.jpeg");
    writePicture(d + "01.jpg");
    writePicture(d + "13.jpg");
    writePicture(d + "1.2.jpg");
    writePicture(d + ".5.jpg");
    writePicture(d + "8");
    QDir().mkpath(d + "7");

    f.dialogs->dialogScripts.push_back(chooseKind(2));
    f.dialogs->fileAnswers.push_back(std::nullopt); // folder dialog cancelled
    f.w.GetPictFile();
    EXPECT_EQ(f.w.pDataset.integer(DesignKey::pictKind), 0);

    f.dialogs->dialogScripts.push_back(chooseKind(2));
    f.dialogs->fileAnswers.push_back(pictures.path());
    f.w.GetPictFile();
    const auto folders = f.dialogs->shownOf(ShownDialog::SelectFolder);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].file.folder, f.folder());
    EXPECT_EQ(folders[1].parent, &f.w);
    EXPECT_EQ(f.w.pDataset.integer(DesignKey::pictKind), 2);
    EXPECT_EQ(f.w.pDataset.text(DesignKey::pictPath), pictures.path());
    EXPECT_EQ(f.w.StaticText30->text(), pictures.path());
    QStringList months;
    for (int m = 0; m <= 13; ++m)
        if (f.w.pDataset.keys().contains(QStringLiteral("pict%1").arg(m)))
            months << QString::number(m);
    EXPECT_EQ(months, (QStringList{"1", "2", "8", "12"}));
    EXPECT_TRUE(f.w.pChanged);

    // Saved and loaded again, the folder is read anew; a design loaded
    // afterwards shows none of these pictures.
    const QString saved = f.inFolder(QStringLiteral("months"));
    f.dialogs->fileAnswers.push_back(saved);
    ASSERT_TRUE(f.w.SaveFile(true));
    f.writeSet(QStringLiteral("plain"), 2001);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("plain"));
    EXPECT_FALSE(f.w.pDataset.has(DesignKey::pict1));
    EXPECT_TRUE(f.w.pPicBG.isNull());
    f.click(QStringLiteral("months"));
    EXPECT_TRUE(f.w.pDataset.has(DesignKey::pict12));
    EXPECT_FALSE(f.w.pDataset.has(DesignKey::pict7));
}

// ---- the picture path label ---------------------------------------------------------

// A picture deep in long folders: the label keeps to its lines and its
// width, the middle of the path gives way and the file name stays whole;
// the tooltip holds the full path, text() too.
TEST(DataSetWindowTest, LongPicturePathShowsItsFileNameWithTheMiddleElided)
{
    Flow f;
    PathLabel* label = f.w.StaticText30;
    EXPECT_EQ(label->text(), QStringLiteral("ファイルなし"));
    EXPECT_TRUE(label->toolTip().isEmpty());

    QTemporaryDir pictures;
    QString folder = pictures.path();
    for (int i = 0; i < 6; ++i)
        folder += QStringLiteral("/背景写真をしまっておくとても長い名前のフォルダ%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fileName = QStringLiteral("二〇二六年十二月の背景.png");
    const QString picture = folder + QLatin1Char('/') + fileName;
    writePicture(picture);

    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(picture);
    f.w.GetPictFile();
    ASSERT_EQ(f.w.pDataset.text(DesignKey::pictPath), picture);
    EXPECT_EQ(label->text(), picture);
    EXPECT_EQ(label->toolTip(), picture);

    const QStringList lines = label->shownLines();
    const QFontMetrics metrics(label->font());
    ASSERT_GE(lines.size(), 1);
    EXPECT_LE(lines.size() * metrics.lineSpacing(), label->contentsRect().height());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    const QString shown = lines.join(QString());
    EXPECT_TRUE(shown.endsWith(QLatin1Char('/') + fileName)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(pictures.path().left(8))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_LT(shown.size(), picture.size());

    // A short path is shown whole (on more than one line where the
    // temporary folder's own path is long).
    const QString near = pictures.filePath(QStringLiteral("a.png"));
    writePicture(near);
    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(near);
    f.w.GetPictFile();
    EXPECT_EQ(label->shownLines().join(QString()), near);
    EXPECT_EQ(label->toolTip(), near);
}
