// The kernel's list of locks (/proc/locks), read to tell whether a lock file
// another user owns is held: any text is read without reading past its end;
// a line of a holder on the file's own device and inode, wherever it stands,
// makes the file held; a line of that inode on another device never lets it
// be taken for one no process holds (such a line may be the file itself, its
// device named otherwise, as btrfs and overlayfs do); and a waiter's line
// changes nothing. The first sixteen bytes choose the device's major and
// minor numbers and the inode.

#include "platform/LockTakeover.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/sysmacros.h>

namespace {

using platform::locktakeover::Listed;

// A line of the list, as the kernel writes it: "%02x:%02x:%lu" for the place.
QByteArray lineOf(const char* head, unsigned major, unsigned minor, uint64_t inode)
{
    return QByteArray(head) + ' ' + QByteArray::number(major, 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor, 16).rightJustified(2, '0') + ':' + QByteArray::number(qulonglong(inode))
        + " 0 EOF";
}

[[noreturn]] void fail(const char* what, unsigned major, unsigned minor, uint64_t inode)
{
    std::fprintf(stderr, "%s (device %x:%x, inode %llu)\n", what, major, minor, static_cast<unsigned long long>(inode));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    uint32_t majorBytes = 0;
    uint32_t minorBytes = 0;
    uint64_t inode = 0;
    std::memcpy(&majorBytes, data, 4);
    std::memcpy(&minorBytes, data + 4, 4);
    std::memcpy(&inode, data + 8, 8);
    // Small numbers, so that the text's own numbers meet them often.
    const unsigned major = majorBytes % 300;
    const unsigned minor = minorBytes % 300;
    inode %= 100000;
    const dev_t device = makedev(major, minor);
    const QByteArray text(reinterpret_cast<const char*>(data + 16), qsizetype(size - 16));
    const Listed listed = platform::locktakeover::listedLockOn(text, device, ino_t(inode));

    const QByteArray holder = lineOf("1: FLOCK  ADVISORY  WRITE 1234", major, minor, inode);
    if (platform::locktakeover::listedLockOn(text + '\n' + holder + '\n', device, ino_t(inode)) != Listed::Held
        || platform::locktakeover::listedLockOn(holder + '\n' + text, device, ino_t(inode)) != Listed::Held)
        fail("a holder on the file's device and inode is not a lock held", major, minor, inode);

    const QByteArray elsewhere = lineOf("1: FLOCK  ADVISORY  WRITE 1234", major, (minor + 1) % 300, inode);
    const Listed withElsewhere = platform::locktakeover::listedLockOn(text + '\n' + elsewhere, device, ino_t(inode));
    if (withElsewhere == Listed::NotHeld)
        fail("a lock on the file's inode on another device lets it be taken for one not held", major, minor, inode);
    if (listed != Listed::NotHeld && withElsewhere != listed)
        fail("a lock on the file's inode on another device changes what the list told", major, minor, inode);

    const QByteArray waiter = lineOf("1: -> FLOCK  ADVISORY  WRITE 4321", major, minor, inode);
    if (platform::locktakeover::listedLockOn(text + '\n' + waiter + '\n', device, ino_t(inode)) != listed)
        fail("a waiter's line changes what the list tells", major, minor, inode);
    return 0;
}
