// The preference file "pref": any bytes are read over the defaults without
// reading past the end; what the first load reads is what the first save
// writes, value for value; and a store read from a file the program wrote
// saves to the same bytes again, texts that are not UTF-8 included.

#include "app/PreferenceFile.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_pref: %s\n", what);
    std::abort();
}

Store read(const QByteArray& bytes)
{
    prefs::Palette clr{};
    prefs::initColor(clr);
    Store s = defaults();
    prefs::decodePref(bytes, s.pref, s.prefS, clr, prefs::kAssumedSheetWidths, &s.kept);
    return s;
}

// The two counts of a file in the program's own layout: tag "pref2", N, N
// integers, M, M strings (see app/PreferenceFile.h).
struct Counts {
    int n = 0;
    int m = 0;
};

int32_t be32At(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        fail("a saved file ends inside a count");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

Counts countsOf(const QByteArray& saved)
{
    if (!saved.startsWith(QByteArray("\x05pref2", 6)))
        fail("a saved file does not begin with its tag");
    Counts c;
    c.n = be32At(saved, 6);
    c.m = be32At(saved, 10 + qsizetype(c.n) * 4);
    if (c.n < 0 || c.n > 51 || c.m < 0 || c.m > 51)
        fail("a saved file counts beyond the store");
    return c;
}

int64_t nearest32(int64_t v)
{
    return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Store first = read(fuzz::bytesOf(data, size));
    const QByteArray saved = prefs::encodePref(first.pref, first.prefS, &first.kept);
    const Store second = read(saved);

    // What the first load read is what the first save wrote: every entry the
    // file holds reads back as it was (an integer beyond 32 bits, which only
    // a damaged old file gives, as the nearest one), with the same kept
    // bytes; the entries the file does not hold read as the defaults.
    const Counts counts = countsOf(saved);
    const Store initial = defaults();
    for (int i = 0; i < 51; ++i) {
        const int64_t expected = i < counts.n ? nearest32(first.pref[size_t(i)]) : initial.pref[size_t(i)];
        if (second.pref[size_t(i)] != expected) {
            std::fprintf(stderr, "fuzz_pref: integer %d read back as %lld, written from %lld\n", i,
                         static_cast<long long>(second.pref[size_t(i)]), static_cast<long long>(first.pref[size_t(i)]));
            std::abort();
        }
        const QString& expectedText = i < counts.m ? first.prefS[size_t(i)] : initial.prefS[size_t(i)];
        if (second.prefS[size_t(i)] != expectedText) {
            std::fprintf(stderr, "fuzz_pref: text %d read back otherwise than it was read\n", i);
            std::abort();
        }
        const auto& keptFirst = first.kept[size_t(i)];
        const auto& keptSecond = second.kept[size_t(i)];
        const bool sameKept = i < counts.m ? (keptFirst.has_value() == keptSecond.has_value()
                                              && (!keptFirst || keptFirst->bytes == keptSecond->bytes))
                                           : !keptSecond.has_value();
        if (!sameKept) {
            std::fprintf(stderr, "fuzz_pref: the bytes kept for text %d changed on the way through a save\n", i);
            std::abort();
        }
    }

    // From then on a store read from the program's own file saves to the
    // same bytes, and its texts come back as they were.
    const QByteArray savedAgain = prefs::encodePref(second.pref, second.prefS, &second.kept);
    const Store third = read(savedAgain);
    const QByteArray savedThird = prefs::encodePref(third.pref, third.prefS, &third.kept);
    if (savedThird != savedAgain)
        fail("a store read from its own file saves to other bytes");
    for (size_t i = 0; i < second.prefS.size(); ++i) {
        if (second.prefS[i] != third.prefS[i]) {
            std::fprintf(stderr, "fuzz_pref: text %zu changed on the way through a save\n", i);
            std::abort();
        }
    }
    return 0;
}
