#pragma once
// One running program over one folder of files (the preferences folder):
// each copy would write that folder's files at its quit, over the other's.
//
// The first start takes a lock (QLockFile) and listens on a local socket;
// a later start over the same folder finds the lock held, asks the running
// copy over the socket to come forward, and ends without touching the
// folder. Both live in the user's runtime folder ($XDG_RUNTIME_DIR, which
// the system empties at logout and at boot), named after the folder's
// canonical path, so copies over other folders (another XDG_CONFIG_HOME)
// run side by side, and the lock is never a file among the user's own.
//
// A lock left by a program that did not end normally (SIGKILL, a crash, a
// power cut) never stops a start: Qt takes the lock over when the process
// it names no longer runs, runs another program, or ran before the last
// boot (its age alone never counts: a program may run for weeks); and a
// lock file that no process holds (the holder keeps it locked with flock()
// as long as it runs) is taken over whatever it holds, even nothing at all,
// as a program killed between creating and writing it leaves it.
//
// Where no lock can be taken (no usable runtime folder, one that cannot be
// written), the program starts as it would without one.

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

class ProgramLock : public QObject {
    Q_OBJECT
public:
    // For the files of folder; the lock and the socket go to runtimeFolder,
    // by default the user's runtime folder as Qt finds it.
    explicit ProgramLock(const QString& folder, const QString& runtimeFolder = QString(),
                         QObject* parent = nullptr);
    ~ProgramLock() override;
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    enum class Outcome {
        OnlyCopy,    // the lock is this program's until it ends; it listens for later starts
        AnotherRuns, // another copy holds the lock: it was asked to come forward
        Unavailable, // no lock could be taken here: nothing is known of other copies
    };
    // Takes the lock, or tells another copy to come forward. A copy that
    // holds the lock but does not answer yet (it has just taken it and
    // will listen in a moment) is waited for, patience at most; the lock is
    // tried again meanwhile, so a copy that has just ended leaves the start
    // to this one.
    Outcome take(std::chrono::milliseconds patience = std::chrono::seconds(3));

    QString lockFilePath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }

    // The text a later start sends.
    static QByteArray comeForwardMessage();

signals:
    // A later start over the same folder asked this copy to come forward.
    void comeForwardAsked();

private:
    void listen();
    bool askToComeForward() const;

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace platform
