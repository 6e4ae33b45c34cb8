// The preference file "pref": any bytes are read over the defaults without
// reading past the end, and a store read from a file the program wrote
// saves to the same bytes again, texts that are not UTF-8 included.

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
    // The first save may differ from the bytes read: it writes only what the
    // store holds, and a damaged entry 0 (a negative count) writes no
    // integers, so the next start reads the default there. From then on a
    // store read from the program's own file saves to the same bytes.
    const Store first = read(fuzz::bytesOf(data, size));
    const QByteArray saved = prefs::encodePref(first.pref, first.prefS, &first.kept);
    const Store second = read(saved);
    const QByteArray savedAgain = prefs::encodePref(second.pref, second.prefS, &second.kept);
    const Store third = read(savedAgain);
    const QByteArray savedThird = prefs::encodePref(third.pref, third.prefS, &third.kept);
    if (savedThird != savedAgain) {
        std::fprintf(stderr, "fuzz_pref: a store read from its own file saves to other bytes\n");
        std::abort();
    }
    // Texts are written back as they were read, whatever their bytes.
    for (size_t i = 0; i < second.prefS.size(); ++i) {
        if (second.prefS[i] != third.prefS[i]) {
            std::fprintf(stderr, "fuzz_pref: text %zu changed on the way through a save\n", i);
            std::abort();
        }
    }
    return 0;
}
