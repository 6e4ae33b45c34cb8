#pragma once
// Connections to a running copy's socket that send nothing and stay open, as
// a stuck client or another program of the user's may hold them. The socket
// is found as a later start would find it: the one socket in the runtime
// folder the running copy was given.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

// The socket a running copy listens on in runtimeFolder; empty when there is
// not exactly one.
inline QByteArray runningCopysSocket(const QString& runtimeFolder)
{
    const QStringList sockets =
        QDir(runtimeFolder).entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Hidden);
    return sockets.size() == 1 ? QFile::encodeName(QDir(runtimeFolder).filePath(sockets.front())) : QByteArray();
}

// A connection to the socket (connect() waits while the socket's queue is
// full); -1 when none can be made.
inline int connectionTo(const QByteArray& socket)
{
    sockaddr_un address {};
    if (socket.isEmpty() || size_t(socket.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), size_t(socket.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SilentConnections {
public:
    SilentConnections() = default;
    SilentConnections(const SilentConnections&) = delete;
    SilentConnections& operator=(const SilentConnections&) = delete;
    ~SilentConnections() { closeAll(); }

    // Opens count more connections to the running copy's socket in
    // runtimeFolder; false when one could not be made.
    bool open(const QString& runtimeFolder, int count)
    {
        const QByteArray socket = runningCopysSocket(runtimeFolder);
        for (int i = 0; i < count; ++i) {
            const int fd = connectionTo(socket);
            if (fd < 0)
                return false;
            m_fds.push_back(fd);
        }
        return true;
    }

    void closeAll()
    {
        for (const int fd : m_fds)
            ::close(fd);
        m_fds.clear();
    }

private:
    std::vector<int> m_fds;
};

} // namespace testsupport
