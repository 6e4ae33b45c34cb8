#pragma once
// A write into a pipe or a socket whose reading end is gone (the X
// server's connection once the server has died, an error output piped into
// a program that has ended) raises SIGPIPE, and its default action ends the
// process on the spot, status 141. Once the display is gone, such a write
// can come before Qt's last words reach the message handler
// (platform/DisplayLoss.h), and the quit's files would never be written.
//
// keepBrokenPipesFromEndingTheProgram() makes each such write fail with
// EPIPE instead, as any other failed write does, so whoever wrote goes on
// as after a failed write: the xcb connection calls itself broken, and Qt
// says so in the words the hook waits for. Called first in main(), before
// the display connection is made.
//
// The signal is caught by a handler that does nothing, not ignored: a
// caught signal goes back to its default action when another program is
// executed, as the programs this one starts expect. A SIGPIPE already
// ignored when the program starts stays ignored in it: whoever started it
// chose that. Once the print system is loaded, CUPS's library sets SIGPIPE
// ignored for the rest of the run, which keeps such a write failing with
// EPIPE just the same.
//
// What a program started from this one meets depends on how it is
// started. A plain fork and exec (popen, system) keeps an ignored SIGPIPE
// ignored in the child. Qt's start of a process (QProcess::startDetached,
// behind QDesktopServices::openUrl) sets SIGPIPE back to its default in
// the child, ignored or caught. This program starts others only through
// Qt, so each meets SIGPIPE at its default in every case.

namespace platform {

void keepBrokenPipesFromEndingTheProgram();

} // namespace platform
