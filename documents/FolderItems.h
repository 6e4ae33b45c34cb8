#pragma once
// The items of a folder as the data-set list and the month-picture folder
// walk them: every entry, hidden ones included (each caller decides what to
// skip and must see them to do so), in name order, so the list is stable
// and of two month pictures the later name wins.

#include <QDir>
#include <QFileInfoList>
#include <QString>

namespace documents {

inline QFileInfoList folderItems(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

} // namespace documents
