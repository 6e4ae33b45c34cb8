// The font cache and the keyed archives and property lists under it: any
// bytes are read without a crash, a hang or a read past the end; whatever
// reads as an archive is archived again and reads back the same; a usable
// cache written again from the lists it gave reads back the same lists.

#include "platform/BinaryPlist.h"
#include "platform/KeyedArchive.h"
#include "storage/CocoaSerialize.h"
#include "storage/FontCache.h"

#include <QByteArray>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

using platform::keyed::ArchiveObject;
using platform::keyed::ObjectRef;

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_fontcache: %s\n", what);
    std::abort();
}

// Structural equality; shared entries are compared once per pair.
bool same(const ObjectRef& a, const ObjectRef& b, QSet<QPair<const void*, const void*>>& seen, int depth = 0)
{
    if (!a || !b)
        return !a && !b;
    if (depth > platform::keyed::kMaxDepth + 1)
        return false;
    const QPair<const void*, const void*> pair(a.get(), b.get());
    if (seen.contains(pair))
        return true;
    seen.insert(pair);
    if (a->kind != b->kind)
        return false;
    switch (a->kind) {
    case ArchiveObject::Kind::String:
        return a->string == b->string;
    case ArchiveObject::Kind::Integer:
        return a->integer == b->integer;
    case ArchiveObject::Kind::Real:
        return a->real == b->real || (a->real != a->real && b->real != b->real);
    case ArchiveObject::Kind::Data:
        return a->data == b->data;
    case ArchiveObject::Kind::Array:
        if (a->array.size() != b->array.size())
            return false;
        for (size_t i = 0; i < a->array.size(); ++i)
            if (!same(a->array[i], b->array[i], seen, depth + 1))
                return false;
        return true;
    case ArchiveObject::Kind::Dictionary:
        if (a->dictionary.size() != b->dictionary.size())
            return false;
        for (size_t i = 0; i < a->dictionary.size(); ++i)
            if (a->dictionary[i].first != b->dictionary[i].first
                || !same(a->dictionary[i].second, b->dictionary[i].second, seen, depth + 1))
                return false;
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)platform::bplist::read(bytes);
    const ObjectRef root = platform::keyed::unarchive(bytes);

    // The cache loader's decision, and every reader of the serializer on
    // whatever the archive holds.
    QStringList full, shown;
    const bool usable = FontList::fontListsFromArchive(root, full, shown);
    CocoaSerialize s;
    QString first, second;
    s.RestoreHeader(root, 0, first, second);
    if (usable && first != FontList::fontCacheHeader())
        fail("a cache was taken without its header");
    for (int64_t index = 0; index < 4; ++index) {
        QStringList texts;
        s.RestoreArrayString(root, index, texts);
        std::vector<int64_t> numbers(8);
        s.RestoreArrayInteger(root, index, numbers);
        SerialDictionaries boards, cards;
        s.RestoreDictionaryBoard(root, index, boards, index % 3);
        s.RestoreDictionaryCard(root, index, cards, (index + 1) % 3);
    }
    IndexTable table(CocoaSerialize::kTableRows, std::vector<uint32_t>(CocoaSerialize::kTableColumns));
    s.RestoreIndexTable(root, 0, table);

    if (root) {
        const ObjectRef again = platform::keyed::unarchive(platform::keyed::archivedData(root));
        QSet<QPair<const void*, const void*>> seen;
        if (!again || !same(root, again, seen))
            fail("an archive that reads does not read back the same once archived again");
    }
    if (usable) {
        CocoaSerialize w;
        w.AddHeader(FontList::fontCacheHeader(), QString());
        w.AddArrayString(full);
        w.AddArrayString(shown);
        QStringList full2, shown2;
        if (!FontList::fontListsFromArchive(platform::keyed::unarchive(platform::keyed::archivedData(w.OutAry)), full2,
                                            shown2)
            || full2 != full || shown2 != shown)
            fail("a cache written from the lists it gave reads back other lists");
    }
    return 0;
}
