#include "mainwindow/Window1.h"

#include "anniversaries/AnnEditing.h"
#include "anniversaries/AnniversaryFile.h"
#include "app/Globals.h"
#include "platform/Folders.h"

void Window1::LoadAnvsy()
{
    auto result = anniversaries::loadAnniversaryFile(platform::preferencesSubfolder());
    pAnvsyEarlier = anniversaries::earlierFileOf(result);
    const anniversaries::LoadNotice notice = anniversaries::loadNoticeOf(result);
    if (!notice.message.isEmpty()) {
        Globals::gCautionDlg1(this, notice.message, notice.explanation);
        return;
    }
    pAnvsy.append(std::move(result.list));
}

void Window1::SaveAnvsy()
{
    const auto outcome = anniversaries::saveAnniversaryFile(platform::preferencesSubfolder(), pAnvsy, pAnvsyEarlier);
    // A missing subfolder would lose the list without a word: it is
    // reported as a file that cannot be created; so is a list kept from a
    // file the start could not read, which is left as it is.
    if (outcome == anniversaries::SaveOutcome::CannotCreate || outcome == anniversaries::SaveOutcome::NoFolder
        || outcome == anniversaries::SaveOutcome::LeftUnread)
        Globals::gNotSavedNotice(this);
}

void Window1::ShowAnnDlg()
{
    anniversaries::editAnniversaries(this, pAnvsy, [](const platform::AlertRequest& r) {
        return int(Globals::gCautionDlg(r.parent, r.buttons, r.alternateCaption, r.cancelCaption, r.actionCaption,
                                        r.message, r.explanation));
    });
    RepaintPreview();
}
