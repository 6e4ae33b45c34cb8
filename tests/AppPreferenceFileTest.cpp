// The preference store's defaults and the "pref" file: the exact bytes of a
// first start, the reading rules (old decimal layout, repairs) and damaged
// files that must neither crash nor read past their end.
#include "FileHazards.h"
#include "PrefBytes.h"
#include "PrefsFolderFixture.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/PreferenceFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "print/PageSetupKeys.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace prefbytes;

namespace {

struct Store {
    prefs::IntPrefs pref{};
    prefs::TextPrefs prefS{};
    prefs::Palette clr{};
    prefs::SheetWidths sheetW = prefs::kAssumedSheetWidths;

    Store()
    {
        prefs::initColor(clr);
        prefs::initPref(pref, prefS, clr, sheetW);
    }
    void decode(const QByteArray& bytes) { prefs::decodePref(bytes, pref, prefS, clr, sheetW); }
};

void expectDefaultIntegers(const prefs::IntPrefs& pref, int from, int to)
{
    const auto d = defaultIntegers();
    for (int i = from; i <= to; ++i)
        EXPECT_EQ(pref[i], d[i]) << "entry " << i;
}

} // namespace

TEST(PrefDefaults, FirstStartFileIsTheDocumentedDefaults)
{
    Store s;
    const QByteArray bytes = prefs::encodePref(s.pref, s.prefS);
    EXPECT_EQ(bytes.size(), 346);
    EXPECT_EQ(bytes, defaultPrefFile());
    // The defaults table itself: entries 44-49 are never set and stay 0.
    expectDefaultIntegers(s.pref, 0, 50);
    const auto texts = defaultTexts();
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(s.prefS[i], texts[i]) << "text " << i;
}

TEST(PrefDefaults, SaveAndLoadGiveBackEveryEntry)
{
    Store a;
    for (int i = 1; i <= 50; ++i) {
        a.pref[i] = i * 1000 - 7;
        a.prefS[i] = QStringLiteral("テキスト%1").arg(i);
    }
    a.pref[40] = 905;
    Store b;
    b.decode(prefs::encodePref(a.pref, a.prefS));
    EXPECT_EQ(b.pref, a.pref);
    EXPECT_EQ(b.prefS, a.prefS);
}

// Each case: the file's bytes and a check of what the store holds after
// reading them over the defaults.
struct PrefCase {
    const char* name;
    std::function<QByteArray()> bytes;
    std::function<void(const Store&)> check;
};

TEST(PrefReading, TableOfFiles)
{
    const QList<PrefCase> cases{
        {"empty file keeps every default",
         [] { return QByteArray(); },
         [](const Store& s) {
             expectDefaultIntegers(s.pref, 0, 50);
             EXPECT_EQ(s.prefS[1], QStringLiteral("PICT:pict;pic;pct"));
         }},
        {"tag cut in the middle",
         [] { return QByteArray("\x05pr", 3); },
         [](const Store& s) { expectDefaultIntegers(s.pref, 0, 50); }},
        {"short file: three integers of 51, then the end",
         [] { return pstr("pref2") + be32(51) + be32(50) + be32(7) + be32(8) + QByteArray("\x00\x00", 2); },
         [](const Store& s) {
             EXPECT_EQ(s.pref[1], 7);
             EXPECT_EQ(s.pref[2], 8);
             expectDefaultIntegers(s.pref, 3, 50);
             EXPECT_EQ(s.prefS[0], QStringLiteral("50"));
         }},
        {"huge count: reads what is there, then stops at the end",
         [] { return pstr("pref2") + be32(0x7FFFFFFF) + be32(50) + be32(1); },
         [](const Store& s) {
             EXPECT_EQ(s.pref[1], 1);
             expectDefaultIntegers(s.pref, 2, 50);
             EXPECT_EQ(s.prefS[1], QStringLiteral("PICT:pict;pic;pct"));
         }},
        {"negative count reads no integers; the texts still follow",
         [] { return pstr("pref2") + be32(-5) + be32(2) + pstr("7") + pstr("x"); },
         [](const Store& s) {
             expectDefaultIntegers(s.pref, 0, 50);
             EXPECT_EQ(s.prefS[0], QStringLiteral("7"));
             EXPECT_EQ(s.prefS[1], QStringLiteral("x"));
             EXPECT_EQ(s.prefS[2], QStringLiteral("JPEG:jpe;jpeg;jpg"));
         }},
        {"count above the store: entries past 50 are dropped, texts still read",
         [] {
             QByteArray b = pstr("pref2") + be32(60);
             for (int i = 0; i < 60; ++i)
                 b += be32(i == 0 ? 50 : 100 + i);
             return b + be32(1) + pstr("55");
         },
         [](const Store& s) {
             EXPECT_EQ(s.pref[1], 101);
             EXPECT_EQ(s.pref[50], 150);
             EXPECT_EQ(s.prefS[0], QStringLiteral("55"));
         }},
        {"text count larger than the texts; a length byte past the end",
         [] { return pstr("pref2") + be32(0) + be32(51) + pstr("9") + QByteArray("\x20" "abc", 4); },
         [](const Store& s) {
             EXPECT_EQ(s.prefS[0], QStringLiteral("9"));
             EXPECT_EQ(s.prefS[1], QStringLiteral("PICT:pict;pic;pct"));
         }},
        {"old tag: decimal texts truncated toward zero, junk gives 0",
         [] { return pstr("pref") + be32(5) + pstr("50") + pstr("12.7") + pstr("-3.9") + pstr("abc") + pstr(""); },
         [](const Store& s) {
             EXPECT_EQ(s.pref[0], 50);
             EXPECT_EQ(s.pref[1], 12);
             EXPECT_EQ(s.pref[2], -3);
             EXPECT_EQ(s.pref[3], 0);
             EXPECT_EQ(s.pref[4], 0);
         }},
        {"old tag: anniversary colours reset whatever the file held",
         [] {
             QByteArray b = pstr("pref") + be32(44);
             for (int i = 0; i < 44; ++i)
                 b += pstr(QString::number(i == 0 ? 50 : (i >= 40 ? 1000 + i : 7)));
             return b;
         },
         [](const Store& s) {
             EXPECT_EQ(s.pref[27], 7);
             EXPECT_EQ(s.pref[28], 0x3FBF3F);
             EXPECT_EQ(s.pref[29], 0x9A9A9A);
             EXPECT_EQ(s.pref[30], 0xFFEBFF);
             EXPECT_EQ(s.pref[41], 1041);
         }},
        {"new tag: anniversary colours are kept",
         [] {
             QByteArray b = pstr("pref2") + be32(31);
             for (int i = 0; i < 31; ++i)
                 b += be32(i == 0 ? 50 : 7);
             return b;
         },
         [](const Store& s) {
             EXPECT_EQ(s.pref[28], 7);
             EXPECT_EQ(s.pref[30], 7);
         }},
        {"index 40 at 0 brings back all four assumed widths",
         [] {
             QByteArray b = pstr("pref2") + be32(44);
             for (int i = 0; i < 44; ++i)
                 b += be32(i == 0 ? 50 : (i >= 40 ? (i == 40 ? 0 : 5) : 1));
             return b;
         },
         [](const Store& s) {
             EXPECT_EQ(s.pref[40], 900);
             EXPECT_EQ(s.pref[41], 1300);
             EXPECT_EQ(s.pref[42], 1190);
             EXPECT_EQ(s.pref[43], 1200);
         }},
        {"index 40 not 0 keeps 41-43 as they are, 0 included",
         [] {
             QByteArray b = pstr("pref2") + be32(44);
             for (int i = 0; i < 44; ++i)
                 b += be32(i == 0 ? 50 : (i == 40 ? 905 : (i > 40 ? 0 : 1)));
             return b;
         },
         [](const Store& s) {
             EXPECT_EQ(s.pref[40], 905);
             EXPECT_EQ(s.pref[41], 0);
             EXPECT_EQ(s.pref[43], 0);
         }},
        {"empty tag reads 32-bit integers",
         [] { return pstr("") + be32(2) + be32(50) + be32(0x01020304); },
         [](const Store& s) { EXPECT_EQ(s.pref[1], 0x01020304); }},
        {"unknown tag reads 32-bit integers",
         [] { return pstr("prefX") + be32(2) + be32(50) + be32(-2); },
         [](const Store& s) { EXPECT_EQ(s.pref[1], -2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        s.decode(c.bytes());
        c.check(s);
    }
}

TEST(PrefReading, DamagedEntryZeroNeverMakesTheSaveGoPastTheStore)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (int64_t entry0 : {int64_t(1000), int64_t(-5), int64_t(20), kMax, kMin}) {
        SCOPED_TRACE(entry0);
        Store s;
        s.pref[0] = entry0;
        s.prefS[0] = QStringLiteral("12.7");
        const QByteArray bytes = prefs::encodePref(s.pref, s.prefS);
        const int n = entry0 > 50 ? 51 : (entry0 < 0 ? 0 : int(entry0) + 1);
        QByteArray expected = pstr("pref2") + be32(n);
        // An entry beyond 32 bits is written as the nearest 32-bit value.
        if (n > 0)
            expected += be32(entry0 > 0x7FFFFFFF ? 0x7FFFFFFF : (entry0 < -0x7FFFFFFF - 1 ? -0x7FFFFFFF - 1 : entry0));
        for (int i = 1; i < n; ++i)
            expected += be32(s.pref[i]);
        // "12.7" + 1 truncated: 13 texts.
        expected += be32(13);
        for (int i = 0; i < 13; ++i)
            expected += pstr(s.prefS[i]);
        EXPECT_EQ(bytes, expected);
    }
}

// ---- the file on disk, through the application object -------------------

class PrefFileOnDisk : public testsupport::PrefsFolderFixture {
protected:
    static QString prefPath() { return fileInSubfolder(QStringLiteral("pref")); }
};

TEST_F(PrefFileOnDisk, FirstStartCreatesTheSubfolderSilentlyAndQuitWritesTheDefaults)
{
    platform::ScopedScriptedDialogs dialogs;
    {
        App app;
        app.Open();
        EXPECT_TRUE(QDir(platform::preferencesSubfolder()).exists());
        EXPECT_TRUE(dialogs->shown.empty());
        app.CloseApp();
    }
    QFile f(prefPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), defaultPrefFile());
    // The type code is a convenience; where the file system keeps it, it is 'pref'.
    const QByteArray type = platform::typeCode(prefPath());
    if (!type.isEmpty()) {
        EXPECT_EQ(type, QByteArray("pref"));
    }
}

TEST_F(PrefFileOnDisk, SubfolderWithoutFileShowsThePlainMessageAndKeepsDefaults)
{
    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。"));
    EXPECT_EQ(messages[0].parent, nullptr);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
    EXPECT_EQ(dialogs->beeps, 0);
    expectDefaultIntegers(Globals::gPref, 0, 50);
}

TEST_F(PrefFileOnDisk, AStoredFileIsLoadedOverTheDefaults)
{
    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    ASSERT_TRUE(platform::replaceFile(prefPath(), pstr("pref2") + be32(12) + be32(50) + be32(0) + be32(0)
                                                      + be32(1) + be32(1) + be32(1) + be32(2) + be32(0) + be32(0)
                                                      + be32(0) + be32(0) + be32(0)));
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    // No message about the preferences; preference 3 is on and no page setup
    // was ever saved, so the page-setup notice is the one thing shown.
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Message).empty());
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("用紙設定ファイルがみつかりません。"));
    EXPECT_EQ(Globals::gPref[3], 1);
    EXPECT_EQ(Globals::gPref[5], 1);
    EXPECT_EQ(Globals::gPref[6], 2);
    EXPECT_EQ(Globals::gPref[10], 0);
    EXPECT_EQ(Globals::gPref[11], 0);
    EXPECT_EQ(Globals::gPref[12], 1); // beyond the file: default
    EXPECT_EQ(Globals::gPref[40], 900);
}

TEST_F(PrefFileOnDisk, NoSubfolderAtQuitWritesNothing)
{
    Globals::gPref[0] = 50;
    EXPECT_FALSE(prefs::savePrefFile(platform::preferencesSubfolder(), Globals::gPref, Globals::gPrefS));
    EXPECT_FALSE(QDir(platform::preferencesSubfolder()).exists());
}

// A folder named "pref" is no preference file: the start goes on with the
// defaults and the notice of a missing file; at quit it cannot be replaced,
// is left as it is, which is told, and the quit goes on with its next saves.
TEST_F(PrefFileOnDisk, AFolderNamedPrefCountsAsMissingAndTheQuitGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(prefPath()));
    const platform::Dictionary savedSetup = Globals::gPrintSetup;
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, prefs::missingPrefMessage());
    expectDefaultIntegers(Globals::gPref, 0, 50);
    Globals::gPref[3] = 1;
    Globals::gPrintSetup.insert(print::PageSetupKey::SetupString, platform::Value(QStringLiteral("setup")));
    app.CloseApp();
    EXPECT_TRUE(QFileInfo(prefPath()).isDir());
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
    // The page-setup save after it still ran.
    EXPECT_TRUE(QFileInfo(fileInSubfolder(QStringLiteral("printSetup"))).isFile());
    Globals::gPrintSetup = savedSetup;
}

// Only a regular file of at most the store's bound is read as "pref". A
// pipe in its place (which would keep the start waiting for ever, with no
// window), a link to a device (read until memory runs out), a folder or a
// file beyond the bound count as no file: the defaults stay, and loading
// says the file is missing so the start shows its notice.
TEST_F(PrefFileOnDisk, OnlyARegularFileWithinTheBoundIsRead)
{
    // A store that turns preference 3 on, so reading it would show.
    QByteArray stored = pstr(QStringLiteral("pref2")) + be32(4) + be32(50) + be32(0) + be32(0) + be32(1);
    const QString elsewhere = QDir(platform::preferencesFolder()).filePath(QStringLiteral("pref-elsewhere"));
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        prefs::LoadOutcome outcome;
    };
    const Case cases[] = {
        {"pipe", [](const QString& p) { return testsupport::makeFifo(p); }, prefs::LoadOutcome::MissingFile},
        {"link to a pipe",
         [&](const QString& p) { return testsupport::makeFifo(elsewhere) && testsupport::makeLink(elsewhere, p); },
         prefs::LoadOutcome::MissingFile},
        {"folder", [](const QString& p) { return QDir().mkpath(p); }, prefs::LoadOutcome::MissingFile},
        {"one byte beyond the bound",
         [&](const QString& p) { return testsupport::makeSparseFile(p, stored, prefs::kMaxPrefFileBytes + 1); },
         prefs::LoadOutcome::MissingFile},
        {"link to /dev/zero", [](const QString& p) { return testsupport::makeLink(QStringLiteral("/dev/zero"), p); },
         prefs::LoadOutcome::MissingFile},
        // The bound itself is still a store (what follows the texts is ignored).
        {"at the bound",
         [&](const QString& p) { return testsupport::makeSparseFile(p, stored, prefs::kMaxPrefFileBytes); },
         prefs::LoadOutcome::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(platform::preferencesSubfolder()).removeRecursively();
        QFile::remove(elsewhere);
        ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
        ASSERT_TRUE(c.make(prefPath()));
        Store s;
        prefs::LoadOutcome outcome;
        {
            testsupport::PipeWatchdog watchdog({prefPath(), elsewhere});
            outcome = prefs::loadPrefFile(platform::preferencesSubfolder(), s.pref, s.prefS, s.clr, s.sheetW);
            EXPECT_FALSE(watchdog.fired()) << "the start waited on a pipe";
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(s.pref[3], c.outcome == prefs::LoadOutcome::Loaded ? 1 : 0);
    }
    QFile::remove(elsewhere);
}

// The start with a pipe named "pref" goes on at once, with the notice.
TEST_F(PrefFileOnDisk, APipeNamedPrefStartsAtOnceWithTheNotice)
{
    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    ASSERT_TRUE(testsupport::makeFifo(prefPath()));
    platform::ScopedScriptedDialogs dialogs;
    App app;
    {
        testsupport::PipeWatchdog watchdog({prefPath()});
        app.Open();
        EXPECT_FALSE(watchdog.fired()) << "the start waited on a pipe";
    }
    const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, prefs::missingPrefMessage());
    expectDefaultIntegers(Globals::gPref, 0, 50);
    // Nothing is ever written over the pipe: at quit it stays a pipe.
    app.CloseApp();
    EXPECT_EQ(testsupport::kindAt(prefPath()), 'p');
}
