#pragma once
// The one-button caution notice that the page setup and the print runs show
// on their failure paths.

#include <QString>

class QWidget;

namespace print {

// A caution notice with one "OK" button: a sheet on parent, or
// application-modal without one; a beep first when preference 10 is on.
void notice(QWidget* parent, const QString& message, const QString& explanation);

} // namespace print
