#include "platform/DisplayLoss.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

// Set while a hook lives: its action and the handler it replaced, both
// written before the handler is installed and cleared after it is gone.
std::atomic<bool> g_installed{false};
std::atomic<QtMessageHandler> g_previous{nullptr};
std::function<void()> g_action;
// The first display-loss warning seen: the process ends right after it, so
// a later one (another thread's, or one the action itself caused) is
// never acted on again.
std::atomic<bool> g_seen{false};

bool inMainThread()
{
    const QCoreApplication* core = QCoreApplication::instance();
    return core && QThread::currentThread() == core->thread();
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The message goes out as it always did, before anything else: it says
    // why the program ends.
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (!isDisplayLossMessage(type, message) || g_seen.exchange(true))
        return;
    if (!inMainThread()) {
        // Records made inside a message handler go straight to the error
        // output (Qt's guard against a handler's own messages).
        qCWarning(lcVellorin) << "the display is gone, but not in the main thread: the quit's files are not written";
        return;
    }
    if (g_action)
        g_action();
}

} // namespace

bool isDisplayLossMessage(QtMsgType type, const QString& message)
{
    // Qt logs these as warnings; should a later Qt make them critical, the
    // process still ends right after.
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    // The beginnings of the xcb plugin's and the Wayland plugin's words, the
    // rest of which name the error.
    static const char* const kBeginnings[] = {
        "The X11 connection broke",
        "The Wayland connection broke",
        "The Wayland connection experienced a fatal error",
    };
    for (const char* beginning : kBeginnings)
        if (message.startsWith(QLatin1String(beginning)))
            return true;
    return false;
}

DisplayLossHook::DisplayLossHook(std::function<void()> action)
{
    if (g_installed.exchange(true))
        return;
    m_installed = true;
    g_action = std::move(action);
    g_seen.store(false);
    g_previous.store(qInstallMessageHandler(onMessage));
}

DisplayLossHook::~DisplayLossHook()
{
    if (!m_installed)
        return;
    qInstallMessageHandler(g_previous.load());
    g_previous.store(nullptr);
    g_action = nullptr;
    g_installed.store(false);
}

} // namespace platform
