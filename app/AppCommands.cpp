// The application's own menu commands: About, Preferences, Page Setup, the
// readme, the home page, the help pages and the Window menu's main window.
#include "app/App.h"

#include "app/AboutPanel.h"
#include "app/Globals.h"
#include "app/PreferencesDialog.h"
#include "platform/DialogService.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>

#include <memory>

#ifndef VELLORIN_HOME_PAGE
#define VELLORIN_HOME_PAGE ""
#endif

namespace {
// The desktop found no program to open a page with (no browser or reader,
// or no desktop session at all): the user is told which file or address it
// is and how to open it by hand.
void pageNotOpenedNotice(QWidget* parent, const QString& byHand, const QString& where)
{
    Globals::gCautionDlg1(parent, QStringLiteral("ページを開けません。"),
                          QStringLiteral("開くプログラムが見つかりません。") + byHand + QStringLiteral(":\n") + where);
}

void fileNotOpenedNotice(QWidget* parent, const QString& path)
{
    pageNotOpenedNotice(parent, QStringLiteral("次のファイルを直接開いてください"), QDir::toNativeSeparators(path));
}
} // namespace

void App::GenPrefDlg()
{
    using Globals::gConvBI;
    using Globals::gConvIB;
    using Globals::gPref;

    auto dlg = std::make_unique<PrefDlg>(mainWidget());
    if (gPref[prefs::kLowResolution] == 1)
        dlg->RadioButton2->setChecked(true);
    else
        dlg->RadioButton1->setChecked(true);
    dlg->EditField1->setText(prefdlg::widthText(gPref[prefs::kMeasuredWidthFD]));
    dlg->EditField2->setText(prefdlg::widthText(gPref[prefs::kMeasuredWidthCD13]));
    dlg->EditField3->setText(prefdlg::widthText(gPref[prefs::kMeasuredWidthCD12x14]));
    dlg->EditField4->setText(prefdlg::widthText(gPref[prefs::kMeasuredWidthCD12]));
    dlg->CheckBox1->setChecked(gConvIB(gPref[prefs::kKeepPageSetup], true));
    dlg->CheckBox2->setChecked(gConvIB(gPref[prefs::kNoPrintDialogAfterFirst], true));
    dlg->CheckBox3->setChecked(gConvIB(gPref[prefs::kBeep], true));
    dlg->CheckBox4->setChecked(gConvIB(gPref[prefs::kNoFontCache], true));
    dlg->CheckBox5->setChecked(gConvIB(gPref[prefs::kOneJob], true));
    // The dependent switch follows even when the box kept its state.
    dlg->CheckBox5_Action();
    dlg->InitApp(gPref[prefs::kDialogPage], false);

    platform::dialogs().runDialog(*dlg);

    if (dlg->pReturn) {
        gPref[prefs::kLowResolution] = dlg->RadioButton2->isChecked() ? 1 : 0;
        gPref[prefs::kMeasuredWidthFD] = GenPrefDlg2(dlg->EditField1->text());
        gPref[prefs::kMeasuredWidthCD13] = GenPrefDlg2(dlg->EditField2->text());
        gPref[prefs::kMeasuredWidthCD12x14] = GenPrefDlg2(dlg->EditField3->text());
        gPref[prefs::kMeasuredWidthCD12] = GenPrefDlg2(dlg->EditField4->text());
        gPref[prefs::kKeepPageSetup] = gConvBI(dlg->CheckBox1->isChecked(), true);
        gPref[prefs::kNoPrintDialogAfterFirst] = gConvBI(dlg->CheckBox2->isChecked(), true);
        gPref[prefs::kBeep] = gConvBI(dlg->CheckBox3->isChecked(), true);
        gPref[prefs::kNoFontCache] = gConvBI(dlg->CheckBox4->isChecked(), true);
        gPref[prefs::kOneJob] = gConvBI(dlg->CheckBox5->isChecked(), true);
    }
    gPref[prefs::kDialogPage] = dlg->currentPage();
}

int64_t App::GenPrefDlg2(const QString& text)
{
    return prefdlg::widthFromText(text);
}

void App::GenAboutPanel()
{
    auto panel = std::make_unique<AboutPanel>(mainWidget());
    panel->StaticText3->setText(QStringLiteral("Ver. ") + shortVersion());
    panel->Label1->setText(QStringLiteral("Universal Application"));
    panel->StaticText2->setText(aboutCredits());
    platform::dialogs().runDialog(*panel);
}

QString App::homePageAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("VELLORIN_HOME_PAGE").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(VELLORIN_HOME_PAGE);
}

void App::ConnectHP()
{
    const QString address = homePageAddress();
    const int64_t answer = Globals::gCautionDlg(
        mainWidget(), 2, QString(), QStringLiteral("キャンセル"), QStringLiteral("接続する"),
        QStringLiteral("Vellorinのホームページに接続しますか？"),
        QStringLiteral("ブラウザを起動して、") + address + QStringLiteral(" にアクセスします。"));
    if (answer != 2)
        return;
    // The address can come from the environment: only a web address is
    // handed to the desktop, never a file or a program's scheme.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    if (!platform::dialogs().openUrl(url))
        pageNotOpenedNotice(mainWidget(), QStringLiteral("次のアドレスをブラウザで開いてください"), address);
}

QString App::readmePath()
{
    return QDir(platform::shareFolder()).filePath(QStringLiteral("お読み下さい.rtf"));
}

QString App::helpBookPath()
{
    return QDir(platform::shareFolder()).filePath(QStringLiteral("help/index.html"));
}

bool App::ApplicationAbout_Action()
{
    GenAboutPanel();
    return true;
}

bool App::EditPreferences_Action()
{
    GenPrefDlg();
    return true;
}

bool App::FilePageSetup_Action()
{
    PrintSetup();
    return true;
}

bool App::HelpReadme_Action()
{
    const QString path = readmePath();
    // Only a regular file of a readme's size is handed on: a pipe, a device
    // or a huge file in its place counts as no readme.
    if (platform::checkRegularFile(path, kMaxShippedDocumentBytes) != platform::FileCheck::Regular) {
        platform::dialogs().message(nullptr, QStringLiteral("File Not Found."));
        return true;
    }
    if (!platform::dialogs().openDocument(path))
        fileNotOpenedNotice(mainWidget(), path);
    return true;
}

bool App::HelpHome_Action()
{
    ConnectHP();
    return true;
}

bool App::HelpHelpbook_Action()
{
    // A missing page is not reported here, as with the desktop's own help:
    // it is the browser's to report. Only something other than a regular
    // file of a page's size in the page's place is not handed on, so the
    // browser is never sent to read a pipe or a device. A page no program
    // could be found to open is reported.
    const QString path = helpBookPath();
    const platform::FileCheck check = platform::checkRegularFile(path, kMaxShippedDocumentBytes);
    if (check != platform::FileCheck::Regular && check != platform::FileCheck::Missing)
        return true;
    if (!platform::dialogs().openUrl(QUrl::fromLocalFile(path)))
        fileNotOpenedNotice(mainWidget(), path);
    return true;
}

bool App::WinWindow1_Action()
{
    QWidget* window = mainWidget();
    if (!window)
        return true;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
