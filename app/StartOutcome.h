#pragma once
// What a start does once the program lock has been tried
// (platform/ProgramLock.h). The only copy, and a start that could take no
// lock, go on. A start whose running copy brought its window forward ends
// without a word: the window the user sees is the answer. A start that
// could not ask the copy holding the lock (it runs in another session or
// on another machine, or gave no answer in time) ends too, but nothing
// would show the user that it was made, so a notice tells why first.

#include "platform/ProgramLock.h"

#include <QString>

namespace app {

// Whether the start goes on. The notice goes through the dialog service, as
// every alert of the program does; a stop signal (a logout, `kill`) that
// comes while it waits ends it as the user's OK would. Nothing is written.
bool startGoesOn(platform::ProgramLock::Outcome outcome);

// The notice of a start that could not ask the copy holding the lock.
QString cannotBeAskedMessage();
QString cannotBeAskedExplanation();

} // namespace app
