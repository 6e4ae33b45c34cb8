#pragma once
// Every popup menu of the program is a QComboBox made pick-only here: its
// selection changes only when the user opens its list and picks a row, as a
// popup button does on the desktop the program was designed on. Left as Qt
// has it, a closed combo box steps to the next row on a wheel notch over it
// and on Up, Down, Home, End, PageUp, PageDown or a typed letter, which
// silently changes the setting or record the popup stands for.
//
// A pick-only popup, while its list is closed:
// - lets the wheel pass: the event goes on to its parent (a scroll area
//   scrolls), the selection stays;
// - opens its list on Up or Down (also with Alt), on Space, F4 and Select,
//   the row it shows highlighted; the list then takes the keys and the
//   mouse, and Return, Space or a click picks a row;
// - ignores Home, End, PageUp, PageDown, typed letters and committed input
//   method text, which go on to its parent as Return and Escape do.
// An editable combo box is left as Qt has it.

class QComboBox;
class QWidget;

namespace platform {

// Makes a combo box pick-only (once; a second call changes nothing).
void makePickOnly(QComboBox* popup);
// Makes every combo box inside the widget pick-only: for Qt's own dialogs
// (file, page setup, print), whose popups the program does not make itself.
void makePickOnlyWithin(QWidget* widget);

} // namespace platform
