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

QString Window1::SaveAnvsy()
{
    // A missing subfolder would lose the list without a word: it is
    // reported as a file that cannot be created; so is a list kept from a
    // file the start could not read, which is left as it is.
    switch (anniversaries::saveAnniversaryFile(platform::preferencesSubfolder(), pAnvsy, pAnvsyEarlier)) {
    case anniversaries::SaveOutcome::NoFolder:
        return QStringLiteral("the preferences folder is missing");
    case anniversaries::SaveOutcome::CannotCreate:
        return QStringLiteral("the file could not be created or written");
    case anniversaries::SaveOutcome::LeftUnread:
        return QStringLiteral("the file the start could not read is left as it was");
    case anniversaries::SaveOutcome::NothingToSave:
    case anniversaries::SaveOutcome::Saved:
        break;
    }
    return QString();
}

void Window1::ShowAnnDlg()
{
    anniversaries::editAnniversaries(this, pAnvsy, [](const platform::AlertRequest& r) {
        return int(Globals::gCautionDlg(r.parent, r.buttons, r.alternateCaption, r.cancelCaption, r.actionCaption,
                                        r.message, r.explanation));
    });
    RepaintPreview();
}
