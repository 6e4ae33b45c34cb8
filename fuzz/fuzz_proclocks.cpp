// The kernel's list of locks (/proc/locks), read to tell whether a lock file
// another user owns is held: any text is read without reading past its end,
// and a line of a holder on an inode, wherever it stands, makes the file of
// that inode held. The first sixteen bytes choose the inode.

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
    std::memcpy(&inode, data + 8, 8);
    // Small numbers, so that the text's own numbers meet them often.
    inode %= 100000;
    const QByteArray text(reinterpret_cast<const char*>(data + 16), qsizetype(size - 16));
    platform::locktakeover::listsALockOn(text, ino_t(inode));
    const QByteArray holder = "1: FLOCK  ADVISORY  WRITE 1234 00:2e:" + QByteArray::number(qulonglong(inode)) + " 0 EOF";
    if (!platform::locktakeover::listsALockOn(text + '\n' + holder + '\n', ino_t(inode))
        || !platform::locktakeover::listsALockOn(holder + '\n' + text, ino_t(inode))) {
        std::fprintf(stderr, "a holder on inode %llu is not a lock held\n", static_cast<unsigned long long>(inode));
        std::abort();
    }
    return 0;
}
