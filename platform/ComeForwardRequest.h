#pragma once
// Asking the running copy to come forward (platform/ProgramLock.h): what a
// later start sends over the running copy's socket, the answers it is
// given, and the asking itself. Internal to the program lock.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstddef>

#include <sys/un.h>

namespace platform::comeforward {

// What a later start sends, and the two answers a running copy gives.
inline constexpr char kRequest[] = "come forward\n";
inline constexpr char kShown[] = "shown\n";
inline constexpr char kQuitting[] = "quitting\n";
inline constexpr size_t kLongestMessage = sizeof kQuitting - 1;

// How long a later start waits for the running copy to bring its window
// forward: its window may be busy for a while (a large picture decoded, a
// page drawn), and a copy that answers nothing in this time is taken to be
// unable to.
inline constexpr int kAnswerMilliseconds = 30000;

// What the running copy answered.
enum class Answer {
    Shown,     // its window came forward
    QuitEnded, // it was quitting, and has ended since (or stopped listening)
    None,      // it could not be reached, or answered nothing in time
};

// Asks the copy listening at socketPath to come forward; lockPath names the
// lock in the log. A copy that answers that it is quitting is waited for
// until it has ended, however long that takes.
Answer askToComeForward(const QByteArray& socketPath, const QString& lockPath);

// The address of a local socket at path (shorter than sun_path).
sockaddr_un socketAddress(const QByteArray& path);

// Sends the whole text in one write, or reports that it could not.
bool sendAll(int fd, const char* text);

} // namespace platform::comeforward
