// Text fields limited to what a length-prefixed string of the program's
// files keeps (255 bytes of UTF-8): typing, pasting and an input method's
// text stop at the limit, at a whole character, and the rest of the text
// stays as it was.
#include "anniversaries/AnnDlg.h"
#include "anniversaries/AnnEditing.h"
#include "anniversaries/AnnListBox.h"
#include "anniversaries/AnniversaryFile.h"
#include "anniversaries/TextInputDlg.h"
#include "platform/StoredTextLimit.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QChar kA(0x3042);        // "あ", three bytes
const QString kSmile = QString::fromUcs4(U"\U0001F600"); // four bytes, two UTF-16 units
const QString kGa = QStringLiteral("か\u3099"); // "か" and a combining voiced mark: one character, six bytes

QString kana(int n)
{
    return QString(n, kA);
}

// Types the text one key press per character, as a keyboard would.
void type(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

} // namespace

TEST(StoredTextLimit, TheLongestStartThatFitsEndsBetweenCharacters)
{
    const struct {
        QString text;
        QString fits; // within 255 bytes
    } cases[] = {
        {kana(85), kana(85)},                                    // 255 bytes: all of it
        {kana(86), kana(85)},                                    // 258 bytes: one character less
        {QStringLiteral("a") + kana(85), QStringLiteral("a") + kana(84)},
        {QString(255, QLatin1Char('x')), QString(255, QLatin1Char('x'))},
        {QString(256, QLatin1Char('x')), QString(255, QLatin1Char('x'))},
        {kana(84) + kSmile, kana(84)},                           // 252 + 4: the pair is not split
        {QStringLiteral("xxx") + kana(83) + kSmile, QStringLiteral("xxx") + kana(83)},
        {QStringLiteral("x") + kana(84) + kSmile, QStringLiteral("x") + kana(84)},
        {QStringLiteral("xxxxx") + kana(82) + kGa, QStringLiteral("xxxxx") + kana(82)}, // 251 + 6: base and mark go together
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        const QString fits = platform::fitUtf8Bytes(c.text, platform::kStoredStringBytes);
        EXPECT_EQ(fits, c.fits);
        EXPECT_LE(fits.toUtf8().size(), 255);
    }
}

TEST(StoredTextLimit, TypingPastingAndAnInputMethodStopAtTheLimit)
{
    AnnDlg d;
    anniversaries::fillAnnDlg(d, {{platform::Value("0"), platform::Value("1"), platform::Value("1"), QString()}});
    d.show();
    d.ListBox1->setListIndex(0);
    QLineEdit* field = d.EditField1;

    // Typed one key at a time: the 86th kana is not taken.
    type(field, kana(86));
    EXPECT_EQ(field->text(), kana(85));
    EXPECT_EQ(d.ListBox1->Cell(0, 3), kana(85));
    // Nor one more ASCII letter.
    type(field, QStringLiteral("z"));
    EXPECT_EQ(field->text(), kana(85));

    // Pasted into the middle: only what fits of the pasted text goes in,
    // and the text behind the cursor stays.
    field->setText(QStringLiteral("前") + kana(82) + QStringLiteral("後")); // 252 bytes
    field->setCursorPosition(1);
    field->insert(QStringLiteral("ABCDEFG"));
    EXPECT_EQ(field->text(), QStringLiteral("前ABC") + kana(82) + QStringLiteral("後"));
    EXPECT_EQ(field->cursorPosition(), 4);
    EXPECT_EQ(d.ListBox1->Cell(0, 3), field->text());

    // An input method's committed text that does not fit whole.
    field->setText(kana(83)); // 249 bytes
    field->setCursorPosition(field->text().size());
    QInputMethodEvent compose(QStringLiteral("かんじ"), {});
    QCoreApplication::sendEvent(field, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("漢字変換"));
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_EQ(field->text(), kana(83) + QStringLiteral("漢字"));
    EXPECT_EQ(d.ListBox1->Cell(0, 3), kana(83) + QStringLiteral("漢字"));
    EXPECT_LE(field->text().toUtf8().size(), 255);

    // A character of two UTF-16 units is never split.
    field->setText(kana(84)); // 252 bytes: a four-byte character does not fit
    field->setCursorPosition(field->text().size());
    field->insert(kSmile);
    EXPECT_EQ(field->text(), kana(84));
}

TEST(StoredTextLimit, WhatTheAnniversaryDialogShowsIsWhatTheFileGivesBack)
{
    AnnDlg d;
    d.show();
    d.BevelButton1->click(); // a new row, selected
    type(d.EditField1, kana(90));
    const QString shown = d.EditField1->text();
    const anniversaries::AnniversaryList back =
        anniversaries::decodeAnniversaryFile(anniversaries::encodeAnniversaryFile(anniversaries::listFromAnnDlg(d)));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].tt.text(), shown);
    EXPECT_EQ(shown, kana(85));
}

TEST(StoredTextLimit, TheYearSheetTakesNoMoreThanTheFileKeeps)
{
    TextInputDlg sheet;
    sheet.show();
    type(sheet.EditField1, QString(300, QChar(0xFF12))); // full-width "２", three bytes
    EXPECT_EQ(sheet.EditField1->text(), QString(85, QChar(0xFF12)));
}
