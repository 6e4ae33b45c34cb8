// The font cache as the window and the quit use it, and the font names of a
// design while the font list is gathered and when the popup is filled.
#include "app/App.h"
#include "app/Globals.h"
#include "documents/DataSetFile.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/TabPanel.h"
#include "mainwindow/Window1.h"
#include "storage/FontCache.h"
#include "platform/PreferenceSlots.h"
#include "render/PageText.h"
#include "DataSetTestSupport.h"
#include "FontListSupport.h"
#include "PrefsFolderFixture.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using documents::DesignKey;

using datasettest::be32;
using datasettest::ps;

namespace {

QStringList rowsOf(const PopupCocoa* p)
{
    QStringList rows;
    for (int i = 0; i < p->ListCount(); ++i)
        rows << p->List(i);
    return rows;
}

QByteArray osakaFile()
{
    QFile f(testsupport::dataFile(QStringLiteral("fontList3-osaka.bplist")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FontCacheWindow : public testsupport::PrefsFolderFixture {
protected:
    void SetUp() override
    {
        PrefsFolderFixture::SetUp();
        w = testsupport::openWindowOnNewDesign();
        // The window's opening started the font list; each test starts
        // again from an empty list that is still being gathered.
        lists = std::make_unique<testsupport::ScopedFontLists>();
        w->PopupMenu24->DeleteAllRows();
    }
    void TearDown() override
    {
        w.reset();
        lists.reset();
        PrefsFolderFixture::TearDown();
    }
    void writeCache(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
        datasettest::writeBytes(fileInSubfolder(QStringLiteral("fontList3")), bytes);
    }
    // Starts the font list as the window's opening does and waits until the
    // popup is filled, with the timer slowed down so that only the list's
    // own notice can fill it.
    bool startAndWaitForTheFill()
    {
        w->InitFontList();
        w->Timer1->start(3600 * 1000);
        return QTest::qWaitFor([this] { return !w->Timer1->isActive(); }, 30000);
    }

    std::unique_ptr<testsupport::ScopedFontLists> lists;
    std::unique_ptr<Window1> w;
};

// A version-5 data set naming the given five fonts.
QByteArray dataSetWithFonts(const QByteArray& day, const QByteArray& dow, const QByteArray& ym,
                            const QByteArray& hol, const QByteArray& ann)
{
    return ps("ver:5") + ps("2019") + ps("4") + ps("1") + ps("0") + ps("1") + be32(0)
           + ps("1") + ps("1") + ps("0") + ps("2") + ps("0") + ps("3")
           + ps(day) + ps("11") + ps("1") + ps("2") + ps("3") + ps("4")
           + ps(dow) + ps("13") + ps("5")
           + ps(ym) + ps("24") + ps("6")
           + ps(hol) + ps("8") + ps("7") + ps("8")
           + ps("3") + ps("9") + ps(ann) + ps("6") + ps("10") + ps("11")
           + ps("2") + ps("1") + ps("0") + ps("0");
}

} // namespace

TEST_F(FontCacheWindow, UsableCacheFillsThePopupWithItsRowAsSoonAsTheWindowIsUp)
{
    writeCache(osakaFile());
    Globals::gPref[prefs::kNoFontCache] = 0;
    ASSERT_TRUE(startAndWaitForTheFill());
    EXPECT_EQ(rowsOf(w->PopupMenu24), QStringList{QStringLiteral("Osaka")});
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka"));
    EXPECT_EQ(FontList::gFontFull, QStringList{QStringLiteral("Osaka")});
    EXPECT_FALSE(w->pChanged);
}

TEST_F(FontCacheWindow, UnusableCacheOrNoCachePreferenceEnumerates)
{
    QByteArray selfRef = osakaFile();
    selfRef[0x80] = char(1);
    QByteArray ver2 = osakaFile();
    ver2.replace("Tver1", "Tver2");
    struct Case { const char* label; QByteArray bytes; int64_t pref39; };
    const Case cases[] = {
        {"ver2", ver2, 0},
        {"12-byte text", QByteArray("not a cache\n"), 0},
        {"truncated", osakaFile().left(300), 0},
        {"UID pointing at itself", selfRef, 0},
        {"usable, but the preference says no cache", osakaFile(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::ScopedFontLists::reset();
        writeCache(c.bytes);
        Globals::gPref[prefs::kNoFontCache] = c.pref39;
        ASSERT_TRUE(startAndWaitForTheFill());
        // The installed families, enumerated now, and the new design's font.
        QStringList rows = rowsOf(w->PopupMenu24);
        EXPECT_EQ(rows.count(QStringLiteral("Osaka")), 1);
        rows.removeAll(QStringLiteral("Osaka"));
        EXPECT_EQ(rows, testsupport::databaseFamiliesByPlainName());
        EXPECT_FALSE(w->pChanged);
        FontList::fontListService().stop();
    }
}

TEST_F(FontCacheWindow, QuitWritesTheCompleteListWhateverThePreference)
{
    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    App app;
    const QString cache = fileInSubfolder(QStringLiteral("fontList3"));

    // A list still being gathered is never written.
    testsupport::ScopedFontLists::reset();
    app.SaveFontList();
    EXPECT_FALSE(QFile::exists(cache));

    Globals::gPref[prefs::kNoFontCache] = 1;
    FontList::gFontFull = {QStringLiteral("NotoSansJP-Regular"), QStringLiteral("IPAGothic")};
    FontList::gFontFullL = {QStringLiteral("Noto Sans JP"), QStringLiteral("IPAゴシック")};
    FontList::gFontDidEnd.store(true);
    app.SaveFontList();
    ASSERT_TRUE(QFile::exists(cache));

    // What the quit wrote is what the next start reads.
    QStringList full, shown;
    std::atomic<bool> done{false};
    QDateTime date;
    ASSERT_TRUE(FontList::gFontListLoadSerial(platform::preferencesSubfolder(), {&full, &shown, &done, &date}));
    EXPECT_EQ(full, FontList::gFontFull);
    EXPECT_EQ(shown, FontList::gFontFullL);

    // Without the preferences subfolder nothing is written.
    QDir(platform::preferencesSubfolder()).removeRecursively();
    app.SaveFontList();
    EXPECT_FALSE(QFile::exists(cache));
}

TEST_F(FontCacheWindow, FillingThePopupKeepsTheFontOfTheTabShown)
{
    // The weekday tab is shown and holds another font than the day numbers.
    w->pDataset.set(DesignKey::dowFont, QStringLiteral("IPAGothic"));
    w->TabPanel1->setCurrentIndex(1);
    const documents::DesignRecord before = w->pDataset;

    testsupport::ScopedFontLists::complete({QStringLiteral("IPAGothic"), QStringLiteral("Osaka")});
    ASSERT_TRUE(startAndWaitForTheFill());
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("IPAGothic"));
    EXPECT_TRUE(w->pDataset == before);
    EXPECT_FALSE(w->pChanged);

    // Filled while the frame-line tab is shown: nothing is selected or stored.
    testsupport::ScopedFontLists::complete({QStringLiteral("Osaka"), QStringLiteral("IPAGothic")});
    w->TabPanel1->setCurrentIndex(5);
    w->PopupMenu24->DeleteAllRows();
    ASSERT_TRUE(startAndWaitForTheFill());
    EXPECT_EQ(w->PopupMenu24->ListIndex(), -1);
    EXPECT_TRUE(w->pDataset == before);
    w->TabPanel1->setCurrentIndex(1);
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("IPAGothic"));
}

TEST_F(FontCacheWindow, DataSetLoadedBeforeTheListIsCompleteKeepsItsFonts)
{
    const QByteArray sjis("\x83\x71\x83\x89\x83\x4D\x83\x6D", 8); // ヒラギノ
    const QByteArray file = dataSetWithFonts("IPAGothic", sjis, "Missing Font", "Osaka", "IPAGothic");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set"));
    datasettest::writeBytes(path, file);

    // The list is still being gathered: the timer waits, the popup has no rows.
    w->Timer1->start(3600 * 1000);
    w->Timer1_Action();
    EXPECT_TRUE(w->Timer1->isActive());
    ASSERT_EQ(w->PopupMenu24->ListCount(), 0);
    w->LoadDataset(path);
    ASSERT_EQ(w->pFdata, path);
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), QStringLiteral("IPAGothic"));
    EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), QStringLiteral("Missing Font"));
    EXPECT_FALSE(w->pChanged);
    // Saved now, it writes back what it read.
    EXPECT_EQ(documents::encodeDataSet(w->pDataset).toHex(' '), file.toHex(' '));

    // The list completes: the names are matched as a load after the fill.
    testsupport::ScopedFontLists::complete(
        {QStringLiteral("Osaka"), QStringLiteral("IPAGothic"), QStringLiteral("ヒラギノ")});
    w->Timer1_Action();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), QStringLiteral("IPAGothic"));
    EXPECT_EQ(w->pDataset.text(DesignKey::dowFont), QStringLiteral("ヒラギノ"));
    // Not installed: it keeps its name (and is drawn with the fallback font).
    EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), QStringLiteral("Missing Font"));
    EXPECT_EQ(w->pDataset.text(DesignKey::holFont), QStringLiteral("Osaka"));
    EXPECT_EQ(w->pDataset.text(DesignKey::annFont), QStringLiteral("IPAGothic"));
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("IPAGothic"));
    EXPECT_FALSE(w->pChanged);
    EXPECT_EQ(documents::encodeDataSet(w->pDataset).toHex(' '), file.toHex(' '));

    // Each tab shows its font; the missing one leaves the popup as it was.
    w->TabPanel1->setCurrentIndex(1);
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("ヒラギノ"));
    w->TabPanel1->setCurrentIndex(2);
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("ヒラギノ"));
    EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), QStringLiteral("Missing Font"));
    EXPECT_FALSE(w->pChanged);

    // Loaded again after the fill, the same file gives the same fonts.
    w->LoadDataset(path);
    EXPECT_EQ(w->pDataset.text(DesignKey::dowFont), QStringLiteral("ヒラギノ"));
    EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), QStringLiteral("Missing Font"));
    EXPECT_EQ(documents::encodeDataSet(w->pDataset).toHex(' '), file.toHex(' '));
}

TEST_F(FontCacheWindow, DesignSavedUnderAnotherLanguageShowsAndDrawsItsFont)
{
    // IPA P Gothic is called "IPAPGothic" in a design saved under an English
    // or German locale and "IPA Pゴシック" in one saved under Japanese; the
    // font list shows it by one of the two, that of the user's language now.
    const auto names = testsupport::ipaPGothicNames();
    const QString listed = testsupport::listedName(names);
    ASSERT_FALSE(listed.isEmpty());
    Globals::gPref[prefs::kNoFontCache] = 1;
    ASSERT_TRUE(startAndWaitForTheFill());
    const int row = int(rowsOf(w->PopupMenu24).indexOf(listed));
    ASSERT_GE(row, 0);

    QTemporaryDir dir;
    for (const QString& saved : {names.first, names.second}) {
        SCOPED_TRACE(saved.toStdString());
        const QByteArray file = dataSetWithFonts(saved.toUtf8(), "Osaka", saved.toUtf8(), "Osaka", "Osaka");
        const QString path = dir.filePath(QStringLiteral("set"));
        datasettest::writeBytes(path, file);
        w->TabPanel1->setCurrentIndex(1);
        w->LoadDataset(path);
        ASSERT_EQ(w->pFdata, path);

        // The popup shows the font on the day-number tab and on the title
        // tab, and the design keeps the name it was saved with.
        w->TabPanel1->setCurrentIndex(0);
        EXPECT_EQ(w->PopupMenu24->ListIndex(), row);
        w->TabPanel1->setCurrentIndex(1);
        EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka"));
        w->TabPanel1->setCurrentIndex(2);
        EXPECT_EQ(w->PopupMenu24->ListIndex(), row);
        EXPECT_EQ(w->pDataset.text(DesignKey::dayFont), saved);
        EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), saved);
        EXPECT_FALSE(w->pChanged);
        EXPECT_EQ(documents::encodeDataSet(w->pDataset).toHex(' '), file.toHex(' '));

        // The pages draw it with that font, not with the fallback font.
        const QFont page = render::pageFont(saved, 12, nullptr);
        EXPECT_EQ(QFontInfo(page).family(), QFontInfo(QFont(listed)).family());
        EXPECT_NE(QFontInfo(page).family(),
                  QFontInfo(QFont(testsupport::listedName(testsupport::ipaGothicNames()))).family());

        // Choosing another font and then this one again stores the row's
        // name, as a choice always does.
        w->PopupMenu24->setListIndex(int(rowsOf(w->PopupMenu24).indexOf(QStringLiteral("Osaka"))));
        EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), QStringLiteral("Osaka"));
        w->PopupMenu24->setListIndex(row);
        EXPECT_EQ(w->pDataset.text(DesignKey::ymFont), listed);
        EXPECT_TRUE(w->pChanged);
        w->pChanged = false;
    }
}

TEST_F(FontCacheWindow, ListCachedUnderAnotherLanguageShowsTheFontOfADesignSavedNow)
{
    // The cache was written under the other language: its row for IPA P
    // Gothic is the name the database does not list now, while a design
    // saved now names the font as the database lists it.
    const auto names = testsupport::ipaPGothicNames();
    const QString listed = testsupport::listedName(names);
    ASSERT_FALSE(listed.isEmpty());
    const QString cached = listed == names.first ? names.second : names.first;
    w->pDataset.set(DesignKey::dowFont, listed);
    w->TabPanel1->setCurrentIndex(1);
    const documents::DesignRecord before = w->pDataset;

    testsupport::ScopedFontLists::complete({QStringLiteral("Osaka"), cached});
    ASSERT_TRUE(startAndWaitForTheFill());
    EXPECT_EQ(w->PopupMenu24->Text(), cached);
    EXPECT_TRUE(w->pDataset == before);
    EXPECT_FALSE(w->pChanged);
    // The other tabs keep their own font.
    w->TabPanel1->setCurrentIndex(0);
    EXPECT_EQ(w->PopupMenu24->Text(), QStringLiteral("Osaka"));
    w->TabPanel1->setCurrentIndex(1);
    EXPECT_EQ(w->PopupMenu24->Text(), cached);
    EXPECT_EQ(w->pDataset.text(DesignKey::dowFont), listed);
}
