// The settings panel's popups change a setting only by a pick from their
// opened list: a wheel notch or a stepping key over a closed popup leaves
// the design unchanged and unmarked.
#include "PopupInputSupport.h"
#include "WindowFixture.h"

#include "mainwindow/PopupCocoa.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using testsupport::listOpen;
using testsupport::pickRow;
using testsupport::steppingInputs;

namespace {
using SettingsPopupInput = testsupport::OpenedWindowTest;
}

TEST_F(SettingsPopupInput, NoPopupStepsOnTheWheelOrTheKeys)
{
    const auto popups = w->findChildren<PopupCocoa*>();
    int tried = 0;
    for (PopupCocoa* p : popups) {
        if (!p->isEnabled() || p->ListCount() < 2)
            continue;
        SCOPED_TRACE(p->objectName().toStdString());
        ++tried;
        const int shown = p->ListIndex();
        QSignalSpy changes(p, &PopupCocoa::Change);
        for (const auto& input : steppingInputs()) {
            input.send(p);
            EXPECT_EQ(p->ListIndex(), shown) << input.what;
        }
        QTest::keyClick(p, Qt::Key_Down);
        EXPECT_TRUE(listOpen(p));
        QTest::keyClick(p->view(), Qt::Key_Escape);
        EXPECT_EQ(p->ListIndex(), shown);
        EXPECT_EQ(changes.count(), 0);
    }
    // The default design leaves most popups enabled; all of them are tried.
    EXPECT_GT(tried, int(popups.size()) / 2);
    EXPECT_FALSE(w->pChanged);
}

TEST_F(SettingsPopupInput, APickFromTheListChangesTheSetting)
{
    PopupCocoa* p = popup("PopupMenu6"); // first day of the week
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->ListCount(), 2);
    const int other = p->ListIndex() == 0 ? 1 : 0;
    QSignalSpy changes(p, &PopupCocoa::Change);
    pickRow(p, other);
    EXPECT_EQ(p->ListIndex(), other);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(w->pChanged);
}
