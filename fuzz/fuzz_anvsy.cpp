// The anniversary file's reader on any bytes: it never reads past the end,
// never runs long, never gives more records than a list holds, and whatever
// list it gives saves and reads back to the same records (a second save
// gives the same bytes).
#include "anniversaries/AnniversaryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const anniversaries::AnniversaryList loaded = anniversaries::decodeAnniversaryFile(bytes);
    // Never more records than the bytes can hold (four length bytes each),
    // nor than a list holds.
    if (loaded.size() > qsizetype(size / 4) || loaded.size() > anniversaries::kMaxAnniversaries)
        std::abort();
    const QByteArray saved = anniversaries::encodeAnniversaryFile(loaded);
    const anniversaries::AnniversaryList reloaded = anniversaries::decodeAnniversaryFile(saved);
    if (!(reloaded == loaded))
        std::abort();
    if (anniversaries::encodeAnniversaryFile(reloaded) != saved)
        std::abort();
    return 0;
}
