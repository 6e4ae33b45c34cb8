// Binary property lists and the keyed archives laid out in them: the exact
// bytes written, and a reader that survives damaged and hostile files.
#include "platform/BinaryPlist.h"
#include "platform/KeyedArchive.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::bplist::Kind;
using platform::bplist::Node;
using platform::keyed::ArchiveObject;
using platform::keyed::ObjectRef;

namespace {

// Builds a byte string from integer values, each cut to its low byte by the char conversion, so
// bytes above 0x7F can be written as plain hex literals.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Writes value big-endian in exactly size bytes, most significant first; bits above the size are
// dropped, so be(0x0102, 2) gives 01 02 while be(0x0102, 1) gives only 02.
QByteArray be(uint64_t value, int size)
{
    QByteArray out;
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// The array [1, "a"] as a binary property list, with the given sizes of
// offsets and object references.
QByteArray smallList(int offsetSize, int refSize)
{
    // Each object's offset is taken from the buffer size just before the object is appended, so
    // the offset table below points at the marker bytes.
    QByteArray out("bplist00");
    const int array = out.size();
    // Marker 0xA2 is an array of two entries, followed by references to objects 1 and 2 (the
    // integer and the text); object 0 is the array itself.
    out += bytesOf({0xA2}) + be(1, refSize) + be(2, refSize);
    const int one = out.size();
    // Marker 0x10 is a one-byte integer, here 1.
    out += bytesOf({0x10, 0x01});
    const int text = out.size();
    // Marker 0x51 is an ASCII string of one character.
    out += bytesOf({0x51, 'a'});
    const int table = out.size();
    out += be(uint64_t(array), offsetSize) + be(uint64_t(one), offsetSize) + be(uint64_t(text), offsetSize);
    // The 32-byte trailer: six unused zero bytes, the offset size, the reference size, then eight
    // bytes each for the object count (3), the top object's index (0) and the offset table's
    // position. With sizes 1 and 1 the file is 50 bytes, with the table at 15 and the trailer at
    // 18.
    out += QByteArray(6, '\0') + bytesOf({offsetSize, refSize}) + be(3, 8) + be(0, 8) + be(uint64_t(table), 8);
    return out;
}

QByteArray osakaFile()
{
    QFile f(testsupport::dataFile(QStringLiteral("fontList3-osaka.bplist")));
    // An unreadable data file yields empty bytes, so callers fail on their size or parse checks
    // rather than crash.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ObjectRef textArray(const QStringList& texts)
{
    // Each text becomes its own string object in a new array.
    ObjectRef a = ArchiveObject::makeArray();
    for (const QString& t : texts)
        a->array.push_back(ArchiveObject::makeString(t));
    return a;
}

QStringList textsOf(const ObjectRef& array)
{
    QStringList out;
    // A sentinel list stands in for a missing or wrong root, so a mismatch shows up in the
    // assertion's message instead of dereferencing null.
    if (!array || array->kind != ArchiveObject::Kind::Array)
        return {QStringLiteral("<not an array>")};
    for (const ObjectRef& e : array->array)
        out << (e && e->kind == ArchiveObject::Kind::String ? e->string : QStringLiteral("<not a text>"));
    return out;
}

// A keyed archive whose root is a chain of `depth` arrays, each holding the next.
QByteArray nestedArchive(int depth)
{
    Node objects = Node::makeArray();
    objects.items.push_back(Node::makeString(QStringLiteral("$null")));
    // Index 0 is "$null", the arrays take indices 1 to depth, so the one class entry lands just
    // after them; for depth 3 the arrays are 1, 2 and 3 and the class is 4.
    const uint64_t classUid = uint64_t(depth) + 1;
    for (int i = 0; i < depth; ++i) {
        Node entry = Node::makeDictionary();
        Node refs = Node::makeArray();
        // Array i (at UID i + 1) names the next one at UID i + 2; the last array is left empty,
        // which ends the chain.
        if (i + 1 < depth)
            refs.items.push_back(Node::makeUid(uint64_t(i) + 2));
        entry.insert(QStringLiteral("NS.objects"), refs);
        entry.insert(QStringLiteral("$class"), Node::makeUid(classUid));
        objects.items.push_back(entry);
    }
    Node cls = Node::makeDictionary();
    cls.insert(QStringLiteral("$classes"), Node::makeArray({Node::makeString(QStringLiteral("NSMutableArray"))}));
    cls.insert(QStringLiteral("$classname"), Node::makeString(QStringLiteral("NSMutableArray")));
    objects.items.push_back(cls);
    Node top = Node::makeDictionary();
    top.insert(QStringLiteral("$version"), Node::makeInteger(100000));
    top.insert(QStringLiteral("$archiver"), Node::makeString(QStringLiteral("NSKeyedArchiver")));
    Node root = Node::makeDictionary();
    root.insert(QStringLiteral("root"), Node::makeUid(1));
    top.insert(QStringLiteral("$top"), root);
    top.insert(QStringLiteral("$objects"), objects);
    // The root UID 1 is the outermost array of the chain.
    return platform::bplist::write(top);
}

} // namespace

TEST(BinaryPlist, WritesTheHandWrittenBytesOfASmallList)
{
    const Node list = Node::makeArray({Node::makeInteger(1), Node::makeString(QStringLiteral("a"))});
    // Hex with spaces makes a mismatch readable byte by byte; the writer is expected to pick
    // one-byte offsets and references for so small a list.
    EXPECT_EQ(platform::bplist::write(list).toHex(' '), smallList(1, 1).toHex(' '));
}

TEST(BinaryPlist, ReadsEveryOffsetAndReferenceSize)
{
    // All sixteen pairings of offset and reference widths must decode to the same list.
    for (int offsetSize : {1, 2, 4, 8}) {
        for (int refSize : {1, 2, 4, 8}) {
            const auto doc = platform::bplist::read(smallList(offsetSize, refSize));
            ASSERT_TRUE(doc) << offsetSize << " " << refSize;
            const auto* top = doc->at(doc->top);
            ASSERT_EQ(top->kind, Kind::Array);
            ASSERT_EQ(top->items.size(), 2u);
            EXPECT_EQ(doc->at(top->items[0])->integer, 1);
            EXPECT_EQ(doc->at(top->items[1])->string, QStringLiteral("a"));
        }
    }
}

TEST(BinaryPlist, ValuesRoundTrip)
{
    Node dict = Node::makeDictionary();
    dict.insert(QStringLiteral("negative"), Node::makeInteger(-5));
    dict.insert(QStringLiteral("large"), Node::makeInteger(4294967295LL));
    dict.insert(QStringLiteral("huge"), Node::makeInteger(INT64_MAX));
    dict.insert(QStringLiteral("real"), Node::makeReal(2.5));
    dict.insert(QStringLiteral("yes"), Node::makeBoolean(true));
    dict.insert(QStringLiteral("data"), Node::makeData(QByteArray(300, 'x')));
    dict.insert(QStringLiteral("日本"), Node::makeString(QStringLiteral("ヒラギノ角ゴ ProN W3 with a long name")));
    dict.insert(QStringLiteral("uid"), Node::makeUid(70000));
    std::vector<Node> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(Node::makeInteger(i));
    dict.insert(QStringLiteral("many"), Node::makeArray(many));

    const QByteArray bytes = platform::bplist::write(dict);
    // 300-odd objects need two-byte references.
    EXPECT_EQ(int(bytes[bytes.size() - 25]), 2);
    const auto doc = platform::bplist::read(bytes);
    ASSERT_TRUE(doc);
    const auto& top = *doc->at(doc->top);
    EXPECT_EQ(doc->lookup(top, QStringLiteral("negative"))->integer, -5);
    EXPECT_EQ(doc->lookup(top, QStringLiteral("large"))->integer, 4294967295LL);
    EXPECT_EQ(doc->lookup(top, QStringLiteral("huge"))->integer, INT64_MAX);
    EXPECT_EQ(doc->lookup(top, QStringLiteral("real"))->real, 2.5);
    EXPECT_TRUE(doc->lookup(top, QStringLiteral("yes"))->boolean);
    EXPECT_EQ(doc->lookup(top, QStringLiteral("data"))->data, QByteArray(300, 'x'));
    EXPECT_EQ(doc->lookup(top, QStringLiteral("日本"))->string, QStringLiteral("ヒラギノ角ゴ ProN W3 with a long name"));
    EXPECT_EQ(doc->lookup(top, QStringLiteral("uid"))->uid, 70000u);
    const auto* list = doc->lookup(top, QStringLiteral("many"));
    ASSERT_EQ(list->items.size(), 300u);
    EXPECT_EQ(doc->at(list->items[299])->integer, 299);
}

TEST(BinaryPlist, DamagedFilesAreRefused)
{
    const QByteArray good = smallList(1, 1);
    ASSERT_TRUE(platform::bplist::read(good));
    // Trailer fields used below: +6 offset size, +7 reference size, +15 low byte of the object
    // count, +23 low byte of the top index, +31 low byte of the table position.
    const int trailer = good.size() - 32;
    // Copies the good file and overwrites bytes from position at onward, one per value.
    auto with = [&good](int at, std::initializer_list<int> bytes) {
        QByteArray b = good;
        int i = at;
        for (int v : bytes)
            b[i++] = char(v);
        return b;
    };
    struct Case { const char* label; QByteArray bytes; };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header only", QByteArray("bplist00")},
        {"other magic", with(0, {'b', 'p', 'l', 'i', 's', 't', '1', '5'})},
        {"truncated by one byte", good.left(good.size() - 1)},
        {"offset size 3", with(trailer + 6, {3})},
        {"offset size 0", with(trailer + 6, {0})},
        {"reference size 16", with(trailer + 7, {16})},
        {"no objects", with(trailer + 15, {0})},
        {"more objects than the table holds", with(trailer + 15, {200})},
        {"count near 2^64", with(trailer + 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"top outside the table", with(trailer + 23, {3})},
        {"table offset past the end", with(trailer + 31, {0xF0})},
        {"table offset in the header", with(trailer + 31, {4})},
        {"object offset in the header", with(15, {2})},
        {"object offset in the table", with(15, {16})},
        {"reference outside the table", with(9, {7})},
        {"array longer than the file", with(8, {0xAF, 0x10, 0xFF})},
        {"long count of a wrong kind", with(8, {0xAF, 0x50, 0x01})},
        {"unknown marker", with(11, {0xF0})},
        {"integer of sixteen bytes", with(11, {0x14})},
        {"text longer than the file", with(13, {0x5E})},
    };
    // Every case must be refused; the label names the case that was not.
    for (const Case& c : cases)
        EXPECT_FALSE(platform::bplist::read(c.bytes)) << c.label;

    // Many offsets naming one object are read once each, but the total they
    // build is bounded by the file's size.
    QByteArray flood("bplist00");
    // An array marked 0xAF whose count is a two-byte integer, 0x0FA0 = 4000 entries, all two-byte
    // references to object 0.
    flood += bytesOf({0xAF, 0x11, 0x0F, 0xA0}) + QByteArray(0x0FA0 * 2, '\0');
    const int table = flood.size();
    const int count = 2000;
    // All 2000 table entries point at the same array at offset 8, so the file of about 12
    // kilobytes would build 2000 × 4000 = 8,000,000 entries if each were expanded.
    for (int i = 0; i < count; ++i)
        flood += be(8, 2);
    flood += QByteArray(6, '\0') + bytesOf({2, 2}) + be(count, 8) + be(0, 8) + be(uint64_t(table), 8);
    EXPECT_FALSE(platform::bplist::read(flood));
}

TEST(KeyedArchive, FontCacheArchiveMatchesTheHandWrittenFile)
{
    const QByteArray expected = osakaFile();
    // Guards against a missing data file before the byte-for-byte comparison.
    ASSERT_EQ(expected.size(), 453);
    ObjectRef root = ArchiveObject::makeArray();
    // A null QString is kept as an entry and must come back as one.
    root->array.push_back(textArray({QStringLiteral("ver1"), QString()}));
    root->array.push_back(textArray({QStringLiteral("Osaka")}));
    root->array.push_back(textArray({QStringLiteral("Osaka")}));
    EXPECT_EQ(platform::keyed::archivedData(root).toHex(' '), expected.toHex(' '));

    const ObjectRef read = platform::keyed::unarchive(expected);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->kind, ArchiveObject::Kind::Array);
    ASSERT_EQ(read->array.size(), 3u);
    EXPECT_EQ(textsOf(read->array[0]), (QStringList{QStringLiteral("ver1"), QString()}));
    EXPECT_EQ(textsOf(read->array[1]), QStringList{QStringLiteral("Osaka")});
    EXPECT_EQ(textsOf(read->array[2]), QStringList{QStringLiteral("Osaka")});
}

TEST(KeyedArchive, ObjectsRoundTrip)
{
    ObjectRef dict = ArchiveObject::makeDictionary();
    dict->setObjectForKey(QStringLiteral("5"), ArchiveObject::makeString(QStringLiteral("年")));
    dict->setObjectForKey(QStringLiteral("24"), ArchiveObject::makeData(QByteArray("\x00\x01\xff", 3)));
    dict->setObjectForKey(QStringLiteral("n"), ArchiveObject::makeInteger(-7));
    dict->setObjectForKey(QStringLiteral("r"), ArchiveObject::makeReal(0.25));
    // Setting key "5" again replaces its value, which is why the dictionary read back holds four
    // entries, not five.
    dict->setObjectForKey(QStringLiteral("5"), ArchiveObject::makeString(QStringLiteral("replaced")));
    ObjectRef root = ArchiveObject::makeArray();
    root->array.push_back(dict);
    root->array.push_back(ArchiveObject::makeArray());
    // 4294967295 exceeds 32 bits and checks that the wider integer width survives.
    root->array.push_back(ArchiveObject::makeInteger(4294967295LL));

    const ObjectRef read = platform::keyed::unarchive(platform::keyed::archivedData(root));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->array.size(), 3u);
    const ObjectRef d = read->array[0];
    ASSERT_EQ(d->kind, ArchiveObject::Kind::Dictionary);
    EXPECT_EQ(d->dictionary.size(), 4u);
    EXPECT_EQ(d->objectForKey(QStringLiteral("5"))->string, QStringLiteral("replaced"));
    EXPECT_EQ(d->objectForKey(QStringLiteral("24"))->data, QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(d->objectForKey(QStringLiteral("n"))->integer, -7);
    EXPECT_EQ(d->objectForKey(QStringLiteral("r"))->real, 0.25);
    EXPECT_TRUE(read->array[1]->array.empty());
    EXPECT_EQ(read->array[2]->integer, 4294967295LL);
}

TEST(KeyedArchive, HostileArchivesGiveNoRoot)
{
    const QByteArray good = osakaFile();
    ASSERT_TRUE(platform::keyed::unarchive(good));
    // The root array's first entry is UID 2 at byte 0x80.
    ASSERT_EQ(uchar(good[0x7F]), 0x80);
    ASSERT_EQ(int(good[0x80]), 2);
    QByteArray selfRef = good;
    // UID 1 is the root itself, making a cycle the reader must refuse.
    selfRef[0x80] = char(1); // the root holds itself
    QByteArray outside = good;
    outside[0x80] = char(0x40); // a UID past the object table
    QByteArray otherArchiver = good;
    // Replacements keep the same length, so every offset in the file stays valid and only the
    // content is wrong.
    otherArchiver.replace("NSKeyedArchiver", "NSKeyedArchivex");
    QByteArray noRoot = good;
    // The marker byte 'T' (0x54) is a four-character ASCII string, so "Troot" is the key "root"
    // with its marker.
    noRoot.replace("Troot", "Tfoot");

    EXPECT_FALSE(platform::keyed::unarchive(selfRef));
    EXPECT_FALSE(platform::keyed::unarchive(outside));
    EXPECT_FALSE(platform::keyed::unarchive(otherArchiver));
    EXPECT_FALSE(platform::keyed::unarchive(noRoot));
    EXPECT_FALSE(platform::keyed::unarchive(good.left(200)));
    EXPECT_FALSE(platform::keyed::unarchive(QByteArray("not an archive")));
    // A well-formed property list that lacks the keyed archive's top-level keys.
    EXPECT_FALSE(platform::keyed::unarchive(smallList(1, 1))); // a plist, but no keyed archive

    // Nesting: a sensible depth reads, one past the limit does not.
    EXPECT_TRUE(platform::keyed::unarchive(nestedArchive(10)));
    // The boundary: kMaxDepth + 1 nested arrays still read, one more does not.
    EXPECT_TRUE(platform::keyed::unarchive(nestedArchive(platform::keyed::kMaxDepth + 1)));
    EXPECT_FALSE(platform::keyed::unarchive(nestedArchive(platform::keyed::kMaxDepth + 2)));
    // A depth far past the limit must also fail, not exhaust the stack.
    EXPECT_FALSE(platform::keyed::unarchive(nestedArchive(5000)));
}

TEST(KeyedArchive, SharedEntriesAndUnknownClasses)
{
    // Both files entries name the same UID: it is read once and shared.
    QByteArray shared = osakaFile();
    // The second UID entry of the root array sits at 0x82, after the first entry's marker at 0x81.
    ASSERT_EQ(int(shared[0x82]), 6);
    shared[0x82] = char(2);
    const ObjectRef root = platform::keyed::unarchive(shared);
    ASSERT_TRUE(root);
    // Pointer equality: the object named twice is decoded once and both entries share it.
    EXPECT_EQ(root->array[0], root->array[1]);

    // A class this layer does not know reads as nil.
    QByteArray unknown = osakaFile();
    // '^' (0x5E) is a fourteen-byte ASCII string marker, and the swapped class name keeps that
    // length; the following 0xD2 anchors the match to the class entry.
    unknown.replace("^NSMutableArray\xd2", "^NSMutableThing\xd2");
    const ObjectRef other = platform::keyed::unarchive(unknown);
    // The unknown class makes the whole root nil, not just the affected entry.
    EXPECT_EQ(other, nullptr);
}

TEST(KeyedArchive, FilesAreReplacedWholeAndOnlyRegularFilesRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive"));
    ObjectRef root = textArray({QStringLiteral("one")});
    ASSERT_TRUE(platform::keyed::archiveRootObjectToFile(root, path));
    root = textArray({QStringLiteral("two")});
    // A second write to the same path must replace the first one entirely.
    ASSERT_TRUE(platform::keyed::archiveRootObjectToFile(root, path));
    EXPECT_EQ(textsOf(platform::keyed::unarchiveObjectWithFile(path)), QStringList{QStringLiteral("two")});
    EXPECT_FALSE(platform::keyed::unarchiveObjectWithFile(dir.filePath(QStringLiteral("missing"))));
    // The temporary folder itself exists but is no regular file, so it reads as nothing.
    EXPECT_FALSE(platform::keyed::unarchiveObjectWithFile(dir.path()));
    // A folder that cannot be written keeps nothing half-written.
    EXPECT_FALSE(platform::keyed::archiveRootObjectToFile(root, dir.filePath(QStringLiteral("no/such/folder/archive"))));
}

TEST(KeyedArchive, SharedObjectsAreStoredOnceAndASelfHoldingArrayEnds)
{
    const ObjectRef shared = textArray({QStringLiteral("same")});
    ObjectRef root = ArchiveObject::makeArray();
    root->array.push_back(shared);
    root->array.push_back(shared);
    const ObjectRef read = platform::keyed::unarchive(platform::keyed::archivedData(root));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->array.size(), 2u);
    // Sharing in the written object graph is kept: both entries read back as the same object.
    EXPECT_EQ(read->array[0], read->array[1]);
    EXPECT_EQ(textsOf(read->array[0]), QStringList{QStringLiteral("same")});

    // An array that holds itself is written as a reference back to it (the
    // writer ends), and such an archive is not read.
    ObjectRef loop = ArchiveObject::makeArray();
    loop->array.push_back(loop);
    const QByteArray bytes = platform::keyed::archivedData(loop);
    // Emptied after writing so the array no longer holds itself once the test is done with it.
    loop->array.clear(); // let it go
    EXPECT_FALSE(bytes.isEmpty());
    // The writer produces bytes for the loop, but the reader rejects the self-reference.
    EXPECT_FALSE(platform::keyed::unarchive(bytes));
}

TEST(KeyedArchive, AKeyStoredTwiceKeepsItsLastValue)
{
    // {"k": 1, "k": 2, "x": 3} laid out by hand in the archive's table.
    Node objects = Node::makeArray();
    objects.items.push_back(Node::makeString(QStringLiteral("$null")));
    Node dict = Node::makeDictionary();
    // Keys are UIDs 2, 2 and 3 ("k", "k", "x") and values UIDs 4, 5 and 6 (1, 2, 3); the class is
    // UID 7.
    dict.insert(QStringLiteral("NS.keys"), Node::makeArray({Node::makeUid(2), Node::makeUid(2), Node::makeUid(3)}));
    dict.insert(QStringLiteral("NS.objects"), Node::makeArray({Node::makeUid(4), Node::makeUid(5), Node::makeUid(6)}));
    dict.insert(QStringLiteral("$class"), Node::makeUid(7));
    objects.items.push_back(dict);
    objects.items.push_back(Node::makeString(QStringLiteral("k")));
    objects.items.push_back(Node::makeString(QStringLiteral("x")));
    objects.items.push_back(Node::makeInteger(1));
    objects.items.push_back(Node::makeInteger(2));
    objects.items.push_back(Node::makeInteger(3));
    Node cls = Node::makeDictionary();
    cls.insert(QStringLiteral("$classes"), Node::makeArray({Node::makeString(QStringLiteral("NSDictionary"))}));
    cls.insert(QStringLiteral("$classname"), Node::makeString(QStringLiteral("NSDictionary")));
    objects.items.push_back(cls);
    Node top = Node::makeDictionary();
    // Unlike nestedArchive, no $version is given, and the archive still reads.
    top.insert(QStringLiteral("$archiver"), Node::makeString(QStringLiteral("NSKeyedArchiver")));
    Node rootRef = Node::makeDictionary();
    rootRef.insert(QStringLiteral("root"), Node::makeUid(1));
    top.insert(QStringLiteral("$top"), rootRef);
    top.insert(QStringLiteral("$objects"), objects);
    const ObjectRef read = platform::keyed::unarchive(platform::bplist::write(top));
    ASSERT_TRUE(read);
    // The two "k" entries fold into one, so only "k" and "x" remain, with "k" holding the later
    // value 2.
    ASSERT_EQ(read->dictionary.size(), 2u);
    EXPECT_EQ(read->objectForKey(QStringLiteral("k"))->integer, 2);
    EXPECT_EQ(read->objectForKey(QStringLiteral("x"))->integer, 3);
}
