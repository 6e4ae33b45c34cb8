// Data sets of every version: any bytes either load as a complete design or
// are refused as damaged, and a design that loads saves to a file that
// loads again to the same values (and saves to the same bytes).

#include "documents/DataSetFile.h"
#include "documents/DataSetLoad.h"
#include "documents/DesignKeys.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {

documents::LoadContext context()
{
    documents::LoadContext c;
    c.fontRows = {QStringLiteral("IPAGothic"), QStringLiteral("Osaka"), QStringLiteral("Times")};
    c.volumesRoot = QStringLiteral("/nonexistent-volumes");
    return c;
}

[[noreturn]] void fail(const char* what, const QString& key = QString())
{
    std::fprintf(stderr, "fuzz_dataset: %s %s\n", what, qPrintable(key));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    static const documents::LoadContext ctx = context();

    const documents::LoadResult first = documents::decodeDataSet(fuzz::bytesOf(data, size), ctx);
    if (first.status != documents::LoadStatus::Loaded)
        return 0;

    const QByteArray saved = documents::encodeDataSet(first.design);
    const documents::LoadResult second = documents::decodeDataSet(saved, ctx);
    if (second.status != documents::LoadStatus::Loaded || second.version != 5)
        fail("a saved design does not load again");
    for (const documents::SavedKey& key : documents::kSavedKeys) {
        if (documents::savedValueBytes(first.design, key.key) != documents::savedValueBytes(second.design, key.key))
            fail("a value changed on the way through a save:", documents::keyName(key.key));
    }
    if (documents::encodeDataSet(second.design) != saved)
        fail("saving the reloaded design gives other bytes");
    return 0;
}
