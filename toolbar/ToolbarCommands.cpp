/*
 * Turns a toolbar sender into a ToolbarClick using its description and the tag of its selected
 * segment, lists the enabled state of the eight command items by tag, and packs the current
 * process's serial number into eight bytes.
 */
#include "toolbar/ToolbarCommands.h"

#include "toolbar/ToolbarTags.h"

#include <unistd.h>

#include <cstring>

namespace toolbar {

using namespace platform::objc;

ToolbarClick readToolbarClick(const Id& sender)
{
    // The class name inside the description is what tells the kinds apart.
    const QByteArray description = toQString(send(sender, QStringLiteral("description"))).toUtf8();
    if (description.contains("NSSearchField"))
        return {ToolbarClick::Ignored, 0};
    if (!description.contains("NSSegmentedControl"))
        return {ToolbarClick::NoDefine, 0};
    const Id cell = toId(send(sender, QStringLiteral("cell")));
    // A list-view segment's tag, say 502, falls outside 600 to 699, so the click is Ignored but
    // keeps that tag.
    const int64_t tag = toInteger(send(cell, QStringLiteral("tagForSegment:"), {send(sender, QStringLiteral("selectedSegment"))}));
    if (tag >= kFirstCommandTag && tag <= kLastCommandTag) {
        send(sender, QStringLiteral("setSelected:forSegment:"), {int64_t(0), int64_t(0)});
        return {ToolbarClick::Command, tag};
    }
    return {ToolbarClick::Ignored, tag};
}

std::vector<std::pair<int64_t, bool>> toolbarEnabling(bool changed)
{
    std::vector<std::pair<int64_t, bool>> states;
    for (int64_t tag = kFirstItemTag; tag <= kLastItemTag; ++tag)
        states.emplace_back(tag, tag == kSaveTag ? changed : true);
    return states;
}

QByteArray currentProcessSerialNumber()
{
    const uint32_t words[2] = {0, uint32_t(::getpid())};
    QByteArray block(8, '\0');
    std::memcpy(block.data(), words, sizeof words);
    return block;
}

} // namespace toolbar
