#pragma once
// The file that keeps the toolbars' arrangements (toolbarConfigurationFile()):
// an INI file with one group per toolbar identifier, holding the item
// identifiers in their order and whether the toolbar is shown:
//
//   [MySampleToolbar]
//   items\1\identifier=ToolItem1
//   items\2\identifier=NSToolbarSpaceItem
//   items\size=2
//   shown=true
//
// The file is looked at before it is parsed: only a regular file of at most
// kMaxToolbarFileBytes is read, so a pipe in its place never blocks the
// start and a device or a huge file is never read. What is refused or
// damaged gives the toolbar's default arrangement.

#include <QString>
#include <QStringList>

namespace platform {

// The most items a toolbar holds. Its narrowest item, the space, is 32
// pixels wide, so even a window across an 8K screen (7,680 pixels) shows
// fewer; an arrangement that names more is damaged.
inline constexpr int kMaxToolbarItems = 256;

// The largest arrangement file read: a full toolbar's lines take about
// 15 KB.
inline constexpr qint64 kMaxToolbarFileBytes = 64 * 1024;

struct ToolbarArrangement {
    QStringList identifiers;
    bool shown = true;
    bool operator==(const ToolbarArrangement&) const = default;
};

// The arrangement kept in file under group. The default identifiers (and
// shown) when the file or the group is missing; also when the file is not
// a regular file of at most kMaxToolbarFileBytes, or cannot be parsed. An
// item count that is no number from 0 to kMaxToolbarItems gives the
// default identifiers with the shown state the group holds.
ToolbarArrangement readToolbarArrangement(const QString& file, const QString& group,
                                          const QStringList& defaultIdentifiers);

// Keeps the arrangement in file under group (at most kMaxToolbarItems
// identifiers), leaving other groups as they are. Nothing is written, and
// false returned, when the file's place holds anything other than a regular
// file of at most kMaxToolbarFileBytes, or the file cannot be written.
// A first file is one of the program's own: readable and writable by its
// owner whatever the umask (platform::FirstFileMode::ProgramOwn); a file
// there keeps its mode.
bool writeToolbarArrangement(const QString& file, const QString& group, const ToolbarArrangement& arrangement);

} // namespace platform
