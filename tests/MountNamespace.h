#pragma once
// A mount namespace of a child's own, for mounts a test makes that must
// go with the child whatever becomes of it.

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// Puts this process (a child of the test's, with no other thread) in a
// mount namespace of its own, where a mount it makes goes with it whatever
// becomes of it: as root, or through a user namespace of its own that maps
// this user to root in it. Why not, or an empty text.
inline std::string ownMountNamespace()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        const int asIs = errno;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace of the test's own can be made (") + std::strerror(asIs)
                + "; with a user namespace: " + std::strerror(errno) + ")";
        const auto writeWhole = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const bool whole = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            return ::close(fd) == 0 && whole;
        };
        if (!writeWhole("/proc/self/setgroups", "deny")
            || !writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string("the user namespace takes no map of this user: ") + std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mount namespace's mounts cannot be made its own: ") + std::strerror(errno);
    return {};
}

} // namespace testsupport
