// Writing the anniversary file.
#include "AnniversaryBytes.h"
#include "FileHazards.h"
#include "TestSupport.h"

#include "anniversaries/AnniversaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using anniversaries::Anniversary;
using platform::Value;

// Checks the byte layout of a single record, and that an integer year comes out as its decimal
// text.
TEST(AnniversaryFileWriting, OneEveryYearRecordIsTwentySixBytes)
{
    // Every year on 3 May, a text of three three-byte characters.
    const anniversaries::AnniversaryList list{{Value(int64_t(0)), Value("5"), Value("3"), QStringLiteral("憲法記")}};
    // A length byte and five tag bytes, then a four-byte big-endian count holding 0 for one
    // record. Each field follows as a length byte and its UTF-8 bytes: "0", "5", "3", and a
    // nine-byte text. That gives 6 + 4 + 2 + 2 + 2 + 1 + 9 = 26 bytes.
    QByteArray expected = QByteArray::fromHex("05" "7665723A31" "00000000" "0130" "0135" "0133" "09");
    expected += QStringLiteral("憲法記").toUtf8();
    const QByteArray bytes = anniversaries::encodeAnniversaryFile(list);
    EXPECT_EQ(bytes.size(), 26);
    EXPECT_EQ(bytes, expected);
}

// Three records get a count field of 2. Mixed value kinds are written as text, and records stay in
// list order.
TEST(AnniversaryFileWriting, CountFieldIsTheLastIndexAndOrderIsKept)
{
    const anniversaries::AnniversaryList list{
        {Value("2030"), Value("12"), Value("31"), QStringLiteral("a")},
        {Value(int64_t(0)), Value(int64_t(1)), Value(2.0), QStringLiteral("")},
        {Value("0"), Value("7"), Value("7"), QStringLiteral("c")},
    };
    // The second record shows that the integers 0 and 1 and the double 2.0 become "0", "1" and
    // "2". Its empty text is a lone zero length byte with no data bytes.
    const QByteArray expected = QByteArray::fromHex("05" "7665723A31" "00000002"
                                                    "04" "32303330" "02" "3132" "02" "3331" "01" "61"
                                                    "01" "30" "01" "31" "01" "32" "00"
                                                    "01" "30" "01" "37" "01" "37" "01" "63");
    EXPECT_EQ(anniversaries::encodeAnniversaryFile(list), expected);
}

TEST(AnniversaryFileWriting, LongTextIsCutAtACharacterBoundary)
{
    // Each U+3042 character is three UTF-8 bytes, so 100 of them exceed the 255 that a single
    // length byte can count.
    const QString longText(100, QChar(0x3042)); // 300 bytes of UTF-8
    const anniversaries::AnniversaryList list{{Value("0"), Value("1"), Value("1"), longText}};
    const QByteArray bytes = anniversaries::encodeAnniversaryFile(list);
    // The text starts after the 6-byte tag, the 4-byte count and three one-character fields of 2
    // bytes each, which is 16.
    const int textStart = 6 + 4 + 2 + 2 + 2;
    ASSERT_GT(bytes.size(), textStart);
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(textStart)), 255);
    // The length byte is 255 and exactly 255 bytes follow. Since 255 / 3 = 85, the text keeps 85
    // whole characters.
    EXPECT_EQ(bytes.size(), textStart + 1 + 255);
    EXPECT_EQ(QString::fromUtf8(bytes.mid(textStart + 1)), QString(85, QChar(0x3042)));
}

TEST(AnniversaryFileWriting, SaveOutcomes)
{
    // Each outcome is tried against a fresh temporary folder so no earlier file is present.
    QTemporaryDir dir;
    const anniversaries::AnniversaryList one{{Value("0"), Value("1"), Value("1"), QStringLiteral("x")}};
    // An empty list with no file in place reports NothingToSave, and the next check shows that no
    // "anvsy" file was created.
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), {}), anniversaries::SaveOutcome::NothingToSave);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("anvsy"))));
    // A folder path that does not exist reports NoFolder rather than being created.
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.filePath(QStringLiteral("gone")), one),
              anniversaries::SaveOutcome::NoFolder);
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), one), anniversaries::SaveOutcome::Saved);
    QFile f(dir.filePath(QStringLiteral("anvsy")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved file holds exactly the bytes the encoder produces for the same list.
    EXPECT_EQ(f.readAll(), anniversaries::encodeAnniversaryFile(one));
}

// ---- reading -------------------------------------------------------------

namespace {

using namespace anvsybytes;

} // namespace

// A file built from the shared test helpers decodes to the layout checked by the first writing
// test.
TEST(AnniversaryFileReading, TheOneRecordExample)
{
    QByteArray bytes = kTag + be32(0) + QByteArray::fromHex("0130" "0135" "0133" "09");
    bytes += QByteArray("\xE6\x86\xB2\xE6\xB3\x95\xE8\xA8\x98"); // 憲法記
    ASSERT_EQ(bytes.size(), 26);
    const auto list = anniversaries::decodeAnniversaryFile(bytes);
    ASSERT_EQ(list.size(), 1);
    // The integer year written as 0 reads back as the text "0", because every field is kept as the
    // string found in the file.
    EXPECT_EQ(list[0].YY, Value("0"));
    EXPECT_EQ(list[0].MM, Value("5"));
    EXPECT_EQ(list[0].DD, Value("3"));
    EXPECT_EQ(list[0].tt.text(), QStringLiteral("憲法記"));
    // Written back byte for byte.
    EXPECT_EQ(anniversaries::encodeAnniversaryFile(list), bytes);
}

// Whatever is damaged, decoding returns the whole records that precede the damage and never fails
// outright.
TEST(AnniversaryFileReading, DamagedFilesGiveWhatIsWholeAtOnce)
{
    const QByteArray two = record("0", "1", "1", "a") + record("2030", "2", "3", "bb");
    struct Case {
        const char* what;
        QByteArray bytes;
        int records;
    };
    // The count field is read as a signed last index. 0xFFFFFFFF (-1) and 0x80000000 therefore
    // give no records even when record bytes follow. The tag's content does not change how the
    // rest is read. When the count promises more records than the bytes hold, only the complete
    // ones are kept. With a count of 0, one record is read and everything after it is ignored.
    const Case cases[] = {
        {"count -1, no records", kTag + be32(0xFFFFFFFF), 0},
        {"count -1 with bytes after it", kTag + be32(0xFFFFFFFF) + two, 0},
        {"other tag read the same", pstr("ver:9") + be32(1) + two, 2},
        {"count promises more than follow", kTag + be32(4) + two, 2},
        {"count 0x7FFFFFFF", kTag + be32(0x7FFFFFFF) + two, 2},
        {"large negative count", kTag + be32(0x80000000) + two, 0},
        {"cut inside the last text", kTag + be32(1) + two.left(two.size() - 1), 1},
        {"cut inside the last year", kTag + be32(1) + record("0", "1", "1", "a") + QByteArray("\x04" "20"), 1},
        {"count field cut", kTag + QByteArray("\x00\x00", 2), 0},
        {"tag cut", QByteArray("\x05" "ve"), 0},
        {"empty", QByteArray(), 0},
        {"fewer records than count, extra bytes ignored", kTag + be32(0) + two, 1},
    };
    // Each case is checked for its record count and for the fields of its first two records. The
    // case name goes into any failure message.
    for (const Case& c : cases) {
        const auto list = anniversaries::decodeAnniversaryFile(c.bytes);
        EXPECT_EQ(list.size(), c.records) << c.what;
        if (c.records >= 1) {
            EXPECT_EQ(list[0].YY, Value("0")) << c.what;
            EXPECT_EQ(list[0].tt.text(), QStringLiteral("a")) << c.what;
        }
        if (c.records >= 2) {
            EXPECT_EQ(list[1].YY, Value("2030")) << c.what;
            EXPECT_EQ(list[1].DD, Value("3")) << c.what;
            EXPECT_EQ(list[1].tt.text(), QStringLiteral("bb")) << c.what;
        }
    }
}

// Text bytes in another encoding are kept byte for byte in tt.bytes(), while text() still yields
// something. The non-UTF-8 byte in the second record's month is dropped.
TEST(AnniversaryFileReading, TextBytesThatAreNotUtf8AreKeptAsRead)
{
    const QByteArray sjis("\x8B\x4C\x94\x4F\x93\xFA", 6); // "記念日" in Shift_JIS
    const QByteArray bytes = kTag + be32(1) + record("0", "5", "3", sjis) + record("2030", "1\xFF", "1", "x");
    const auto list = anniversaries::decodeAnniversaryFile(bytes);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].tt.bytes(), sjis);
    EXPECT_FALSE(list[0].tt.text().isEmpty());
    // A month that is no UTF-8 keeps its ASCII characters only.
    EXPECT_EQ(list[1].MM, Value("1"));
    // Re-encoding writes the month as "1" and the Shift_JIS bytes unchanged. Decoding that again
    // gives an equal list, so a second save changes nothing.
    const QByteArray again = anniversaries::encodeAnniversaryFile(list);
    EXPECT_EQ(again, kTag + be32(1) + record("0", "5", "3", sjis) + record("2030", "1", "1", "x"));
    EXPECT_EQ(anniversaries::decodeAnniversaryFile(again), list);
}

TEST(AnniversaryFileReading, AYearOfBytesThatAreNotUtf8SavesAndReadsBackTheSame)
{
    // Found by fuzzing: a 255-byte year of bytes that are not UTF-8 came
    // back from a save as a different, cut year.
    QFile f(testsupport::dataFile(QStringLiteral("anvsy-year-not-utf8.bin")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto list = anniversaries::decodeAnniversaryFile(f.readAll());
    ASSERT_FALSE(list.isEmpty());
    // Decode, encode and decode again must give equal lists. Encoding that result again must
    // reproduce the saved bytes exactly.
    const QByteArray saved = anniversaries::encodeAnniversaryFile(list);
    EXPECT_EQ(anniversaries::decodeAnniversaryFile(saved), list);
    EXPECT_EQ(anniversaries::encodeAnniversaryFile(anniversaries::decodeAnniversaryFile(saved)), saved);
    // The same with a short fixture: every byte of the year above 0x7F, and
    // two characters that are UTF-8 in between.
    const QByteArray year = QByteArray(100, '\xFF') + "20" + QByteArray(100, '\xD2') + "30" + QByteArray(51, '\xC0');
    ASSERT_EQ(year.size(), 255);
    const auto one = anniversaries::decodeAnniversaryFile(kTag + be32(0) + record(year.constData(), "1", "1", "t"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].YY, Value("2030"));
    // The cleaned year is short ASCII, so it writes and reads back unchanged.
    EXPECT_EQ(anniversaries::decodeAnniversaryFile(anniversaries::encodeAnniversaryFile(one)), one);
}

TEST(AnniversaryFileReading, LoadFromTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anvsy"));
    // No file: nothing, and no failure.
    auto r = anniversaries::loadAnniversaryFile(dir.path());
    EXPECT_EQ(r.outcome, anniversaries::LoadOutcome::NoFile);
    EXPECT_TRUE(r.list.isEmpty());
    EXPECT_EQ(anniversaries::loadAnniversaryFile(dir.filePath(QStringLiteral("gone"))).outcome,
              anniversaries::LoadOutcome::NoFile);

    // The count field is 0, so only this one record is announced and read.
    const QByteArray one = kTag + be32(0) + record("0", "12", "24", "eve");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(one);
    }
    r = anniversaries::loadAnniversaryFile(dir.path());
    EXPECT_EQ(r.outcome, anniversaries::LoadOutcome::Loaded);
    ASSERT_EQ(r.list.size(), 1);
    EXPECT_EQ(r.list[0].tt.text(), QStringLiteral("eve"));

    // Bytes after the records the count field announces are not read; a
    // file of any size the format allows is read (this one over a mebibyte).
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // A mebibyte of junk is appended after the announced record. It must neither change the
        // result nor make the file too large to load.
        f.write(QByteArray(1024 * 1024, 'x'));
    }
    r = anniversaries::loadAnniversaryFile(dir.path());
    EXPECT_EQ(r.outcome, anniversaries::LoadOutcome::Loaded);
    ASSERT_EQ(r.list.size(), 1);
    EXPECT_EQ(r.list[0].tt.text(), QStringLiteral("eve"));

    // A directory in the file's place cannot be opened.
    ASSERT_TRUE(QFile::remove(path));
    // A directory under the file's name exists but cannot be read as a file, which gives
    // CannotOpen.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(anniversaries::loadAnniversaryFile(dir.path()).outcome, anniversaries::LoadOutcome::CannotOpen);
}

TEST(AnniversaryFileReading, TheBoundIsTheLargestFileTheFormatAllows)
{
    // The longest tag (a length byte and 255 bytes), the count field, and as
    // many records as a signed 32-bit count field can number (the field is
    // the last index, so 2^31 of them), each four strings of 255 bytes with
    // their length bytes.
    const qint64 largest = 256 + 4 + (qint64(0x7FFFFFFF) + 1) * 4 * 256;
    EXPECT_EQ(anniversaries::kMaxFileBytes, largest);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anvsy"));
    const QByteArray head = kTag + be32(0) + record("0", "2", "3", "kept");
    // Sparse files: nothing but the head takes room on the disk.
    if (!testsupport::makeSparseFile(path, head, largest))
        GTEST_SKIP() << "this file system holds no file of " << largest << " bytes";
    auto r = anniversaries::loadAnniversaryFile(dir.path());
    EXPECT_EQ(r.outcome, anniversaries::LoadOutcome::Loaded);
    ASSERT_EQ(r.list.size(), 1);
    EXPECT_EQ(r.list[0].tt.text(), QStringLiteral("kept"));
    // One byte more is no file the format allows: it cannot be read.
    ASSERT_TRUE(QFile::resize(path, largest + 1));
    r = anniversaries::loadAnniversaryFile(dir.path());
    EXPECT_EQ(r.outcome, anniversaries::LoadOutcome::CannotOpen);
    EXPECT_TRUE(r.list.isEmpty());
}

// A list holds at most 10000 anniversaries. A file of more whole records
// is refused, and told as such; one whose count field says more
// but whose bytes end within the bound is only damaged and gives its whole
// records, as any file cut short.
TEST(AnniversaryFileReading, AFileOfMoreRecordsThanAListHoldsIsNotRead)
{
    // Each empty record is four zero length bytes, so the cases below reach the record bound in a
    // few tens of kilobytes.
    const qint64 bound = 10000;
    ASSERT_EQ(anniversaries::kMaxAnniversaries, bound);
    const QByteArray empty(4, '\0'); // the smallest record: four empty strings
    const QByteArray last = record("2030", "12", "31", "last");
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 sparseSize; // above 0: the file grows to this size with zeros
        bool read;
        qint64 records;
    } cases[] = {
        {"count at the bound", kTag + be32(bound - 1) + empty.repeated(bound - 1) + last, 0, true, bound},
        {"count one beyond", kTag + be32(bound) + empty.repeated(bound) + last, 0, false, 0},
        {"count 0x7FFFFFFF, a record beyond the bound", kTag + be32(0x7FFFFFFF) + empty.repeated(bound + 1), 0, false,
         0},
        {"count 0x7FFFFFFF, ends at the bound", kTag + be32(0x7FFFFFFF) + empty.repeated(bound - 1) + last, 0, true,
         bound},
        {"count 0x7FFFFFFF, ends inside the record beyond", kTag + be32(0x7FFFFFFF) + empty.repeated(bound - 1) + last
         + QByteArray("\x04" "20", 3), 0, true, bound},
        // A tag, the largest count and 64 MiB of zeros: sixteen million
        // empty records.
        {"64 MiB of empty records", kTag + be32(0x7FFFFFFF), 64 * 1024 * 1024, false, 0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anvsy"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        // The sparse case writes only the tag and count, then grows the file with zeros that read
        // as empty records.
        if (c.sparseSize > 0) {
            ASSERT_TRUE(testsupport::makeSparseFile(path, c.bytes, c.sparseSize));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        const auto r = anniversaries::loadAnniversaryFile(dir.path());
        EXPECT_EQ(r.outcome, c.read ? anniversaries::LoadOutcome::Loaded : anniversaries::LoadOutcome::TooMany);
        // A loaded file marks the earlier file as having records. A refused one marks it Unread,
        // which later blocks saving over it.
        EXPECT_EQ(anniversaries::earlierFileOf(r),
                  c.read ? anniversaries::EarlierFile::Records : anniversaries::EarlierFile::Unread);
        ASSERT_EQ(r.list.size(), c.records);
        // Decoding the bytes alone matches the load in every written case, including 0 for too
        // many. The sparse case gives 0 because its bytes hold no record.
        EXPECT_EQ(anniversaries::decodeAnniversaryFile(c.bytes).size(), c.sparseSize > 0 ? 0 : c.records);
        if (c.records > 0) {
            // The first record's four empty strings equal empty values and a null QString.
            EXPECT_EQ(r.list.first(), (Anniversary{Value(""), Value(""), Value(""), QString()}));
            EXPECT_EQ(r.list.last(), (Anniversary{Value("2030"), Value("12"), Value("31"), QStringLiteral("last")}));
        }
    }
}

TEST(AnniversaryFileWriting, NoMoreRecordsAreWrittenThanTheReaderTakes)
{
    const qint64 bound = 10000;
    anniversaries::AnniversaryList list;
    // The list gets 10,002 records, two beyond the bound, each with its index as text so the last
    // one written can be identified.
    for (qint64 i = 0; i < bound + 2; ++i)
        list.append({Value(int64_t(0)), Value("1"), Value("1"), QString::number(i)});
    const QByteArray bytes = anniversaries::encodeAnniversaryFile(list);
    // The count field sits right after the 6-byte tag and holds 9999, the last index of the 10,000
    // records written.
    EXPECT_EQ(bytes.mid(6, 4), be32(bound - 1));
    const auto back = anniversaries::decodeAnniversaryFile(bytes);
    ASSERT_EQ(back.size(), bound);
    EXPECT_EQ(back.last().tt.text(), QString::number(bound - 1));
    list.removeLast();
    list.removeLast();
    // With the two extra records removed the bytes are identical, so nothing beyond the bound was
    // written.
    EXPECT_EQ(anniversaries::encodeAnniversaryFile(list), bytes);
}

TEST(AnniversaryFileWriting, NothingIsWrittenOverAFileThatCouldNotBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anvsy"));
    const QByteArray earlier = kTag + be32(0) + record("0", "1", "1", "x");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    const anniversaries::AnniversaryList one{{Value("0"), Value("2"), Value("2"), QStringLiteral("new")}};
    // When the earlier file is marked Unread, a non-empty list is not saved and LeftUnread is
    // reported. An empty list still reports NothingToSave. Either way the file keeps its bytes.
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), one, anniversaries::EarlierFile::Unread),
              anniversaries::SaveOutcome::LeftUnread);
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), {}, anniversaries::EarlierFile::Unread),
              anniversaries::SaveOutcome::NothingToSave);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
}

TEST(AnniversaryFileWriting, EmptyListReplacesAnEarlierFileOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anvsy"));
    // With no records the encoder writes the tag and a count of -1.
    const QByteArray emptyFile = kTag + be32(0xFFFFFFFF);
    EXPECT_EQ(anniversaries::encodeAnniversaryFile({}), emptyFile);
    // No earlier file: nothing is created, asked or not.
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), {}, anniversaries::EarlierFile::Records),
              anniversaries::SaveOutcome::NothingToSave);
    EXPECT_FALSE(QFileInfo::exists(path));

    const QByteArray earlier = kTag + be32(0) + record("0", "1", "1", "x");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    // With EarlierFile::None an empty list does not replace the existing file.
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), {}, anniversaries::EarlierFile::None),
              anniversaries::SaveOutcome::NothingToSave);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    // Closed so that the same QFile can be opened again after the save.
    f.close();
    // Only EarlierFile::Records lets an empty list overwrite an existing file with the empty
    // encoding.
    EXPECT_EQ(anniversaries::saveAnniversaryFile(dir.path(), {}, anniversaries::EarlierFile::Records),
              anniversaries::SaveOutcome::Saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), emptyFile);
}

TEST(AnniversaryFileWriting, LongValuesAreCutAndTheNextRecordIsIntact)
{
    // 300 bytes: 99 three-byte characters and three ASCII letters, so a cut
    // at 255 bytes would fall inside a character.
    QString longText = QStringLiteral("abc") + QString(99, QChar(0x3042));
    // The ASCII prefix shifts the character positions: 3 + 99 × 3 = 300 bytes.
    ASSERT_EQ(longText.toUtf8().size(), 300);
    const anniversaries::AnniversaryList list{
        {Value("0"), Value("1"), Value("1"), longText},
        {Value(QString(300, QLatin1Char('9'))), Value("2"), Value("2"), QStringLiteral("next")},
        {Value("2030"), Value("3"), Value("3"), QStringLiteral("last")},
    };
    // Each value is cut to fit its single length byte. That length byte is what keeps the
    // following records aligned in the stream.
    const auto back = anniversaries::decodeAnniversaryFile(anniversaries::encodeAnniversaryFile(list));
    ASSERT_EQ(back.size(), 3);
    // 3 + 84 * 3 = 255 bytes: the cut falls on a character boundary.
    EXPECT_EQ(back[0].tt.text(), QStringLiteral("abc") + QString(84, QChar(0x3042)));
    // The 300-digit year is cut to its first 255 digits, and the record after it still decodes
    // unchanged.
    EXPECT_EQ(back[1].YY, Value(QString(255, QLatin1Char('9'))));
    EXPECT_EQ(back[1].tt.text(), QStringLiteral("next"));
    EXPECT_EQ(back[2], list[2]);
}
