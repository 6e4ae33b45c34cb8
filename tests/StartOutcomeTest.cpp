// What a start does once the program lock has been tried: it goes on, ends
// without a word (the running copy's window came forward), or ends with a
// notice that says why (the copy holding the lock could not be asked).
#include "app/StartOutcome.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using Outcome = platform::ProgramLock::Outcome;
using platform::ShownDialog;

TEST(StartOutcome, OnlyAStartThatCouldNotAskTheRunningCopyIsToldWhyItEnds)
{
    struct Case {
        const char* what;
        Outcome outcome;
        bool goesOn;
        bool told;
    };
    const Case cases[] = {
        {"the only copy", Outcome::OnlyCopy, true, false},
        {"no lock could be taken", Outcome::Unavailable, true, false},
        // The window the user sees come forward is the answer.
        {"the running copy came forward", Outcome::CameForward, false, false},
        // Another session, another machine, or no answer in time: nothing
        // else would show that the start was made.
        {"the running copy could not be asked", Outcome::CannotBeAsked, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScopedScriptedDialogs dialogs;
        EXPECT_EQ(app::startGoesOn(c.outcome), c.goesOn);
        EXPECT_EQ(dialogs->beeps, 0);
        const auto alerts = dialogs->shownOf(ShownDialog::Alert);
        EXPECT_EQ(dialogs->shown.size(), alerts.size()) << "only an alert is shown";
        if (!c.told) {
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        const platform::AlertRequest& notice = alerts[0].alert;
        // A notice with its one button, of no window (there is none yet).
        EXPECT_EQ(notice.buttons, 1);
        EXPECT_EQ(notice.actionCaption, QStringLiteral("OK"));
        EXPECT_EQ(alerts[0].parent, nullptr);
        // In Japanese, naming the program and the folder both copies use,
        // and saying that this start ends.
        const QString text = notice.message + notice.explanation;
        EXPECT_TRUE(text.contains(QStringLiteral("Vellorin"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("初期設定フォルダ"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("終了"))) << text.toStdString();
        // Spelt as the program's other texts are: the name without blanks
        // around it (「Vellorinについて」), and ウィンドウ as the menu has it.
        EXPECT_EQ(notice.message, QStringLiteral("同じ初期設定フォルダを使う別のVellorinが起動しているようです。"));
        EXPECT_EQ(notice.explanation,
                  QStringLiteral("そのウィンドウを手前に表示できなかったため、この起動を終了します。"));
    }
}
