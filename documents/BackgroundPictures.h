#pragma once
// Background pictures of a design: one picture for every month, or a folder
// whose files are named after the month numbers ("1.jpg" is January).

#include "documents/DesignRecord.h"

#include <QString>

namespace documents {

// Whether a file-name body names a month: exactly one of "1" to "12"
// ("01", "1.0", "13" and the empty text do not).
bool isMonthBody(const QString& body);

// Reads a folder of month pictures into the design: for every visible
// file whose name does not begin with "." and whose body names a month and
// that opens as a picture, sets the key "pict" + month. Files are taken in
// name order, so of two files for one month the later name wins. Months the
// folder does not supply keep the pictures the design held. A path that
// names no folder changes nothing.
void readMonthPictures(const QString& folderPath, DesignRecord& design);

// Takes the background off the design: no kind, no path, no picture and no
// month pictures, so that what the page shows, what prints and what is
// saved agree with the "ファイルなし" the settings then show.
void dropBackground(DesignRecord& design);

} // namespace documents
