#pragma once
// The toolbar's customisation sheet: the items the toolbar's delegate
// allows (with the space and the flexible space) beside the toolbar's
// current arrangement. Adding, removing, moving an item and going back to
// the default set change the toolbar at once, and the toolbar autosaves the
// new arrangement. "完了" closes the sheet.

#include "platform/ObjcRuntime.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace platform::objc {

class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    ToolbarCustomizeDialog(const Id& toolbar, QWidget* parent);

    // The offered identifiers, in the delegate's allowed order, and the
    // toolbar's arrangement, as the two lists show them.
    QStringList paletteIdentifiers() const { return m_palette; }
    QStringList arrangement() const;

    // The buttons' actions on the selected rows.
    void addSelected();      // the selected offered item, after the selected row (else at the end)
    void removeSelected();   // the selected row
    void moveSelected(int delta);
    void useDefaultSet();

    QListWidget* paletteList() const { return m_paletteList; }
    QListWidget* currentList() const { return m_currentList; }

private:
    void apply(const QStringList& identifiers, int selectRow);
    void refresh(int selectRow);

    Id m_toolbar;
    QStringList m_palette;
    QListWidget* m_paletteList = nullptr;
    QListWidget* m_currentList = nullptr;
};

} // namespace platform::objc
