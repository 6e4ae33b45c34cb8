// The window's font-name popup: filled once the background list is done,
// shared by the five font tabs, moved out of sight on the frame-line tab.
#include "DesignKeySupport.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/ProgressWheel.h"
#include "mainwindow/TabPanel.h"
#include "mainwindow/Window1.h"
#include "platform/Folders.h"
#include "storage/FontList.h"
#include "FontListSupport.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using documents::DesignKey;

namespace {

QStringList rowsOf(const PopupCocoa* p)
{
    QStringList rows;
    for (int i = 0; i < p->ListCount(); ++i)
        rows << p->List(i);
    return rows;
}

class FontPopupWindow : public testsupport::OpenedWindowTest {
protected:
    // Starts the font list as the window's opening does and lets the timer
    // see it complete.
    void fillFonts()
    {
        w->InitFontList();
        EXPECT_TRUE(w->Timer1->isActive());
        EXPECT_EQ(w->Timer1->interval(), 100);
        FontList::fontListService().waitUntilFinished();
        ASSERT_TRUE(FontList::gFontDidEnd.load());
        w->Timer1_Action();
    }
};

} // namespace

TEST_F(FontPopupWindow, FilledWithTheInstalledFamiliesOnceTheListIsDone)
{
    // The popup stays empty while the list is being gathered. The window's
    // font thread may already have finished while the window opened (a
    // short font list, a busy machine); the popup is only ever filled on
    // this thread after the done flag is set, so a clear flag here means
    // nothing can have filled it yet.
    if (!FontList::gFontDidEnd.load()) {
        EXPECT_EQ(w->PopupMenu24->ListCount(), 0);
    }
    fillFonts();
    QStringList rows = rowsOf(w->PopupMenu24);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
    EXPECT_FALSE(w->Label2->isVisible());
    // The installed families in the database's order, and the new design's
    // "Osaka" (drawn with IPA Gothic) once among them, which the popup shows
    // selected; every font key keeps it and the design is not marked changed.
    EXPECT_EQ(rows.count(QStringLiteral("Osaka")), 1);
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka"));
    rows.removeAll(QStringLiteral("Osaka"));
    EXPECT_EQ(rows, testsupport::databaseFamiliesByPlainName());
    for (const char* key : {"dayFont", "dowFont", "ymFont", "holFont", "annFont"})
        EXPECT_EQ(w->pDataset.text(testsupport::designKey(key)), QStringLiteral("Osaka")) << key;
    EXPECT_FALSE(w->pChanged);
}

TEST_F(FontPopupWindow, EveryTabOfANewDesignShowsOsakaAndAChosenFontCanGoBack)
{
    fillFonts();
    const QStringList rows = rowsOf(w->PopupMenu24);
    const int osaka = int(rows.indexOf(QStringLiteral("Osaka")));
    // IPA Gothic, by the name the user's language gives it.
    const QString ipaName = testsupport::listedName(testsupport::ipaGothicNames());
    const int ipa = int(rows.indexOf(ipaName));
    ASSERT_GE(osaka, 0);
    ASSERT_GE(ipa, 0);

    // The user gives the day numbers IPA Gothic; every other tab still shows
    // its own "Osaka", not the font of the tab shown before.
    w->PopupMenu24->setListIndex(ipa);
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), ipaName);
    for (int tab = 1; tab <= 4; ++tab) {
        w->TabPanel1->setCurrentIndex(tab);
        EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka")) << tab;
    }

    // Back on the day numbers, "Osaka" can be chosen again.
    w->TabPanel1->setCurrentIndex(0);
    EXPECT_EQ(w->PopupMenu24->Text(), ipaName);
    w->PopupMenu24->setListIndex(osaka);
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), QStringLiteral("Osaka"));

    // A new design after the switch shows "Osaka" again, not the font left
    // in the popup.
    w->PopupMenu24->setListIndex(ipa);
    w->InitDefault();
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka"));
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), QStringLiteral("Osaka"));
}

TEST_F(FontPopupWindow, WheelAndLabelShowWhileTheListIsGathered)
{
    // A list that is not complete yet (earlier tests may have completed the
    // application's list, so the test sets one up itself).
    testsupport::ScopedFontLists lists;
    w->PopupMenu24->DeleteAllRows();
    w->Timer1->start(100);
    w->ProgressWheel1->show();
    w->Label2->show();
    FontList::gFontFull = {QStringLiteral("Half")};
    FontList::gFontFullL = {QStringLiteral("Half")};
    for (int tick = 0; tick < 3; ++tick) {
        w->Timer1_Action();
        // The timer keeps waiting; nothing is read from the half-built list.
        EXPECT_TRUE(w->Timer1->isActive());
        EXPECT_EQ(w->PopupMenu24->ListCount(), 0);
        EXPECT_TRUE(w->ProgressWheel1->isVisible());
        EXPECT_TRUE(w->Label2->isVisible());
        EXPECT_EQ(w->Label2->text(), QStringLiteral("フォント名取得中..."));
    }
    EXPECT_FALSE(w->pChanged);

    testsupport::ScopedFontLists::complete({QStringLiteral("Osaka"), QStringLiteral("IPAGothic")});
    w->Timer1_Action();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
    EXPECT_FALSE(w->Label2->isVisible());
    EXPECT_EQ(rowsOf(w->PopupMenu24), (QStringList{QStringLiteral("Osaka"), QStringLiteral("IPAGothic")}));
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka"));
    EXPECT_FALSE(w->pChanged);
}

TEST_F(FontPopupWindow, EachTabShowsItsOwnFont)
{
    fillFonts();
    const QStringList rows = rowsOf(w->PopupMenu24);
    ASSERT_GE(rows.size(), 3);
    const QString day = rows[0], dow = rows[1], title = rows.last();
    w->pDataset.set(DesignKey::dayFont, day);
    w->pDataset.set(DesignKey::dowFont, dow);
    w->pDataset.set(DesignKey::ymFont, title);
    w->pDataset.set(DesignKey::holFont, QStringLiteral("Not An Installed Font"));
    w->InitControl();
    EXPECT_EQ(w->PopupMenu24->Text(), day);
    EXPECT_EQ(w->PopupMenu24->y(), 492);

    struct Case { int tab; QString shown; int top; };
    const Case cases[] = {
        {1, dow, 492}, {2, title, 492},
        // A font that is not installed leaves the popup on the font shown before.
        {3, title, 492},
        {5, title, -100},
        {0, day, 492},
    };
    for (const Case& c : cases) {
        w->TabPanel1->setCurrentIndex(c.tab);
        EXPECT_EQ(w->PopupMenu24->Text(), c.shown) << c.tab;
        EXPECT_EQ(w->PopupMenu24->y(), c.top) << c.tab;
    }
    // Tab switching rewrote nothing and marked nothing changed.
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), day);
    EXPECT_EQ(w->pDataset.text(DesignKey::dowFont), dow);
    EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), title);
    EXPECT_EQ(w->pDataset.text(DesignKey::holFont), QStringLiteral("Not An Installed Font"));
    EXPECT_EQ(w->pDataset.text(DesignKey::annFont), QStringLiteral("Osaka"));
    EXPECT_FALSE(w->pChanged);
    EXPECT_FALSE(w->pEnbl);

    // The user's choice on the anniversary tab is stored there and marks the design changed.
    w->TabPanel1->setCurrentIndex(4);
    w->PopupMenu24->setListIndex(1);
    EXPECT_EQ(w->pDataset.text(DesignKey::annFont), dow);
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), day);
    EXPECT_TRUE(w->pChanged);
}

TEST_F(FontPopupWindow, LoadingADesignOnTheFrameLineTabWritesNoFont)
{
    fillFonts();
    const QStringList rows = rowsOf(w->PopupMenu24);
    ASSERT_GE(rows.size(), 2);
    w->TabPanel1->setCurrentIndex(5);
    w->PopupMenu24->setListIndex(-1);
    w->pDataset.set(DesignKey::dayFont, rows[1]);
    const documents::DesignRecord before = w->pDataset;
    w->InitControl();
    EXPECT_EQ(w->PopupMenu24->ListIndex(), -1);
    EXPECT_TRUE(w->pDataset == before);
    EXPECT_EQ(w->PopupMenu24->y(), -100);
    w->TabPanel1->setCurrentIndex(0);
}

TEST_F(FontPopupWindow, StartRemovesTheObsoleteCaches)
{
    const QString folder = platform::preferencesSubfolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"fontList", "fontList2", "fontList3"}) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w->InitFontList();
    FontList::fontListService().waitUntilFinished();
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("fontList"))));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("fontList2"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("fontList3"))));
    QFile::remove(QDir(folder).filePath(QStringLiteral("fontList3")));
}
