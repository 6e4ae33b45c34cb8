/*
 * Provides the fixture for the window toolbar tests: the item identifiers, the default and allowed
 * sets, and a test class that removes the toolbar configuration file and the data-set folder
 * before and after each test. Windows opened through it are owned by the fixture and live until
 * closeWindows or TearDown. The static helpers reach the toolbar, its widget, its items and the
 * segment states by sending messages through the objc layer to the window's native window. The
 * share folder and scripted dialogs members are set up with each test, before any window opens.
 */
#pragma once
// The toolbar tests' fixture: the identifiers of the eight command items and
// the spacers, the default and allowed sets, and windows opened with a fresh
// toolbar configuration, a fresh data-set folder and the shipped pictures,
// with helpers that read the toolbar through the run-time messaging layer.

#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "platform/Folders.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarStandIns.h"

#include "TestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShareFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace toolbartest {

namespace objc = platform::objc;

inline const QString kOpen = QStringLiteral("My Open Toolbar Item");
inline const QString kSave = QStringLiteral("My Save Toolbar Item");
inline const QString kSaveAs = QStringLiteral("My Save As Toolbar Item");
inline const QString kExport = QStringLiteral("My Export Toolbar Item");
inline const QString kAnvsy = QStringLiteral("My Anvsy Toolbar Item");
inline const QString kPageSetup = QStringLiteral("My Page Setup Toolbar Item");
inline const QString kPrint = QStringLiteral("My Print Toolbar Item");
inline const QString kPref = QStringLiteral("My Pref Toolbar Item");
// The two spacer identifiers, which the sets below may hold more than once.
inline const QString kSpace = QStringLiteral("NSToolbarSpaceItem");
inline const QString kFlex = QStringLiteral("NSToolbarFlexibleSpaceItem");

// The arrangement a fresh configuration gives, with the plain space twice; Open and Save As are
// left out.
inline const QStringList kDefaultSet = {kSave, kExport, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref};
// This order is the order of the customisation sheet's palette.
inline const QStringList kAllowed = {kOpen, kSave, kSaveAs, kExport, kAnvsy, kPageSetup, kPrint, kPref, kSpace, kFlex};

class WindowToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(platform::toolbarConfigurationFile());
        QDir(platform::dataSetFolder()).removeRecursively();
        // The global flag is saved and forced to false for each test, and TearDown puts it back.
        m_bigSur = Globals::gBigSur;
        Globals::gBigSur = false;
    }
    void TearDown() override
    {
        // Windows are destroyed before the flag and the files are restored.
        windows.clear();
        Globals::gBigSur = m_bigSur;
        QFile::remove(platform::toolbarConfigurationFile());
        QDir(platform::dataSetFolder()).removeRecursively();
    }

    Window1& openWindow()
    {
        // Each window sits behind a unique_ptr, so the returned reference stays valid as the
        // vector grows, until closeWindows or TearDown.
        windows.push_back(std::make_unique<Window1>());
        Window1& w = *windows.back();
        w.show();
        // Events are processed once so the show takes effect before the test reads the window.
        QApplication::processEvents();
        return w;
    }
    void closeWindows() { windows.clear(); }

    static objc::Id toolbarOf(Window1& w) { return objc::toId(objc::send(w.nativeWindow(), QStringLiteral("toolbar"))); }
    static QStringList arrangement(Window1& w) { return objc::toolbarItemIdentifiers(toolbarOf(w)); }
    static QToolBar* barOf(Window1& w) { return objc::toolbarWidget(toolbarOf(w)); }
    static MenuBar1* menuOf(Window1& w) { return qobject_cast<MenuBar1*>(w.menuWidget()); }
    static bool enabled(const objc::Id& control)
    {
        // Reads segment 0, the only segment of a command item's control; any non-zero answer
        // counts as true.
        return objc::toInteger(objc::send(control, QStringLiteral("isEnabledForSegment:"), {int64_t(0)})) != 0;
    }
    static bool selected(const objc::Id& control)
    {
        return objc::toInteger(objc::send(control, QStringLiteral("isSelectedForSegment:"), {int64_t(0)})) != 0;
    }
    // A user's click on the item's control, through its widget.
    static void click(Window1& w, int64_t tag)
    {
        const objc::Id control = w.ToolbarItemGetButton(tag);
        ASSERT_TRUE(control) << tag;
        // The control's qt field holds the widget that draws it; a control without one stops the
        // helper.
        auto* widget = qobject_cast<QWidget*>(control->qt.data());
        ASSERT_NE(widget, nullptr) << tag;
        // Clicks at the widget's centre, so the press and release fall inside the segment.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    // The toolbar's items, by identifier.
    static objc::Id itemOf(Window1& w, const QString& identifier)
    {
        const objc::Id items = objc::toId(objc::send(toolbarOf(w), QStringLiteral("items")));
        for (const objc::Value& v : items->elements)
            if (objc::toQString(objc::send(objc::toId(v), QStringLiteral("itemIdentifier"))) == identifier)
                return objc::toId(v);
        // A null Id when no item has the identifier.
        return objc::Id();
    }

    // The program's pictures, as shipped beside the executable.
    testsupport::ScopedShareFolder share{testsupport::dataFile(QStringLiteral("../../share"))};
    platform::ScopedScriptedDialogs dialogs;
    std::vector<std::unique_ptr<Window1>> windows;

private:
    bool m_bigSur = false;
};

} // namespace toolbartest
