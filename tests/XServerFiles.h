#pragma once
// The files an X server keeps in /tmp, whatever TMPDIR says: its lock
// (/tmp/.X<n>-lock, which names the server's process) and its socket
// (/tmp/.X11-unix/X<n>). A server that ends by a signal it handles removes
// both; one killed outright leaves them, and every later xvfb-run -a passes
// that display over. So the tests remove what their own killed servers
// left, and only that: a lock only while it names the killed server, a
// socket only while nothing answers on it and no other server's lock
// claims its display.
//
// Every X server the tests' processes ran is also noted, a line
// "<display> <process>", in the file VELLORIN_TEST_X_SERVERS names, where
// the test command sets it: after the run it judges these servers' files,
// and no other server's on the machine.
//
// System calls alone (ChildSafeCalls.h): the guard of a TestProcess uses
// these too.
#include "ChildSafeCalls.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport::xserverfiles {

// Where every X server keeps its lock and socket.
inline constexpr char kSystemFolder[] = "/tmp";

// The variable that names the file of the servers the tests ran.
inline constexpr char kRegisterVariable[] = "VELLORIN_TEST_X_SERVERS";

inline childsafe::Text lockPath(const char* root, long display)
{
    childsafe::Text path;
    path << root << "/.X" << display << "-lock";
    return path;
}

inline childsafe::Text socketPath(const char* root, long display)
{
    childsafe::Text path;
    path << root << "/.X11-unix/X" << display;
    return path;
}

// The process a display's lock names; -1 where there is no lock or it
// names none.
inline long lockHolder(const char* root, long display)
{
    const childsafe::Text path = lockPath(root, display);
    char text[64];
    const ssize_t n = path.whole() ? childsafe::readStart(path.c_str(), text, sizeof text) : -1;
    return n > 0 ? childsafe::wholeNumber(text, text + n) : -1;
}

// Whether something takes connections on the socket: a refused
// connection says nothing does (a file left by a server that is gone).
inline bool answers(const char* path)
{
    sockaddr_un address{};
    if (std::strlen(path) >= sizeof address.sun_path)
        return true; // cannot be asked: kept
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, std::strlen(path));
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const bool refused = !connected && errno == ECONNREFUSED;
    ::close(fd);
    return !refused;
}

// Removes what the server of that display and process left once it is
// gone: its socket while nothing answers on it, its lock while it names
// that process. A display another server's lock claims now is left alone.
inline void removeLeftFiles(const char* root, long display, long pid)
{
    const long holder = lockHolder(root, display);
    if (holder >= 0 && holder != pid)
        return;
    const childsafe::Text socket = socketPath(root, display);
    struct stat st {};
    if (socket.whole() && ::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !answers(socket.c_str()))
        ::unlink(socket.c_str());
    const childsafe::Text lock = lockPath(root, display);
    if (holder == pid && lock.whole())
        ::unlink(lock.c_str());
}

// Notes a server the tests ran in the file registerPath names (none: not
// noted).
inline void note(const char* registerPath, long display, long pid)
{
    childsafe::Text line;
    line << display << " " << pid << "\n";
    childsafe::appendLine(registerPath, line);
}

// An X server of a process group, held by a pidfd: the process its lock
// names stays that process for as long as the pidfd is open.
struct Server {
    long display = -1;
    long pid = -1;
    int pidfd = -1;
};

// The X servers among the processes of the group (by this process's
// numbers) as their locks in root tell, at most max of them; how many.
inline int serversOfGroup(const char* root, pid_t group, Server* found, int max)
{
    int count = 0;
    childsafe::forEachEntry(root, [&](const char* name) {
        const size_t length = std::strlen(name);
        if (count >= max || length < 8 || std::strncmp(name, ".X", 2) != 0
            || std::strcmp(name + length - 5, "-lock") != 0)
            return;
        const long display = childsafe::wholeNumber(name + 2, name + length - 5);
        const long pid = display >= 0 ? lockHolder(root, display) : -1;
        if (pid <= 0 || ::getpgid(pid_t(pid)) != group)
            return;
        const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        if (pidfd < 0)
            return;
        // Still the group's once held: the same process.
        if (::getpgid(pid_t(pid)) != group) {
            ::close(pidfd);
            return;
        }
        found[count++] = Server{display, pid, pidfd};
    });
    return count;
}

} // namespace testsupport::xserverfiles
