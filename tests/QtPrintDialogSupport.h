#pragma once
// Qt's own print dialog as a user reaches its properties: the properties
// dialog is built only when its button is first pressed, long after the
// print dialog was made.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

// Presses the print dialog's properties button; the properties dialog Qt
// then builds and runs modally is closed again as soon as its loop runs.
// Returns it (Qt keeps it for the print dialog's life), or null when the
// button is missing or disabled.
inline QDialog* openPrintProperties(QPrintDialog& dialog)
{
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    if (!button || !button->isEnabled())
        return nullptr;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&closer] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->reject();
            closer.stop();
        }
    });
    closer.start();
    button->click();
    closer.stop();
    auto* pageSize = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    return pageSize ? qobject_cast<QDialog*>(pageSize->window()) : nullptr;
}

} // namespace testsupport
