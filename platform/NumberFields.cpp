#include "platform/NumberFields.h"

#include "platform/Value.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace platform {

namespace {

// The field's own validator, asked first for the text as it stands and then,
// only if that is refused or incomplete, for its ASCII number forms.
class AsciiNumberForms : public QValidator {
public:
    AsciiNumberForms(const QValidator* own, QObject* parent)
        : QValidator(parent)
        , m_own(own)
    {
        setLocale(own->locale());
        connect(own, &QValidator::changed, this, &QValidator::changed);
    }

    State validate(QString& input, int& pos) const override
    {
        if (!m_own)
            return Acceptable;
        QString asItStands = input;
        int asItStandsPos = pos;
        const State kept = m_own->validate(asItStands, asItStandsPos);
        if (kept != Acceptable) {
            QString ascii = asciiNumberForms(input);
            if (ascii != input) {
                // Each form is one UTF-16 unit, as its ASCII character: the
                // cursor stays where it was.
                int asciiPos = pos;
                const State converted = m_own->validate(ascii, asciiPos);
                if (converted > kept) {
                    input = ascii;
                    pos = asciiPos;
                    return converted;
                }
            }
        }
        input = asItStands;
        pos = asItStandsPos;
        return kept;
    }

    void fixup(QString& input) const override
    {
        if (m_own)
            m_own->fixup(input);
    }

private:
    QPointer<const QValidator> m_own;
};

// The line edit that takes a number field's text, if the receiver is one.
QLineEdit* numberFieldEdit(QObject* receiver)
{
    QLineEdit* edit = nullptr;
    if (auto* box = qobject_cast<QAbstractSpinBox*>(receiver))
        edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    else if (auto* popup = qobject_cast<QComboBox*>(receiver))
        edit = popup->lineEdit();
    else
        edit = qobject_cast<QLineEdit*>(receiver);
    if (!edit)
        return nullptr;
    const QValidator* own = edit->validator();
    if (!own || dynamic_cast<const AsciiNumberForms*>(own))
        return nullptr;
    const bool number = qobject_cast<QAbstractSpinBox*>(edit->parent()) || qobject_cast<const QIntValidator*>(own)
                        || qobject_cast<const QDoubleValidator*>(own);
    return number ? edit : nullptr;
}

class FullWidthNumberFields : public QObject {
public:
    static constexpr const char* kName = "vellorinFullWidthNumberFields";

    explicit FullWidthNumberFields(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(kName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the first showing, and before each event that can bring
        // text in (a validator may be set or replaced at any time).
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            if (QLineEdit* edit = numberFieldEdit(watched))
                edit->setValidator(new AsciiNumberForms(edit->validator(), edit));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void installFullWidthNumberFields(QCoreApplication& app)
{
    if (app.findChild<QObject*>(QLatin1String(FullWidthNumberFields::kName), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new FullWidthNumberFields(&app));
}

} // namespace platform
