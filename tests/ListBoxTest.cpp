// The data-set list control: when it raises Change, its two text columns
// and its empty selection.
#include "mainwindow/ListBox.h"

#include "MouseSupport.h"
#include "WidgetImage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QTest>

#include <set>

#include <gtest/gtest.h>

namespace {

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.resize(190, 162);
        QObject::connect(&list, &ListBox::Change, [this] { rows.push_back(list.ListIndex()); });
    }
    ListBox list;
    std::vector<int> rows;  // the selected row each time Change was raised
};

TEST_F(ListBoxTest, ChangeFollowsTheSelectedRowNotTheRowsAddedOrRemoved)
{
    list.AddRow(QStringLiteral("a"));
    list.AddRow(QStringLiteral("b"));
    list.AddRow(QStringLiteral("c"));
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(rows.empty());

    list.setListIndex(1);
    list.setListIndex(1);   // the row it already has
    list.setListIndex(2);
    list.setListIndex(-1);
    list.setListIndex(-1);  // none again
    list.setListIndex(7);   // out of range: ignored
    EXPECT_EQ(rows, (std::vector<int>{1, 2, -1}));

    list.setListIndex(0);
    rows.clear();
    list.DeleteAllRows();   // removing the selected row's list raises nothing
    EXPECT_EQ(list.ListIndex(), -1);
    list.AddRow(QStringLiteral("x"));
    EXPECT_TRUE(rows.empty());
    // The first selection after the refill is a change again.
    list.setListIndex(0);
    EXPECT_EQ(rows, (std::vector<int>{0}));
}

TEST_F(ListBoxTest, UserClickSelectsAndRaisesOnce)
{
    list.AddRow(QStringLiteral("a"));
    list.AddRow(QStringLiteral("b"));
    list.show();
    const QRect r = list.visualItemRect(list.item(1));
    testsupport::clickLeft(list.viewport(), QPointF(r.center()));
    EXPECT_EQ(rows, (std::vector<int>{1}));
}

TEST_F(ListBoxTest, TwoTextColumnsPerRow)
{
    list.AddRow(QStringLiteral("Spring"));
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("Spring"));
    EXPECT_EQ(list.Cell(0, 1), QString());
    list.setCell(0, 1, QStringLiteral("hidden"));
    list.setCell(0, 0, QStringLiteral("Summer"));
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("Summer"));
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("hidden"));
    EXPECT_EQ(list.Cell(0, 2), QString());
    EXPECT_EQ(list.Cell(3, 0), QString());
}

TEST_F(ListBoxTest, TakingTheFocusMarksNoRowAndDownSelectsTheFirst)
{
    for (int rowCount : {1, 3}) {
        SCOPED_TRACE(rowCount);
        list.DeleteAllRows();
        rows.clear();
        for (int i = 0; i < rowCount; ++i)
            list.AddRow(QString::number(i));
        list.show();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&list, &in);
        // No current row, so no focus frame on a row that is not selected.
        EXPECT_FALSE(list.currentIndex().isValid());
        EXPECT_EQ(list.ListIndex(), -1);
        EXPECT_TRUE(rows.empty());

        QTest::keyClick(&list, Qt::Key_Down);
        EXPECT_EQ(list.ListIndex(), 0);
        EXPECT_EQ(rows, (std::vector<int>{0}));
        QTest::keyClick(&list, Qt::Key_Down);
        EXPECT_EQ(list.ListIndex(), rowCount > 1 ? 1 : 0);

        // With a row selected, the focus leaves the selection and its row alone.
        list.setListIndex(0);
        QFocusEvent again(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&list, &again);
        EXPECT_EQ(list.currentRow(), 0);
        EXPECT_EQ(list.ListIndex(), 0);
        list.setListIndex(-1);
        list.hide();
    }
}

TEST_F(ListBoxTest, RowsBelowTheLastAreShadedLikeRows)
{
    // The background of every odd row the list shows is shaded, whether
    // it holds a row or lies below the last one.
    const QColor shade(237, 243, 254);
    std::set<int> asked;
    list.cellBackgroundPaint = [&](QPainter& g, int row, int, const QRect& cell) {
        asked.insert(row);
        if (row % 2)
            g.fillRect(cell, shade);
        return false;
    };
    for (int rowCount : {0, 1, 2}) {
        SCOPED_TRACE(rowCount);
        list.DeleteAllRows();
        asked.clear();
        for (int i = 0; i < rowCount; ++i)
            list.AddRow(QStringLiteral("row"));
        list.show();
        const QImage shot = testsupport::widgetImage(*list.viewport());
        // The height of a row: that of a real one, the same for the empty ones.
        list.AddRow(QStringLiteral("probe"));
        const int h = list.visualItemRect(list.item(0)).height();
        list.RemoveRow(list.ListCount() - 1);
        ASSERT_GT(h, 4);
        const int rowsShown = shot.height() / h;
        ASSERT_GE(rowsShown, 5);
        for (int row = 0; row < rowsShown; ++row) {
            const QColor expected = (row % 2) ? shade : shot.pixelColor(2, h / 2);
            EXPECT_EQ(shot.pixelColor(shot.width() - 3, row * h + h / 2), expected) << "row " << row;
            EXPECT_TRUE(asked.count(row)) << "row " << row;
        }
        EXPECT_NE(shot.pixelColor(shot.width() - 3, h + h / 2), shot.pixelColor(shot.width() - 3, h / 2));
        list.hide();
    }
}

} // namespace
