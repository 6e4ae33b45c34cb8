#include "documents/DesignKeys.h"

#include <QByteArray>

namespace documents {

const std::array<SavedKey, 38> kSavedKeys = {{
    {"stYY", 1, false, false},
    {"stMM", 1, false, false},
    {"prKind", 1, false, false},
    {"size", 1, false, false},
    {"cutline", 1, false, false},
    {"pictPath", 1, true, false},
    {"extra", 1, false, false},
    {"dow1st", 1, false, false},
    {"dowLange", 1, false, false},
    {"ymPos", 1, false, false},
    {"holName", 1, false, false},
    {"line", 1, false, false},
    {"dayFont", 1, false, true},
    {"dayFsize", 1, false, false},
    {"dayColorN", 1, false, false},
    {"dayColorS", 1, false, false},
    {"dayColorT", 1, false, false},
    {"dayColorH", 1, false, false},
    {"dowFont", 1, false, true},
    {"dowFsize", 1, false, false},
    {"dowColor", 1, false, false},
    {"ymFont", 1, false, true},
    {"ymFsize", 1, false, false},
    {"ymColor", 1, false, false},
    {"holFont", 1, false, true},
    {"holFsize", 1, false, false},
    {"holColor", 1, false, false},
    {"lineColor", 1, false, false},
    {"annName", 2, false, false},
    {"dayColorA", 2, false, false},
    {"annFont", 2, false, true},
    {"annFsize", 2, false, false},
    {"annColor", 2, false, false},
    {"annBkClr", 2, false, false},
    {"frame", 3, false, false},
    {"miniCal", 4, false, false},
    {"pictMode", 5, false, false},
    {"pictKind", 5, false, false},
}};

int savedKeyCount(int version)
{
    int n = 0;
    for (const SavedKey& k : kSavedKeys)
        if (k.block <= version)
            ++n;
    return n;
}

int versionOfTag(const QByteArray& tag)
{
    // Compared as whole texts and with letter case: the program has only
    // ever written these tags in lower case.
    if (tag == "ver:2")
        return 2;
    if (tag == "ver:3")
        return 3;
    if (tag == "ver:4")
        return 4;
    if (tag == "ver:5")
        return 5;
    return 1;
}

} // namespace documents
