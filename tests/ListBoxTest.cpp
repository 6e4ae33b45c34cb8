// The data-set list control: when it raises Change, its two text columns
// and its empty selection.
#include "mainwindow/ListBox.h"

#include <QApplication>
#include <QMouseEvent>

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
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(r.center()), list.viewport()->mapToGlobal(QPointF(r.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(r.center()), list.viewport()->mapToGlobal(QPointF(r.center())),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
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

} // namespace
