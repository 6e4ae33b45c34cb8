#pragma once
// The window's side of the toolbar, as plain functions: what a click on a
// toolbar item asks for, and which items are enabled.

#include "platform/ObjcRuntime.h"

#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

namespace toolbar {

struct ToolbarClick {
    enum Kind {
        Ignored,   // a search field, or a tag outside the command tags (ToolbarTags.h)
        Command,   // a command tag: run the command of `tag` (one of the eight items' tags; the others run nothing)
        NoDefine,  // a sender of any other kind: the plain box "No Define"
    };
    Kind kind = Ignored;
    int64_t tag = 0;
};

// Reads the click of a sender by its description. For a command, segment 0
// of the segmented control is deselected first, so the segment acts as a
// push button.
ToolbarClick readToolbarClick(const platform::objc::Id& sender);

// The enabled state of each command item, by tag in toolbar order: all on,
// except Save, which is on while the design is changed.
std::vector<std::pair<int64_t, bool>> toolbarEnabling(bool changed);

// Eight bytes holding the current process's serial number: a high word of
// 0 and the process id as the low word, each in the machine's byte order.
QByteArray currentProcessSerialNumber();

} // namespace toolbar
