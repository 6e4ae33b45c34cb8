#pragma once
// The installed-font list that the shared font-name popup offers.
//
// The list is filled once per run by one background thread, so that opening
// the window never waits for the font machinery. The thread is the only
// writer of the lists; it publishes them by setting gFontDidEnd with release
// order after its last write, and the main thread reads the lists only after
// it has seen the flag set with acquire order. Nothing else synchronises the
// two threads, and nothing is locked.
//
// The thread can be asked to stop (at quit, or when its owner goes away); a
// stopped thread leaves the flag clear, so a half-filled list is never read
// and never written to the font cache.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace FontList {

// The font names as the font database selects fonts by them, names beginning
// with "." left out, in the database's order.
extern QStringList gFontFull;
// The name shown for each entry of gFontFull, at the same index: the popup's
// rows and the font names a design stores.
extern QStringList gFontFullL;
// Set once per run, after the last entry of both lists is in place.
extern std::atomic<bool> gFontDidEnd;
// Creation date of the font cache found at start (kept when it is rewritten).
extern QDateTime gFontList3Date;

// Where a font-list thread writes: the globals above, or a test's own copy.
struct FontListTarget {
    QStringList* full = nullptr;
    QStringList* display = nullptr;
    std::atomic<bool>* done = nullptr;
    QDateTime* cacheDate = nullptr;
};
FontListTarget globalTarget();

// Where the names come from. The real source asks Qt's font database; it may
// be used from any thread.
class FontSource {
public:
    virtual ~FontSource() = default;
    // Every installed font name, in the font database's order.
    virtual QStringList availableFonts() const = 0;
    // The name to show for one of those names; never empty.
    virtual QString displayName(const QString& fontName) const = 0;
    // Called from the stopping thread when a stop is asked for, so that a
    // source that can wait may return early. The system's source never waits.
    virtual void interrupt() const {}
};
std::shared_ptr<const FontSource> systemFontSource();

// Each family once, by its plain name: the font database tells foundries
// apart by a bracketed tag ("Nimbus Sans [urw]", "Nimbus Sans [UKWN]"), but
// a font is selected by the plain name and drawn from whichever foundry the
// database prefers, so the tagged names are one font to a user. The first
// occurrence keeps its place.
QStringList plainFamilies(const QStringList& families);
// The families with the default design font added in alphabetical place,
// unless a family of exactly that name is installed already. The font every
// new design names (documents::defaultDesignFont()) is not installed here,
// but the pages draw it (with IPA Gothic), so the system's source offers it
// among the installed families: the font-name popup then shows a new
// design's font, and a user who picked another font can choose it again.
QStringList withDefaultDesignFont(QStringList families);

// Reads the font cache in a folder into the target's lists; true when it
// filled them from a usable cache, false (lists left empty) otherwise. A
// thread or service is handed its loader (tests hand their own).
using CacheLoader = std::function<bool(const QString& folder, const FontListTarget& target)>;
// The loader the application's thread uses: the font cache reader
// (FontCache.h).
CacheLoader cacheLoader();

// Enumerates the fonts of the source into the target's lists and then sets
// its flag. Returns false, with the flag left clear, when a stop was asked
// for before the lists were complete.
bool gFontListInitFull(const FontListTarget& target, const FontSource& source, std::stop_token stop);

// One background run that fills a target.
class FontListThread {
public:
    FontListThread(FontListTarget target = globalTarget(),
                   std::shared_ptr<const FontSource> source = systemFontSource(),
                   CacheLoader loader = cacheLoader());
    // Asks the thread to stop and waits for it.
    ~FontListThread();

    FontListThread(const FontListThread&) = delete;
    FontListThread& operator=(const FontListThread&) = delete;

    // 0: try the cache first; any other value: always enumerate (the
    // no-font-cache preference).
    int64_t pMode = 0;
    // The preferences subfolder, where the cache lies (it may not exist).
    QString pFI;

    // Starts the thread; a second call does nothing.
    void Run();
    // Asks a running thread to stop at its next font; returns at once.
    void requestStop();
    // Waits for the thread to end (after a stop request, or on its own).
    void join();
    bool started() const { return m_started; }
    // Called on the thread right after it has published complete lists.
    std::function<void()> onPublished;
    // The body has returned (whether it completed the lists or stopped).
    bool finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    void Event_Run(std::stop_token stop);

    FontListTarget m_target;
    std::shared_ptr<const FontSource> m_source;
    CacheLoader m_loader;
    std::atomic<bool> m_finished{false};
    bool m_started = false;
    std::jthread m_thread; // last: destroyed (stopped and joined) first
};

// Tells the main thread that a service's lists have just been published.
// The signal is raised on the font thread; receivers on the main thread get
// it queued.
class FontListNotifier : public QObject {
    Q_OBJECT
signals:
    void listComplete();
};

// Runs at most one font-list thread at a time for one target. Starting it
// while its thread runs, or once the target's lists are complete, does
// nothing; a start after a stopped run begins again from empty lists. The
// thread is stopped and joined when the application quits (while the font
// machinery it uses still exists) and when the service goes away.
class FontListService {
public:
    explicit FontListService(FontListTarget target);
    ~FontListService();

    FontListService(const FontListService&) = delete;
    FontListService& operator=(const FontListService&) = delete;

    void start(int64_t mode, const QString& preferencesFolder,
               std::shared_ptr<const FontSource> source = systemFontSource(),
               CacheLoader loader = cacheLoader());
    // Asks the thread to stop and waits for it; the lists stay incomplete
    // and the flag clear unless the thread had already finished.
    void stop();
    // Waits for the thread to end on its own.
    void waitUntilFinished();
    bool running() const;
    // Raises listComplete() whenever a thread of this service has published
    // complete lists.
    FontListNotifier* notifier() { return &m_notifier; }

private:
    FontListNotifier m_notifier;
    FontListTarget m_target;
    mutable std::mutex m_mutex;
    std::unique_ptr<FontListThread> m_thread;
    QMetaObject::Connection m_quitConnection;
};

// The application's service, filling the globals above. It is also stopped
// from the application object's destructor, before the font machinery goes.
FontListService& fontListService();

// Names of the obsolete font caches that are removed at start.
QStringList obsoleteCacheNames();
// Removes the obsolete caches from the preferences subfolder; a missing
// folder or a file that cannot be removed is no failure.
void deleteObsoleteCaches(const QString& preferencesFolder);

} // namespace FontList
