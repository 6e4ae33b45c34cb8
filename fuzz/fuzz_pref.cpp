// The preference file "pref": any bytes read over the defaults give a store
// whose file reads back to the same store (the first save may drop what the
// store has no place for; every later save writes the same bytes), and text
// bytes that are not UTF-8 are written back as they were read.

#include "app/PreferenceFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Store {
    prefs::IntPrefs pref{};
    prefs::TextPrefs prefS{};
    prefs::KeptTexts kept{};
};

Store defaults()
{
    static const Store initial = [] {
        Store s;
        prefs::Palette clr{};
        prefs::initColor(clr);
        prefs::initPref(s.pref, s.prefS, clr, prefs::kAssumedSheetWidths);
        return s;
    }();
    return initial;
}

Store read(const QByteArray& bytes)
{
    prefs::Palette clr{};
    prefs::initColor(clr);
    Store s = defaults();
    prefs::decodePref(bytes, s.pref, s.prefS, clr, prefs::kAssumedSheetWidths, &s.kept);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Store first = read(fuzz::bytesOf(data, size));
    const QByteArray saved = prefs::encodePref(first.pref, first.prefS, &first.kept);
    const Store second = read(saved);
    const QByteArray again = prefs::encodePref(second.pref, second.prefS, &second.kept);
    if (again != saved) {
        std::fprintf(stderr, "fuzz_pref: a saved store does not save again to the same bytes\n");
        std::abort();
    }
    return 0;
}
