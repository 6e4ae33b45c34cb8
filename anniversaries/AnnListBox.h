#pragma once
// The anniversary dialog's list: four text columns under a header row, one
// row selectable at a time (a selection is not required), rows reordered by
// dragging them inside the list.
//
// - Change is raised when the selected row changes, by the user or by code,
//   but not while rows are added, removed or moved by code.
// - HeaderPressed is raised for a click on a column header; the list never
//   sorts its rows.
// - A dragged row is moved by the list itself and always lands between two
//   rows (or at the end): the rows are a flat list, and a row dropped on
//   another never becomes its child. DragReorderRows is raised after a move
//   that changed the order.

#include <QTreeWidget>

class AnnListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit AnnListBox(QWidget* parent = nullptr);

    int ListCount() const { return topLevelItemCount(); }
    // The selected row, -1 for none.
    int ListIndex() const;
    // Selects a row, -1 for none; out-of-range rows select none.
    void setListIndex(int row);
    // Appends a row whose first cell is text and whose other cells are empty.
    void AddRow(const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    // The row AddRow appended last, -1 before any.
    int LastIndex() const { return m_lastAdded; }
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // A value kept with a cell that the user never sees (the bytes a text was read as).
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);

    // Where a row dropped at pos (viewport coordinates) goes: the index of
    // the row it is put in front of, ListCount() for the end. The upper half
    // of a row means in front of it, the lower half after it.
    int dropRowAt(const QPoint& pos) const;
    // Moves row from in front of the row at insertBefore (ListCount() for the
    // end); the moved row stays selected. False when the order is unchanged.
    bool moveRow(int from, int insertBefore);
    // What a drop of the selected row at pos does.
    bool dropSelectedRowAt(const QPoint& pos);

signals:
    void Change();
    void HeaderPressed(int column);
    void DragReorderRows(int newPosition);

protected:
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onSelectionChanged();
    void applyColumnWidths();

    int m_last = -1;
    int m_lastAdded = -1;
    int m_quiet = 0;
};
