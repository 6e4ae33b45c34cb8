// Number fields take the digits, point and minus a Japanese input method
// gives in full width, however they come in: typed one key at a time,
// pasted, or committed by the input method. The rule is the application's,
// set once at start; the fields here are made after it, as Qt's dialogs make
// theirs. Text fields, the program's own year fields among them, keep what
// was typed as it was typed.
#include "anniversaries/TextInputDlg.h"

#include "QtPrintDialogSupport.h"

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// One key press a character, the key's text the character, as a keyboard
// gives full-width digits in a Japanese input method's direct mode.
void typeKeys(QWidget* field, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The clipboard's text pasted with the paste shortcut.
void paste(QWidget* field, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence(QKeySequence::Paste));
}

// The input method's composed text committed at once.
void commit(QWidget* field, const QString& text)
{
    QInputMethodEvent composing(text, {});
    QCoreApplication::sendEvent(field, &composing);
    QInputMethodEvent done;
    done.setCommitString(text);
    QCoreApplication::sendEvent(field, &done);
}

struct Way {
    const char* what;
    std::function<void(QWidget*, const QString&)> enter;
};

const std::vector<Way>& ways()
{
    static const std::vector<Way> all{{"typed", typeKeys}, {"pasted", paste}, {"committed", commit}};
    return all;
}

// A number field of each kind Qt has, made after the rule was set; its text
// is selected before the new value comes in, so the value replaces it.
// `entered` is what the field then holds.
struct Field {
    const char* what;
    QString text;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<QString(QWidget*)> entered;
};

QString spinValue(QWidget* w)
{
    return QString::number(static_cast<QDoubleSpinBox*>(w)->value());
}

const std::vector<Field>& fields()
{
    static const std::vector<Field> all{
        {"double spin box", QStringLiteral("１２８．５"),
         [](QWidget* parent) {
             auto* box = new QDoubleSpinBox(parent);
             box->setRange(-1000, 1000);
             box->setDecimals(1);
             box->setSuffix(QStringLiteral("mm"));
             return box;
         },
         spinValue},
        {"negative in a double spin box", QStringLiteral("－３．２５"),
         [](QWidget* parent) {
             auto* box = new QDoubleSpinBox(parent);
             box->setRange(-10, 10);
             return box;
         },
         spinValue},
        {"minus sign in a double spin box", QStringLiteral("\u22127"),
         [](QWidget* parent) {
             auto* box = new QDoubleSpinBox(parent);
             box->setRange(-10, 10);
             return box;
         },
         spinValue},
        {"spin box", QStringLiteral("２０３０"),
         [](QWidget* parent) {
             auto* box = new QSpinBox(parent);
             box->setRange(1, 9999);
             return box;
         },
         [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
        {"whole-number field", QStringLiteral("＋４２"),
         [](QWidget* parent) {
             auto* edit = new QLineEdit(parent);
             edit->setValidator(new QIntValidator(-100, 100, edit));
             return edit;
         },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
        {"decimal field", QStringLiteral("０．７５"),
         [](QWidget* parent) {
             auto* edit = new QLineEdit(parent);
             auto* decimals = new QDoubleValidator(0, 10, 3, edit);
             decimals->setNotation(QDoubleValidator::StandardNotation);
             edit->setValidator(decimals);
             return edit;
         },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
    };
    return all;
}

void selectAll(QWidget* field)
{
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
        box->selectAll();
    else
        static_cast<QLineEdit*>(field)->selectAll();
}

} // namespace

TEST(NumberFields, TakeFullWidthFormsTypedPastedOrCommitted)
{
    const std::map<std::string, std::string> expected{
        {"double spin box", "128.5"},  {"negative in a double spin box", "-3.25"},
        {"minus sign in a double spin box", "-7"}, {"spin box", "2030"},
        {"whole-number field", "+42"}, {"decimal field", "0.75"},
    };
    for (const Field& field : fields()) {
        for (const Way& way : ways()) {
            SCOPED_TRACE(std::string(field.what) + ", " + way.what);
            QWidget window;
            QWidget* w = field.make(&window);
            window.show();
            selectAll(w);
            way.enter(w, field.text);
            EXPECT_EQ(field.entered(w).toStdString(), expected.at(field.what));
        }
    }
}

// Qt's page setup dialog, as the program runs it: a margin selected and a
// value typed, pasted or committed in full width.
TEST(NumberFields, QtsPageSetupMarginsToo)
{
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.what);
        QPrinter printer;
        QPageSetupDialog dialog(&printer);
        dialog.show();
        auto* top = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
        ASSERT_NE(top, nullptr);
        ASSERT_GE(top->maximum(), 15.0);
        top->selectAll();
        way.enter(top, QStringLiteral("１５"));
        EXPECT_EQ(top->value(), 15.0);
        auto* left = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
        ASSERT_NE(left, nullptr);
        left->selectAll();
        way.enter(left, QStringLiteral("１．５"));
        EXPECT_EQ(left->value(), 1.5);
    }
}

// The print dialog's properties, built only when first opened: their
// margins take full-width digits as well.
TEST(NumberFields, QtsPrintPropertiesToo)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    QDialog* properties = testsupport::openPrintProperties(dialog);
    ASSERT_NE(properties, nullptr);
    properties->show();
    auto* bottom = properties->findChild<QDoubleSpinBox*>(QStringLiteral("bottomMargin"));
    ASSERT_NE(bottom, nullptr);
    bottom->selectAll();
    typeKeys(bottom, QStringLiteral("１０"));
    EXPECT_EQ(bottom->value(), 10.0);
    properties->hide();
}

// A year sheet's field keeps the full-width year as it was typed (the
// program reads it as 2030 wherever it reads it), and a field with no
// validator takes the text as it comes.
TEST(NumberFields, TextFieldsKeepWhatWasTyped)
{
    TextInputDlg sheet;
    sheet.show();
    QLineEdit plain;
    plain.show();
    for (QLineEdit* field : {sheet.EditField1, &plain}) {
        for (const Way& way : ways()) {
            SCOPED_TRACE(way.what);
            field->clear();
            way.enter(field, QStringLiteral("２０３０"));
            EXPECT_EQ(field->text().toStdString(), "２０３０");
        }
    }
}
