/*
 * Shows a caution alert through the shared dialog service, built from the caller's message and
 * explanation, with one OK button and an optional beep before it.
 */
#include "print/PrintNotice.h"

#include "app/Globals.h"
#include "platform/DialogService.h"

namespace print {

void notice(QWidget* parent, const QString& message, const QString& explanation)
{
    if (Globals::gPref[10] != 0)
        platform::dialogs().beep();
    platform::AlertRequest r;
    r.parent = parent;
    r.buttons = 1;
    r.actionCaption = QStringLiteral("OK");
    r.message = message;
    r.explanation = explanation;
    platform::dialogs().alert(r);
}

} // namespace print
