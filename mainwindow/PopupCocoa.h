#pragma once
// The settings panel's popup menu: a QComboBox with the rules the window's
// handlers rely on, plus three style numbers that restyle its NSPopUpButton
// (the stand-in of platform/CocoaStandIns.h) when the control opens.
//
// Unlike a bare QComboBox:
// - code that fills an empty popup leaves it with no selected row (Qt would
//   select row 0 on its own), so a stored value outside the rows shows as no
//   row, and clearing it raises nothing;
// - Change is raised whenever the selected row really changes, by the user or
//   by code (setListIndex), and never for a fill or a clear: a handler tells
//   code from user by the window's flag (pEnbl), not by the signal;
// - a row "-" is a separator that cannot be chosen; it still counts as a row,
//   so a stored row index names the same row whatever separators precede it.
// Handlers connect to Change(), not to QComboBox's own signals.

#include "platform/ObjcRuntime.h"

#include <QComboBox>
#include <QStringList>

#include <cstdint>

class PopupCocoa : public QComboBox {
    Q_OBJECT
public:
    explicit PopupCocoa(QWidget* parent = nullptr);
    ~PopupCocoa() override;

    // The NSPopUpButton's look, as its stand-in numbers it: bezel 1 push
    // button, 2 square; arrow 0 none, 1 centred, 2 at the bottom;
    // alignment 0 left, 1 right, 2 centred. The popup draws itself with the
    // look its NSPopUpButton was given.
    int64_t PopupStyle = 1;
    int64_t ArrowPosition = 2;
    int64_t TextAlignment = 2;

    // ---- rows and selection, by row number -------------------------------
    void AddRow(const QString& text);
    void AddRows(const QStringList& texts);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return count(); }
    // The selected row, -1 for none.
    int ListIndex() const { return currentIndex(); }
    // Selects a row (-1 for none); raises Change when the row changes.
    // A separator row or a row out of range is not selectable.
    void setListIndex(int row);
    // The text of a row ("-" for a separator) and of the selected row ("" for none).
    QString List(int row) const;
    QString Text() const;
    bool isSeparatorRow(int row) const;

    // ---- styling through the NSPopUpButton ---------------------------------
    // Run once by the window when every control exists (Window1::
    // OpenControls): applies the three style numbers to
    // the NSPopUpButton by key path, then raises Open.
    void OpenControl();
    // Sets one property of the target's NSPopUpButton by a dotted key path;
    // true when the setter was sent.
    bool SetupCocoaPopup(QWidget* target, const QString& keyPath, const QVariant& value);
    // The NSPopUpButton standing behind this control (made on first use).
    platform::objc::Id nativeHandle();

    // The look the NSPopUpButton was given, as the popup draws it.
    int64_t nativeBezelStyle() const;
    int64_t nativeArrowPosition() const;
    int64_t nativeAlignment() const;

signals:
    void Change();
    void Open();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onCurrentIndexChanged(int index);

    int m_last = -1;     // the row Change last reported
    int m_quiet = 0;     // > 0 while the control changes its rows itself
    platform::objc::Id m_native;
};
