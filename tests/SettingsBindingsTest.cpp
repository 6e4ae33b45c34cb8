// The settings panel's table checked against the design's saved keys and
// against the window it points into: every saved key the panel edits has one
// row, every row's control exists once, and every row's control reaches the
// design through its connection.
#include "documents/DesignKeys.h"
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/SettingsBindings.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"
#include "storage/FontPopup.h"
#include "WindowFixture.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using documents::DesignKey;
using settings::Binding;
using settings::ValueKind;

namespace {

// The saved keys no control of the panel edits: the font names (the one
// font-name popup stands for the tab shown) and the background picture's
// path and kind (the picture dialogs of the "読込..." button set them).
bool editedElsewhere(DesignKey key)
{
    for (int64_t tab = 0; tab <= 4; ++tab) {
        if (FontPopup::fontKeyForTab(tab) == key)
            return true;
    }
    return key == DesignKey::pictPath || key == DesignKey::pictKind;
}

// The controls of a row, as the window holds them.
std::vector<QWidget*> controlsOf(Window1& w, const Binding& b)
{
    std::vector<QWidget*> controls;
    switch (b.kind) {
    case ValueKind::YearField:
        controls = {b.field ? w.*b.field : nullptr, b.arrows ? w.*b.arrows : nullptr};
        break;
    case ValueKind::KindRadios:
        controls = {b.radios[0] ? w.*b.radios[0] : nullptr, b.radios[1] ? w.*b.radios[1] : nullptr};
        break;
    case ValueKind::MonthRow:
    case ValueKind::RowIndex:
    case ValueKind::SizeText:
        controls = {b.popup ? w.*b.popup : nullptr};
        break;
    case ValueKind::Colour:
        controls = {b.swatch ? w.*b.swatch : nullptr};
        break;
    }
    return controls;
}

} // namespace

TEST(SettingsBindings, EverySavedKeyThePanelEditsHasExactlyOneRow)
{
    std::multiset<DesignKey> rowKeys;
    for (const Binding& b : Window1::settingsBindings())
        rowKeys.insert(b.key);
    std::set<DesignKey> saved;
    for (const documents::SavedKey& s : documents::kSavedKeys) {
        saved.insert(s.key);
        const size_t expected = editedElsewhere(s.key) ? 0 : 1;
        EXPECT_EQ(rowKeys.count(s.key), expected) << documents::keyName(s.key).toStdString();
    }
    for (DesignKey key : rowKeys)
        EXPECT_TRUE(saved.count(key)) << "a row for the unsaved key " << documents::keyName(key).toStdString();
}

class SettingsBindingsWindow : public testsupport::OpenedWindowTest {
protected:
    platform::ScopedScriptedDialogs dialogs;  // the line popup's notice
};

TEST_F(SettingsBindingsWindow, EveryRowsControlsExistAndBelongToNoOtherRow)
{
    std::set<QWidget*> seen;
    for (const Binding& b : Window1::settingsBindings()) {
        const std::string key = documents::keyName(b.key).toStdString();
        for (QWidget* control : controlsOf(*w, b)) {
            ASSERT_NE(control, nullptr) << key;
            EXPECT_TRUE(w->isAncestorOf(control)) << key;
            EXPECT_TRUE(seen.insert(control).second) << key << ": " << control->objectName().toStdString();
        }
    }
}

// Each row's control raises its signal as a user's change would, without its
// value changing: the design is then marked changed, and not while code
// fills the controls (pEnbl).
TEST_F(SettingsBindingsWindow, EveryRowsControlIsConnectedToTheDesign)
{
    auto raise = [&](const Binding& b) {
        switch (b.kind) {
        case ValueKind::YearField:
            emit (w.get()->*b.arrows)->Up();
            break;
        case ValueKind::KindRadios: {
            // The button that is off is turned on; its toggled(true) acts.
            QRadioButton* off = (w.get()->*b.radios[0])->isChecked() ? w.get()->*b.radios[1] : w.get()->*b.radios[0];
            off->setChecked(true);
            break;
        }
        case ValueKind::MonthRow:
        case ValueKind::RowIndex:
        case ValueKind::SizeText:
            emit (w.get()->*b.popup)->Change();
            break;
        case ValueKind::Colour:
            emit (w.get()->*b.swatch)->ClrChanged();
            break;
        }
    };
    for (const Binding& b : Window1::settingsBindings()) {
        const std::string key = documents::keyName(b.key).toStdString();
        w->wChanged(false);
        w->pEnbl = true;
        raise(b);
        w->pEnbl = false;
        EXPECT_FALSE(w->pChanged) << key << " changed while code filled the controls";
        raise(b);
        EXPECT_TRUE(w->pChanged) << key << " is not connected";
    }
}
