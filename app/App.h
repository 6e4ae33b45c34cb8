#pragma once
// The application object: drives start-up and shutdown, owns the menu bar's
// application-level commands and holds the one main window.
//
// main() creates it (after the QApplication), runs Open() to its end, and
// only then creates and shows the main window, hands it over with
// attachMainWindow() and runs the event loop through exec(); the
// application knows the window only as an AppWindow. Shutdown (CloseApp) runs exactly once whichever way the program
// ends: the main window closing, the quit shortcut, or the desktop ending
// the session (aboutToQuit), which first asks about a changed design
// (commitSessionData), or a stop signal (stopOnSignal) or the loss of the
// display (quitOnDisplayLoss), which do not.

#include "app/AppWindow.h"
#include "platform/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class MenuBar1;
class QAction;

namespace platform {
class StopSignals;
}

// What the desktop's end of a session (a logout, a shutdown) asks of the
// program before it quits, as the quit check needs it. The real one wraps
// QSessionManager, which only Qt can create; tests give their own.
class SessionQuitRequest {
public:
    virtual ~SessionQuitRequest() = default;
    // Whether the program may ask the user now (and wait for the answer).
    virtual bool allowsInteraction() = 0;
    // Ends the interaction allowsInteraction began.
    virtual void release() = 0;
    // Asks the desktop not to end the session: the program stays.
    virtual void cancel() = 0;
};

class App : public QObject {
    Q_OBJECT
public:
    App();
    ~App() override;

    // The one application object, or null before it exists.
    static App* instance();

    static QString shortVersion();  // "3.2.0"
    static QString longVersion();   // "Vellorin 3.2.0"

    MenuBar1* menuBar() const;

    // Installs Qt's own Japanese catalogue once, so the standard dialogs
    // (file, colour, print, page setup, message boxes) speak the program's
    // language whatever the machine's locale, and below it the program's
    // Japanese for the few texts the catalogue lacks (QtJapaneseSupplement).
    // The constructor calls it; false when Qt's catalogue is not installed
    // on this machine.
    static bool InstallQtTranslations();

    // The application's Open event: runs InitApp.
    void Open();
    // Start-up, in this order: OS flags, initial values, palette, menus,
    // preference defaults, preference file, page setup.
    void InitApp();
    void InitVal();
    void InitColor();
    void InitMenu();
    void InitPref();
    void LoadPref();
    void SavePref();
    // The start made the preferences subfolder a moment before Open() (the
    // program lock lives in it, platform/ProgramLock.h): LoadPref() then
    // finds it as it finds a missing one, with nothing to read in it.
    void preferencesFolderMadeAtStart() { m_preferencesFolderMade = true; }

    // The shutdown saves, in this order: preferences, anniversaries, page
    // setup, font cache. Runs once; later calls do nothing. A preference
    // file, anniversary file or page-setup file that cannot be written is
    // told with the notice "ファイルを開けません。" / "保存は行われません。" on
    // the main window (once the display is gone, logged instead:
    // quitOnDisplayLoss), and the shutdown goes on; the font cache, a cache
    // only, fails silently.
    void CloseApp();
    bool hasClosed() const { return m_closed; }
    void SaveFontList();

    // The main window, created after Open() has finished. Attaching sets the
    // shared menu bar on it and watches it so that closing it ends the
    // program through CloseApp.
    void attachMainWindow(AppWindow* window);
    AppWindow* mainWindow() const { return m_windowGuard ? m_window : nullptr; }
    // The main window's widget (the parent of the application's dialogs), or
    // null when there is none.
    QWidget* mainWidget() const { return m_windowGuard.data(); }

    // SIGTERM, SIGINT or SIGHUP arrived (handled from the constructor on,
    // delivered by the event loop): the normal shutdown without a question.
    // The shutdown saves run (a notice of a failed one is shown as at any
    // quit), a changed design is neither asked about nor saved (nobody may be
    // there to answer), and the event loops end with exit code 0, a dialog's
    // included; the program's own loop, when it has not started yet, does not
    // start (exec). A further stop signal while the shutdown waits on a notice
    // ends that wait: the saves left run without showing theirs.
    void stopOnSignal(int signalNumber);
    bool isStopping() const { return m_stopping; }
    // The connection to the display broke (platform/DisplayLoss.h): Qt ends
    // the process as soon as this returns, so the shutdown's saves run now,
    // as a stop signal's would, without a question and without saving a
    // changed design. No notice can be shown any more and no control is
    // touched: a save that writes nothing is logged in the "vellorin"
    // category with its reason instead. A shutdown already over is not run
    // again; one under way (a stop signal's, waiting on a notice) is taken
    // to its end from the save after the one it had reached. Runs once.
    // True when a quit had been asked for before the display went: the
    // process then ends as that quit would have, with status 0, rather than
    // with the status Qt gives a lost display. Asked for are the quit
    // command from the moment it is given and a close of the main window
    // from the moment it comes, both until the question about a changed
    // design is answered "キャンセル" (a notice or that question may still
    // wait), a quit of the desktop's, and a stop signal, one still waiting
    // to be delivered among them (Ctrl+C reaches both the program and an
    // Xvfb of the same terminal).
    bool quitOnDisplayLoss();
    // The program's event loop, run by main() once the main window is shown,
    // and its exit code. When the shutdown has already run, nothing is left
    // to run: 0 at once. That is the case of a stop signal delivered by the
    // event loop of a notice of the start (the anniversary file's, shown from
    // the window's first show): it ended that loop, and Qt forgets an exit
    // asked for before its main loop starts, so the loop would otherwise run
    // on with the window of a program already shut down.
    int exec();
    // The program's own application object: stop signals stay caught until
    // the process exits, through the teardown after the shutdown, rather
    // than the default action coming back with this object's end.
    void keepStopSignalsCaughtUntilExit();

    // The desktop is about to end the session: a changed design is asked
    // about as a quit from the window would ask ("キャンセル" cancels the
    // end of the session). Where the desktop does not let the program ask,
    // the design is kept as "キャンセル" would keep it: the quit is cancelled.
    void commitSessionData(SessionQuitRequest& request);

    // A later start of the program over the same preferences asked this one
    // to come forward (platform/ProgramLock.h): the main window is shown
    // again if it was minimized, raised and activated where the desktop
    // allows it, and a dialog it shows (a notice of the start, a sheet)
    // comes up above it. During the quit the window is not shown again:
    // only a notice of the quit that waits comes forward.
    void bringForward();
    // Removes the temporary files of the program's own writes that a copy
    // killed while writing left in the preferences and data-set folders
    // (platform/Files.h). Only a copy that holds the program lock runs it.
    static void removeLeftoverTemporaryFiles();

    // The application's enabling pass: FilePageSetup is always enabled.
    void Event_EnableMenuItems();

    // Gives a menu item a named symbol image where the desktop has one.
    void AddMenuItemIcon(QAction* item, const QString& symbolName);

    // ---- page setup (AppPageSetup.cpp) ---------------------------------------
    void PrintSetup();
    void LoadPrintSetup();
    void SavePrintSetup();
    // The page-setup command on any record, with the notice when there is
    // no printer driver.
    static void runPageSetup(QWidget* parent, platform::Dictionary& record);
    // The start-up restore of a record from folder/printSetup, with the
    // notice when the kept file is missing.
    static void restorePageSetup(const QString& folder, int64_t keepSetup, platform::Dictionary& record);

    // ---- application commands (AppCommands.cpp) ------------------------------
    // The preferences dialog: opens on the page shown last, writes the edited
    // preferences back on "保存" and records the page shown in either case.
    void GenPrefDlg();
    // A width field's text in tenths of a millimetre.
    static int64_t GenPrefDlg2(const QString& text);
    // The About panel, modal until clicked or closed.
    void GenAboutPanel();
    // Asks, then opens the home page in the browser.
    void ConnectHP();
    // The home-page address: the VELLORIN_HOME_PAGE environment variable
    // when set, else the address the program was built with.
    static QString homePageAddress();
    // The readme and the help pages shipped in the share folder.
    static QString readmePath();
    static QString helpBookPath();
    // The largest readme or help page handed to the desktop: the shipped
    // ones are a few kilobytes; a larger file in their place is not theirs.
    static constexpr qint64 kMaxShippedDocumentBytes = 16 * 1024 * 1024;

    bool ApplicationAbout_Action();
    bool EditPreferences_Action();
    bool FilePageSetup_Action();
    bool HelpReadme_Action();
    bool HelpHome_Action();
    bool HelpHelpbook_Action();
    bool WinWindow1_Action();

signals:
    // CloseApp() has begun: the quit cannot be taken back from here on.
    void quitBegun();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddMenuHandlers();
    // The shutdown's saves from the first one not yet begun: each is counted
    // as begun before it runs, so a save whose notice still waits is never
    // run twice.
    void runQuitSaves();
    static constexpr int kQuitSaves = 4;
    // The notice for a shutdown save of the file named that wrote nothing;
    // once the display is gone, a record of it and why.
    void noticeNotSaved(const char* fileName, const QString& reason);

    QPointer<MenuBar1> m_menuBar;
    // The guard is a plain widget pointer so that checks made while the
    // window is being destroyed never treat it as the main window any more.
    QPointer<QWidget> m_windowGuard;
    AppWindow* m_window = nullptr;
    bool m_closed = false;
    bool m_quitting = false;
    // The user asked for the quit (the quit command, the main window's
    // close) and has not taken it back at the question about a changed
    // design.
    bool m_quitAsked = false;
    bool m_stopping = false;
    bool m_displayLost = false;
    int m_quitSavesBegun = 0;
    bool m_preferencesFolderMade = false;
    std::unique_ptr<platform::StopSignals> m_stopSignals;
};
