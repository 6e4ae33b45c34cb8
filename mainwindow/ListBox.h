#pragma once
// The data-set list: a one-column list (a second, hidden text column per row)
// with a single selection that may be empty, and the rules the window's
// data-set code relies on:
// - Change is raised when the selected row changes, by the user or by code
//   (setListIndex), but not when code sets the row already selected, and
//   not while rows are added or removed (AddRow / DeleteAllRows / RemoveRow);
// - cellBackgroundPaint, when set, paints a cell's background before its
//   text is drawn (true: it painted, the list draws no selection colour);
//   it is also asked for the rows below the last one that the list shows
//   empty, numbered on from the last row;
// - taking the keyboard focus marks no row: without a selection there is
//   no current row, so the first Down (or Up) selects the first row.
// Handlers connect to Change(), not to QListWidget's own signals.

#include <QListWidget>

#include <functional>

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return count(); }
    // The text of a cell, columns 0 and 1; other columns read "".
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The selected row, -1 for none.
    int ListIndex() const;
    // Selects a row, -1 for none; out-of-range rows are ignored.
    void setListIndex(int row);

    std::function<bool(QPainter& g, int row, int column, const QRect& cell)> cellBackgroundPaint;

signals:
    void Change();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The height of one row: that of the rows there are, or of a row of
    // text in the list's font while it has none.
    int rowHeight() const;
    void onSelectionChanged();

    int m_last = -1;
    int m_quiet = 0;
};
