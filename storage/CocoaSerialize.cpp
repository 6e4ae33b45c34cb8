/*
 * Builds and reads a keyed archive whose root array, OutAry, gains one element per Add call.
 * Either AddHeader or InitArray must run first, because every other Add call does nothing while
 * OutAry is null. SaveData writes OutAry to a file and then logs any file attributes it could not
 * keep. Each Restore call reads one element by index from a root returned by LoadData. Board and
 * card dictionaries store numbers as scrambled decimal texts and objects as archived data; both
 * are scrambled with kKey and the caller's mode.
 */
#include "storage/CocoaSerialize.h"

#include "platform/Log.h"
#include "platform/Value.h"
#include "storage/Enigma.h"

#include <QFileInfo>
#include <QTimeZone>

#include <limits>

using platform::keyed::ArchiveObject;
using platform::keyed::ObjectRef;

// Writing and reading use the same key, so changing it makes scrambled entries in existing
// archives decode to different bytes.
const QByteArray CocoaSerialize::kKey = QByteArrayLiteral("7kq");

namespace {

using ObjKind = ArchiveObject::Kind;

// The source value taken as a 64-bit integer.
int64_t integerOf(const SerialValue& value)
{
    // Doubles and numeric texts are clamped into the int64 range; an empty value or an object
    // reference gives 0.
    if (const auto* i = std::get_if<int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return platform::clampToInt64(*d);
    if (const auto* t = std::get_if<QString>(&value))
        return platform::clampToInt64(platform::textToDouble(*t));
    return 0;
}

// The source value as a text; an object reference has none.
QString textOf(const SerialValue& value)
{
    // An integer becomes its decimal text, and a double takes platform::Value's text form.
    if (const auto* i = std::get_if<int64_t>(&value))
        return QString::number(*i);
    if (const auto* d = std::get_if<double>(&value))
        return platform::Value(*d).toText();
    if (const auto* t = std::get_if<QString>(&value))
        return *t;
    return QString();
}

ObjectRef objectOf(const SerialValue& value)
{
    // Any other alternative gives null, and EncodeNSData then archives that null.
    if (const auto* o = std::get_if<ObjectRef>(&value))
        return *o;
    return nullptr;
}

// The element at an index of the root array, or null.
ObjectRef elementAt(const ObjectRef& root, int64_t index)
{
    // A negative index is rejected before the unsigned cast, so the size comparison cannot wrap.
    if (!root || root->kind != ObjKind::Array || index < 0 || uint64_t(index) >= root->array.size())
        return nullptr;
    return root->array[size_t(index)];
}

bool isArray(const ObjectRef& o) { return o && o->kind == ObjKind::Array; }

// A stored text; any other kind reads as empty.
QString storedText(const ObjectRef& o)
{
    return o && o->kind == ObjKind::String ? o->string : QString();
}

// A stored number's 32-bit integer value; any other kind reads as 0.
int32_t storedIntValue(const ObjectRef& o)
{
    if (!o)
        return 0;
    // Only the low 32 bits are kept: 4294967297 (2^32 + 1) reads as 1, and 0x80000000 reads as
    // -2147483648.
    if (o->kind == ObjKind::Integer)
        return int32_t(uint32_t(uint64_t(o->integer) & 0xFFFFFFFFu));
    // A real is clamped to int64 first and then truncated to 32 bits in the same way.
    if (o->kind == ObjKind::Real)
        return int32_t(uint32_t(uint64_t(platform::clampToInt64(o->real)) & 0xFFFFFFFFu));
    return 0;
}

// The entry at a position of a stored array, or null.
ObjectRef entryAt(const ObjectRef& array, size_t i)
{
    // A null array or a position past its end gives null, which storedText reads as empty and
    // storedIntValue reads as 0.
    return isArray(array) && i < array->array.size() ? array->array[i] : nullptr;
}

} // namespace

void CocoaSerialize::InitArray()
{
    // The previous root is released, so anything appended to it is lost unless it was saved first.
    OutAry = ArchiveObject::makeArray();
}

ObjectRef CocoaSerialize::LoadData(const QString& path)
{
    return platform::keyed::unarchiveObjectWithFile(path);
}

void CocoaSerialize::SaveData(const QString& path, bool extensionHidden, const QDateTime& creationDate)
{
    // A failed write is only logged, and the attribute step still runs afterwards.
    if (!platform::keyed::archiveRootObjectToFile(OutAry, path, m_firstFileMode))
        qCInfo(platform::lcVellorin, "keyed archive %s not written; the file before it is left as it was",
               qUtf8Printable(path));
    SetFileAttributes(path, extensionHidden, creationDate);
}

void CocoaSerialize::SetFileAttributes(const QString& path, bool extensionHidden, const QDateTime& creationDate)
{
    // Linux has neither a hidden-extension flag nor a way to set a file's
    // birth time: each attribute asked for is left as it is, and recorded
    // as not kept, with why.
    const bool exists = QFileInfo::exists(path);
    // The logged reason depends on whether the path exists at all.
    const char* why = exists ? "this system keeps no such attribute" : "no such file";
    if (extensionHidden)
        qCInfo(platform::lcVellorin, "hidden extension of %s not kept: %s", qUtf8Printable(path), why);
    if (creationDate.isValid())
        qCInfo(platform::lcVellorin, "creation date %s of %s not kept: %s",
               qUtf8Printable(ConvDateToNSDate(creationDate).toString(Qt::ISODate)), qUtf8Printable(path), why);
}

QDateTime CocoaSerialize::ConvDateToNSDate(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const QTime t = local.time();
    // Milliseconds are dropped and the zone becomes the system zone: 12:30:45.678 local becomes
    // 12:30:45.
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()), QTimeZone::systemTimeZone());
}

void CocoaSerialize::AddHeader(const QString& first, const QString& second)
{
    // Because AddHeader starts a fresh root, the header is always element 0 and any earlier
    // appends are discarded.
    InitArray();
    ObjectRef header = ArchiveObject::makeArray();
    header->array.push_back(ArchiveObject::makeString(first));
    // RestoreHeader decodes this entry with the same mode 2, so the two must change together.
    header->array.push_back(ArchiveObject::makeString(EncodeString(second, 2)));
    OutAry->array.push_back(header);
}

void CocoaSerialize::AddArrayString(const QStringList& values)
{
    // With no root yet the values are dropped silently.
    if (!OutAry)
        return;
    ObjectRef element = ArchiveObject::makeArray();
    for (const QString& value : values) {
        element->array.push_back(ArchiveObject::makeString(value));
    }
    OutAry->array.push_back(element);
}

void CocoaSerialize::AddArrayInteger(const std::vector<int64_t>& values)
{
    if (!OutAry)
        return;
    ObjectRef element = ArchiveObject::makeArray();
    for (int64_t value : values) {
        element->array.push_back(ArchiveObject::makeInteger(value));
    }
    OutAry->array.push_back(element);
}

void CocoaSerialize::AddIndexTable(const IndexTable& table)
{
    if (!OutAry)
        return;
    ObjectRef element = ArchiveObject::makeArray();
    // The table is flattened row by row, so cell (r, c) sits at r * 372 + c, which is the layout
    // RestoreIndexTable reads back; 45 * 372 gives 16740 entries.
    element->array.reserve(size_t(kTableRows) * kTableColumns);
    for (int r = 0; r < kTableRows; ++r) {
        for (int c = 0; c < kTableColumns; ++c) {
            // A table smaller than its fixed size stores 0 for the cells it lacks.
            uint32_t cell = 0;
            // Rows or columns beyond the fixed size are not written.
            if (size_t(r) < table.size() && size_t(c) < table[size_t(r)].size())
                cell = table[size_t(r)][size_t(c)];
            // Widening from uint32 keeps the value non-negative; on restore, the low 32 bits cast
            // back to uint32 give the same cell.
            element->array.push_back(ArchiveObject::makeInteger(int64_t(cell)));
        }
    }
    OutAry->array.push_back(element);
}

void CocoaSerialize::AddDictionaryBoard(const SerialDictionaries& boards, int64_t mode)
{
    if (!OutAry)
        return;
    ObjectRef element = ArchiveObject::makeArray();
    // Entry 0 is never written.
    for (size_t i = 1; i < boards.size(); ++i) {
        ObjectRef stored = ArchiveObject::makeDictionary();
        // A null board is written as an empty dictionary, so it comes back as an empty dictionary
        // rather than a null entry.
        if (boards[i]) {
            for (const auto& [key, value] : *boards[i]) {
                // Keys outside 0..31 are not written.
                if (key < 0 || key > 31)
                    continue;
                ObjectRef entry;
                // Key 24 holds an archived object and key 31 plain text. Any other key is written
                // as a decimal integer, scrambled by mode; for example, 42 becomes
                // EncodeString("42", mode).
                if (key == 24)
                    entry = EncodeNSData(objectOf(value), mode);
                else if (key == 31)
                    entry = ArchiveObject::makeString(textOf(value));
                else
                    entry = ArchiveObject::makeString(EncodeString(QString::number(integerOf(value)), mode));
                // Keys are written as decimal texts, so key 7 is stored under "7".
                stored->setObjectForKey(QString::number(key), entry);
            }
        }
        element->array.push_back(stored);
    }
    OutAry->array.push_back(element);
}

void CocoaSerialize::AddDictionaryCard(const SerialDictionaries& cards, const std::vector<int64_t>& order, int64_t mode)
{
    if (!OutAry)
        return;
    ObjectRef element = ArchiveObject::makeArray();
    // The cards are written in the order's sequence, so a restore gives them back by position in
    // the order, not by their source index. An index out of range or a null card writes an empty
    // dictionary, which keeps later positions aligned.
    for (int64_t at : order) {
        ObjectRef stored = ArchiveObject::makeDictionary();
        if (at >= 0 && uint64_t(at) < cards.size() && cards[size_t(at)]) {
            const SerialDictionary& card = *cards[size_t(at)];
            // Key 61 counts the extra text keys that follow it; a card
            // without it has none.
            const auto extra = card.find(61);
            const int64_t n = extra == card.end() ? 0 : integerOf(extra->second);
            // A count below 1 limits keys to 61; otherwise the limit is 61 + n, saturating at the
            // int64 maximum. For example, n = 3 writes keys up to 64 and drops key 65.
            const int64_t lastKey = n >= 1 ? (n > std::numeric_limits<int64_t>::max() - 61 ? std::numeric_limits<int64_t>::max() : 61 + n) : 61;
            // Only the keys the card holds are visited, so a huge count
            // costs nothing.
            for (auto it = card.lower_bound(0); it != card.end() && it->first <= lastKey; ++it) {
                const int64_t key = it->first;
                ObjectRef entry;
                // Key 61 itself falls into the last branch, so the count is stored as a scrambled
                // integer.
                if (key == 44)
                    entry = EncodeNSData(objectOf(it->second), mode);
                else if (key == 3 || key == 4 || key == 35 || key == 36 || key == 43 || key > 61)
                    entry = ArchiveObject::makeString(textOf(it->second));
                else
                    entry = ArchiveObject::makeString(EncodeString(QString::number(integerOf(it->second)), mode));
                stored->setObjectForKey(QString::number(key), entry);
            }
        }
        element->array.push_back(stored);
    }
    OutAry->array.push_back(element);
}

void CocoaSerialize::RestoreHeader(const ObjectRef& root, int64_t index, QString& first, QString& second)
{
    const ObjectRef header = elementAt(root, index);
    first = storedText(entryAt(header, 0));
    // A missing header gives two empty texts, because Decode of an empty text returns empty.
    second = DecodeString(storedText(entryAt(header, 1)), 2);
}

QStringList& CocoaSerialize::RestoreArrayString(const ObjectRef& root, int64_t index, QStringList& values)
{
    const ObjectRef element = elementAt(root, index);
    // The list is cleared first, so a missing element leaves it empty. Entries that are not texts
    // become empty strings, keeping their positions.
    values.clear();
    if (!isArray(element))
        return values;
    values.reserve(qsizetype(element->array.size()));
    for (const ObjectRef& entry : element->array) {
        values.append(storedText(entry));
    }
    return values;
}

std::vector<int64_t>& CocoaSerialize::RestoreArrayInteger(const ObjectRef& root, int64_t index,
                                                          std::vector<int64_t>& values)
{
    const ObjectRef element = elementAt(root, index);
    // The destination keeps its size; the stored count is not consulted.
    for (size_t i = 0; i < values.size(); ++i) {
        // For example, with five destination slots and three stored entries, slots 3 and 4 become
        // 0.
        values[i] = storedIntValue(entryAt(element, i));
    }
    return values;
}

IndexTable& CocoaSerialize::RestoreIndexTable(const ObjectRef& root, int64_t index, IndexTable& table)
{
    const ObjectRef element = elementAt(root, index);
    // Only the overlap of the table's own shape and 45 x 372 is filled; cells with no stored entry
    // become 0, and cells outside the overlap are untouched.
    for (size_t r = 0; r < size_t(kTableRows) && r < table.size(); ++r) {
        for (size_t c = 0; c < size_t(kTableColumns) && c < table[r].size(); ++c) {
            table[r][c] = uint32_t(storedIntValue(entryAt(element, r * kTableColumns + c)));
        }
    }
    return table;
}

namespace {

// One stored board or card dictionary as integer keys and values.
template <typename KindOf>
SerialDictionary restoreDictionary(CocoaSerialize& s, const ObjectRef& stored, int64_t mode, int64_t dataKey, KindOf isTextKey)
{
    SerialDictionary restored;
    // A stored entry that is not a dictionary restores as an empty dictionary.
    if (!stored || stored->kind != ObjKind::Dictionary)
        return restored;
    for (const auto& [text, value] : stored->dictionary) {
        // The key text is parsed as a number and then clamped, so "7" becomes key 7.
        const int64_t key = platform::clampToInt64(platform::textToDouble(text));
        if (key == dataKey)
            restored[key] = s.DecodeNSData(value, mode);
        else if (isTextKey(key))
            restored[key] = storedText(value);
        else
            restored[key] = platform::textToDouble(s.DecodeString(storedText(value), mode));
    }
    return restored;
}

} // namespace

SerialDictionaries& CocoaSerialize::RestoreDictionaryBoard(const ObjectRef& root, int64_t index,
                                                           SerialDictionaries& boards, int64_t mode)
{
    const ObjectRef element = elementAt(root, index);
    // A missing or non-array element leaves the boards untouched, and so does an empty stored
    // array.
    if (!isArray(element))
        return boards;
    const size_t n = element->array.size();
    for (size_t i = 0; i < n; ++i) {
        // Stored dictionary i lands at entry i + 1.
        boards.resize(i + 2);
        boards[i + 1] = restoreDictionary(*this, element->array[i], mode, 24, [](int64_t k) { return k == 31; });
    }
    return boards;
}

SerialDictionaries& CocoaSerialize::RestoreDictionaryCard(const ObjectRef& root, int64_t index,
                                                          SerialDictionaries& cards, int64_t mode)
{
    const ObjectRef element = elementAt(root, index);
    if (!isArray(element))
        return cards;
    const size_t n = element->array.size();
    for (size_t i = 0; i < n; ++i) {
        // The list ends at exactly n entries, one per stored dictionary.
        cards.resize(i + 1);
        SerialDictionary card = restoreDictionary(*this, element->array[i], mode, 44, [](int64_t k) {
            return k == 3 || k == 4 || k == 35 || k == 36 || k == 43 || k > 61;
        });
        // Key 22 always mirrors key 17; a card without 17 holds nothing there.
        const auto seventeen = card.find(17);
        // Any stored key 22 is overwritten here.
        card[22] = seventeen == card.end() ? SerialValue() : seventeen->second;
        cards[i] = std::move(card);
    }
    return cards;
}

ObjectRef CocoaSerialize::EncodeNSData(const ObjectRef& object, int64_t mode)
{
    // The object is archived whatever the mode; every non-zero mode, 2 included, then uses the
    // byte shift, which matches DecodeNSData.
    const QByteArray archived = platform::keyed::archivedData(object);
    if (mode == 0)
        return ArchiveObject::makeData(archived);
    return ArchiveObject::makeData(Enigma::nEncode(archived, kKey));
}

ObjectRef CocoaSerialize::DecodeNSData(const ObjectRef& data, int64_t mode)
{
    // Anything other than a data entry decodes to null.
    if (!data || data->kind != ObjKind::Data)
        return nullptr;
    const QByteArray bytes = mode == 0 ? data->data : Enigma::nDecode(data->data, kKey);
    return platform::keyed::unarchive(bytes);
}

QString CocoaSerialize::EncodeString(const QString& text, int64_t mode)
{
    switch (mode) {
    case 0:
        return text;
    case 1:
        // One character per shifted byte, so every byte survives as a text.
        return QString::fromLatin1(Enigma::nEncode(text.toUtf8(), kKey));
    case 2:
        // Each byte becomes two alphabet characters, so "42" is stored as four characters.
        return QString::fromLatin1(Enigma::Encode(text.toUtf8(), kKey));
    default:
        // An unknown mode stores an empty text in place of the value.
        return QString();
    }
}

QString CocoaSerialize::DecodeString(const QString& text, int64_t mode)
{
    switch (mode) {
    case 0:
        return text;
    case 1:
        // toLatin1 gives back exactly the bytes that fromLatin1 turned into characters in
        // EncodeString, because each of those characters is below 256.
        return QString::fromUtf8(Enigma::nDecode(text.toLatin1(), kKey));
    case 2:
        return QString::fromUtf8(Enigma::Decode(text.toLatin1(), kKey));
    default:
        return QString();
    }
}
