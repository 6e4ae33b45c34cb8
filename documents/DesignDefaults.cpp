#include "documents/DesignDefaults.h"

#include "documents/DesignKeys.h"
#include "platform/PreferenceSlots.h"

#include <algorithm>

namespace documents {

namespace {

// A key's default, as the column "default" of the key table spells it.
struct Default {
    enum class Kind { None, Integer, Preference, EmptyText, DesignFont, TodayYear, TodayMonth, NoPicture };
    Kind kind = Kind::None;
    int64_t number = 0; // the integer, or the preference slot
};

// The words of the column "default".
namespace defaults {
constexpr Default Int(int64_t n) { return {Default::Kind::Integer, n}; }
constexpr Default Pref(prefs::Slot slot) { return {Default::Kind::Preference, int64_t(slot)}; }
constexpr Default EmptyText{Default::Kind::EmptyText};
constexpr Default DesignFont{Default::Kind::DesignFont};
constexpr Default TodayYear{Default::Kind::TodayYear};
constexpr Default TodayMonth{Default::Kind::TodayMonth};
constexpr Default NoPicture{Default::Kind::NoPicture};
constexpr Default Unset{};
} // namespace defaults

struct DefaultRow {
    DesignKey key;
    int block;
    Default value;
};

constexpr DefaultRow kDefaults[] = {
#define VELLORIN_KEY_DEFAULT(key, block, written, dflt) {DesignKey::key, block, defaults::dflt},
    VELLORIN_DESIGN_KEYS(VELLORIN_KEY_DEFAULT)
#undef VELLORIN_KEY_DEFAULT
};

// A file too old to hold a key is given the key's default when it is
// loaded, without a day to take a year or month from: only the keys every
// file holds default to the day.
constexpr bool onlyBlock1DefaultsToTheDay()
{
    for (const DefaultRow& row : kDefaults) {
        const bool fromDay = row.value.kind == Default::Kind::TodayYear || row.value.kind == Default::Kind::TodayMonth;
        if (fromDay && row.block != 1)
            return false;
    }
    return true;
}
static_assert(onlyBlock1DefaultsToTheDay(), "a key that defaults to the day must be in block 1");

// Every saved key has a default: a file written before the key's block
// must still give it a value.
constexpr bool everySavedKeyHasADefault()
{
    for (const DefaultRow& row : kDefaults)
        if (row.block > 0 && row.value.kind == Default::Kind::None)
            return false;
    return true;
}
static_assert(everySavedKeyHasADefault(), "every saved key needs a default");

void setDefault(DesignRecord& d, const DefaultRow& row, QDate today, const Preferences& pref)
{
    using Kind = Default::Kind;
    switch (row.value.kind) {
    case Kind::None:
        break;
    case Kind::Integer:
        d.set(row.key, platform::Value(row.value.number));
        break;
    case Kind::Preference:
        d.set(row.key, platform::Value(pref[size_t(row.value.number)]));
        break;
    case Kind::EmptyText:
        d.set(row.key, platform::Value(QString()));
        break;
    case Kind::DesignFont:
        d.set(row.key, platform::Value(defaultDesignFont()));
        break;
    case Kind::TodayYear:
        d.set(row.key, platform::Value(int64_t(today.year())));
        break;
    case Kind::TodayMonth:
        d.set(row.key, platform::Value(int64_t(today.month())));
        break;
    case Kind::NoPicture:
        d.set(row.key, platform::Value());
        break;
    }
}

} // namespace

void setDefaultsAfterVersion(DesignRecord& d, int version, const Preferences& pref)
{
    // Block 1 is in every file.
    const int held = std::max(version, 1);
    for (const DefaultRow& row : kDefaults)
        if (row.block > held)
            setDefault(d, row, QDate(), pref);
}

DesignRecord newDesign(QDate today, const Preferences& pref)
{
    DesignRecord d;
    for (const DefaultRow& row : kDefaults)
        setDefault(d, row, today, pref);
    return d;
}

} // namespace documents
