#pragma once
// The application-wide input rules, for every widget whenever it was made,
// Qt's own dialogs' included: every popup is pick-only (PickOnlyPopup.h) and
// every number field takes full-width digits (NumberFields.h). Installed
// once, right after the QApplication is made, by the program and by the
// tests alike.

class QCoreApplication;

namespace platform {

void installInputRules(QCoreApplication& app);

} // namespace platform
