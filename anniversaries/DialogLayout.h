#pragma once
// Placing the controls of the anniversary dialogs: fixed positions in the
// dialog's coordinates and the 12-point system font, one point to the pixel
// as in the main window, so the Japanese captions fit their boxes.

#include <QFont>
#include <QString>
#include <QWidget>

namespace anniversaries {

template <typename W>
W* placed(W* w, const char* name, int left, int top, int width, int height, int pixelSize = 12)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    w->setFont(f);
    return w;
}

} // namespace anniversaries
