#pragma once
// The operating system's requests to stop the program — SIGTERM (a service
// manager, `kill`), SIGINT (Ctrl+C in the terminal it was started from) and
// SIGHUP (that terminal closed) — turned into a Qt signal delivered by the
// event loop, so the program can end through its normal shutdown instead of
// dying on the spot.
//
// The handler itself only writes the signal's number as one byte into a
// socket pair, the one thing that is safe inside a signal handler; a
// QSocketNotifier on the other end reads it in the event loop and emits
// stopRequested. A signal that arrives before the event loop runs waits in
// the socket until it does. While an object lives, a signal that arrives
// while an earlier one is being handled is delivered too, as soon as the
// event loop (the program's or a dialog's) runs again.
//
// One object at a time: making a second while one lives installs nothing
// (it never emits, and its end leaves the first's handlers in place). The
// destructor puts back the handlers that were there before, unless
// keepCaughtUntilExit() was called: then the handlers stay, and a stop
// signal that comes while the program tears itself down is caught and
// dropped instead of ending the process by its default action.

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace platform {

class StopSignals : public QObject {
    Q_OBJECT
public:
    // The signals handled: SIGTERM, SIGINT, SIGHUP.
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a stop signal has arrived that the event loop has not
    // delivered yet.
    bool anyWaiting() const;

    // For the program's own object, whose end is the end of the process:
    // the handlers and the socket pair outlive the object, so no stop signal
    // ends the process between the shutdown and the exit (its files are
    // written by then, and it exits with its own status). Nothing reads the
    // socket any more; once it is full, further signals are simply dropped.
    void keepCaughtUntilExit() { m_keepUntilExit = true; }

signals:
    // One of kSignals arrived; emitted from the event loop, once per signal.
    void stopRequested(int signalNumber);

private:
    void readPending();

    bool m_installed = false;
    bool m_keepUntilExit = false;
    int m_sockets[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
};

} // namespace platform
