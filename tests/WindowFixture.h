#pragma once
// A main window opened as the program opens it, showing a new default design
// that is not marked changed: the starting point of the tests that drive the
// window's controls.

#include "mainwindow/ClrCanvas.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QLatin1String>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A window shown and showing a new default design, not marked changed.
inline std::unique_ptr<Window1> openWindowOnNewDesign()
{
    auto w = std::make_unique<Window1>();
    w->show();
    QApplication::processEvents();
    w->InitVal();
    w->InitDefault();
    w->wChanged(false);
    return w;
}

class OpenedWindowTest : public ::testing::Test {
protected:
    void SetUp() override { w = openWindowOnNewDesign(); }
    void TearDown() override { w.reset(); }

    PopupCocoa* popup(const char* name) const { return w->findChild<PopupCocoa*>(QLatin1String(name)); }
    ClrCanvas* swatch(const char* name) const { return w->findChild<ClrCanvas*>(QLatin1String(name)); }

    std::unique_ptr<Window1> w;
};

} // namespace testsupport
