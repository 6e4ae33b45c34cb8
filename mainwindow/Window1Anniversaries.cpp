/*
 * Connects the window's anniversary list to the anniversary file in the preferences subfolder.
 * LoadAnvsy reads the file and records what it found there, SaveAnvsy writes the list back using
 * that record, and ShowAnnDlg edits the list in place.
 */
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
    // A load that yields a notice shows it and leaves pAnvsy as it was, but pAnvsyEarlier is
    // already set for the later save.
    if (!notice.message.isEmpty()) {
        Globals::gCautionDlg1(this, notice.message, notice.explanation);
        return;
    }
    pAnvsy.append(std::move(result.list));
}

QString Window1::SaveAnvsy()
{
    return anniversaries::whyNotSaved(
        anniversaries::saveAnniversaryFile(platform::preferencesSubfolder(), pAnvsy, pAnvsyEarlier));
}

void Window1::ShowAnnDlg()
{
    anniversaries::editAnniversaries(this, pAnvsy, [](const platform::AlertRequest& r) {
        return int(Globals::gCautionDlg(r.parent, r.buttons, r.alternateCaption, r.cancelCaption, r.actionCaption,
                                        r.message, r.explanation));
    });
    RepaintPreview();
}
