#include "storage/FontList.h"

#include "documents/DesignDefaults.h"
#include "storage/FontCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>

#include <algorithm>


namespace FontList {

QStringList gFontFull;
QStringList gFontFullL;
std::atomic<bool> gFontDidEnd{false};
QDateTime gFontList3Date;

FontListTarget globalTarget()
{
    return FontListTarget{&gFontFull, &gFontFullL, &gFontDidEnd, &gFontList3Date};
}

namespace {

// Qt's family names are both the names a font is selected by and the names
// users know a font by (the renderer selects fonts by exactly these names),
// so the shown name is the database's own name.
class QtFontSource : public FontSource {
public:
    QStringList availableFonts() const override
    {
        return withDefaultDesignFont(plainFamilies(QFontDatabase::families()));
    }
    QString displayName(const QString& fontName) const override { return fontName; }
};

void clearLists(const FontListTarget& target)
{
    target.full->clear();
    target.display->clear();
}

} // namespace

QStringList plainFamilies(const QStringList& families)
{
    QStringList plain;
    QSet<QString> seen;
    for (const QString& family : families) {
        QString name = family;
        // "Family [Foundry]": the tag is the last bracketed part.
        if (name.endsWith(QLatin1Char(']'))) {
            const qsizetype open = name.lastIndexOf(QLatin1String(" ["));
            if (open > 0)
                name.truncate(open);
        }
        if (seen.contains(name))
            continue;
        seen.insert(name);
        plain.append(name);
    }
    return plain;
}

QStringList withDefaultDesignFont(QStringList families)
{
    const QString osaka = documents::defaultDesignFont();
    // Names compare as the font popup compares them: letter case counts.
    if (families.contains(osaka))
        return families;
    // Its place in the database's alphabetical order.
    auto at = std::find_if(families.begin(), families.end(), [&osaka](const QString& family) {
        return family.compare(osaka, Qt::CaseInsensitive) > 0;
    });
    families.insert(at, osaka);
    return families;
}

std::shared_ptr<const FontSource> systemFontSource()
{
    static const std::shared_ptr<const FontSource> source = std::make_shared<QtFontSource>();
    return source;
}

CacheLoader cacheLoader()
{
    return gFontListLoadSerial;
}

bool gFontListInitFull(const FontListTarget& target, const FontSource& source, std::stop_token stop)
{
    const QStringList names = source.availableFonts();
    for (const QString& name : names) {
        if (stop.stop_requested())
            return false;
        // Names beginning with a dot are the system's hidden fonts.
        if (!name.startsWith(QLatin1Char('.'))) {
            QString shown = source.displayName(name);
            // Both lists keep one entry per kept font, whatever the source says.
            if (shown.isEmpty())
                shown = name;
            target.full->append(name);
            target.display->append(shown);
        }
        // Give the main thread its turn after every font.
        std::this_thread::yield();
    }
    if (stop.stop_requested())
        return false;
    target.done->store(true, std::memory_order_release);
    return true;
}

FontListThread::FontListThread(FontListTarget target, std::shared_ptr<const FontSource> source, CacheLoader loader)
    : m_target(target)
    , m_source(source ? std::move(source) : systemFontSource())
    , m_loader(std::move(loader))
{
}

FontListThread::~FontListThread()
{
    requestStop();
    join();
}

void FontListThread::Run()
{
    if (m_started)
        return;
    m_started = true;
    m_thread = std::jthread([this](std::stop_token stop) { Event_Run(stop); });
}

void FontListThread::requestStop()
{
    m_thread.request_stop();
}

void FontListThread::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void FontListThread::Event_Run(std::stop_token stop)
{
    // The lists are empty when a run starts: this thread is their only writer
    // and no earlier run is still going.
    const std::shared_ptr<const FontSource> source = m_source;
    std::stop_callback wake(stop, [source] { source->interrupt(); });
    try {
        if (pMode == 0 && m_loader && !stop.stop_requested()) {
            bool loaded = false;
            try {
                loaded = m_loader(pFI, m_target);
            } catch (...) {
                loaded = false;
            }
            if (loaded) {
                if (!stop.stop_requested()) {
                    m_target.done->store(true, std::memory_order_release);
                    if (onPublished)
                        onPublished();
                }
                m_finished.store(true, std::memory_order_release);
                return;
            }
            // An unusable cache leaves nothing behind; enumerate from scratch.
            clearLists(m_target);
        }
        if (gFontListInitFull(m_target, *m_source, stop) && onPublished)
            onPublished();
    } catch (...) {
        // The window must not wait for ever: publish an empty list rather
        // than a half-filled one.
        clearLists(m_target);
        if (!stop.stop_requested())
            m_target.done->store(true, std::memory_order_release);
    }
    m_finished.store(true, std::memory_order_release);
}

FontListService::FontListService(FontListTarget target)
    : m_target(target)
{
}

FontListService::~FontListService()
{
    stop();
}

void FontListService::start(int64_t mode, const QString& preferencesFolder,
                            std::shared_ptr<const FontSource> source, CacheLoader loader)
{
    std::lock_guard lock(m_mutex);
    if (m_target.done->load(std::memory_order_acquire))
        return;
    if (m_thread && !m_thread->finished())
        return;
    // A run that was stopped early has ended and is joined here, so the
    // partial list it left can be dropped and the new run starts empty.
    if (m_thread)
        m_thread->join();
    m_thread.reset();
    m_target.full->clear();
    m_target.display->clear();

    if (auto* app = QCoreApplication::instance()) {
        // Quitting stops the thread; the connection ends with the thread.
        m_quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { stop(); });
    }
    m_thread = std::make_unique<FontListThread>(m_target, std::move(source), std::move(loader));
    m_thread->pMode = mode;
    m_thread->pFI = preferencesFolder;
    FontListNotifier* notifier = &m_notifier;
    m_thread->onPublished = [notifier] { emit notifier->listComplete(); };
    m_thread->Run();
}

void FontListService::stop()
{
    std::unique_ptr<FontListThread> thread;
    QMetaObject::Connection connection;
    {
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
        connection = m_quitConnection;
        m_quitConnection = {};
    }
    QObject::disconnect(connection);
    // Destroying the thread object asks it to stop and waits for it.
    thread.reset();
}

void FontListService::waitUntilFinished()
{
    std::lock_guard lock(m_mutex);
    if (m_thread)
        m_thread->join();
}

bool FontListService::running() const
{
    std::lock_guard lock(m_mutex);
    return m_thread && !m_thread->finished();
}

namespace {
void stopAtQuit()
{
    fontListService().stop();
}
} // namespace

FontListService& fontListService()
{
    static FontListService service(globalTarget());
    static const bool hooked = [] {
        // Runs first thing in the application object's destructor.
        qAddPostRoutine(stopAtQuit);
        return true;
    }();
    (void)hooked;
    return service;
}

QStringList obsoleteCacheNames()
{
    return {QStringLiteral("fontList"), QStringLiteral("fontList2")};
}

void deleteObsoleteCaches(const QString& preferencesFolder)
{
    const QDir folder(preferencesFolder);
    if (preferencesFolder.isEmpty() || !folder.exists())
        return;
    for (const QString& name : obsoleteCacheNames()) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
            QFile::remove(path);
    }
}

} // namespace FontList
