#pragma once
// Every number field the program shows, Qt's own dialogs' included (the
// margins and sizes of page setup and the print properties, the print
// dialog's copies and page range), takes the digits, point, plus and minus
// a Japanese input method gives in full width ("１２８．５", "－３"),
// however they come in: typed, pasted, dropped or committed by the input
// method.
//
// A number field is a line edit whose validator reads numbers: the text
// field of a spin box (QAbstractSpinBox, with date and time fields), or a
// line edit with an integer or decimal validator. Qt's validators refuse the
// full-width forms, and every way text enters a line edit passes its
// validator, so the rule sits there: the field's validator is wrapped once,
// by one filter on the application, whenever the field was made. Where the
// field's own validator refuses a text that its ASCII number forms
// (asciiNumberForms) would let in, the ASCII text is taken instead; a text
// it lets in as it stands stays as it is.
//
// The program's own number fields are plain text fields that keep what was
// typed ("２０３０" stays so, and is read as 2030): they have no number
// validator, and this rule leaves them alone.

class QCoreApplication;

namespace platform {

// Lets every number field of the application take full-width number forms
// (once; a second call changes nothing).
void installFullWidthNumberFields(QCoreApplication& app);

} // namespace platform
