#include "mainwindow/ListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kSecondColumnRole = Qt::UserRole + 1;

// Lets the list's owner paint a cell's background before the text.
class CellBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit CellBackgroundDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_list->cellBackgroundPaint) {
            painter->save();
            painter->setClipRect(option.rect);
            painter->translate(option.rect.topLeft());
            const bool painted = m_list->cellBackgroundPaint(*painter, index.row(), 0, QRect(QPoint(0, 0), option.rect.size()));
            painter->restore();
            if (painted) {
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

int ListBox::ListIndex() const
{
    const QList<QListWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : row(sel.front());
}

void ListBox::onSelectionChanged()
{
    const int now = ListIndex();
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
        setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    } else {
        setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
    }
}

void ListBox::AddRow(const QString& text)
{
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
