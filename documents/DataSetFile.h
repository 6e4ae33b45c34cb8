#pragma once
// Writing a design as a data-set file (always the current version, 5).
//
// Layout: the tag "ver:5" as a length-prefixed string, then the 38 saved
// values in the order of kSavedKeys, each as a length-prefixed string of its
// text, except the background-picture path, which is a big-endian 32-bit
// byte count followed by the path's UTF-8 bytes. No key names, counts or
// padding; pictures are never stored.

#include "documents/DesignRecord.h"

#include <QByteArray>
#include <QString>

namespace documents {

// The bytes a value is written as: whole numbers (integers, and the whole
// doubles the settings panel stores for the stepped year and the picked
// month) as decimal digits without a decimal point, texts unchanged (a font
// name kept in its stored bytes as those bytes), nothing as the empty text.
QByteArray savedValueBytes(const DesignRecord& design, DesignKey key);

// The whole content of a data-set file for the design.
QByteArray encodeDataSet(const DesignRecord& design);

// Replaces the file at path with the design's data set, complete or not at
// all, and gives it the type code 'pref' and creator 'qWvz'. False when the
// file could not be written; the old file is then untouched.
bool writeDataSetFile(const QString& path, const DesignRecord& design);

} // namespace documents
