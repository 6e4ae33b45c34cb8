#include "platform/PickOnlyPopup.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace platform {

namespace {

class PickOnlyFilter : public QObject {
public:
    explicit PickOnlyFilter(QComboBox* popup)
        : QObject(popup)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* popup = qobject_cast<QComboBox*>(watched);
        if (!popup || popup->isEditable())
            return false;
        switch (event->type()) {
        case QEvent::Wheel:
        case QEvent::InputMethod:
            // Handled here, left unaccepted: a real wheel event goes on to
            // the parent.
            event->ignore();
            return true;
        case QEvent::KeyPress:
            return keyPress(popup, static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    static bool keyPress(QComboBox* popup, QKeyEvent* key)
    {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (popup->isEnabled() && (mods == Qt::NoModifier || mods == Qt::AltModifier)) {
                popup->showPopup();
                key->accept();
                return true;
            }
            return passOn(key);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return passOn(key);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Space:
        case Qt::Key_F4:
        case Qt::Key_Select:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Focus moves, the list opens (Space, F4, Select), or the key goes
            // on to the dialog's buttons: Qt's own handling.
            return false;
        default:
            // A typed letter would select the next row starting with it.
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                return passOn(key);
            return false;
        }
    }

    // Handled here, left unaccepted: the key goes on to the parent.
    static bool passOn(QKeyEvent* key)
    {
        key->ignore();
        return true;
    }
};

} // namespace

void makePickOnly(QComboBox* popup)
{
    static const char* const kMark = "vellorinPickOnly";
    if (!popup || popup->property(kMark).toBool())
        return;
    popup->setProperty(kMark, true);
    popup->installEventFilter(new PickOnlyFilter(popup));
}


void makePickOnlyWithin(QWidget* widget)
{
    if (!widget)
        return;
    for (QComboBox* popup : widget->findChildren<QComboBox*>())
        makePickOnly(popup);
}

} // namespace platform
