#include "documents/DesignDefaults.h"

#include "documents/DesignKeys.h"

namespace documents {

namespace {
const QString kOsaka = QStringLiteral("Osaka");

void setInt(DesignRecord& d, const char* key, int64_t v)
{
    d.set(QString::fromLatin1(key), platform::Value(v));
}
} // namespace

void setBlock1Defaults(DesignRecord& d, QDate today, const Preferences& pref)
{
    setInt(d, "stYY", today.year());
    setInt(d, "stMM", today.month());
    setInt(d, "prKind", 0);
    setInt(d, "size", 0);
    setInt(d, "cutline", 0);
    d.set(QStringLiteral("pictPath"), platform::Value(QString()));
    setInt(d, "extra", 0);
    setInt(d, "dow1st", 0);
    setInt(d, "dowLange", 0);
    setInt(d, "ymPos", 0);
    setInt(d, "holName", 2);
    setInt(d, "line", 1);
    d.set(QStringLiteral("dayFont"), kOsaka);
    setInt(d, "dayFsize", 9);
    setInt(d, "dayColorN", pref[23]);
    setInt(d, "dayColorS", pref[24]);
    setInt(d, "dayColorT", pref[25]);
    setInt(d, "dayColorH", pref[26]);
    d.set(QStringLiteral("dowFont"), kOsaka);
    setInt(d, "dowFsize", 10);
    setInt(d, "dowColor", pref[21]);
    d.set(QStringLiteral("ymFont"), kOsaka);
    setInt(d, "ymFsize", 12);
    setInt(d, "ymColor", pref[20]);
    d.set(QStringLiteral("holFont"), kOsaka);
    setInt(d, "holFsize", 7);
    setInt(d, "holColor", pref[27]);
    setInt(d, "lineColor", pref[22]);
}

void setBlock2Defaults(DesignRecord& d, const Preferences& pref)
{
    setInt(d, "annName", 0);
    setInt(d, "dayColorA", pref[28]);
    d.set(QStringLiteral("annFont"), kOsaka);
    setInt(d, "annFsize", 7);
    setInt(d, "annColor", pref[29]);
    setInt(d, "annBkClr", pref[30]);
}

void setBlock3Defaults(DesignRecord& d)
{
    setInt(d, "frame", 0);
}

void setBlock4Defaults(DesignRecord& d)
{
    setInt(d, "miniCal", 0);
}

void setBlock5Defaults(DesignRecord& d)
{
    setInt(d, "pictMode", 0);
    setInt(d, "pictKind", 0);
}

void setDefaultsAfterVersion(DesignRecord& d, int version, const Preferences& pref)
{
    if (version < 2)
        setBlock2Defaults(d, pref);
    if (version < 3)
        setBlock3Defaults(d);
    if (version < 4)
        setBlock4Defaults(d);
    if (version < 5)
        setBlock5Defaults(d);
}

DesignRecord newDesign(QDate today, const Preferences& pref)
{
    DesignRecord d;
    setBlock1Defaults(d, today, pref);
    d.set(pictKey(), platform::Value());
    setDefaultsAfterVersion(d, 1, pref);
    return d;
}

} // namespace documents
