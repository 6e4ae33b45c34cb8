// The shared font-name popup: starting the background font list, filling
// the popup once the list is complete, and showing a tab's font in it.
#include "mainwindow/Window1.h"

#include "app/Globals.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/ProgressWheel.h"
#include "platform/Folders.h"
#include "storage/FontList.h"
#include "storage/FontPopup.h"

#include <QLabel>
#include <QTimer>

namespace {

// The font-name popup as the popup rules see it.
class FontPopupRows : public FontPopup::PopupRows {
public:
    explicit FontPopupRows(PopupCocoa* popup) : m_popup(popup) {}
    int rowCount() const override { return m_popup->ListCount(); }
    QString rowText(int row) const override { return m_popup->List(row); }
    void removeAllRows() override { m_popup->DeleteAllRows(); }
    void addRow(const QString& text) override { m_popup->AddRow(text); }
    void selectRow(int row) override { m_popup->setListIndex(row); }

private:
    PopupCocoa* m_popup;
};

} // namespace

void Window1::InitFontList()
{
    const QString folder = platform::preferencesSubfolder();
    FontList::deleteObsoleteCaches(folder);
    FontList::fontListService().start(Globals::gPref[39], folder);
    Timer1->setInterval(100);
    Timer1->start();
    ProgressWheel1->show();
    Label2->show();
}

void Window1::InitFontPopup()
{
    // Only called once the done flag has been seen set: the lists are
    // complete and no longer written.
    FontPopupRows rows(PopupMenu24);
    FontPopup::fillFontPopup(rows, FontList::gFontFullL,
                             [this] { return pDataset.text(QStringLiteral("dayFont")); });
}

void Window1::SetFontPopup(int64_t tab)
{
    const QString key = FontPopup::fontKeyForTab(tab);
    if (key.isEmpty())
        return;
    FontPopupRows rows(PopupMenu24);
    FontPopup::selectFontRow(rows, pDataset.text(key));
}
