/*
 * Puts both application-wide rules, pick-only popups and full-width number fields, on app.
 */
#include "platform/InputRules.h"

#include "platform/NumberFields.h"
#include "platform/PickOnlyPopup.h"

namespace platform {

void installInputRules(QCoreApplication& app)
{
    installPickOnlyPopups(app);
    installFullWidthNumberFields(app);
}

} // namespace platform
