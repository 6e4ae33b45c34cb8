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
// The signal is caught by a handler that does nothing, not ignored: an
// ignored signal stays ignored in every program this one starts (a browser
// through xdg-open, say), while a caught one goes back to its default
// action when that program is executed, as such programs expect. A SIGPIPE
// already ignored when the program starts stays ignored: whoever started it
// chose that for it and for what it starts.

namespace platform {

void keepBrokenPipesFromEndingTheProgram();

} // namespace platform
