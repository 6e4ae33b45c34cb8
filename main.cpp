#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ProgramLocale.h"
#include "app/StartOutcome.h"
#include "mainwindow/Window1.h"
#include "platform/BrokenPipes.h"
#include "platform/DisplayLoss.h"
#include "platform/FileDialogColumns.h"
#include "platform/Folders.h"
#include "platform/InputRules.h"
#include "platform/ProgramLock.h"
#include "render/PageText.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>

namespace {
// Closes the main window right after the preview's first paint has run.
class FirstPaintQuit : public QObject {
public:
    explicit FirstPaintQuit(QWidget* window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Queued, so the paint itself finishes first.
            QTimer::singleShot(0, m_window, &QWidget::close);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_done = false;
};
} // namespace

int main(int argc, char* argv[])
{
    // Before the display connection is made: a write into it once the
    // display is gone fails as a write, rather than ending the process
    // before the quit's files are written (platform/BrokenPipes.h).
    platform::keepBrokenPipesFromEndingTheProgram();
    // Qt's dialogs show sizes and dates in Japanese, whatever the locale.
    const app::LocaleEnvironment machineLocale = app::useJapaneseLocaleEnvironment();
    QApplication qapp(argc, argv);
    app::settleProgramLocale(machineLocale);
    // One program at a time over one preferences folder: each copy would
    // write its files at its quit over the other's. Decided before any of
    // them is read, and before any other notice of the start: a later start
    // asks the running copy to come forward and ends here, having touched
    // none (telling the user when that copy could not be asked).
    platform::ProgramLock programLock(platform::preferencesSubfolder());
    const platform::ProgramLock::Outcome lockOutcome = programLock.take();
    if (!app::startGoesOn(lockOutcome))
        return 0;
    // The only copy: a temporary file of the program's own (its name and its
    // mark) of a process that is gone is a write that process never
    // finished, never one going on.
    if (lockOutcome == platform::ProgramLock::Outcome::OnlyCopy)
        App::removeLeftoverTemporaryFiles();
    render::installFontSubstitutions();
    // Every popup pick-only, every number field open to full-width digits,
    // Qt's dialogs' included.
    platform::installInputRules(qapp);
    // Every file dialog opens with its columns whole, Qt's own included.
    platform::installFileDialogColumns(qapp);

    App app;
    if (programLock.madeFolder())
        app.preferencesFolderMadeAtStart();
    QObject::connect(&programLock, &platform::ProgramLock::comeForwardAsked, &app, &App::bringForward);
    // From the first write of the quit on, a later start waits for this
    // copy to end and then runs, rather than being told it came forward.
    QObject::connect(&app, &App::quitBegun, &programLock, &platform::ProgramLock::quitBegun);
    // A second stop signal may come while the first one's shutdown ends
    // and the objects are torn down: it must not end the process by the
    // signal's default action once the handlers would have been put back.
    app.keepStopSignalsCaughtUntilExit();
    // The display may go away at any moment from here on (a notice of the
    // start already waits on it): Qt then ends the process at once, and
    // this is what the quit writes before it does.
    // A quit asked for before the display went ends with its own status, 0;
    // otherwise Qt ends the process with the status it gives a lost display.
    platform::DisplayLossHook displayLoss([&app] {
        if (app.quitOnDisplayLoss())
            std::exit(0);
    });
    // The main window reads what the application's Open sets (preferences,
    // operating-system flags), so Open runs to its end first.
    app.Open();
    // A stop signal that came while a notice of the start was shown has
    // already run the shutdown: there is no window to open.
    if (app.hasClosed())
        return 0;

    Window1 window;
    app.attachMainWindow(&window);
    window.show();

    // For unattended checks: VELLORIN_AUTOQUIT=close closes the main window,
    // =quit uses the quit command, once the event loop runs; =first-paint
    // closes the window once the preview has been painted, =font-popup once
    // the font-name popup has been filled (start-up timing).
    const QByteArray autoQuit = qgetenv("VELLORIN_AUTOQUIT");
    FirstPaintQuit firstPaintQuit(&window);
    QTimer fontPopupWatch;
    if (autoQuit == "font-popup") {
        // The font timer runs from the window's opening until the fill.
        fontPopupWatch.setInterval(1);
        QObject::connect(&fontPopupWatch, &QTimer::timeout, &window, [&window, &fontPopupWatch] {
            if (!window.Timer1->isActive()) {
                fontPopupWatch.stop();
                window.close();
            }
        });
        fontPopupWatch.start();
    } else if (autoQuit == "first-paint") {
        window.Canvas1->installEventFilter(&firstPaintQuit);
    } else if (autoQuit == "close")
        QTimer::singleShot(0, &window, &QWidget::close);
    else if (autoQuit == "quit")
        QTimer::singleShot(0, &app, [&app] { app.menuBar()->item(QStringLiteral("FileQuit"))->trigger(); });

    // A stop signal that came while a notice of the window's own start
    // waited has run the shutdown: the event loop does not start.
    return app.exec();
}
