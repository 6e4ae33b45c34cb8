#pragma once
// Judging and taking over a program lock left behind (platform/ProgramLock.h),
// and the running copy's own hold on the lock it took. Internal to the
// program lock.
//
// A lock file is held while a process keeps it locked with flock(): the
// kernel lets go of that lock when the process ends, however it ends. So
// whether a lock is left behind is told by whether some process holds it,
// never by what it says: through a descriptor where the file can be opened,
// else by the kernel's own list of the locks held (/proc/locks), by device
// and inode, where that list shows every holder.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <vector>

#include <sys/types.h>

namespace platform::locktakeover {

// A lock file a starting copy has only just created is not locked yet:
// its owner takes the lock a moment after creating it. Only a file older
// than this is judged by whether anybody holds it.
inline constexpr long kNewLockSeconds = 1;

// QLockFile makes a lock file with 0666 less the umask: under a umask such
// as 0222 its owner could not open it for writing once it is left behind,
// and Qt's own removal of a stale lock opens it so. Called on a lock file
// this process has just made and holds: the owner's read and write bits
// are added; group and others keep what the umask gave them.
void keepLockWritable(const QByteArray& native);

// What the kernel's list of locks (/proc/locks) tells of a file.
enum class Listed {
    Held,      // a holder on the file's device and inode is listed
    NotHeld,   // no lock on that inode is listed
    CannotTell // the list cannot be read, cannot show every holder, or names
               // that inode on another device only
};

// What the text of /proc/locks tells of the file of this device (st_dev)
// and inode. Lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:123456 0 EOF":
// the device's major and minor numbers in hex, then the inode in decimal; a
// process waiting for a lock is listed on a line of its own with "->" after
// the number, and holds nothing. A lock on that inode whose device is
// another (or cannot be read) decides nothing either way: the list names the
// superblock's device, which differs from stat()'s on btrfs subvolumes and
// overlayfs, so it never lets a held lock be removed, yet it may as well be
// another file system's file of the same inode number (two tmpfs both hand
// out small numbers), so it never ends a start either.
Listed listedLockOn(const QByteArray& procLocks, dev_t device, ino_t inode);

// Whether the /proc this process reads shows every holder of a lock. The
// kernel leaves out of /proc/locks the locks of processes its procfs's PID
// namespace does not show (a container, a sandbox, unshare --mount-proc), so
// only the initial namespace's list is whole. Told by two links of that
// /proc: "ns/pid" of this process, which names the initial namespace by its
// fixed inode ("pid:[4026531836]"), and "self", which in a procfs of this
// process's own namespace is its pid (a procfs of another namespace shows
// it under another number, or not at all). Empty texts are links that could
// not be read.
bool listShowsEveryHolder(const QByteArray& pidNamespaceLink, const QByteArray& selfLink, pid_t pid);

// What became of a lock file that could not be taken.
enum class Judged {
    Removed,      // no process held it: it is gone, the lock may be taken now
    NotYet,       // held, just made, or another start is judging it: try again
    CannotOpen,   // whether a process holds it cannot be told from here
    CannotRemove, // no process holds it, but its folder does not let it go
};

// Removes the lock file at lockPath when no process holds it, whatever its
// mode, owner or contents, under the guard "<lock>.rmlock" that QLockFile's
// own removal of a stale lock takes; a guard no process holds is removed
// first, as the lock would be.
Judged removeUnheldLock(const QString& lockPath);

// How the running copy holds the lock file QLockFile has just made for it.
enum class OwnHold {
    ByQt, // QLockFile's own descriptor holds its flock() (or nothing tells otherwise)
    None, // it is held by no lock of this process's, and none could be taken
};

// Makes sure the lock file QLockFile has just made at native is held by
// this process with flock() as long as it runs: QLockFile only warns where
// its flock() fails (another start judging the file at that moment holds it
// for an instant), and would run on with a lock file that later starts take
// for one left behind. QLockFile's own descriptor on the file is found
// among this process's (ownDescriptorsOn) and locked again: a flock() on an
// open file that holds it already succeeds, and where QLockFile's had
// failed this one takes it on the descriptor QLockFile closes as it lets
// go. Where another process holds it, it tries again every kOwnHoldStep for
// kOwnHoldPatience. Reads no system-wide list. Called where QLockFile's is
// the only descriptor of this process on the file: the program takes its
// lock once, at its start, on its main thread, and no other part of it
// opens that file.
OwnHold holdOwnLock(const QByteArray& native);

// How long holdOwnLock waits for another process to let go of the file, and
// the step between its tries: one at once, then one after each step but
// the last, so the last comes no sooner than kOwnHoldPatience less one
// kOwnHoldStep after the first.
inline constexpr std::chrono::milliseconds kOwnHoldPatience{1000};
inline constexpr std::chrono::milliseconds kOwnHoldStep{10};

// The descriptors of this process open on the regular file of this device
// and inode (fstat()), lowest first: those /proc/self/fd lists; where that
// cannot be read (no /proc, or one of a PID namespace that does not show
// this process), those met counting up from 0 until kFreeRunScanned
// numbers in a row are free, below RLIMIT_NOFILE.
std::vector<int> ownDescriptorsOn(dev_t device, ino_t inode);

// How many free descriptor numbers in a row end that count. The kernel
// hands out the lowest free number, so when QLockFile opened its file every
// number below its descriptor was taken: a run of free numbers below it
// now means as many descriptors were closed since; between its open and
// this count, at the start, none or a handful are. A longer run than this is
// no start's.
inline constexpr int kFreeRunScanned = 64;

} // namespace platform::locktakeover
