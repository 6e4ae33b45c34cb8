// The modes of the files the program writes: the temporary file of a write
// is its owner's alone while it holds bytes; a first file of the program's
// own is readable and writable by its owner whatever the umask, a first
// document takes 0666 less the umask; every attribute is set before the
// mode that may deny its owner writing; a refused change of mode is
// recorded and fails no write.
#include "FileSystemAbilities.h"
#include "FolderEvents.h"
#include "ScopedUmask.h"
#include "LogCapture.h"
#include "OrdinaryUser.h"
#include "PermissionBits.h"
#include "ForkedChildren.h"
#include "KilledWrites.h"
#include "SystemCallRules.h"

#include "anniversaries/AnniversaryFile.h"
#include "app/PreferenceFile.h"
#include "documents/DataSetFile.h"
#include "documents/FileTypes.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/ToolbarArrangement.h"
#include "print/PageSetupKeys.h"
#include "print/PageSetupStore.h"
#include "storage/FontCache.h"
#include "tests/support/TemporaryFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using testsupport::modeOf;

std::string octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode));
    return text;
}

// An attribute of a file, as the system keeps it; nothing when it has none.
std::optional<QByteArray> attributeOf(const QString& path, const char* name)
{
    char value[256];
    const ssize_t n = ::lgetxattr(platform::nativePath(path).constData(), name, value, sizeof value);
    if (n < 0)
        return std::nullopt;
    return QByteArray(value, qsizetype(n));
}



QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}



// One of the program's writers, writing its file in a folder.
struct Writer {
    const char* what;
    QString fileName;
    bool ownFile;  // one of the program's own files of its preferences folder
    bool hasCodes; // type 'pref', creator 'qWvz'
    std::function<bool(const QString& folder)> write;
};

std::vector<Writer> writers()
{
    const anniversaries::AnniversaryList oneAnniversary{
        {platform::Value("0"), platform::Value("1"), platform::Value("1"), QStringLiteral("x")}};
    platform::Dictionary setup;
    setup.insert(print::PageSetupKey::SetupString, platform::Value(QStringLiteral("vellorin-page-setup 1\n")));
    return {
        {"the preferences", QStringLiteral("pref"), true, true,
         [](const QString& folder) { return prefs::savePrefFile(folder, prefs::IntPrefs{}, prefs::TextPrefs{}); }},
        {"the anniversaries", QStringLiteral("anvsy"), true, true,
         [oneAnniversary](const QString& folder) {
             return anniversaries::saveAnniversaryFile(folder, oneAnniversary) == anniversaries::SaveOutcome::Saved;
         }},
        {"the page setup", QStringLiteral("printSetup"), true, true,
         [setup](const QString& folder) {
             return print::savePrintSetup(folder, 1, setup) == print::PrintSetupSave::Written;
         }},
        {"the font cache", FontList::fontCacheName(), true, false,
         [](const QString& folder) {
             // The cache tells no failure: a file replaced is a new file.
             const QByteArray path = platform::nativePath(QDir(folder).filePath(FontList::fontCacheName()));
             struct stat before {};
             const bool wasThere = ::stat(path.constData(), &before) == 0;
             const QStringList names{QStringLiteral("Osaka")};
             FontList::saveFontCache(folder, true, names, names, QDateTime());
             struct stat after {};
             return ::stat(path.constData(), &after) == 0 && (!wasThere || after.st_ino != before.st_ino);
         }},
        {"the toolbar arrangement", QStringLiteral("toolbars.ini"), true, false,
         [](const QString& folder) {
             return platform::writeToolbarArrangement(QDir(folder).filePath(QStringLiteral("toolbars.ini")),
                                                      QStringLiteral("Window1"),
                                                      platform::ToolbarArrangement{{QStringLiteral("a")}, true});
         }},
        {"a data set", QStringLiteral("カレンダー 2027"), false, true,
         [](const QString& folder) {
             return documents::writeDataSetFile(QDir(folder).filePath(QStringLiteral("カレンダー 2027")),
                                                documents::DesignRecord{});
         }},
        // The export writes its picture through the writer as it is.
        {"an exported picture", QStringLiteral("2027-01.jpg"), false, false,
         [](const QString& folder) {
             return platform::replaceFile(QDir(folder).filePath(QStringLiteral("2027-01.jpg")),
                                          QByteArray("\xff\xd8\xff\xd9", 4));
         }},
    };
}

} // namespace

TEST(TemporaryFileModes, ATemporaryFileHoldsNoByteOthersMayReadWhereItHasANameFromTheStart)
{
    // Where the file system makes no unnamed file, the temporary file has
    // its name from the start: whoever may open it while the bytes go in
    // may keep it open and read them. A write ended at its first change of
    // a mode or sync, once the bytes are in, shows the mode they were
    // written under.
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << testsupport::kNoSystemCallRules;
    struct Case {
        const char* what;
        mode_t umask;
        mode_t mode; // of the file there
    };
    const Case cases[] = {
        {"a file of its owner's alone, under the umask 022", 022, 0600},
        {"a file of its owner's alone, under the umask 0", 0, 0600},
        {"a file its group may read, under the umask 022", 022, 0640},
    };
    const QByteArray bytes(64 * 1024, 'p');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TemporaryFolder dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("pref"));
        {
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            ASSERT_EQ(earlier.write("earlier"), 7);
        }
        ASSERT_EQ(::chmod(platform::nativePath(path).constData(), c.mode), 0);

        testsupport::KilledWrite write;
        {
            const testsupport::ScopedUmask umask(c.umask);
            write = testsupport::killWrite(path, bytes, testsupport::WriteEnd::Settling, true);
        }
        ASSERT_TRUE(write.endedThere) << "the write was not ended as planned";
        bool heldBytes = false;
        for (const QString& leftover : write.left) {
            if (QFileInfo(leftover).size() == 0)
                continue;
            heldBytes = true;
            EXPECT_EQ(octal(modeOf(leftover) & 077), octal(0)) << "open to others: " << octal(modeOf(leftover));
        }
        EXPECT_TRUE(heldBytes) << "no temporary file held the bytes: the write was not ended after them";
        EXPECT_EQ(platform::readWholeFile(path), QByteArray("earlier"));
        EXPECT_EQ(octal(modeOf(path)), octal(c.mode));
        EXPECT_EQ(platform::removeLeftoverTemporaryFiles(dir.path()), write.left.size());
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("pref")});
    }
}

TEST(FirstFileModes, AFirstFileOfTheProgramsOwnIsItsOwnersToReadAndWriteADocumentTakesTheUmasksMode)
{
    // The umask decides what group and others get of any first file; a
    // file of the program's own is its owner's to read and write whatever
    // the umask, so a later write (the next quit's) can replace it, while a
    // document takes 0666 less the umask, as any new file does. The codes
    // are kept and no mark stays, whatever the mode; a file there keeps the
    // mode its owner chose. Written as an ordinary user: root's writes pass
    // any permission.
    struct Case {
        mode_t umask;
        mode_t own;      // a first file of the program's own
        mode_t document; // a first document
    };
    const Case cases[] = {
        {022, 0644, 0644},
        {0222, 0644, 0444},
        {077, 0600, 0600},
    };
    testsupport::asOrdinaryUser([&] {
        for (const Case& c : cases) {
            for (const Writer& writer : writers()) {
                SCOPED_TRACE(std::string(writer.what) + ", umask " + octal(c.umask));
                QTemporaryDir dir;
                ASSERT_TRUE(dir.isValid());
                const QString path = dir.filePath(writer.fileName);
                {
                    const testsupport::ScopedUmask umask(c.umask);
                    ASSERT_TRUE(writer.write(dir.path()));
                }
                EXPECT_EQ(octal(modeOf(path)), octal(writer.ownFile ? c.own : c.document));
                EXPECT_EQ(attributeOf(path, platform::kTemporaryMarkAttribute), std::nullopt);
                if (writer.hasCodes && testsupport::keepsUserAttributes(dir.path())) {
                    EXPECT_EQ(attributeOf(path, "user.vellorin.type"), QByteArray("pref"));
                    EXPECT_EQ(attributeOf(path, "user.vellorin.creator"), QByteArray("qWvz"));
                }
                if (writer.ownFile) {
                    // The next write of the program's own file, and one of a
                    // file whose mode its owner chose, which it keeps.
                    const testsupport::ScopedUmask umask(c.umask);
                    EXPECT_TRUE(writer.write(dir.path())) << "a later write was refused";
                    ASSERT_EQ(::chmod(platform::nativePath(path).constData(), 0604), 0);
                    EXPECT_TRUE(writer.write(dir.path()));
                    EXPECT_EQ(octal(modeOf(path)), octal(0604));
                }
                EXPECT_EQ(entries(dir.path()), QStringList{writer.fileName});
            }
        }
    });
}

TEST(FirstFileModes, AFileWhoseModeDeniesItsOwnerWritingIsWrittenOnce)
{
    // A first data set under the umask 0222 is to deny its owner writing.
    // Its temporary file is named while still its owner's to write, so a
    // name another file took meanwhile costs a new mark for the next name,
    // never the whole write again through a named file; the codes are kept.
    {
        testsupport::TemporaryFolder probe;
        ASSERT_TRUE(probe.isValid());
        if (!testsupport::makesUnnamedFiles(probe.path()))
            GTEST_SKIP() << "the file system makes no unnamed files: every temporary file has its name from the start";
    }
    testsupport::asOrdinaryUser([] {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray folder = platform::nativePath(dir.path());
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, folder.constData(), IN_CREATE | IN_MODIFY), 0);
        const QByteArray pid = QByteArray::number(::getpid());

        // A first write tells the number the writer's next temporary file takes.
        ASSERT_TRUE(platform::replaceFile(dir.filePath(QStringLiteral("first")), "first"));
        const auto first = testsupport::folderEvents(watch, ".first." + pid + '-');
        ASSERT_EQ(first.created.size(), 1);
        const quint64 number = platform::parseTemporaryFileName(first.created.front())->number;

        const QByteArray base("カレンダー");
        QList<QByteArray> taken;
        for (quint64 n = number + 1; n <= number + 3; ++n) {
            taken << platform::temporaryFileName(base, quint64(::getpid()), n);
            QFile someones(QString::fromUtf8(folder + '/' + taken.back()));
            ASSERT_TRUE(someones.open(QIODevice::WriteOnly));
            ASSERT_EQ(someones.write("someone's"), 9);
        }
        (void)testsupport::folderEvents(watch, "");

        const QString path = dir.filePath(QString::fromUtf8(base));
        {
            const testsupport::ScopedUmask umask(0222);
            ASSERT_TRUE(documents::writeNewPrefFile(path, "the data set"));
        }
        const auto events = testsupport::folderEvents(watch, '.' + base + '.' + pid + '-');
        ::close(watch);
        EXPECT_EQ(events.created, QList<QByteArray>{platform::temporaryFileName(base, quint64(::getpid()), number + 4)});
        EXPECT_TRUE(events.written.isEmpty()) << "the bytes went to a named file: " << events.written.join(' ').data();
        EXPECT_EQ(platform::readWholeFile(path), QByteArray("the data set"));
        EXPECT_EQ(octal(modeOf(path)), octal(0444));
        EXPECT_EQ(attributeOf(path, platform::kTemporaryMarkAttribute), std::nullopt);
        if (testsupport::keepsUserAttributes(dir.path())) {
            EXPECT_EQ(attributeOf(path, "user.vellorin.type"), QByteArray("pref"));
        }
        for (const QByteArray& name : taken)
            EXPECT_EQ(platform::readWholeFile(QString::fromUtf8(folder + '/' + name)), QByteArray("someone's"));
    });
}

TEST(FileModeChanges, AChangeOfModeRefusedIsRecordedWithItsReasonAndTheWriteStands)
{
    // A file system that keeps no permission bits refuses every change of
    // mode: the writer's own step that makes its temporary file writable by
    // its owner (under the umask 0222) as well as the file's final mode.
    // Each refusal is recorded with the system's reason; the bytes are the
    // file's all the same.
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << testsupport::kNoSystemCallRules;
    struct Case {
        const char* what;
        mode_t umask;
        std::optional<mode_t> earlier; // the mode of the file there
        QStringList recorded;          // a text of each refusal recorded
    };
    const Case cases[] = {
        {"a first file under the umask 0222", 0222, std::nullopt,
         {QStringLiteral("not made writable by its owner"), QStringLiteral("permissions not kept")}},
        {"a file of the mode 0640 replaced", 022, 0640, {QStringLiteral("permissions not kept")}},
    };
    testsupport::asOrdinaryUser([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("data set"));
            if (c.earlier) {
                ASSERT_TRUE(platform::replaceFile(path, "earlier"));
                ASSERT_EQ(::chmod(platform::nativePath(path).constData(), *c.earlier), 0);
            }
            const auto report = testsupport::inChildProcess([&]() -> QByteArray {
                testsupport::SystemCallRules rules;
                rules.refusePermissions = true;
                if (!testsupport::applySystemCallRules(rules))
                    return "the system took no rules for its calls\n";
                ::umask(c.umask);
                QByteArray failures;
                testsupport::VellorinLogCapture log;
                if (!documents::writeNewPrefFile(path, "the data set"))
                    failures += "the write failed\n";
                if (platform::readWholeFile(path) != QByteArray("the data set"))
                    failures += "the bytes are not the file's\n";
                const QString reason = QString::fromLocal8Bit(std::strerror(ENOSYS));
                const QStringList refusals = log.recordsWith(reason);
                for (const QString& text : c.recorded)
                    if (refusals.filter(text).filter(path).size() != 1)
                        failures += "not recorded once with its reason and the file: " + text.toUtf8() + '\n';
                if (refusals.size() != c.recorded.size())
                    failures += "other refusals recorded: " + refusals.join(u'\n').toUtf8() + '\n';
                return failures;
            });
            ASSERT_TRUE(report.has_value()) << "the child process did not end normally";
            EXPECT_EQ(report->toStdString(), "");
            EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("data set")});
        }
    });
}
