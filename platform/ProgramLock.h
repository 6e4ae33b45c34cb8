#pragma once
// One running program over one folder of files (the preferences folder):
// each copy would write that folder's files at its quit, over the other's.
//
// The lock lives in that folder itself (".lock", a QLockFile), so every
// copy over the folder finds it, whatever its environment says of runtime
// folders and from whichever machine shares the folder. The first start
// takes it; a later start finds it held, asks the running copy to come
// forward and ends without touching the folder.
//
// The request to come forward goes over a local socket in the user's
// runtime folder ($XDG_RUNTIME_DIR), named after the folder's canonical
// path. A thread of the running copy's own takes each connection and reads
// its request, so no connection waits on a busy window to be taken; the
// answers:
//  - "shown": the window came forward; the later start ends. It is the
//    main thread that brings the window forward, so this answer waits for
//    the main thread: a later start made while it is busy waits with it;
//  - "quitting", given by that thread at once, whatever the main thread is
//    doing: the running copy's quit has begun (its files are being
//    written, or a notice of a file that could not be written waits, and
//    that notice comes forward). The later start waits until that copy has
//    ended, then takes the lock and runs: a start made during a quit is not
//    lost.
// The main thread knows which came first, a request or the quit: a request
// it takes once the quit has begun is answered "quitting".
// A connection that has not sent its whole request within a second is
// dropped, and silent connections make way for new ones when the running
// copy holds its most: connections another program holds open never keep a
// later start from its answer.
// A copy whose socket cannot be reached (another runtime folder, another
// machine, no usable runtime folder) or that gives no answer in 30 s cannot
// be asked: the later start then ends after a moment's patience, recording
// the lock's path in the "vellorin" logging category; the program tells the
// user so (app/StartOutcome.h). A start whose running copy came forward
// ends without a word.
//
// A lock left by a program that did not end normally (SIGKILL, a crash, a
// power cut) never stops a start: Qt takes the lock over when the process
// it names no longer runs, runs another program, or ran before the last
// boot (its age alone never counts: a program may run for weeks); and a
// lock file that no process holds (the holder keeps it locked with flock()
// as long as it runs, which Linux carries over NFS as a POSIX lock) is
// taken over whatever its mode, owner or contents, even nothing at all, as
// a program killed between creating and writing it leaves it, as long as
// its folder lets it go. A read-only lock (a folder restored from a
// read-only medium, a copy started under a umask of 0222) or another
// user's is judged through a descriptor open for reading; one this user
// cannot open at all (root's, of mode 0600, left by a copy run through
// sudo) by the kernel's list of held locks (/proc/locks), except on a
// network file system, whose holder may be on another machine, where that
// list cannot show every holder (a PID namespace's /proc), where it cannot
// be read or passes its bound (4 MiB), and where it names the file's inode
// only on another device (the list names the superblock's device, which
// differs from stat()'s on btrfs subvolumes and overlayfs, so the line may
// be the file itself, or another file system's file of the same number).
// Such a lock is not taken over: the start waits its patience, then goes on
// without a lock (below). The guard
// of a removal ("<lock>.rmlock", as Qt's own) left behind is judged the
// same way. A lock file made here is its owner's to read and write whatever
// the umask. The running copy holds its lock's flock() for as long as it
// runs: where QLockFile's own fails (another start judging the file holds
// it for an instant), the program takes it again on QLockFile's descriptor
// (LockTakeover.h).
//
// Where no lock can be taken (the folder cannot be made, its place cannot
// be written, something other than a file stands there, a lock file no
// process holds cannot be removed from its folder, whether a process holds
// a lock file this user cannot open cannot be told, or the lock file just
// made cannot be locked), the program starts as it would without one, and
// the reason is recorded. Such a start still asks a copy listening on the
// socket first, and comes to CameForward where one answers, and a copy
// that runs without the lock still listens: two copies without a lock
// over one folder, seen from one runtime folder, never run side by side.
// Every copy that listens holds the guard of the socket's name
// ("<socket>.lock" in the runtime folder) first, so copies never take each
// other's socket; a start that took the lock while a copy without it
// listens asks that copy too.
//
// A folder made for the lock is made as every folder of the program's own
// is (platform::makeOwnFolder): its owner may read, write and search it
// whatever the umask.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace platform {

class ProgramLock : public QObject {
    Q_OBJECT
public:
    // For the files of folder, which holds the lock; the socket goes to
    // runtimeFolder, by default the user's runtime folder as Qt finds it.
    explicit ProgramLock(const QString& folder, const QString& runtimeFolder = QString(),
                         QObject* parent = nullptr);
    ~ProgramLock() override;
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    enum class Outcome {
        OnlyCopy,      // the lock is this program's until it ends; it listens for later starts
        CameForward,   // another copy (holding the lock, or listening without it) brought its window forward
        CannotBeAsked, // another copy holds the lock, and could not be asked to come forward
        Unavailable,   // no lock could be taken here, and no copy listening answered; this one listens where it can
    };
    // Takes the lock, or tells another copy to come forward. A folder that
    // does not exist yet is made first (madeFolder() then says so). A copy
    // that holds the lock but cannot be asked (it has just taken it and
    // will listen in a moment, or its socket is out of reach) is waited
    // for, patience at most; the lock is tried again meanwhile, so a copy
    // that has just ended leaves the start to this one. A copy that answers
    // that it is quitting is waited for until it has ended, however long
    // its quit takes. A start that can take no lock, or takes it while
    // another copy listens without it, asks a copy listening on the socket,
    // patience at most where one holds the socket's name but does not
    // answer yet.
    Outcome take(std::chrono::milliseconds patience = std::chrono::seconds(3));

    // Whether take() made the folder: there was nothing in it to read.
    bool madeFolder() const { return m_madeFolder; }

    // This copy's quit has begun and cannot be taken back: from now on a
    // later start is told so and waits for this copy to end, rather than
    // being told that the window came forward; a request taken after this
    // call, in this object's thread, is always answered so. Called in that
    // thread.
    void quitBegun();

signals:
    // A later start over the same folder asked this copy to come forward;
    // during the quit too (its notice, if one waits, is to come forward).
    void comeForwardAsked();

private:
    // The listener (ProgramLockListener.cpp), and its deleter, which that
    // file defines alongside it.
    class Listener;
    struct ListenerEnd {
        void operator()(Listener* listener) const;
    };
    // Whether this start listens, or a copy already listening came forward.
    enum class Claim { Listening, CameForward, NotListening };
    Claim claimListener(std::chrono::milliseconds patience);
    Outcome goOnWithoutLock(std::chrono::milliseconds patience);
    // Listens on the socket, holding its name's guard (given); false, the
    // guard let go, where it cannot.
    bool listen(int guardFd);
    void deliverRequest(quint64 id);

    QString m_folder;
    QString m_lockPath;
    QString m_socketPath;
    bool m_madeFolder = false;
    bool m_quitBegun = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Listener, ListenerEnd> m_listener;
};

} // namespace platform
