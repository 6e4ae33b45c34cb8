#include "app/App.h"

#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "app/PreferenceFile.h"
#include "app/QtJapaneseSupplement.h"
#include "app/TextEditCommands.h"
#include "platform/DialogService.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/StopSignals.h"
#include "print/PageSetupKeys.h"
#include "storage/FontCache.h"
#include "storage/FontList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QTranslator>

namespace {
App* g_app = nullptr;

#if QT_CONFIG(sessionmanager)
class QtSessionQuit : public SessionQuitRequest {
public:
    explicit QtSessionQuit(QSessionManager& manager) : m_manager(manager) {}
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void release() override { m_manager.release(); }
    void cancel() override { m_manager.cancel(); }

private:
    QSessionManager& m_manager;
};
#endif
} // namespace

App::App()
{
    g_app = this;
    InstallQtTranslations();
    m_menuBar = MenuBar1::instance();
    AddMenuHandlers();
    // From here on a stop signal ends the program through its shutdown; one
    // that comes before the event loop runs waits for it.
    m_stopSignals = std::make_unique<platform::StopSignals>();
    connect(m_stopSignals.get(), &platform::StopSignals::stopRequested, this, &App::stopOnSignal);
    if (QCoreApplication* core = QCoreApplication::instance()) {
        core->setApplicationVersion(shortVersion());
        // The desktop may end the program without closing the window (a
        // logout, a quit request): the shutdown saves still run, once.
        connect(core, &QCoreApplication::aboutToQuit, this, [this] {
            m_quitting = true;
            CloseApp();
        });
#if QT_CONFIG(sessionmanager)
        // Before it ends the session, the desktop asks whether the program
        // may quit: a changed design must not be dropped without a word.
        if (auto* gui = qobject_cast<QGuiApplication*>(core)) {
            connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
                QtSessionQuit request(manager);
                commitSessionData(request);
            });
        }
#endif
    }
}

void App::stopOnSignal(int signalNumber)
{
    qCInfo(platform::lcVellorin) << "stop signal" << signalNumber;
    if (!m_stopping) {
        m_stopping = true;
        m_quitting = true;
        // No question: the window is not closed through its close event,
        // and nothing of the design is written.
        CloseApp();
    }
    // Ends every running event loop, a notice's or another dialog's as well
    // as the program's; a dialog whose loop ended counts as cancelled, and
    // one opened after this returns at once.
    QCoreApplication::exit(0);
}

int App::exec()
{
    if (m_closed)
        return 0;
    return QApplication::exec();
}

void App::keepStopSignalsCaughtUntilExit()
{
    if (m_stopSignals)
        m_stopSignals->keepCaughtUntilExit();
}

void App::commitSessionData(SessionQuitRequest& request)
{
    AppWindow* window = mainWindow();
    if (m_closed || !window || !window->hasUnsavedChanges())
        return;
    if (!request.allowsInteraction()) {
        request.cancel();
        return;
    }
    // The unsaved-changes question; false when the user keeps the design
    // ("キャンセル") or its save failed or was cancelled.
    const bool mayQuit = window->SaveCheck();
    request.release();
    if (!mayQuit)
        request.cancel();
}

App::~App()
{
    if (m_windowGuard)
        m_windowGuard->removeEventFilter(this);
    if (g_app == this)
        g_app = nullptr;
}

App* App::instance()
{
    return g_app;
}

QString App::shortVersion()
{
    return QStringLiteral("3.2.0");
}

QString App::longVersion()
{
    return QStringLiteral("Vellorin ") + shortVersion();
}

bool App::InstallQtTranslations()
{
    QCoreApplication* core = QCoreApplication::instance();
    if (!core)
        return false;
    // The few texts Qt's catalogue lacks come from the program's own table,
    // installed first: the translator installed last is asked first, so Qt's
    // catalogue answers every text it has and the table only the rest.
    const QString supplementName = QStringLiteral("VellorinQtJapaneseSupplement");
    if (!core->findChild<QTranslator*>(supplementName, Qt::FindDirectChildrenOnly)) {
        auto* supplement = new app::QtJapaneseSupplement(core);
        supplement->setObjectName(supplementName);
        QCoreApplication::installTranslator(supplement);
    }
    const QString name = QStringLiteral("VellorinQtJapanese");
    if (core->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    // Every label of the program is Japanese; Qt's own texts follow them
    // rather than the machine's locale. "qtbase" holds the texts of the
    // widgets, dialogs and printing the program uses.
    auto* translator = new QTranslator(core);
    translator->setObjectName(name);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

MenuBar1* App::menuBar() const
{
    return m_menuBar ? m_menuBar.data() : MenuBar1::instance();
}

void App::AddMenuHandlers()
{
    MenuBar1* bar = menuBar();
    bar->bind(QStringLiteral("ApplicationAbout"), [this] { return ApplicationAbout_Action(); });
    bar->bind(QStringLiteral("EditPreferences"), [this] { return EditPreferences_Action(); });
    bar->bind(QStringLiteral("FilePageSetup"), [this] { return FilePageSetup_Action(); });
    bar->bind(QStringLiteral("HelpReadme"), [this] { return HelpReadme_Action(); });
    bar->bind(QStringLiteral("HelpHome"), [this] { return HelpHome_Action(); });
    bar->bind(QStringLiteral("HelpHelpbook"), [this] { return HelpHelpbook_Action(); });
    bar->bind(QStringLiteral("WinWindow1"), [this] { return WinWindow1_Action(); });
    // The quit command asks for the quit the moment it is given. Qt's quit,
    // queued behind it (MenuBar1), then closes the main window, where a
    // changed design may still be asked about first (eventFilter).
    if (QAction* quit = bar->item(QStringLiteral("FileQuit")))
        connect(quit, &QAction::triggered, this, [this] { m_quitAsked = true; });
    // The Edit menu's text commands act on the focused field of any window.
    TextEditCommands::attach(bar);
    connect(bar, &MenuBar1::enableMenuItems, this, &App::Event_EnableMenuItems);
    Event_EnableMenuItems();
}

void App::Open()
{
    InitApp();
}

void App::InitApp()
{
    Globals::gChkOSVer();
    InitVal();
    InitColor();
    InitMenu();
    InitPref();
    LoadPref();
    LoadPrintSetup();
}

void App::InitVal()
{
    Globals::gPrintSetup = platform::Dictionary();
    Globals::gPrintSetup.insert(print::PageSetupKey::SetupString, platform::Value(QString()));
    Globals::gSheetW = prefs::kAssumedSheetWidths;
}

void App::InitColor()
{
    prefs::initColor(Globals::gClr);
}

void App::InitMenu()
{
    if (!Globals::gTahoe)
        return;
    AddMenuItemIcon(menuBar()->item(QStringLiteral("ApplicationAbout")), QStringLiteral("info.circle"));
}

void App::AddMenuItemIcon(QAction* item, const QString& symbolName)
{
    if (!item)
        return;
    // System symbol names mapped to the desktop's icon theme; a name the
    // theme does not know leaves the item without an image.
    QString themeName;
    if (symbolName == QLatin1String("info.circle"))
        themeName = QStringLiteral("help-about");
    const QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull())
        return;
    item->setIcon(icon);
}

void App::InitPref()
{
    prefs::initPref(Globals::gPref, Globals::gPrefS, Globals::gClr, Globals::gSheetW);
}

void App::LoadPref()
{
    if (m_preferencesFolderMade)
        return;
    const auto outcome = prefs::loadPrefFile(platform::preferencesSubfolder(), Globals::gPref,
                                             Globals::gPrefS, Globals::gClr, Globals::gSheetW);
    if (outcome == prefs::LoadOutcome::MissingFile)
        platform::dialogs().message(nullptr, prefs::missingPrefMessage());
}

void App::SavePref()
{
    // A missing subfolder loses the preferences as a failed write does: both
    // are told.
    const QString folder = platform::preferencesSubfolder();
    if (!prefs::savePrefFile(folder, Globals::gPref, Globals::gPrefS))
        noticeNotSaved("pref", QFileInfo(folder).isDir() ? QStringLiteral("the file could not be created or written")
                                                         : QStringLiteral("the preferences folder is missing"));
}

void App::noticeNotSaved(const char* fileName, const QString& reason)
{
    if (m_displayLost) {
        // No window to show a notice on; a warning, so it reaches the error
        // output without any logging rule.
        qCWarning(platform::lcVellorin).noquote()
            << fileName << "not written at the quit after the display was lost:" << reason;
        return;
    }
    Globals::gNotSavedNotice(mainWidget());
}

void App::CloseApp()
{
    if (m_closed)
        return;
    m_closed = true;
    emit quitBegun();
    runQuitSaves();
}

void App::runQuitSaves()
{
    // Each save tests its own condition; a failing one never stops the next.
    while (m_quitSavesBegun < kQuitSaves) {
        switch (m_quitSavesBegun++) {
        case 0:
            SavePref();
            break;
        case 1:
            // The list the window holds, written whether or not the window
            // is still on a display.
            if (AppWindow* window = mainWindow()) {
                const QString reason = window->SaveAnvsy();
                if (!reason.isEmpty())
                    noticeNotSaved("anvsy", reason);
            }
            break;
        case 2:
            SavePrintSetup();
            break;
        case 3:
            SaveFontList();
            break;
        }
    }
}

void App::SaveFontList()
{
    const QString folder = platform::preferencesSubfolder();
    if (!QFileInfo(folder).isDir())
        return;
    // A list still being built is never written.
    if (!FontList::gFontDidEnd.load(std::memory_order_acquire))
        return;
    // Whatever the no-font-cache preference says: a list gathered in this
    // run becomes the cache of the next start that may use one.
    FontList::gFontListSaveSerial(folder, true);
}

void App::attachMainWindow(AppWindow* window)
{
    if (m_windowGuard)
        m_windowGuard->removeEventFilter(this);
    m_window = window;
    QMainWindow* widget = window ? window->appWidget() : nullptr;
    m_windowGuard = widget;
    if (!widget)
        return;
    MenuBar1* bar = menuBar();
    if (widget->menuWidget() != bar)
        widget->setMenuBar(bar);
    widget->installEventFilter(this);
    bar->runEnablingPass();
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && m_windowGuard && watched == m_windowGuard.data()) {
        // Closing the main window asks for the quit, as the quit command
        // does (which comes here too).
        m_quitAsked = true;
        // A changed design is asked about first. Keeping it keeps the window
        // open, and a quit that asked the window to close stops with it: it
        // is asked for no longer.
        if (!m_closed && !m_window->SaveCheck()) {
            m_quitAsked = false;
            event->ignore();
            return true;
        }
        // Closing the main window ends the program: save first, then ask
        // Qt's event loop to quit unless it is quitting already. The close is
        // never refused.
        CloseApp();
        if (!m_quitting) {
            m_quitting = true;
            // quit() is exit code 0; outside a running event loop it does nothing.
            QCoreApplication::quit();
        }
    }
    return QObject::eventFilter(watched, event);
}

void App::bringForward()
{
    if (m_closed) {
        // The window may be closed already: a notice of the quit that waits
        // tells the user why the new start has not opened yet.
        QWidget* notice = QApplication::activeModalWidget();
        qCInfo(platform::lcVellorin) << "a later start waits for the quit to end;"
                                     << (notice ? "the quit's notice comes forward" : "no notice waits");
        if (notice) {
            notice->raise();
            notice->activateWindow();
        }
        return;
    }
    qCInfo(platform::lcVellorin) << "a later start asked the program to come forward";
    if (QWidget* window = mainWidget()) {
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // A notice or another dialog waits on the user: it stays above.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void App::removeLeftoverTemporaryFiles()
{
    // The folders the program writes its files to by its own choosing: the
    // preferences folder (pref, anvsy, printSetup, fontList3) and the
    // data-set folder (data sets under the user's names). The toolbar
    // arrangement is written by QSettings, whose temporary files are not
    // the program's.
    for (const QString& folder : {platform::preferencesSubfolder(), platform::dataSetFolder()})
        platform::removeLeftoverTemporaryFiles(folder);
}

void App::Event_EnableMenuItems()
{
    if (QAction* a = menuBar()->item(QStringLiteral("FilePageSetup")))
        a->setEnabled(true);
}
