// Window1's data-set list, the save and open flows with the unsaved-changes
// question, and the choice of background pictures.
#include "mainwindow/Window1.h"

#include "app/Globals.h"
#include "documents/BackgroundPictures.h"
#include "documents/DataSetList.h"
#include "documents/DataSetLoad.h"
#include "documents/SaveFlow.h"
#include "mainwindow/BGKindDlg.h"
#include "mainwindow/PreviewCanvas.h"
#include "pictures/Pictures.h"
#include "platform/DialogService.h"
#include "platform/FileNames.h"
#include "app/MenuBar1.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

using documents::DesignKey;

void Window1::wChanged(bool changed)
{
    pChanged = changed;
    updateSaveEnabling();
    ToolbarItemEnable();
}

void Window1::MakeDatasetList()
{
    const auto names = documents::dataSetNames(pFroot);
    if (!names)
        return;
    pEnblLB = true;
    ListBox1->DeleteAllRows();
    // A row shows a name the user can read; its hidden column holds the
    // file's own name, which need not be UTF-8, so the pick and the next
    // Save reach that very file.
    for (const QString& name : *names) {
        ListBox1->AddRow(platform::readableFileName(name));
        ListBox1->setCell(ListBox1->ListCount() - 1, 1, name);
    }
    ListBox1->update();
    pEnblLB = false;
}

int Window1::SaveFileLB(const QString& name) const
{
    QStringList rows;
    for (int i = 0; i < ListBox1->ListCount(); ++i)
        rows << datasetFileOfRow(i);
    return documents::rowOfName(rows, name);
}

QString Window1::datasetFileOfRow(int row) const
{
    return row >= 0 ? ListBox1->Cell(row, 1) : QString();
}

void Window1::selectDatasetRowQuietly(int row)
{
    pQuietLB = true;
    ListBox1->setListIndex(row);
    pQuietLB = false;
    // The handler records the name when the selection changed; keep it
    // right also when it did not run.
    pLBname = datasetFileOfRow(ListBox1->ListIndex());
}

int Window1::rowOfDesignShown() const
{
    if (pFdata.isEmpty() || !documents::liesInFolder(pFdata, pFroot))
        return -1;
    return SaveFileLB(QFileInfo(pFdata).fileName());
}

void Window1::ListBox1_Change()
{
    pLBname = datasetFileOfRow(ListBox1->ListIndex());
    if (pEnblLB || pQuietLB)
        return;
    const QString chosen = pLBname;
    if (!SaveCheck()) {
        // The user keeps the changed design: the list goes back to its row.
        selectDatasetRowQuietly(rowOfDesignShown());
        return;
    }
    // A save asked for by the question may have rebuilt the list and
    // selected the saved file's row: the switch goes on to the chosen row.
    const int target = SaveFileLB(chosen);
    if (!chosen.isEmpty() && target < 0) {
        selectDatasetRowQuietly(rowOfDesignShown());
        return;
    }
    selectDatasetRowQuietly(target);
    if (ListBox1->ListIndex() >= 0)
        LoadFile(true);
    else
        InitDefault();
    Canvas1->update();
}

bool Window1::SaveCheck()
{
    if (!pChanged)
        return true;
    // Asked before a changed design is replaced, the window closes or the
    // application quits: "保存" saves, "保存しない" drops the changes,
    // "キャンセル" keeps the design as it is.
    const int64_t answer = Globals::gCautionDlg(this, 3, QStringLiteral("保存しない"), QStringLiteral("キャンセル"),
                                                QStringLiteral("保存"),
                                                QStringLiteral("内容が変更されています。保存しますか？"),
                                                QStringLiteral("保存しないと、変更内容は失われます。"));
    if (answer == 2)
        return SaveFile(false);
    if (answer == 0) {
        wChanged(false);
        return true;
    }
    return false;
}

bool Window1::SaveFile(bool saveAs)
{
    const bool choose = pFdata.isEmpty() || saveAs;
    QString target = pFdata;
    if (choose) {
        const auto chosen = documents::chooseSaveFile(this, pFroot);
        if (!chosen)
            return false;
        target = *chosen;
    }
    // The writer gives the data set its type code before its mode, which
    // may deny its owner writing: setting it again here could only fail.
    if (!SaveDataset(target))
        return false;
    wChanged(false);
    if (choose) {
        pFdata = target;
        MakeDatasetList();
        // The design just saved stays shown; its row is selected without
        // loading it again.
        selectDatasetRowQuietly(rowOfDesignShown());
    }
    return true;
}

void Window1::LoadFile(bool fromList)
{
    QString file;
    if (fromList) {
        if (!QFileInfo(pFroot).isDir())
            return;
        const int row = ListBox1->ListIndex();
        if (row < 0)
            return;
        file = QDir(pFroot).filePath(datasetFileOfRow(row));
    } else {
        const auto chosen = documents::chooseDataSetToOpen(this, pFroot);
        if (!chosen)
            return;
        // The file is looked at before the changed design is asked about:
        // a file that is no data set must leave the design and its change
        // mark as they were, not after a "保存しない" that loads nothing.
        const documents::ChosenFile what = documents::checkChosenFile(*chosen);
        if (what != documents::ChosenFile::DataSet) {
            noticeNotLoaded(what);
            return;
        }
        if (!SaveCheck())
            return;
        file = *chosen;
    }
    const documents::LoadStatus loaded = LoadDataset(file);
    // A damaged data set picked in the list did not replace the design
    // shown: the list goes back to that design's row (none when it has no
    // file there), so the row never names a file the next Save would not
    // write. A row whose file cannot be opened stays selected.
    if (fromList && loaded == documents::LoadStatus::Damaged) {
        selectDatasetRowQuietly(rowOfDesignShown());
        return;
    }
    // A design opened through the dialog is marked in the list by its own
    // row (none when it lies elsewhere): a row left selected for another
    // data set could not be clicked to go back to that one.
    if (!fromList && pFdata == file)
        selectDatasetRowQuietly(rowOfDesignShown());
}

void Window1::noticeNotLoaded(documents::ChosenFile why)
{
    const QString explanation = why == documents::ChosenFile::NotADataSet
                                    ? QStringLiteral("このファイルはデータセットではありません。")
                                    : QString();
    Globals::gCautionDlg1(this, QStringLiteral("ファイルを開けません。"), explanation);
}

void Window1::GetPictFile()
{
    // A sheet on the window, placed over it; made new for every showing, so
    // it always opens with "全ての月に同じ画像" on.
    BGKindDlg sheet(this);
    sheet.setWindowModality(Qt::WindowModal);
    platform::dialogs().runDialog(sheet);
    if (!sheet.pReturn)
        return;
    const int kind = sheet.RadioButton1->isChecked() ? 1 : 2;

    if (kind == 1) {
        const auto file = documents::chooseBackgroundPicture(this, pFroot);
        if (!file)
            return;
        const QString path = QDir::toNativeSeparators(QFileInfo(*file).absoluteFilePath());
        const platform::Picture picture = pictures::openPicture(path);
        pDataset.set(DesignKey::pictKind, 1);
        pDataset.set(DesignKey::pict, picture.isNull() ? platform::Value() : platform::Value(picture));
        pDataset.set(DesignKey::pictPath, path);
        StaticText30->setText(path);
    } else {
        const auto folder = documents::chooseMonthPicturesFolder(this, pFroot);
        if (!folder)
            return;
        const QString path = QDir::toNativeSeparators(QFileInfo(*folder).absoluteFilePath());
        pDataset.set(DesignKey::pictKind, 2);
        pDataset.set(DesignKey::pictPath, path);
        StaticText30->setText(path);
        GetPictFolder();
    }
    wChanged(true);
    Canvas1->update();
}

void Window1::GetPictFolder()
{
    documents::readMonthPictures(pDataset.text(DesignKey::pictPath), pDataset);
}

void Window1::PushButton1_Action()
{
    GetPictFile();
}

void Window1::updateSaveEnabling()
{
    if (auto* bar = qobject_cast<MenuBar1*>(menuWidget()))
        bar->runEnablingPass();
    else
        Event_EnableMenuItems();
}

void Window1::Event_EnableMenuItems()
{
    // Menu items of the window's bar, or of the shared bar before the window takes it.
    MenuBar1* bar = qobject_cast<MenuBar1*>(menuWidget());
    if (!bar)
        bar = MenuBar1::instance();
    for (const char* name : {"FileOpen", "FileSaveAs", "FilePrint"})
        if (QAction* item = bar->item(QString::fromLatin1(name)))
            item->setEnabled(true);
    if (QAction* save = bar->item(QStringLiteral("FileSave")))
        save->setEnabled(pChanged);
}
