#pragma once
// Every file dialog of the application opens with each column of its detail
// list whole, header and texts, within the dialog's width: the program's own
// open, save and folder dialogs and those Qt builds itself, such as the print
// dialog's chooser of an output file. Qt gives the size, type and date
// columns the widths of English samples and the name column the width of 26
// letters "w": the Japanese header names, sizes ("63.42 MiB"), kinds
// ("フォルダ") and dates ("2025/12/31 23:59") open cut short, and in a font
// with a wide "w" the name column pushes the date column past the dialog's
// right edge.
//
// The rule is one filter on the application: whenever a file dialog is
// shown, its size, type and date columns take the width of the widest text
// of their kind (their header's included) and the name column the rest of
// the list's width, down to a floor; when even the floor leaves too little,
// the dialog grows to fit, within the screen. When a folder shown holds a
// wider text (a long name of a kind of file), that column widens and the
// name column gives up the width.

class QCoreApplication;

namespace platform {

// Fits the columns of every file dialog of the application when it is shown
// (once; a second call changes nothing).
void installFileDialogColumns(QCoreApplication& app);

} // namespace platform
