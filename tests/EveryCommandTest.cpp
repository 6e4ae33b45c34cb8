// Every message the program sends through the run-time messaging layer goes
// to a selector its receiver answers: the window is opened as the program
// opens it, every menu command and every toolbar item is run twice (once
// with every dialog cancelled, once with every dialog answered), every
// control of the window is used, and the program quits through its menu.
// Not one message may go unanswered.
#include "app/App.h"
#include "app/MenuBar1.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/ListBox.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/TabPanel.h"
#include "mainwindow/Window1.h"
#include "platform/Folders.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarCustomizeDialog.h"
#include "platform/ToolbarStandIns.h"
#include "toolbar/ToolbarTags.h"
#include "LogCapture.h"
#include "MouseSupport.h"
#include "PrefsFolderFixture.h"
#include "TestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShareFolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace objc = platform::objc;

namespace {

// A user who confirms a dialog of the program's own with its default button.
int confirmWithDefaultButton(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault() && button->isEnabled()) {
            button->click();
            break;
        }
    return int(QDialog::Accepted);
}

class EveryCommand : public testsupport::PrefsFolderFixture {
protected:
    void SetUp() override
    {
        PrefsFolderFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir(platform::dataSetFolder()).removeRecursively();
        QFile::remove(platform::toolbarConfigurationFile());
        // Counted and recorded instead of stopping the run, so every
        // unanswered message is listed.
        m_policy = objc::setUnknownSelectorPolicy(objc::UnknownSelectorPolicy::Record);
    }
    void TearDown() override
    {
        objc::setUnknownSelectorPolicy(m_policy);
        QDir(platform::dataSetFolder()).removeRecursively();
        QFile::remove(platform::toolbarConfigurationFile());
        PrefsFolderFixture::TearDown();
    }

    // Queues the answers of a user who goes along with every dialog a
    // command shows.
    void answerEverything(const QString& file)
    {
        for (int i = 0; i < 4; ++i) {
            dialogs->fileAnswers.push_back(file);
            dialogs->alertAnswers.push_back(platform::AlertAction);
            dialogs->colorAnswers.push_back(QColor(20, 120, 220));
            dialogs->dialogScripts.push_back(confirmWithDefaultButton);
            dialogs->printerAnswers.push_back([this](QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(dir.filePath(QStringLiteral("every.pdf")));
                return true;
            });
        }
    }
    void clearAnswers()
    {
        dialogs->fileAnswers.clear();
        dialogs->alertAnswers.clear();
        dialogs->colorAnswers.clear();
        dialogs->dialogScripts.clear();
        dialogs->printerAnswers.clear();
    }
    // Runs a command as a user does, then lets the window catch up; a
    // minimised window is shown again.
    void run(Window1& w, const std::function<void()>& command)
    {
        command();
        QApplication::processEvents();
        if (w.isMinimized())
            w.showNormal();
        clearAnswers();
    }

    QTemporaryDir dir;
    testsupport::SavedPreferences saved;
    testsupport::ScopedShareFolder share{testsupport::dataFile(QStringLiteral("../../share"))};
    platform::ScopedScriptedDialogs dialogs;

private:
    objc::UnknownSelectorPolicy m_policy = objc::UnknownSelectorPolicy::Fail;
};

TEST_F(EveryCommand, SendsNoMessageItsReceiverDoesNotAnswer)
{
    testsupport::VellorinLogCapture log;
    const int64_t before = objc::unrecognizedCount();

    // A picture for the background commands, and the data set the file
    // commands save to and open.
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture, "PNG"));
    }
    QDir().mkpath(platform::dataSetFolder());
    const QString dataSet = QDir(platform::dataSetFolder()).filePath(QStringLiteral("Every command"));

    App app;
    app.Open();
    Window1 w;
    app.attachMainWindow(&w);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Timer1->isActive(); }, 30000));
    MenuBar1* bar = app.menuBar();
    ASSERT_NE(bar, nullptr);

    // Every menu item but Quit, cancelled and then answered; a design that
    // is changed keeps Save enabled.
    int items = 0;
    for (bool answered : {false, true}) {
        for (QMenu* menu : bar->menus()) {
            for (QAction* item : menu->actions()) {
                if (item->isSeparator() || item->objectName() == QLatin1String("FileQuit"))
                    continue;
                SCOPED_TRACE(item->objectName().toStdString());
                w.wChanged(true);
                emit menu->aboutToShow(); // the enabling pass, as opening the menu runs it
                if (answered)
                    answerEverything(item->objectName().startsWith(QLatin1String("FileExport")) ? dir.filePath(QStringLiteral("page.jpg"))
                                                                                               : dataSet);
                run(w, [item] { item->trigger(); });
                ++items;
            }
        }
    }
    EXPECT_GE(items, 2 * 20);

    // Every item on the toolbar, put there through the customisation sheet.
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto* sheet = qobject_cast<objc::ToolbarCustomizeDialog*>(&d);
        EXPECT_NE(sheet, nullptr);
        if (sheet)
            for (int row = 0; row < sheet->paletteList()->count(); ++row) {
                sheet->paletteList()->setCurrentRow(row);
                sheet->addSelected();
            }
        return int(QDialog::Accepted);
    });
    run(w, [bar] { bar->item(QStringLiteral("ViewCustomize"))->trigger(); });

    // Every toolbar item, clicked as a user clicks it, cancelled and then answered.
    for (bool answered : {false, true}) {
        for (int64_t tag = toolbar::kFirstItemTag; tag <= toolbar::kLastItemTag; ++tag) {
            SCOPED_TRACE(tag);
            w.wChanged(true);
            w.ToolbarItemEnable();
            const objc::Id control = w.ToolbarItemGetButton(tag);
            ASSERT_TRUE(control);
            auto* widget = qobject_cast<QWidget*>(control->qt.data());
            ASSERT_NE(widget, nullptr);
            if (answered)
                answerEverything(tag == toolbar::kExportTag ? dir.filePath(QStringLiteral("page.jpg")) : dataSet);
            run(w, [widget] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center()); });
        }
    }

    // Every control of the window: each row of each popup, each swatch, the
    // year arrows and field, the print-range buttons, each tab, each row of
    // the data-set list and the background-picture button (a picture file,
    // then a folder of pictures).
    for (PopupCocoa* popup : w.findChildren<PopupCocoa*>()) {
        SCOPED_TRACE(popup->objectName().toStdString());
        for (int row = 0; row < popup->count(); ++row)
            run(w, [popup, row] { popup->setListIndex(row); });
    }
    for (ClrCanvas* swatch : w.findChildren<ClrCanvas*>()) {
        SCOPED_TRACE(swatch->objectName().toStdString());
        dialogs->colorAnswers.push_back(QColor(200, 40, 90));
        run(w, [swatch] { testsupport::pressLeft(swatch, QPointF(5, 5)); });
    }
    run(w, [&w] { emit w.LittleArrows1->Up(); });
    run(w, [&w] { emit w.LittleArrows1->Down(); });
    run(w, [&w] {
        w.EditField1->setFocus();
        w.EditField1->selectAll();
        QTest::keyClicks(w.EditField1, QStringLiteral("2031"));
        QTest::keyClick(w.EditField1, Qt::Key_Return);
    });
    run(w, [&w] { w.RadioButton2->click(); });
    run(w, [&w] { w.RadioButton1->click(); });
    for (int page = 0; page < w.TabPanel1->count(); ++page)
        run(w, [&w, page] { w.TabPanel1->setCurrentIndex(page); });
    for (int row = 0; row < w.ListBox1->count(); ++row)
        run(w, [&w, row] { w.ListBox1->setListIndex(row); });
    dialogs->dialogScripts.push_back(confirmWithDefaultButton);
    dialogs->fileAnswers.push_back(picture);
    run(w, [&w] { w.PushButton1->click(); });
    dialogs->dialogScripts.push_back([](QDialog& sheet) {
        // "フォルダ内の画像を月ごとに" instead of one picture for every month.
        for (QRadioButton* b : sheet.findChildren<QRadioButton*>())
            if (!b->isChecked())
                b->click();
        return confirmWithDefaultButton(sheet);
    });
    dialogs->fileAnswers.push_back(dir.path());
    run(w, [&w] { w.PushButton1->click(); });

    // Quit through the menu: the window closes (the changed design is not
    // saved) and the application shuts down.
    w.wChanged(true);
    dialogs->alertAnswers.push_back(platform::AlertAlternate);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    QTimer::singleShot(0, [bar] { bar->item(QStringLiteral("FileQuit"))->trigger(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(app.hasClosed());

    EXPECT_EQ(objc::unrecognizedCount(), before);
    const QStringList unanswered = log.recordsWith(QStringLiteral("unrecognized selector"));
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(QLatin1Char('\n')).toStdString();
}

} // namespace
