#include "documents/DesignKeys.h"

#include <QByteArray>

namespace documents {

const QString& keyName(DesignKey key)
{
    // Built on first use, so a key named while other files' statics are
    // being set up still finds its text.
    static const std::array<QString, kDesignKeyCount> names = {
        QStringLiteral("stYY"), QStringLiteral("stMM"), QStringLiteral("prKind"), QStringLiteral("size"),
        QStringLiteral("cutline"), QStringLiteral("pictPath"), QStringLiteral("extra"), QStringLiteral("dow1st"),
        QStringLiteral("dowLange"), QStringLiteral("ymPos"), QStringLiteral("holName"), QStringLiteral("line"),
        QStringLiteral("dayFont"), QStringLiteral("dayFsize"), QStringLiteral("dayColorN"), QStringLiteral("dayColorS"),
        QStringLiteral("dayColorT"), QStringLiteral("dayColorH"), QStringLiteral("dowFont"), QStringLiteral("dowFsize"),
        QStringLiteral("dowColor"), QStringLiteral("ymFont"), QStringLiteral("ymFsize"), QStringLiteral("ymColor"),
        QStringLiteral("holFont"), QStringLiteral("holFsize"), QStringLiteral("holColor"), QStringLiteral("lineColor"),
        QStringLiteral("annName"), QStringLiteral("dayColorA"), QStringLiteral("annFont"), QStringLiteral("annFsize"),
        QStringLiteral("annColor"), QStringLiteral("annBkClr"), QStringLiteral("frame"), QStringLiteral("miniCal"),
        QStringLiteral("pictMode"), QStringLiteral("pictKind"), QStringLiteral("pict"), QStringLiteral("pict1"),
        QStringLiteral("pict2"), QStringLiteral("pict3"), QStringLiteral("pict4"), QStringLiteral("pict5"),
        QStringLiteral("pict6"), QStringLiteral("pict7"), QStringLiteral("pict8"), QStringLiteral("pict9"),
        QStringLiteral("pict10"), QStringLiteral("pict11"), QStringLiteral("pict12"),
    };
    return names[size_t(key)];
}

std::optional<DesignKey> keyNamed(const QString& name)
{
    for (int i = 0; i < kDesignKeyCount; ++i)
        if (keyName(DesignKey(i)) == name)
            return DesignKey(i);
    return std::nullopt;
}

const std::array<SavedKey, 38> kSavedKeys = {{
    {DesignKey::stYY, 1, false, false},
    {DesignKey::stMM, 1, false, false},
    {DesignKey::prKind, 1, false, false},
    {DesignKey::size, 1, false, false},
    {DesignKey::cutline, 1, false, false},
    {DesignKey::pictPath, 1, true, false},
    {DesignKey::extra, 1, false, false},
    {DesignKey::dow1st, 1, false, false},
    {DesignKey::dowLange, 1, false, false},
    {DesignKey::ymPos, 1, false, false},
    {DesignKey::holName, 1, false, false},
    {DesignKey::line, 1, false, false},
    {DesignKey::dayFont, 1, false, true},
    {DesignKey::dayFsize, 1, false, false},
    {DesignKey::dayColorN, 1, false, false},
    {DesignKey::dayColorS, 1, false, false},
    {DesignKey::dayColorT, 1, false, false},
    {DesignKey::dayColorH, 1, false, false},
    {DesignKey::dowFont, 1, false, true},
    {DesignKey::dowFsize, 1, false, false},
    {DesignKey::dowColor, 1, false, false},
    {DesignKey::ymFont, 1, false, true},
    {DesignKey::ymFsize, 1, false, false},
    {DesignKey::ymColor, 1, false, false},
    {DesignKey::holFont, 1, false, true},
    {DesignKey::holFsize, 1, false, false},
    {DesignKey::holColor, 1, false, false},
    {DesignKey::lineColor, 1, false, false},
    {DesignKey::annName, 2, false, false},
    {DesignKey::dayColorA, 2, false, false},
    {DesignKey::annFont, 2, false, true},
    {DesignKey::annFsize, 2, false, false},
    {DesignKey::annColor, 2, false, false},
    {DesignKey::annBkClr, 2, false, false},
    {DesignKey::frame, 3, false, false},
    {DesignKey::miniCal, 4, false, false},
    {DesignKey::pictMode, 5, false, false},
    {DesignKey::pictKind, 5, false, false},
}};

int savedKeyCount(int version)
{
    int n = 0;
    for (const SavedKey& k : kSavedKeys)
        if (k.block <= version)
            ++n;
    return n;
}

std::optional<DesignKey> monthPictKey(int64_t month)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    return DesignKey(int(DesignKey::pict1) + int(month) - 1);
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
