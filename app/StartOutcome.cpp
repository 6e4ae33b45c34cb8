#include "app/StartOutcome.h"

#include "platform/DialogService.h"
#include "platform/Log.h"
#include "platform/StopSignals.h"

#include <QCoreApplication>

namespace app {

QString cannotBeAskedMessage()
{
    return QStringLiteral("同じ初期設定フォルダを使う別のVellorinが起動しているようです。");
}

QString cannotBeAskedExplanation()
{
    return QStringLiteral("そのウィンドウを手前に表示できなかったため、この起動を終了します。");
}

bool startGoesOn(platform::ProgramLock::Outcome outcome)
{
    using Outcome = platform::ProgramLock::Outcome;
    switch (outcome) {
    case Outcome::OnlyCopy:
    case Outcome::Unavailable:
        return true;
    case Outcome::CameForward:
        return false;
    case Outcome::CannotBeAsked:
        break;
    }
    // Before the application object exists, nothing else takes a stop
    // signal: without this one the process would die of it, notice open.
    // QCoreApplication::exit() ends the notice's event loop.
    platform::StopSignals stopSignals;
    QObject::connect(&stopSignals, &platform::StopSignals::stopRequested, [] { QCoreApplication::exit(0); });
    platform::AlertRequest notice;
    notice.actionCaption = QStringLiteral("OK");
    notice.message = cannotBeAskedMessage();
    notice.explanation = cannotBeAskedExplanation();
    qCInfo(platform::lcVellorin) << "this start ends with a notice: the copy that holds the program lock cannot be asked";
    platform::dialogs().alert(notice);
    return false;
}

} // namespace app
