#pragma once
// The file dialogs of Save, Save As and Open, as sheets on the main window
// opening in the data-set folder, and the background picture's dialogs,
// which open there too. (The unsaved-changes question is the window's own:
// Window1::SaveCheck.)

#include <QString>

#include <optional>

class QWidget;

namespace documents {

// Creates the data-set folder when it is missing (a failure is not
// reported: the dialog then opens wherever the platform puts it), then asks
// for the file to save to, with no proposed name, title or filter.
std::optional<QString> chooseSaveFile(QWidget* parent, const QString& dataSetFolder);

// Asks for a data set to open. Data sets have no name pattern (they are
// known by type code or content), so the dialog offers every file; the
// load reads whatever is chosen.
std::optional<QString> chooseDataSetToOpen(QWidget* parent, const QString& dataSetFolder);

// The background picture's dialogs: a picture for every month, or a folder
// of month pictures. Both open in the data-set folder every time, not where
// the picture chosen before lies. They make no folder: before the first
// save has made the data-set folder, they open wherever the platform puts
// them, as the data-set open dialog does.
std::optional<QString> chooseBackgroundPicture(QWidget* parent, const QString& dataSetFolder);
std::optional<QString> chooseMonthPicturesFolder(QWidget* parent, const QString& dataSetFolder);

// Whether file lies directly in folder.
bool liesInFolder(const QString& file, const QString& folder);

} // namespace documents
