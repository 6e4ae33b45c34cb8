#include "documents/DesignDefaults.h"

#include "documents/DesignKeys.h"
#include "platform/PreferenceSlots.h"

namespace documents {

namespace {
const QString kOsaka = QStringLiteral("Osaka");

void setInt(DesignRecord& d, DesignKey key, int64_t v)
{
    d.set(key, platform::Value(v));
}
} // namespace

void setBlock1Defaults(DesignRecord& d, QDate today, const Preferences& pref)
{
    setInt(d, DesignKey::stYY, today.year());
    setInt(d, DesignKey::stMM, today.month());
    setInt(d, DesignKey::prKind, 0);
    setInt(d, DesignKey::size, 0);
    setInt(d, DesignKey::cutline, 0);
    d.set(DesignKey::pictPath, platform::Value(QString()));
    setInt(d, DesignKey::extra, 0);
    setInt(d, DesignKey::dow1st, 0);
    setInt(d, DesignKey::dowLange, 0);
    setInt(d, DesignKey::ymPos, 0);
    setInt(d, DesignKey::holName, 2);
    setInt(d, DesignKey::line, 1);
    d.set(DesignKey::dayFont, kOsaka);
    setInt(d, DesignKey::dayFsize, 9);
    setInt(d, DesignKey::dayColorN, pref[prefs::kDayColorN]);
    setInt(d, DesignKey::dayColorS, pref[prefs::kDayColorS]);
    setInt(d, DesignKey::dayColorT, pref[prefs::kDayColorT]);
    setInt(d, DesignKey::dayColorH, pref[prefs::kDayColorH]);
    d.set(DesignKey::dowFont, kOsaka);
    setInt(d, DesignKey::dowFsize, 10);
    setInt(d, DesignKey::dowColor, pref[prefs::kDowColor]);
    d.set(DesignKey::ymFont, kOsaka);
    setInt(d, DesignKey::ymFsize, 12);
    setInt(d, DesignKey::ymColor, pref[prefs::kYmColor]);
    d.set(DesignKey::holFont, kOsaka);
    setInt(d, DesignKey::holFsize, 7);
    setInt(d, DesignKey::holColor, pref[prefs::kHolColor]);
    setInt(d, DesignKey::lineColor, pref[prefs::kLineColor]);
}

void setBlock2Defaults(DesignRecord& d, const Preferences& pref)
{
    setInt(d, DesignKey::annName, 0);
    setInt(d, DesignKey::dayColorA, pref[prefs::kDayColorA]);
    d.set(DesignKey::annFont, kOsaka);
    setInt(d, DesignKey::annFsize, 7);
    setInt(d, DesignKey::annColor, pref[prefs::kAnnColor]);
    setInt(d, DesignKey::annBkClr, pref[prefs::kAnnBkClr]);
}

void setBlock3Defaults(DesignRecord& d)
{
    setInt(d, DesignKey::frame, 0);
}

void setBlock4Defaults(DesignRecord& d)
{
    setInt(d, DesignKey::miniCal, 0);
}

void setBlock5Defaults(DesignRecord& d)
{
    setInt(d, DesignKey::pictMode, 0);
    setInt(d, DesignKey::pictKind, 0);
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
    d.set(DesignKey::pict, platform::Value());
    setDefaultsAfterVersion(d, 1, pref);
    return d;
}

} // namespace documents
