#pragma once
// The framework's cooperative services for long loops on the main thread.
//
// Long loops (drawing, file reading, list filling) offer a turn to other work
// at every pass. Here the event loop is never re-entered from inside such a
// loop: re-entrant event processing would let a repaint or a click run in
// the middle of a half-drawn page or a half-read file. So the yield does
// nothing, and no operation offers the user a way to cancel.

namespace platform {

inline void yieldTurn() {}
inline bool userAskedToCancel() { return false; }

} // namespace platform
