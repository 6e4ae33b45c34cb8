#pragma once
// A window on a data-set folder of its own, with scripted dialogs: the
// starting point of the tests of the data-set list, Save / Save As / Open,
// the unsaved-changes question and the background pictures.

#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "mainwindow/Window1.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TemporaryFolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace datasettest {

// A window on a data-set folder of its own, with scripted dialogs.
struct Flow {
    testsupport::TemporaryFolder home; // the data sets' names need not be UTF-8
    platform::ScopedScriptedDialogs dialogs;
    Window1 w;

    Flow()
    {
        w.InitVal();
        w.pFroot = home.filePath(QStringLiteral("Vellorin"));
        w.InitDefault();
        w.MakeDatasetList();
    }

    QString folder() const { return w.pFroot; }
    QString inFolder(const QString& name) const { return QDir(w.pFroot).filePath(name); }

    // A data set whose start year tells it apart.
    QString writeSet(const QString& name, int year)
    {
        QDir().mkpath(w.pFroot);
        documents::DesignRecord d = documents::newDesign(QDate(year, 1, 1), {});
        const QString path = inFolder(name);
        // Written directly, so that even a name the save cannot replace can be made.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(documents::encodeDataSet(d));
        return path;
    }

    QStringList rows() const
    {
        QStringList r;
        for (int i = 0; i < w.ListBox1->ListCount(); ++i)
            r << w.ListBox1->Cell(i, 0);
        return r;
    }
    int selectedRow() const { return w.ListBox1->ListIndex(); }
    QString selectedName() const { return selectedRow() < 0 ? QString() : w.ListBox1->Cell(selectedRow(), 0); }
    int64_t shownYear() const { return w.pDataset.integer(documents::DesignKey::stYY); }

    // The user selects a row (or clears the selection) with the mouse.
    void click(const QString& name)
    {
        const int row = w.SaveFileLB(name);
        if (row < 0)
            w.ListBox1->clearSelection();
        else
            w.ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }

    // A settings control changed the design.
    void edit(int year)
    {
        w.pDataset.set(documents::DesignKey::stYY, double(year));
        w.wChanged(true);
    }

    size_t count(platform::ShownDialog::Kind kind) { return dialogs->shownOf(kind).size(); }
};

// A file that cannot be replaced even by root: the temporary file beside it
// would need a longer name than the file system allows.
inline QString unreplaceableName()
{
    return QString(255, QLatin1Char('n'));
}

} // namespace datasettest
