#include "mainwindow/Window1.h"
#include "render/PageText.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    render::installFontSubstitutions();
    Window1 window;
    window.show();
    return app.exec();
}
