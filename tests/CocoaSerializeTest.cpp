// The keyed-archive serializer: each writer against its reader, the three
// scrambling modes, and elements that are missing or of another kind.
#include "storage/CocoaSerialize.h"
#include "storage/Enigma.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::keyed::ArchiveObject;
using platform::keyed::ObjectRef;

namespace {

// Writes the serializer's root to a file and reads it back, as a later run would.
ObjectRef throughFile(CocoaSerialize& s)
{
    // The folder and file are removed when this function returns, so every check works on the
    // object graph LoadData returned.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive"));
    s.SaveData(path, false, QDateTime());
    // A separate serializer reads, so nothing the writer holds in memory can reach the result.
    CocoaSerialize reader;
    return reader.LoadData(path);
}

// Null instead of indexing past the end when the root is missing or i is too large.
ObjectRef element(const ObjectRef& root, size_t i)
{
    return root && i < root->array.size() ? root->array[i] : nullptr;
}

// -12345 marks a value that holds no double, so a wrong kind shows up as a mismatch.
double doubleOf(const SerialValue& v)
{
    const double* d = std::get_if<double>(&v);
    return d ? *d : -12345;
}

QString textOf(const SerialValue& v)
{
    const QString* t = std::get_if<QString>(&v);
    // A fixed marker for a value that holds no text.
    return t ? *t : QStringLiteral("<not a text>");
}

} // namespace

TEST(CocoaSerialize, HeaderKeepsItsFirstTextAndScramblesItsSecond)
{
    CocoaSerialize s;
    s.AddHeader(QStringLiteral("old"), QStringLiteral("x"));
    s.AddArrayString({QStringLiteral("dropped")});
    // A second header starts a new root.
    s.AddHeader(QStringLiteral("ver1"), QStringLiteral("ver1"));
    // The root keeps only what followed the last AddHeader, so it has one element.
    const ObjectRef root = throughFile(s);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->array.size(), 1u);
    const ObjectRef header = element(root, 0);
    ASSERT_EQ(header->array.size(), 2u);
    EXPECT_EQ(header->array[0]->string, QStringLiteral("ver1"));
    // The second text is stored scrambled in mode 2; ScramblingModes gives the same result for
    // "ver1".
    EXPECT_EQ(header->array[1]->string, QStringLiteral("1H1X1B0D"));

    // An empty text, a non-ASCII text and "ver1" each round-trip through RestoreHeader unchanged.
    for (const QString& second : {QString(), QStringLiteral("年号 and text"), QStringLiteral("ver1")}) {
        CocoaSerialize w;
        w.AddHeader(QStringLiteral("any first"), second);
        QString first, back;
        CocoaSerialize r;
        r.RestoreHeader(throughFile(w), 0, first, back);
        EXPECT_EQ(first, QStringLiteral("any first"));
        EXPECT_EQ(back, second);
    }
}

TEST(CocoaSerialize, TextAndIntegerArrays)
{
    CocoaSerialize s;
    s.AddHeader(QStringLiteral("h"), QString());
    s.AddArrayString({});
    s.AddArrayString({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("年"), QString(), QStringLiteral("e")});
    // 4294967295 does not fit in 32 bits; read back as a 32-bit value it becomes -1, as seven[3]
    // shows below.
    s.AddArrayInteger({1, -2, 3, 4294967295LL, 5});
    const ObjectRef root = throughFile(s);

    CocoaSerialize r;
    QStringList texts{QStringLiteral("old"), QStringLiteral("entries")};
    // Element 1 is the empty array; restoring it empties a list that held two entries.
    EXPECT_TRUE(r.RestoreArrayString(root, 1, texts).isEmpty());
    texts = {QStringLiteral("x"), QStringLiteral("y")};
    r.RestoreArrayString(root, 2, texts);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("年"), QString(), QStringLiteral("e")}));

    // The destination keeps its size; numbers come back as 32-bit values.
    std::vector<int64_t> three(3, 99);
    r.RestoreArrayInteger(root, 3, three);
    EXPECT_EQ(three, (std::vector<int64_t>{1, -2, 3}));
    // Seven slots for five stored numbers: the last two become 0 rather than keeping 99.
    std::vector<int64_t> seven(7, 99);
    r.RestoreArrayInteger(root, 3, seven);
    EXPECT_EQ(seven, (std::vector<int64_t>{1, -2, 3, -1, 5, 0, 0}));
    // The stored number itself is the full 64-bit value.
    EXPECT_EQ(element(root, 3)->array[3]->integer, 4294967295LL);
}

TEST(CocoaSerialize, IndexTableKeepsUnsignedCells)
{
    // Cells are stored flat, row by row, so cell [r][c] lands at r * 372 + c; [44][371] is the
    // last, at 16739, out of 16740.
    IndexTable table(CocoaSerialize::kTableRows, std::vector<uint32_t>(CocoaSerialize::kTableColumns, 0));
    table[0][0] = 4294967295u;
    table[44][371] = 7;
    // 2147483648 and 4294967295 lie above the signed 32-bit range and must come back unchanged.
    table[3][5] = 2147483648u;
    CocoaSerialize s;
    s.InitArray();
    s.AddIndexTable(table);
    const ObjectRef root = throughFile(s);
    const ObjectRef stored = element(root, 0);
    ASSERT_EQ(stored->array.size(), 16740u);
    EXPECT_EQ(stored->array[0]->integer, 4294967295LL);
    EXPECT_EQ(stored->array[3 * 372 + 5]->integer, 2147483648LL);
    EXPECT_EQ(stored->array[16739]->integer, 7);

    // Filled with 1 so each restored cell visibly overwrites the start value.
    IndexTable back(CocoaSerialize::kTableRows, std::vector<uint32_t>(CocoaSerialize::kTableColumns, 1));
    CocoaSerialize().RestoreIndexTable(root, 0, back);
    EXPECT_EQ(back, table);
    // An element that is not there sets every cell visited to 0.
    CocoaSerialize().RestoreIndexTable(root, 5, back);
    EXPECT_EQ(back[0][0], 0u);
    EXPECT_EQ(back[44][371], 0u);
}

TEST(CocoaSerialize, BoardDictionaries)
{
    // An archive object as a dictionary value: stored as Data (checked below) and restored as an
    // ObjectRef.
    const ObjectRef picture = ArchiveObject::makeString(QStringLiteral("picture"));
    SerialDictionaries boards(3);
    boards[0] = SerialDictionary{{5, int64_t(1)}};
    boards[1] = SerialDictionary{{5, int64_t(7)}, {24, picture}, {31, QStringLiteral("名前")}, {40, int64_t(1)}};
    // 2.9 and the text "12abc" check how a double and a text with a leading number read back.
    boards[2] = SerialDictionary{{0, 2.9}, {3, QStringLiteral("12abc")}};
    for (int64_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        CocoaSerialize s;
        s.InitArray();
        s.AddDictionaryBoard(boards, mode);
        const ObjectRef root = throughFile(s);
        const ObjectRef stored = element(root, 0);
        // Entry 0 is never written; key 40 lies outside 0 to 31.
        ASSERT_EQ(stored->array.size(), 2u);
        EXPECT_EQ(stored->array[0]->dictionary.size(), 3u);
        EXPECT_FALSE(stored->array[0]->objectForKey(QStringLiteral("40")));
        EXPECT_EQ(stored->array[0]->objectForKey(QStringLiteral("31"))->string, QStringLiteral("名前"));
        EXPECT_EQ(stored->array[0]->objectForKey(QStringLiteral("24"))->kind, ArchiveObject::Kind::Data);
        // Mode 0 stores the number as the plain text "7"; mode 2 stores it scrambled with the same
        // key; mode 1 is checked only by the round trip.
        if (mode == 0) {
            EXPECT_EQ(stored->array[0]->objectForKey(QStringLiteral("5"))->string, QStringLiteral("7"));
        }
        if (mode == 2) {
            EXPECT_EQ(stored->array[0]->objectForKey(QStringLiteral("5"))->string,
                      QString::fromLatin1(Enigma::Encode("7", CocoaSerialize::kKey)));
        }

        SerialDictionaries back;
        CocoaSerialize().RestoreDictionaryBoard(root, 0, back, mode);
        // Three entries come back although only two were written: slot 0 is restored as an empty
        // optional.
        ASSERT_EQ(back.size(), 3u);
        EXPECT_FALSE(back[0].has_value());
        ASSERT_TRUE(back[1] && back[2]);
        // Written as the integer 7, read back as the double 7.0.
        EXPECT_EQ(doubleOf(back[1]->at(5)), 7.0);
        EXPECT_EQ(textOf(back[1]->at(31)), QStringLiteral("名前"));
        const auto* object = std::get_if<ObjectRef>(&back[1]->at(24));
        ASSERT_TRUE(object && *object);
        EXPECT_EQ((*object)->string, QStringLiteral("picture"));
        // Numbers are stored as whole numbers; a text reads by its leading number.
        EXPECT_EQ(doubleOf(back[2]->at(0)), 2.0);
        EXPECT_EQ(doubleOf(back[2]->at(3)), 12.0);
    }

    // Only entry 0: an empty element, which leaves a destination untouched.
    CocoaSerialize s;
    s.InitArray();
    s.AddDictionaryBoard(SerialDictionaries{SerialDictionary{{1, int64_t(1)}}}, 0);
    const ObjectRef root = throughFile(s);
    EXPECT_TRUE(element(root, 0)->array.empty());
    // One entry holding a text, so any change by the restore would show.
    SerialDictionaries untouched{SerialDictionary{{9, QStringLiteral("keep")}}};
    CocoaSerialize().RestoreDictionaryBoard(root, 0, untouched, 0);
    ASSERT_EQ(untouched.size(), 1u);
    EXPECT_EQ(textOf(untouched[0]->at(9)), QStringLiteral("keep"));
}

TEST(CocoaSerialize, CardDictionaries)
{
    SerialDictionaries cards(3);
    // Key 61 governs the keys above it: with 0 the text under 62 is dropped; with 2 on card 2,
    // keys 62 and 63 are kept and 64 is not.
    cards[0] = SerialDictionary{{61, int64_t(0)}, {62, QStringLiteral("not considered")}, {17, int64_t(4)}};
    cards[1] = SerialDictionary{{61, int64_t(-3)}, {17, int64_t(8)}};
    // Card 2 also holds keys outside the kept range, 64 and -1, and an archive object under 44.
    cards[2] = SerialDictionary{{61, int64_t(2)}, {62, QStringLiteral("sixty-two")}, {63, QStringLiteral("63")},
                                {64, QStringLiteral("too far")}, {3, QStringLiteral("three")}, {17, int64_t(11)},
                                {22, int64_t(99)}, {44, ArchiveObject::makeInteger(5)}, {-1, int64_t(1)}};
    CocoaSerialize s;
    s.InitArray();
    // The order list names card 2 twice, card 0 once and 9, which no card has; card 1 is never
    // written.
    s.AddDictionaryCard(cards, {2, 0, 2, 9}, 0);
    const ObjectRef root = throughFile(s);
    const ObjectRef stored = element(root, 0);
    // One stored element per order entry, the missing card included.
    ASSERT_EQ(stored->array.size(), 4u);
    const ObjectRef card2 = stored->array[0];
    EXPECT_EQ(card2->objectForKey(QStringLiteral("62"))->string, QStringLiteral("sixty-two"));
    EXPECT_EQ(card2->objectForKey(QStringLiteral("63"))->string, QStringLiteral("63"));
    EXPECT_FALSE(card2->objectForKey(QStringLiteral("64")));
    EXPECT_FALSE(card2->objectForKey(QStringLiteral("-1")));
    EXPECT_EQ(card2->objectForKey(QStringLiteral("3"))->string, QStringLiteral("three"));
    EXPECT_FALSE(stored->array[1]->objectForKey(QStringLiteral("62")));
    // An order entry naming no card gives an empty dictionary.
    EXPECT_TRUE(stored->array[3]->dictionary.empty());

    SerialDictionaries back;
    CocoaSerialize().RestoreDictionaryCard(root, 0, back, 0);
    ASSERT_EQ(back.size(), 4u);
    // back[0] and back[2] are card 2 (17 is 11), back[1] is card 0 (17 is 4).
    EXPECT_EQ(doubleOf(back[0]->at(17)), 11.0);
    EXPECT_EQ(doubleOf(back[1]->at(17)), 4.0);
    EXPECT_EQ(doubleOf(back[2]->at(17)), 11.0);
    // Key 22 always mirrors key 17, whatever was stored under it.
    EXPECT_EQ(doubleOf(back[0]->at(22)), 11.0);
    EXPECT_EQ(doubleOf(back[1]->at(22)), 4.0);
    // The empty dictionary for card 9 has no key 17, so key 22 holds nothing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(back[3]->at(22)));
    EXPECT_EQ(textOf(back[0]->at(62)), QStringLiteral("sixty-two"));
    // The object stored under key 44 comes back as an ObjectRef with its integer 5.
    const auto* data = std::get_if<ObjectRef>(&back[0]->at(44));
    ASSERT_TRUE(data && *data);
    EXPECT_EQ((*data)->integer, 5);

    // A count under key 61 near the integer limit costs nothing.
    SerialDictionaries huge{SerialDictionary{{61, int64_t(INT64_MAX)}, {100, QStringLiteral("far")}}};
    CocoaSerialize h;
    h.InitArray();
    h.AddDictionaryCard(huge, {0}, 0);
    // Checked in OutAry directly, without a trip through a file.
    EXPECT_EQ(element(h.OutAry, 0)->array[0]->objectForKey(QStringLiteral("100"))->string, QStringLiteral("far"));
}

TEST(CocoaSerialize, ScramblingModes)
{
    CocoaSerialize s;
    // ASCII and a non-ASCII character, to cover both in every mode.
    const QString text = QStringLiteral("Osaka 年");
    EXPECT_EQ(s.EncodeString(text, 0), text);
    EXPECT_EQ(s.EncodeString(QStringLiteral("ver1"), 2), QStringLiteral("1H1X1B0D"));
    // Mode 1 maps each character; the expected three Latin-1 characters are fixed.
    EXPECT_EQ(s.EncodeString(QStringLiteral("ABC"), 1), QString::fromLatin1("\x38\x6d\x74"));
    for (int64_t mode : {0, 1, 2})
        EXPECT_EQ(s.DecodeString(s.EncodeString(text, mode), mode), text) << mode;
    // Modes outside 0 to 2 give an empty text in both directions.
    EXPECT_EQ(s.EncodeString(text, 3), QString());
    EXPECT_EQ(s.DecodeString(text, -1), QString());

    // Data entries: archived, then shifted in every mode but 0.
    const ObjectRef object = ArchiveObject::makeString(QStringLiteral("inside"));
    const QByteArray plain = platform::keyed::archivedData(object);
    EXPECT_EQ(s.EncodeNSData(object, 0)->data, plain);
    // Every nonzero mode, 7 included, shifts the archived bytes the same way.
    for (int64_t mode : {1, 2, 7}) {
        const ObjectRef data = s.EncodeNSData(object, mode);
        EXPECT_EQ(data->data, Enigma::nEncode(plain, CocoaSerialize::kKey)) << mode;
        EXPECT_EQ(s.DecodeNSData(data, mode)->string, QStringLiteral("inside")) << mode;
    }
    // A non-Data object and bytes that do not unarchive both give null.
    EXPECT_FALSE(s.DecodeNSData(ArchiveObject::makeString(QStringLiteral("not data")), 0));
    EXPECT_FALSE(s.DecodeNSData(ArchiveObject::makeData("garbage"), 0));

    // With an unknown mode numbers are stored as empty texts.
    SerialDictionaries boards{std::nullopt, SerialDictionary{{5, int64_t(7)}}};
    CocoaSerialize w;
    w.InitArray();
    w.AddDictionaryBoard(boards, 9);
    EXPECT_EQ(element(w.OutAry, 0)->array[0]->objectForKey(QStringLiteral("5"))->string, QString());
}

TEST(CocoaSerialize, MissingOrWrongElementsReadAsEmpty)
{
    CocoaSerialize s;
    // Nothing is appended before a root exists.
    s.AddArrayString({QStringLiteral("lost")});
    // No root before InitArray or AddHeader, so the append is dropped.
    EXPECT_FALSE(s.OutAry);
    s.InitArray();
    s.AddArrayInteger({1, 2});                  // element 0: numbers
    s.AddArrayString({QStringLiteral("one")});  // element 1: one text
    const ObjectRef root = throughFile(s);

    QString first = QStringLiteral("x"), second = QStringLiteral("y");
    s.RestoreHeader(root, 0, first, second);      // numbers where texts belong
    EXPECT_EQ(first, QString());
    EXPECT_EQ(second, QString());
    s.RestoreHeader(root, 1, first, second);      // a header of one text
    EXPECT_EQ(first, QStringLiteral("one"));
    EXPECT_EQ(second, QString());
    s.RestoreHeader(nullptr, 0, first, second);   // no root
    EXPECT_EQ(first, QString());

    QStringList texts{QStringLiteral("old")};
    // Two numbers where texts belong give two empty texts, and the old entry is gone.
    EXPECT_EQ(s.RestoreArrayString(root, 0, texts), (QStringList{QString(), QString()}));
    texts = {QStringLiteral("old")};
    // A null root, an index past the end and a negative index each leave an empty list.
    EXPECT_TRUE(s.RestoreArrayString(nullptr, 0, texts).isEmpty());
    texts = {QStringLiteral("old")};
    EXPECT_TRUE(s.RestoreArrayString(root, 99, texts).isEmpty());
    texts = {QStringLiteral("old")};
    EXPECT_TRUE(s.RestoreArrayString(root, -1, texts).isEmpty());

    std::vector<int64_t> numbers(2, 5);
    // Texts where numbers belong give 0, and the list keeps its size of 2.
    EXPECT_EQ(s.RestoreArrayInteger(root, 1, numbers), (std::vector<int64_t>{0, 0}));
    numbers.assign(2, 5);
    EXPECT_EQ(s.RestoreArrayInteger(nullptr, 0, numbers), (std::vector<int64_t>{0, 0}));

    SerialDictionaries cards{SerialDictionary{}};
    EXPECT_EQ(s.RestoreDictionaryCard(root, 1, cards, 0).size(), 1u); // texts, not dictionaries
    // Without a root the destination keeps its one entry.
    EXPECT_EQ(s.RestoreDictionaryCard(nullptr, 0, cards, 0).size(), 1u);
}

TEST(CocoaSerialize, SaveDataReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive"));
    {
        QFile f(path);
        // A file that is not an archive, which SaveData must replace.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older file that is no archive");
    }
    CocoaSerialize s;
    s.AddHeader(QStringLiteral("ver1"), QString());
    // Unlike throughFile, this save passes true and a set date.
    s.SaveData(path, true, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    QStringList texts;
    QString first, second;
    CocoaSerialize r;
    // Reading the header back shows the old bytes were replaced.
    r.RestoreHeader(r.LoadData(path), 0, first, second);
    EXPECT_EQ(first, QStringLiteral("ver1"));

    // A date's fields are taken as local time, to whole seconds.
    const QDateTime d = r.ConvDateToNSDate(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9, 500)));
    EXPECT_EQ(d.date(), QDate(2021, 5, 6));
    // The 500 milliseconds are dropped.
    EXPECT_EQ(d.time(), QTime(7, 8, 9));
}
