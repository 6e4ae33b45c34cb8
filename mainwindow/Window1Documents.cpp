// Window1's design record and data-set files: the window's own state handed
// to the documents functions.
#include "mainwindow/Window1.h"

#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "documents/DataSetFile.h"
#include "documents/DataSetLoad.h"
#include "documents/DesignClock.h"
#include "documents/DesignDefaults.h"
#include "platform/Folders.h"

#include <QAction>
#include <QImage>

void Window1::InitVal()
{
    pFroot = platform::dataSetFolder();
    pCanvas1W = documents::kPageWidth;
    pCanvas1H = documents::kPageHeight;
    // The Window menu's entry for this window carries its check mark.
    if (QAction* item = MenuBar1::instance()->item(QStringLiteral("WinWindow1"))) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}

void Window1::InitDataset()
{
    pDataset = documents::newDesign(documents::today(), Globals::gPref);
}

void Window1::InitDefault()
{
    pFdata.clear();
    InitDataset();
    // A month without its own picture must not show one of the design before.
    pPicBG = QImage();
    InitControl();
    InitWeekLine();
}

bool Window1::SaveDataset(const QString& file)
{
    if (!documents::writeDataSetFile(file, pDataset)) {
        Globals::gNotSavedNotice(this);
        return false;
    }
    return true;
}

QStringList Window1::fontPopupRows() const
{
    QStringList rows;
    if (PopupMenu24)
        for (int i = 0; i < PopupMenu24->count(); ++i)
            rows << PopupMenu24->itemText(i);
    return rows;
}

documents::LoadStatus Window1::LoadDataset(const QString& file)
{
    documents::LoadContext context;
    context.fontRows = fontPopupRows();
    context.pref = Globals::gPref;
    documents::LoadResult result = documents::loadDataSetFile(file, context);
    switch (result.status) {
    case documents::LoadStatus::Loaded:
        break;
    case documents::LoadStatus::CannotOpen:
        noticeNotLoaded(documents::ChosenFile::CannotOpen);
        return result.status;
    case documents::LoadStatus::Damaged:
        // The design shown stays as it was; the user learns why the file
        // picked did not replace it.
        noticeNotLoaded(documents::ChosenFile::NotADataSet);
        return result.status;
    }
    pDataset = std::move(result.design);
    pPicBG = QImage();
    pFdata = file;
    InitControl();
    return result.status;
}
