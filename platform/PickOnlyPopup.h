#pragma once
// Every popup menu the program shows is a QComboBox, its own and those of
// Qt's dialogs alike (file, page setup, print and the print properties Qt
// builds only when they are first opened). All of them are pick-only: the
// selection changes only when the user opens the list and picks a row, as a
// popup button does on the desktop the program was designed on. Left as Qt
// has it, a closed combo box steps to the next row on a wheel notch over it
// and on Up, Down, Home, End, PageUp, PageDown or a typed letter, which
// silently changes the setting or record the popup stands for.
//
// The rule is one filter on the application, so it holds for every combo
// box whenever it was made, without a call for each. A popup, while its
// list is closed:
// - lets the wheel pass: the event goes on to its parent (a scroll area
//   scrolls), the selection stays;
// - opens its list on Up or Down (also with Alt), on Space, F4 and Select,
//   the row it shows highlighted; the list then takes the keys and the
//   mouse, and Return, Space or a click picks a row;
// - ignores Home, End, PageUp, PageDown, Up or Down with Shift, typed
//   letters and committed input method text, which go on to its parent as
//   Return and Escape do.
// An editable combo box's text is the user's typing: Home, End, typed
// letters and input method text edit it as Qt has it, while its closed list
// steps no more than any other popup's (the wheel, PageUp, PageDown and
// Shift with Up or Down go on; Up and Down open the list).

class QCoreApplication;

namespace platform {

// Makes every combo box of the application pick-only (once; a second call
// changes nothing).
void installPickOnlyPopups(QCoreApplication& app);

} // namespace platform
