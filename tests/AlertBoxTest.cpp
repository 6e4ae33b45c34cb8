// The message boxes the real dialog service shows: a Japanese sentence keeps
// to one line wherever the screen has room for it, and only a line longer
// than the box may be stays wrapped, with the box inside the screen.
#include "platform/DialogService.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QLabel* textLabel(QMessageBox& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name));
}

// Whether the label lays its text out on one line at the width it was
// given: as high as with all the room in the world.
bool onOneLine(const QLabel* label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width()
           && label->heightForWidth(label->width()) == label->heightForWidth(100000);
}

// A sentence no longer than the box's line limit is on one line; a longer
// one (on a small screen, or a screen made small by a large scale factor)
// wraps within the limit.
void expectOneLineWhereItFits(const QLabel* label, const QMessageBox& box)
{
    const int limit = platform::messageBoxLineLimit(box);
    if (QFontMetrics(label->font()).horizontalAdvance(label->text()) <= limit)
        EXPECT_TRUE(onOneLine(label)) << label->width() << " of " << limit;
    else
        EXPECT_LE(label->width(), limit + 40);
}

} // namespace

TEST(AlertBox, EachSentenceStaysOnOneLineWhereItFits)
{
    const struct {
        const char* message;
        const char* explanation;
        int buttons;
    } cases[] = {
        // The short message used to set the width and the longer explanation
        // under it broke before its last characters.
        {"印刷解像度が72DPIの場合は、極細線は1ポイントと同じ太さになります。",
         "極細線で印刷したい場合は、環境設定で印刷解像度を360DPIに変更して下さい。", 1},
        {"用紙設定ファイルがみつかりません。", "再度、用紙設定を行って下さい。", 1},
        {"内容が変更されています。保存しますか？", "保存しないと、変更内容は失われます。", 3},
        {"ファイルを開けません。", "", 1},
        {"用紙に収まらないカレンダーがあります。",
         "はみ出した部分は印刷されません。用紙の向きや余白は「ページ設定...」で変更できます。", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        platform::AlertRequest request;
        request.buttons = c.buttons;
        request.actionCaption = QStringLiteral("OK");
        request.cancelCaption = QStringLiteral("キャンセル");
        request.alternateCaption = QStringLiteral("保存しない");
        request.message = QString::fromUtf8(c.message);
        request.explanation = QString::fromUtf8(c.explanation);
        platform::AlertBox alert = platform::makeAlertBox(request);
        alert.box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.box.get()));

        QLabel* message = textLabel(*alert.box, "qt_msgbox_label");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), request.message);
        expectOneLineWhereItFits(message, *alert.box);
        if (!request.explanation.isEmpty()) {
            QLabel* explanation = textLabel(*alert.box, "qt_msgbox_informativelabel");
            ASSERT_NE(explanation, nullptr);
            EXPECT_EQ(explanation->text(), request.explanation);
            expectOneLineWhereItFits(explanation, *alert.box);
        }
        alert.box->hide();
    }
}

TEST(AlertBox, ALineLongerThanTheBoxWrapsInsideTheScreen)
{
    platform::AlertRequest request;
    request.actionCaption = QStringLiteral("OK");
    request.message = QStringLiteral("画像を書き出せませんでした。");
    request.explanation = QString(QStringLiteral("とても長い説明の文です。")).repeated(12);
    platform::AlertBox alert = platform::makeAlertBox(request);
    alert.box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.box.get()));

    QLabel* explanation = textLabel(*alert.box, "qt_msgbox_informativelabel");
    ASSERT_NE(explanation, nullptr);
    EXPECT_FALSE(onOneLine(explanation));
    EXPECT_LE(explanation->width(), platform::messageBoxLineLimit(*alert.box) + 40);
    EXPECT_LE(alert.box->width(), alert.box->screen()->availableGeometry().width());
    // The message above it still reads on one line.
    EXPECT_TRUE(onOneLine(textLabel(*alert.box, "qt_msgbox_label")));
}

TEST(AlertBox, PlainMessageKeepsItsSentenceOnOneLine)
{
    const QString text = QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。");
    auto box = platform::makeMessageBox(nullptr, text);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QLabel* label = textLabel(*box, "qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    expectOneLineWhereItFits(label, *box);
    const auto buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(box->standardButton(buttons[0]), QMessageBox::Ok);
}

TEST(AlertBox, ReturnPressesTheActionButtonOrTheCancelButtonWhereThatIsTheDefault)
{
    const struct {
        const char* what;
        int buttons;
        bool cancelIsDefault;
        const char* pressed;
    } cases[] = {
        {"one button", 1, false, "OK"},
        {"one button, no cancel button to make the default", 1, true, "OK"},
        {"two buttons", 2, false, "OK"},
        {"two buttons, cancel the default", 2, true, "キャンセル"},
        {"three buttons, cancel the default", 3, true, "キャンセル"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::AlertRequest request;
        request.buttons = c.buttons;
        request.actionCaption = QStringLiteral("OK");
        request.cancelCaption = QStringLiteral("キャンセル");
        request.alternateCaption = QStringLiteral("保存しない");
        request.message = QStringLiteral("用紙に収まらないカレンダーがあります。");
        request.cancelIsDefault = c.cancelIsDefault;
        platform::AlertBox alert = platform::makeAlertBox(request);
        alert.box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert.box.get()));
        QTest::keyClick(alert.box.get(), Qt::Key_Return);
        ASSERT_NE(alert.box->clickedButton(), nullptr);
        EXPECT_EQ(alert.box->clickedButton()->text(), QString::fromUtf8(c.pressed));
        alert.box->hide();
    }
}
