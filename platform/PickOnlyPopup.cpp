#include "platform/PickOnlyPopup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace platform {

namespace {

class PickOnlyPopups : public QObject {
public:
    static constexpr const char* kName = "vellorinPickOnlyPopups";

    explicit PickOnlyPopups(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(kName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the application passes here: its type is looked at
        // first, the receiver only for the three that can step a popup.
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::KeyPress && type != QEvent::InputMethod)
            return false;
        auto* popup = qobject_cast<QComboBox*>(watched);
        if (!popup)
            return false;
        switch (type) {
        case QEvent::Wheel:
            // Handled here, left unaccepted: a real wheel event goes on to
            // the parent.
            event->ignore();
            return true;
        case QEvent::InputMethod:
            if (popup->isEditable())
                return false;
            event->ignore();
            return true;
        default:
            return keyPress(popup, static_cast<QKeyEvent*>(event));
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
            // With Control an editable popup's text field completes.
            if (popup->isEditable() && (mods & Qt::ControlModifier))
                return false;
            return passOn(key);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return passOn(key);
        case Qt::Key_Home:
        case Qt::Key_End:
            // In an editable popup they move the text cursor.
            return popup->isEditable() ? false : passOn(key);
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
            // A typed letter would select the next row starting with it; in
            // an editable popup it is typed into the text.
            if (!popup->isEditable() && !key->text().isEmpty() && key->text().at(0).isPrint())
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

void installPickOnlyPopups(QCoreApplication& app)
{
    if (app.findChild<QObject*>(QLatin1String(PickOnlyPopups::kName), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new PickOnlyPopups(&app));
}

} // namespace platform
