#include "app/Globals.h"

#include "platform/DialogService.h"
#include "platform/PreferenceSlots.h"

namespace Globals {

int64_t gCautionDlg(QWidget* parent, int64_t buttons, const QString& alternateCaption,
                    const QString& cancelCaption, const QString& actionCaption,
                    const QString& message, const QString& explanation, bool cancelIsDefault)
{
    platform::AlertRequest r;
    r.parent = parent;
    r.buttons = buttons >= 3 ? 3 : (buttons == 2 ? 2 : 1);
    r.actionCaption = actionCaption;
    // Captions of buttons that are not shown are dropped so nothing can
    // show them by accident.
    if (r.buttons >= 2)
        r.cancelCaption = cancelCaption;
    if (r.buttons >= 3)
        r.alternateCaption = alternateCaption;
    r.message = message;
    r.explanation = explanation;
    r.cancelIsDefault = cancelIsDefault && r.buttons >= 2;

    // Only exactly 1 beeps: a hand-edited preference file may hold anything.
    if (gPref[prefs::kBeep] == 1)
        platform::dialogs().beep();

    const int answer = platform::dialogs().alert(r);
    if (answer == platform::AlertAction)
        return 2;
    if (answer == platform::AlertAlternate && r.buttons >= 3)
        return 0;
    return 1;
}

void gCautionDlg1(QWidget* parent, const QString& message, const QString& explanation)
{
    gCautionDlg(parent, 1, QString(), QString(), QStringLiteral("OK"), message, explanation);
}

void gNotSavedNotice(QWidget* parent)
{
    gCautionDlg1(parent, QStringLiteral("ファイルを開けません。"), QStringLiteral("保存は行われません。"));
}

} // namespace Globals
