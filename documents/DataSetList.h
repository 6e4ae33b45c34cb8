#pragma once
// Which files of the data-set folder are data sets, and the list of them.

#include <QString>
#include <QStringList>

#include <optional>

namespace documents {

// Whether a file is a data set by its type code 'pref' or, without one, by
// its content: its first length-prefixed string contains the bytes "ver:"
// (case-sensitive). An empty file or one that cannot be read is none.
bool isDataSetFile(const QString& path);

// The file names of the data sets in a folder: regular files only (no
// hidden file, no link, no folder, no device or pipe) that pass
// isDataSetFile. A name need not be UTF-8 (platform/FileNames.h); the list
// is in the order of the names shown (platform::readableFileName), then of
// the names themselves. Nothing when the folder does not exist.
std::optional<QStringList> dataSetNames(const QString& folder);

// The index of the first row equal to name, or -1 (an empty name is never
// a row).
int rowOfName(const QStringList& rows, const QString& name);

} // namespace documents
