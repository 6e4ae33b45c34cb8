// The background font list: what it keeps, how it publishes the lists, and
// how it stops.
#include "storage/FontList.h"
#include "FontListSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

struct LocalLists {
    QStringList full, display;
    std::atomic<bool> done{false};
    QDateTime date;
    FontList::FontListTarget target() { return {&full, &display, &done, &date}; }
};

// A font source with fixed names. displayName() also records whether the
// lists had already been published when it was asked.
class ListSource : public FontList::FontSource {
public:
    ListSource(QStringList names, QHash<QString, QString> shown = {}, const std::atomic<bool>* flag = nullptr)
        : m_names(std::move(names)), m_shown(std::move(shown)), m_flag(flag) {}
    QStringList availableFonts() const override
    {
        ++enumerations;
        return m_names;
    }
    QString displayName(const QString& name) const override
    {
        if (m_flag && m_flag->load())
            ++askedAfterPublish;
        return m_shown.value(name, name + QStringLiteral(" (shown)"));
    }
    mutable std::atomic<int> enumerations{0};
    mutable std::atomic<int> askedAfterPublish{0};

private:
    QStringList m_names;
    QHash<QString, QString> m_shown;
    const std::atomic<bool>* m_flag;
};

// A source that stops in the middle of the list until the thread is asked to
// stop, so a test can catch the thread while it runs.
class BlockingSource : public FontList::FontSource {
public:
    QStringList availableFonts() const override
    {
        return {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    }
    QString displayName(const QString& name) const override
    {
        if (name == QLatin1String("Beta")) {
            std::unique_lock lock(m);
            entered = true;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
        }
        return name;
    }
    void interrupt() const override
    {
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    }
    void waitUntilInside() const
    {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return entered; });
    }

private:
    mutable std::mutex m;
    mutable std::condition_variable cv;
    mutable bool entered = false;
    mutable bool released = false;
};

} // namespace

TEST(FontList, EnumerationKeepsOrderAndDuplicatesAndSkipsHiddenNames)
{
    LocalLists lists;
    const ListSource source({QStringLiteral(".HiddenUI"), QStringLiteral("Zeta"), QStringLiteral("Font.v2"),
                             QStringLiteral("Alpha"), QStringLiteral(".Other"), QStringLiteral("Alpha Bold")},
                            {{QStringLiteral("Zeta"), QStringLiteral("Same")},
                             {QStringLiteral("Font.v2"), QStringLiteral("Font v2")},
                             {QStringLiteral("Alpha"), QStringLiteral("Same")},
                             {QStringLiteral("Alpha Bold"), QString()}},
                            &lists.done);
    FontList::FontListThread thread(lists.target(), std::shared_ptr<const FontList::FontSource>(&source, [](auto*) {}), {});
    thread.pMode = 1;
    thread.Run();
    thread.join();

    EXPECT_TRUE(lists.done.load());
    EXPECT_TRUE(thread.finished());
    // Hidden names are left out; a dot elsewhere is kept; nothing is sorted.
    EXPECT_EQ(lists.full, (QStringList{QStringLiteral("Zeta"), QStringLiteral("Font.v2"), QStringLiteral("Alpha"),
                                       QStringLiteral("Alpha Bold")}));
    // Two fonts with one shown name both stay; an empty shown name falls back
    // to the font's own name so the lists stay parallel.
    EXPECT_EQ(lists.display, (QStringList{QStringLiteral("Same"), QStringLiteral("Font v2"), QStringLiteral("Same"),
                                          QStringLiteral("Alpha Bold")}));
    // Every entry was in place before the lists were published.
    EXPECT_EQ(source.askedAfterPublish.load(), 0);
}

TEST(FontList, ModeChoosesBetweenCacheAndEnumeration)
{
    const QStringList installed{QStringLiteral("Installed A"), QStringLiteral("Installed B")};
    struct Case {
        int64_t mode;
        bool cacheUsable;
        bool loaderCalled;
        bool enumerated;
        QStringList expected;
    };
    const QStringList cached{QStringLiteral("Cached")};
    const Case cases[] = {
        {0, true, true, false, cached},      // a usable cache replaces the enumeration
        {0, false, true, true, installed},   // no usable cache: enumerate
        {1, true, false, true, installed},   // no-cache preference: the cache is not read
        {-3, true, false, true, installed},  // any value but 0 counts as "no cache"
    };
    for (const Case& c : cases) {
        LocalLists lists;
        auto source = std::make_shared<ListSource>(installed, QHash<QString, QString>{
            {installed[0], installed[0]}, {installed[1], installed[1]}});
        bool called = false;
        QString folderSeen;
        FontList::CacheLoader loader = [&](const QString& folder, const FontList::FontListTarget& target) {
            called = true;
            folderSeen = folder;
            if (!c.cacheUsable) {
                // A reader that gives up half way must not leave its entries behind.
                target.full->append(QStringLiteral("partial"));
                target.display->append(QStringLiteral("partial"));
                return false;
            }
            *target.full = cached;
            *target.display = cached;
            return true;
        };
        FontList::FontListThread thread(lists.target(), source, loader);
        thread.pMode = c.mode;
        thread.pFI = QStringLiteral("/prefs/folder");
        thread.Run();
        thread.join();
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " usable " << c.cacheUsable);
        EXPECT_EQ(called, c.loaderCalled);
        if (called) {
            EXPECT_EQ(folderSeen, QStringLiteral("/prefs/folder"));
        }
        EXPECT_EQ(source->enumerations.load() > 0, c.enumerated);
        EXPECT_EQ(lists.display, c.expected);
        EXPECT_EQ(lists.full, c.expected);
        EXPECT_TRUE(lists.done.load());
    }
}

TEST(FontList, StoppedThreadNeverPublishes)
{
    LocalLists lists;
    auto source = std::make_shared<BlockingSource>();
    {
        FontList::FontListThread thread(lists.target(), source, {});
        thread.pMode = 1;
        thread.Run();
        source->waitUntilInside();
        EXPECT_FALSE(thread.finished());
        thread.requestStop();
        thread.join();
        EXPECT_TRUE(thread.finished());
    }
    EXPECT_FALSE(lists.done.load());
    // It stopped before the last font.
    EXPECT_LT(lists.full.size(), 3);
}

TEST(FontList, DestroyingARunningThreadStopsAndJoinsIt)
{
    LocalLists lists;
    auto source = std::make_shared<BlockingSource>();
    auto thread = std::make_unique<FontList::FontListThread>(lists.target(), source, FontList::CacheLoader{});
    thread->pMode = 1;
    thread->Run();
    source->waitUntilInside();
    thread.reset(); // must neither hang nor crash
    EXPECT_FALSE(lists.done.load());
}

TEST(FontList, QuittingWhileTheThreadRunsStopsIt)
{
    LocalLists lists;
    FontList::FontListService service(lists.target());
    auto source = std::make_shared<BlockingSource>();
    service.start(1, QString(), source, {});
    source->waitUntilInside();
    ASSERT_TRUE(service.running());

    // The application's quit: the event loop ends and announces it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();

    EXPECT_FALSE(service.running());
    EXPECT_FALSE(lists.done.load());
}

TEST(FontList, ServiceRunsOnceAndRestartsCleanAfterAStop)
{
    LocalLists lists;
    FontList::FontListService service(lists.target());
    auto blocking = std::make_shared<BlockingSource>();
    service.start(1, QString(), blocking, {});
    blocking->waitUntilInside();
    // A second start while the first run is going changes nothing.
    auto other = std::make_shared<ListSource>(QStringList{QStringLiteral("Other")});
    service.start(1, QString(), other, {});
    EXPECT_EQ(other->enumerations.load(), 0);
    service.stop();
    EXPECT_FALSE(lists.done.load());

    // After a stop the next run starts from empty lists.
    service.start(1, QString(), other, {});
    service.waitUntilFinished();
    EXPECT_TRUE(lists.done.load());
    EXPECT_EQ(lists.full, QStringList{QStringLiteral("Other")});

    // Once complete, the list is not built again in this run.
    auto third = std::make_shared<ListSource>(QStringList{QStringLiteral("Third")});
    service.start(1, QString(), third, {});
    service.waitUntilFinished();
    EXPECT_EQ(third->enumerations.load(), 0);
    EXPECT_EQ(lists.full, QStringList{QStringLiteral("Other")});
}

TEST(FontList, SystemSourceListsTheInstalledFamiliesInTheDatabaseOrder)
{
    LocalLists lists;
    FontList::FontListThread thread(lists.target(), FontList::systemFontSource(), {});
    thread.pMode = 0; // no cache reader installed: the fonts are enumerated
    thread.Run();
    thread.join();
    ASSERT_TRUE(lists.done.load());
    // Each family of the database once, by its plain name, whatever fonts
    // (and how many makers of one font) the machine has.
    const QStringList expected = testsupport::databaseFamiliesByPlainName();
    EXPECT_EQ(lists.full, lists.display);
    // "Osaka" is offered once, though not installed: a new design names it.
    ASSERT_FALSE(expected.contains(QStringLiteral("Osaka")));
    EXPECT_EQ(lists.display.count(QStringLiteral("Osaka")), 1);
    QStringList installed = lists.display;
    installed.removeAll(QStringLiteral("Osaka"));
    EXPECT_EQ(installed, expected);
    // The test machine has the Japanese fallback font the renderer relies
    // on, listed by the name of the user's language.
    const QString ipaGothic = testsupport::listedName(testsupport::ipaGothicNames());
    ASSERT_FALSE(ipaGothic.isEmpty());
    EXPECT_TRUE(lists.display.contains(ipaGothic));
}

TEST(FontList, DefaultDesignFontIsOfferedInItsAlphabeticalPlace)
{
    struct Case { QStringList families, offered; };
    const Case cases[] = {
        {{}, {"Osaka"}},
        {{"IPAGothic", "Noto Mono", "P052"}, {"IPAGothic", "Noto Mono", "Osaka", "P052"}},
        {{"Arial", "noto sans", "serif"}, {"Arial", "noto sans", "Osaka", "serif"}},
        {{"Zapf"}, {"Osaka", "Zapf"}},
        {{"Arial"}, {"Arial", "Osaka"}},
        // An installed family of that name is not offered twice.
        {{"Arial", "Osaka", "Zapf"}, {"Arial", "Osaka", "Zapf"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontList::withDefaultDesignFont(c.families), c.offered) << c.families.join(QLatin1Char(',')).toStdString();
}

TEST(FontList, ObsoleteCachesAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names{QStringLiteral("fontList"), QStringLiteral("fontList2"), QStringLiteral("fontList3"),
                            QStringLiteral("pref"), QStringLiteral("fontList22")};
    for (const QString& name : names) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FontList::deleteObsoleteCaches(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("fontList22"), QStringLiteral("fontList3"), QStringLiteral("pref")}));

    // A missing folder, or an empty path, is no failure.
    FontList::deleteObsoleteCaches(QDir(dir.path()).filePath(QStringLiteral("missing")));
    FontList::deleteObsoleteCaches(QString());
}

TEST(FontList, EachFamilyIsOfferedOnceByItsPlainName)
{
    struct Case { const char* label; QStringList families; QStringList offered; };
    const Case cases[] = {
        {"foundry tags of one family",
         {QStringLiteral("Nimbus Sans [urw]"), QStringLiteral("IPAGothic"), QStringLiteral("Nimbus Sans [URW ]"),
          QStringLiteral("Nimbus Sans [UKWN]")},
         {QStringLiteral("Nimbus Sans"), QStringLiteral("IPAGothic")}},
        {"a plain name beside a tagged one", {QStringLiteral("Serif"), QStringLiteral("Serif [xyz]")},
         {QStringLiteral("Serif")}},
        {"brackets that are no tag stay", {QStringLiteral("[Bracket]"), QStringLiteral("Name]")},
         {QStringLiteral("[Bracket]"), QStringLiteral("Name]")}},
        {"letter case counts", {QStringLiteral("Mono [a]"), QStringLiteral("mono [b]")},
         {QStringLiteral("Mono"), QStringLiteral("mono")}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontList::plainFamilies(c.families), c.offered) << c.label;

    // The system's list holds no tagged name and no name twice.
    const QStringList offered = FontList::systemFontSource()->availableFonts();
    EXPECT_EQ(offered.size(), QSet<QString>(offered.begin(), offered.end()).size());
    for (const QString& name : offered)
        EXPECT_FALSE(name.endsWith(QLatin1Char(']'))) << name.toStdString();
}
