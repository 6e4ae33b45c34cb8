/*
 * Wraps QListWidget so that the window sees one Change signal, filtered through m_last and
 * m_quiet, and so that an owner-supplied cellBackgroundPaint draws row backgrounds: through a
 * delegate for real rows, and in paintEvent for the empty rows below them. The hidden second
 * column lives in item data under a custom role.
 */
#include "mainwindow/ListBox.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A role of its own, so the second column's text is stored with the item but never displayed.
constexpr int kSecondColumnRole = Qt::UserRole + 1;

// Lets the list's owner paint a cell's background before the text.
class CellBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit CellBackgroundDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_list->cellBackgroundPaint) {
            // The painter is clipped and moved to the cell, so the callback draws in cell
            // coordinates from 0,0; the column passed is always 0.
            painter->save();
            painter->setClipRect(option.rect);
            painter->translate(option.rect.topLeft());
            const bool painted = m_list->cellBackgroundPaint(*painter, index.row(), 0, QRect(QPoint(0, 0), option.rect.size()));
            painter->restore();
            if (painted) {
                // Once a background is painted, the selected state and brush are removed so the
                // base paint draws only the text over it, not a selection colour over the
                // background.
                QStyleOptionViewItem opt(option);
                opt.state &= ~QStyle::State_Selected;
                opt.backgroundBrush = Qt::NoBrush;
                QStyledItemDelegate::paint(painter, opt, index);
                return;
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    ListBox* m_list;
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new CellBackgroundDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::onSelectionChanged);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // Taken before the base handler runs, so a current row that Qt picks on focus-in can be told
    // apart from one already there.
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // Qt makes the first row current when the list takes the focus without
    // one, and draws its focus frame although nothing is selected; a Down
    // key then moves on to the second row. Without a selection the list
    // keeps no current row.
    if (!hadCurrent && selectedItems().isEmpty() && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int ListBox::rowHeight() const
{
    // With no rows the height is that of a styled item showing "X"; it is at least 1 so the loop
    // in paintEvent always moves down.
    if (count() > 0)
        return std::max(1, sizeHintForRow(0));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("X");
    return std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!cellBackgroundPaint)
        return;
    // The rows below the last one are empty, but the list still shows them
    // as rows: their backgrounds are asked for like those of real rows.
    const int height = rowHeight();
    // The first empty row starts under the last real row plus the spacing; for example, last row
    // bottom 39 and spacing 0 give top 40, then 60, 80 with a height of 20, until the viewport
    // ends.
    int top = 0;
    if (count() > 0) {
        const QRect last = visualItemRect(item(count() - 1));
        top = last.bottom() + 1 + spacing();
    }
    const int width = viewport()->width();
    QPainter g(viewport());
    // Row numbers carry on from count(): with three rows the first empty one is row 3.
    for (int row = count(); top < viewport()->height(); ++row, top += height) {
        const QRect cell(0, top, width, height);
        // Cells outside the repainted region, or wholly above the viewport, are skipped.
        if (top + height <= 0 || !event->region().intersects(cell))
            continue;
        g.save();
        g.setClipRect(cell);
        g.translate(cell.topLeft());
        cellBackgroundPaint(g, row, 0, QRect(QPoint(0, 0), cell.size()));
        g.restore();
    }
}

int ListBox::ListIndex() const
{
    const QList<QListWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : row(sel.front());
}

void ListBox::onSelectionChanged()
{
    const int now = ListIndex();
    // m_last is updated even while quiet, so the next change is compared with the actual
    // selection; reselecting the same row raises nothing.
    if (m_quiet > 0 || now == m_last) {
        m_last = now;
        return;
    }
    m_last = now;
    emit Change();
}

void ListBox::setListIndex(int r)
{
    if (r < -1 || r >= count())
        return;
    if (r == -1) {
        clearSelection();
        // The current row is cleared as well, so no focus frame stays and the next Down starts
        // again at the first row.
        setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    } else {
        setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
    }
}

void ListBox::AddRow(const QString& text)
{
    // A counter rather than a flag, so nested quiet sections stay quiet until the outermost one
    // ends.
    ++m_quiet;
    addItem(text);
    --m_quiet;
}

void ListBox::RemoveRow(int r)
{
    if (r < 0 || r >= count())
        return;
    ++m_quiet;
    delete takeItem(r);
    --m_quiet;
    // Resynced after removal, so removing the selected row raises no Change and the next change is
    // compared with what is left.
    m_last = ListIndex();
}

void ListBox::DeleteAllRows()
{
    ++m_quiet;
    clear();
    --m_quiet;
    m_last = -1;
}

QString ListBox::Cell(int r, int column) const
{
    // item() gives null for an out-of-range row, which reads as "".
    const QListWidgetItem* it = item(r);
    if (!it)
        return QString();
    if (column == 0)
        return it->text();
    if (column == 1)
        return it->data(kSecondColumnRole).toString();
    return QString();
}

void ListBox::setCell(int r, int column, const QString& text)
{
    QListWidgetItem* it = item(r);
    if (!it)
        return;
    if (column == 0)
        it->setText(text);
    else if (column == 1)
        it->setData(kSecondColumnRole, text);
}
