/*
 * A QComboBox that raises its own Change signal only when the selected row really differs from the
 * last one reported, and that restyles a lazily made native popup button through the objc runtime
 * helpers before painting itself from the values read back. Row edits run inside the m_quiet
 * counter, so the currentIndexChanged signals Qt sends during a fill, a removal or a clear update
 * m_last without raising Change. Until nativeHandle has made m_native (OpenControl does so),
 * paintEvent keeps QComboBox's own look. SetupCocoaPopup walks a dotted key path with
 * respondsToSelector: checks, then sends one setter with an integer, boolean or string argument.
 */
#include "mainwindow/PopupCocoa.h"

#include "platform/CocoaStandIns.h"

#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>

namespace objc = platform::objc;

PopupCocoa::PopupCocoa(QWidget* parent)
    : QComboBox(parent)
{
    // Every index change, from the user or from code, passes through onCurrentIndexChanged, the
    // only place Change is emitted.
    connect(this, &QComboBox::currentIndexChanged, this, &PopupCocoa::onCurrentIndexChanged);
}

PopupCocoa::~PopupCocoa() = default;

void PopupCocoa::onCurrentIndexChanged(int index)
{
    // m_last follows the index even while quiet, so the next comparison is against the row
    // actually shown. For example, a first AddRow makes Qt report row 0 and then -1, leaving
    // m_last at -1 with no Change raised.
    if (m_quiet > 0 || index == m_last) {
        m_last = index;
        return;
    }
    m_last = index;
    emit Change();
}

void PopupCocoa::AddRow(const QString& text)
{
    // Each increment here is matched by the decrement at the end, and nothing in between returns
    // early, so m_quiet goes back to its value on entry.
    ++m_quiet;
    const int before = currentIndex();
    // A "-" row is appended as a separator, which isSeparatorRow later recognises by its
    // accessible-description data "separator".
    if (text == QLatin1String("-"))
        insertSeparator(count());
    else
        addItem(text);
    // Qt selects the first row added to an empty combo box on its own; the
    // popup keeps the selection code gave it.
    if (before == -1 && currentIndex() != -1)
        setCurrentIndex(-1);
    --m_quiet;
}

void PopupCocoa::AddRows(const QStringList& texts)
{
    for (const QString& t : texts)
        AddRow(t);
}

void PopupCocoa::RemoveRow(int row)
{
    // A row out of range is ignored, with no signal and no change to the selection.
    if (row < 0 || row >= count())
        return;
    ++m_quiet;
    // Taken before removeItem, because the removal shifts the row numbers and Qt would move the
    // selection to another row. Forcing -1 inside the quiet block leaves no row selected without
    // raising Change.
    const bool wasSelected = (row == currentIndex());
    removeItem(row);
    if (wasSelected)
        setCurrentIndex(-1);
    --m_quiet;
}

void PopupCocoa::DeleteAllRows()
{
    ++m_quiet;
    clear();
    --m_quiet;
    // This guarantees that the next selection of any row, including row 0, counts as a change.
    m_last = -1;
}

bool PopupCocoa::isSeparatorRow(int row) const
{
    if (row < 0 || row >= count())
        return false;
    return itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

void PopupCocoa::setListIndex(int row)
{
    // -1 is allowed and clears the selection. This call is not quiet, so Change fires whenever the
    // row differs from m_last.
    if (row < -1 || row >= count() || isSeparatorRow(row))
        return;
    setCurrentIndex(row);
}

QString PopupCocoa::List(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    // A separator reads back as "-", the same text AddRow takes, so a row list read out with List
    // can be added back unchanged.
    return isSeparatorRow(row) ? QStringLiteral("-") : itemText(row);
}

QString PopupCocoa::Text() const
{
    // With no selection currentIndex is -1, which fails List's range check and gives an empty
    // string.
    return List(currentIndex());
}

// ---- styling through the NSPopUpButton -------------------------------------

objc::Id PopupCocoa::nativeHandle()
{
    // Made once, on first use. Every later call returns the same handle.
    if (!m_native)
        m_native = objc::makePopUpButton(this);
    return m_native;
}

void PopupCocoa::OpenControl()
{
    // The three style numbers must be set before Open is raised. The arrow position lives on the
    // button's cell, so its key path takes one getter step first.
    SetupCocoaPopup(this, QStringLiteral("bezelStyle"), QVariant::fromValue<qint64>(PopupStyle));
    SetupCocoaPopup(this, QStringLiteral("cell.arrowPosition"), QVariant::fromValue<qint64>(ArrowPosition));
    SetupCocoaPopup(this, QStringLiteral("alignment"), QVariant::fromValue<qint64>(TextAlignment));
    emit Open();
}

bool PopupCocoa::SetupCocoaPopup(QWidget* target, const QString& keyPath, const QVariant& value)
{
    // A target that is not a PopupCocoa starts the walk from an empty Id.
    auto* popup = qobject_cast<PopupCocoa*>(target);
    objc::Id current = popup ? popup->nativeHandle() : objc::Id();
    const objc::Sel responds = objc::NSSelectorFromString(QStringLiteral("respondsToSelector:"));
    auto answers = [&](const objc::Id& obj, objc::Sel sel) {
        return objc::toInteger(objc::objc_msgSend(obj, responds, {sel})) != 0;
    };

    // Example: "cell.arrowPosition" sends the getter "cell" once, so current becomes the cell, and
    // leaves "arrowPosition" as the last segment. Any getter that is missing or not answered ends
    // the walk with false.
    QStringList segments = keyPath.split(QLatin1Char('.'));
    while (segments.size() > 1) {
        const objc::Sel getter = objc::NSSelectorFromString(segments.front());
        if (!getter || !answers(current, getter))
            return false;
        current = objc::toId(objc::objc_msgSend(current, getter));
        segments.removeFirst();
    }

    const QString last = segments.front();
    QString setterName;
    // A segment already spelled as a setter ("setAlignment:") is used as it is; otherwise
    // "alignment" becomes "setAlignment:".
    if (last.startsWith(QLatin1String("set")) && last.endsWith(QLatin1Char(':')))
        setterName = last;
    else if (!last.isEmpty())
        setterName = QStringLiteral("set") + last.left(1).toUpper() + last.mid(1) + QLatin1Char(':');
    const objc::Sel setter = objc::NSSelectorFromString(setterName);
    if (!setter || !answers(current, setter))
        return false;

    // Every integer type is widened to int64 and a bool is sent as 0 or 1. Any other type, such as
    // a double, returns false without sending anything.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        objc::objc_msgSend(current, setter, {objc::Value(int64_t(value.toLongLong()))});
        return true;
    case QMetaType::Bool:
        objc::objc_msgSend(current, setter, {objc::Value(int64_t(value.toBool() ? 1 : 0))});
        return true;
    case QMetaType::QString:
        objc::objc_msgSend(current, setter, {objc::Value(objc::nsString(value.toString()))});
        return true;
    default:
        return false;
    }
}

int64_t PopupCocoa::nativeBezelStyle() const
{
    return objc::toInteger(objc::send(m_native, QStringLiteral("bezelStyle")));
}

int64_t PopupCocoa::nativeArrowPosition() const
{
    // Read from the cell, the same object the "cell.arrowPosition" key path set.
    return objc::toInteger(objc::send(objc::toId(objc::send(m_native, QStringLiteral("cell"))),
                                      QStringLiteral("arrowPosition")));
}

int64_t PopupCocoa::nativeAlignment() const
{
    return objc::toInteger(objc::send(m_native, QStringLiteral("alignment")));
}

// ---- the look ------------------------------------------------------------------

void PopupCocoa::paintEvent(QPaintEvent* event)
{
    // m_native stays null until OpenControl or nativeHandle has run.
    if (!m_native) {
        // Not opened yet: the platform's own look.
        QComboBox::paintEvent(event);
        return;
    }
    const int64_t bezel = nativeBezelStyle();
    const int64_t arrow = nativeArrowPosition();
    const int64_t align = nativeAlignment();

    QPainter p(this);
    // With the square bezel antialiasing is off, so its one-pixel frame stays sharp. The rounded
    // bezel keeps it on for smooth corners.
    p.setRenderHint(QPainter::Antialiasing, bezel != 2);
    // The half-pixel inset centres the one-pixel pen on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = isEnabled() ? palette().color(QPalette::Button) : palette().color(QPalette::Window);
    const QColor edge = palette().color(QPalette::Mid).darker(120);
    p.setPen(edge);
    p.setBrush(face);
    if (bezel == 2) {
        // The square bezel: a plain frame with square corners.
        p.drawRect(box);
    } else {
        p.drawRoundedRect(box, 4, 4);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(1, 1, -1, -1));
    }

    // Example: width 120 with an arrow gives text from x = 6 to 120 − 20 = 100. With no arrow the
    // text reaches x = 114.
    const int arrowWidth = (arrow == 0) ? 0 : 14;
    const QRect textRect = rect().adjusted(6, 0, -(6 + arrowWidth), 0);
    Qt::Alignment h = Qt::AlignLeft;
    if (align == 1)
        h = Qt::AlignRight;
    else if (align == 2)
        h = Qt::AlignHCenter;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    // Elided on the right to the text rectangle's width, so a long row never runs under the arrow.
    p.drawText(textRect, int(h | Qt::AlignVCenter), fontMetrics().elidedText(Text(), Qt::ElideRight, textRect.width()));

    if (arrow != 0) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::ButtonText));
        // The arrow's centre is in the middle of its 14-wide strip; for width 120, cx = 120 − 6 −
        // 7 = 107.
        const double cx = width() - 6 - arrowWidth / 2.0;
        if (arrow == 1) {
            // Centred: an up and a down chevron, one above the other.
            const double cy = height() / 2.0;
            // The two chevrons leave a gap of 3 across the vertical centre and together span 11 in
            // height.
            QPolygonF up{{cx - 3.5, cy - 1.5}, {cx + 3.5, cy - 1.5}, {cx, cy - 5.5}};
            QPolygonF down{{cx - 3.5, cy + 1.5}, {cx + 3.5, cy + 1.5}, {cx, cy + 5.5}};
            p.drawPolygon(up);
            p.drawPolygon(down);
        } else {
            // At the bottom: one down arrow in the lower part of the button.
            const double bottom = height() - 5.0;
            QPolygonF down{{cx - 4, bottom - 4}, {cx + 4, bottom - 4}, {cx, bottom}};
            p.drawPolygon(down);
        }
    }
}
