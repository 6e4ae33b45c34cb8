#include "platform/ComeForwardRequest.h"

#include "platform/Log.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::comeforward {

sockaddr_un socketAddress(const QByteArray& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

bool sendAll(int fd, const char* text)
{
    const size_t size = std::strlen(text);
    ssize_t n;
    do {
        n = ::send(fd, text, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == ssize_t(size);
}

namespace {

// Waits for the descriptor to become readable (or to be closed by the other
// side); false when the time ran out. A negative time waits for ever.
bool readable(int fd, int milliseconds)
{
    pollfd p {fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, milliseconds);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

} // namespace

Answer askToComeForward(const QByteArray& socketPath, const QString& lockPath)
{
    if (socketPath.isEmpty())
        return Answer::None;
    // Not blocking: a copy stopped in a debugger, whose queue of
    // connections is full, refuses at once rather than holding the start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Answer::None;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const sockaddr_un address = socketAddress(socketPath);
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected < 0 && errno == EINTR);
    if (connected != 0 || !sendAll(fd, kRequest))
        return Answer::None;
    QByteArray reply;
    QElapsedTimer waited;
    waited.start();
    while (!reply.endsWith('\n')) {
        const int left = kAnswerMilliseconds - int(waited.elapsed());
        if (left <= 0 || !readable(fd, left))
            return Answer::None;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, kLongestMessage + 1 - size_t(reply.size())), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Answer::None;
        reply.append(buffer, n);
        if (size_t(reply.size()) > kLongestMessage)
            return Answer::None;
    }
    if (reply == kShown)
        return Answer::Shown;
    if (reply != kQuitting)
        return Answer::None;
    // The quit may wait on a notice for as long as the user takes: the
    // running copy keeps this connection until it ends, and its end closes
    // it.
    qCInfo(lcVellorin).noquote() << "the running copy is quitting: this start goes on once it has ended:"
                                 << lockPath;
    for (;;) {
        if (!readable(fd, -1))
            return Answer::QuitEnded;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Answer::QuitEnded;
    }
}

} // namespace platform::comeforward
