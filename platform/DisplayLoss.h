#pragma once
// The loss of the display: the X server or the Wayland compositor gone
// (killed, its ssh -X connection dropped, Ctrl+C reaching an Xvfb started in
// the same process group). Qt's platform plugin then ends the process at
// once: it logs a warning ("The X11 connection broke (error 1). Did the X11
// server die?", "The Wayland connection broke. Did the Wayland compositor
// die?" or "The Wayland connection experienced a fatal error: ...") and
// calls exit() or _exit() right after. That warning, passed to the message
// handler, is the program's last moment to act, so the handler is where
// the action runs.
//
// DisplayLossHook installs a message handler that first hands every message
// to the handler installed before (the output stays as it is), then, for
// the first warning of a lost display, runs the action it was given. Only
// in the main thread, where the platform plugin raises it (the X11 error
// from the main thread's event dispatch, the Wayland one queued to it): the
// action may do what the main thread alone may do. Raised in another thread
// the action does not run; that is logged in the "vellorin" category. The
// action runs while the display is already gone: it must not touch a
// window, and it cannot ask or tell the user anything.
//
// One hook at a time: a second one made while one lives installs nothing.
// The destructor puts the previous handler back.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

// Whether Qt's platform plugin says with this message that the connection
// to the display broke for good (the process ends right after it).
bool isDisplayLossMessage(QtMsgType type, const QString& message);

class DisplayLossHook {
public:
    explicit DisplayLossHook(std::function<void()> action);
    ~DisplayLossHook();
    DisplayLossHook(const DisplayLossHook&) = delete;
    DisplayLossHook& operator=(const DisplayLossHook&) = delete;

private:
    bool m_installed = false;
};

} // namespace platform
