// The shared font-name popup: starting the background font list, filling
// the popup once the list is complete, and showing a tab's font in it.
#include "mainwindow/Window1.h"

#include "app/Globals.h"
#include "documents/DataSetLoad.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/ProgressWheel.h"
#include "platform/Folders.h"
#include "storage/FontList.h"
#include "storage/FontPopup.h"
#include "platform/PreferenceSlots.h"

#include <QLabel>
#include <QTimer>

using documents::DesignKey;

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
    FontList::FontListService& service = FontList::fontListService();
    // The popup is filled as soon as the list is published (at once with a
    // usable cache), not only at the timer's next tick.
    connect(service.notifier(), &FontList::FontListNotifier::listComplete, this, &Window1::Timer1_Action,
            Qt::QueuedConnection);
    service.start(Globals::gPref[prefs::kNoFontCache], folder);
    Timer1->setInterval(100);
    Timer1->start();
    if (FontList::gFontDidEnd.load(std::memory_order_acquire))
        QMetaObject::invokeMethod(this, &Window1::Timer1_Action, Qt::QueuedConnection);
    ProgressWheel1->show();
    Label2->show();
}

void Window1::InitFontPopup()
{
    // Only called once the done flag has been seen set: the lists are
    // complete and no longer written.
    FontPopupRows rows(PopupMenu24);
    FontPopup::fillFontPopup(rows, FontList::gFontFullL);
    // Font names kept while the list was incomplete are matched now, as a
    // load would match them.
    MatchDesignFontNames();
    // The popup shows the font of the tab on display; its change handler
    // stores that same name under that tab's key, so no key changes.
    SetFontPopup(TabPanel1->currentIndex());
}

void Window1::MatchDesignFontNames()
{
    const QStringList rows = fontPopupRows();
    for (int64_t tab = 0; tab <= 4; ++tab) {
        const DesignKey key = *FontPopup::fontKeyForTab(tab);
        const QString name = pDataset.text(key);
        const QByteArray stored = pDataset.storedBytes(key).value_or(name.toUtf8());
        const documents::FontNameMatch match = documents::matchFontName(stored, rows);
        if (match.name == name)
            continue;
        pDataset.set(key, match.name);
        if (match.shiftJisBytes)
            pDataset.setStoredBytes(key, match.name, *match.shiftJisBytes);
    }
}

void Window1::SetFontPopup(int64_t tab)
{
    const std::optional<DesignKey> key = FontPopup::fontKeyForTab(tab);
    if (!key)
        return;
    FontPopupRows rows(PopupMenu24);
    FontPopup::selectFontRow(rows, pDataset.text(*key));
}
