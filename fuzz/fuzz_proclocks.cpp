// The kernel's list of locks (/proc/locks), read to tell whether a lock file
// another user owns is held: any text is read without reading past its end,
// and a lock held by a given process is a lock held, so a list that names a
// holder pid on an inode always counts as a lock on that inode. The first
// sixteen bytes choose the inode and the process asked for.

#include "platform/LockTakeover.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    uint64_t inode = 0;
    uint64_t pid = 0;
    std::memcpy(&inode, data, 8);
    std::memcpy(&pid, data + 8, 8);
    // Small numbers, so that the text's own numbers meet them often.
    inode %= 100000;
    pid %= 100000;
    const QByteArray text(reinterpret_cast<const char*>(data + 16), qsizetype(size - 16));
    const bool held = platform::locktakeover::listsALockOn(text, ino_t(inode));
    const bool heldByPid = pid != 0 && platform::locktakeover::listsALockOn(text, ino_t(inode), pid_t(pid));
    if (heldByPid && !held) {
        std::fprintf(stderr, "a lock held by process %llu on inode %llu is not a lock held\n",
                     static_cast<unsigned long long>(pid), static_cast<unsigned long long>(inode));
        std::abort();
    }
    return 0;
}
