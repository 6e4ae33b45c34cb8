/*
 * A flat, single-selection list of four text columns, built on QTreeWidget for the anniversary
 * dialog. Code that adds, removes or moves rows raises m_quiet through a QuietScope, so the
 * selection model's signals are ignored while the change is under way. It then calls
 * onSelectionChanged once itself, and Change is raised only when the selected index differs from
 * m_last. Drops skip the view's own move: dropEvent finds the target gap with dropRowAt and moves
 * the item with moveRow.
 */
#include "anniversaries/AnnListBox.h"

#include <QDropEvent>
#include <QHeaderView>

namespace {

// The rows take no drops themselves: a drop lands between rows only.
constexpr Qt::ItemFlags kRowFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;

// Raises a counter for its lifetime instead of setting a flag, so nested scopes keep the list
// quiet until the outermost one ends.
class QuietScope {
public:
    explicit QuietScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~QuietScope() { --m_counter; }

private:
    int& m_counter;
};

} // namespace

AnnListBox::AnnListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("内容")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);

    QHeaderView* h = header();
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setStretchLastSection(true);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyColumnWidths();

    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // With the invisible root taking drops, a row can land between top-level rows and after the
    // last one.
    invisibleRootItem()->setFlags(invisibleRootItem()->flags() | Qt::ItemIsDropEnabled);

    connect(h, &QHeaderView::sectionClicked, this, &AnnListBox::HeaderPressed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &AnnListBox::onSelectionChanged);
}

void AnnListBox::applyColumnWidths()
{
    // "17%,10%,10%" of the list's width; the text column takes the rest.
    const int w = viewport()->width() > 0 ? viewport()->width() : width();
    header()->resizeSection(0, w * 17 / 100);
    header()->resizeSection(1, w * 10 / 100);
    header()->resizeSection(2, w * 10 / 100);
}

void AnnListBox::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    applyColumnWidths();
}

int AnnListBox::ListIndex() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // Single selection leaves at most one selected item; its top-level index is the row.
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.constFirst());
}

void AnnListBox::setListIndex(int row)
{
    if (row < 0 || row >= ListCount()) {
        clearSelection();
        // Clearing the current item as well as the selection leaves no row marked current.
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(topLevelItem(row));
    topLevelItem(row)->setSelected(true);
}

void AnnListBox::AddRow(const QString& text)
{
    QuietScope quiet(m_quiet);
    auto* item = new QTreeWidgetItem(QStringList{text, QString(), QString(), QString()});
    item->setFlags(kRowFlags);
    addTopLevelItem(item);
    m_lastAdded = ListCount() - 1;
}

void AnnListBox::RemoveRow(int row)
{
    if (row < 0 || row >= ListCount())
        return;
    {
        QuietScope quiet(m_quiet);
        delete takeTopLevelItem(row);
    }
    // Called after the quiet scope ends, so removing a row reports Change at most once, and only
    // if the selected index moved.
    onSelectionChanged();
}

void AnnListBox::DeleteAllRows()
{
    {
        QuietScope quiet(m_quiet);
        clear();
        m_lastAdded = -1;
    }
    onSelectionChanged();
}

QString AnnListBox::Cell(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // An out-of-range row or column reads as an empty string.
    return item && column >= 0 && column < 4 ? item->text(column) : QString();
}

void AnnListBox::setCell(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < 4)
        item->setText(column, text);
}

QVariant AnnListBox::CellTag(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && column >= 0 && column < 4 ? item->data(column, Qt::UserRole) : QVariant();
}

void AnnListBox::setCellTag(int row, int column, const QVariant& tag)
{
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < 4)
        item->setData(column, Qt::UserRole, tag);
}

void AnnListBox::onSelectionChanged()
{
    if (m_quiet)
        return;
    const int now = ListIndex();
    // Example: moving the selected row 3 to row 0 changes the index from 3 to 0 and raises Change;
    // a reselection of the same row raises none.
    if (now == m_last)
        return;
    m_last = now;
    emit Change();
}

int AnnListBox::dropRowAt(const QPoint& pos) const
{
    QTreeWidgetItem* item = itemAt(pos);
    // Outside any row, a point above the top counts as the front and any other point as the end.
    if (!item)
        return pos.y() < 0 ? 0 : ListCount();
    const int row = indexOfTopLevelItem(item);
    const QRect r = visualItemRect(item);
    // Example: a point in the upper half of row 2 gives 2; one in its lower half gives 3.
    return pos.y() < r.center().y() ? row : row + 1;
}

bool AnnListBox::moveRow(int from, int insertBefore)
{
    const int n = ListCount();
    if (from < 0 || from >= n || insertBefore < 0 || insertBefore > n)
        return false;
    // Both gaps beside the row leave the order as it is.
    if (insertBefore == from || insertBefore == from + 1)
        return false;
    {
        QuietScope quiet(m_quiet);
        QTreeWidgetItem* item = takeTopLevelItem(from);
        // Taking the row out shifts the later rows up by one. Example: from 1 with insertBefore 4
        // inserts at 3, just after the old row 4's predecessor; from 3 with insertBefore 0 inserts
        // at 0.
        const int to = insertBefore > from ? insertBefore - 1 : insertBefore;
        insertTopLevelItem(to, item);
        setCurrentItem(item);
        item->setSelected(true);
    }
    onSelectionChanged();
    return true;
}

bool AnnListBox::dropSelectedRowAt(const QPoint& pos)
{
    const int from = ListIndex();
    if (from < 0)
        return false;
    const int before = dropRowAt(pos);
    if (!moveRow(from, before))
        return false;
    // The row's index after the move.
    emit DragReorderRows(ListIndex());
    return true;
}

void AnnListBox::dropEvent(QDropEvent* event)
{
    // The base dropEvent is never called, so the auto-scroll, drag state and drop indicator it
    // would clear are reset here.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // Only rows of this list are taken, never a drag from elsewhere.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The row is moved here; the drag is told it was copied, so the view
    // does not remove the dragged row a second time afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dropSelectedRowAt(event->position().toPoint());
}
