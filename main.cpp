#include "app/App.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "render/PageText.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    render::installFontSubstitutions();

    App app;
    // The main window reads what the application's Open sets (preferences,
    // operating-system flags), so Open runs to its end first.
    app.Open();

    Window1 window;
    app.attachMainWindow(&window);
    window.show();

    // For unattended checks: VELLORIN_AUTOQUIT=close closes the main window,
    // =quit uses the quit command, once the event loop runs.
    const QByteArray autoQuit = qgetenv("VELLORIN_AUTOQUIT");
    if (autoQuit == "close")
        QTimer::singleShot(0, &window, &QWidget::close);
    else if (autoQuit == "quit")
        QTimer::singleShot(0, &app, [&app] { app.menuBar()->item(QStringLiteral("FileQuit"))->trigger(); });

    return qapp.exec();
}
