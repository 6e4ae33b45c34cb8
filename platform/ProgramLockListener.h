#pragma once
// The running copy's listener (platform/ProgramLock.h): the guard of its
// socket's name. Internal to the program lock; the listener itself is
// ProgramLock::Listener, in ProgramLockListener.cpp.

#include <QByteArray>

namespace platform::listener {

// Every copy that listens for later starts first holds the guard beside its
// socket ("<socket>.lock" in the runtime folder) with flock(), for as long as
// it listens: only the guard's holder may remove a socket left there and
// bind its own, so two copies never take each other's socket. The guard's
// descriptor, or -1 with errno EWOULDBLOCK where another copy holds it, or
// another errno where it cannot be had at all.
int takeSocketGuard(const QByteArray& guardPath);

// The guard's file of the socket at socketPath.
QByteArray socketGuardPath(const QByteArray& socketPath);

// Lets go of the guard: its file is removed first, while still held and
// only where it is still the file held, so that no later copy takes a guard
// that is no longer in the folder.
void releaseSocketGuard(int fd, const QByteArray& guardPath);

} // namespace platform::listener
