/*
 * Writes a tree of Nodes as a binary property list and reads one back into a flat Document of
 * Objects. objectCount sizes the reference width, Writer::add lays each node out depth-first into
 * its own byte array, with containers holding the indexes of their contents, and finish joins them
 * after the "bplist00" header before appending the offset table and a 32-byte trailer. Reader::run
 * checks the header and trailer, then parses each object the offset table points at. Every read is
 * bounded to the object area before the table, and a budget of twice the input size plus 64 caps
 * the total work.
 */
#include "platform/BinaryPlist.h"

#include <QtEndian>

#include <cstring>

namespace platform::bplist {

namespace {

// ---- writing ------------------------------------------------------------------

size_t objectCount(const Node& node)
{
    // One object for the node itself; a dictionary adds one for each key, since add writes every
    // key as a string object of its own.
    size_t count = 1;
    if (node.kind == Kind::Array) {
        for (const Node& item : node.items)
            count += objectCount(item);
    } else if (node.kind == Kind::Dictionary) {
        count += node.keys.size();
        for (const Node& value : node.values)
            count += objectCount(value);
    }
    return count;
}

// Writes the low `size` bytes of value, most significant first: 0x1234 with size 2 appends 0x12
// then 0x34.
void appendBigEndian(QByteArray& out, uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The smallest of 1, 2, 4 and 8 bytes that holds the value.
int sizeFor(uint64_t value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFull)
        return 4;
    return 8;
}

// The low nibble of an integer marker is the log2 of its byte width: 4 bytes gives 2.
int log2Of(int size)
{
    return size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
}

void appendInteger(QByteArray& out, int64_t value)
{
    // Negative numbers always take eight bytes; the shorter forms are unsigned.
    const int size = value < 0 ? 8 : sizeFor(uint64_t(value));
    // Marker 0x1n is followed by 2^n bytes: 300 (0x012C) needs 2 bytes, so it is written 0x11 0x01
    // 0x2C, and -1 becomes 0x13 then eight 0xFF bytes.
    out.append(char(0x10 | log2Of(size)));
    appendBigEndian(out, uint64_t(value), size);
}

void appendMarker(QByteArray& out, int kindNibble, size_t count)
{
    // Counts under 15 fit in the marker's low nibble; larger ones set the nibble to 0x0F and
    // follow it with the count as an integer object, so a 20-byte data object starts 0x4F 0x10
    // 0x14.
    if (count < 15) {
        out.append(char((kindNibble << 4) | int(count)));
    } else {
        out.append(char((kindNibble << 4) | 0x0F));
        appendInteger(out, int64_t(count));
    }
}

class Writer {
public:
    // References are as wide as the object count needs: 300 objects take 2-byte references.
    explicit Writer(size_t count)
        : m_refSize(count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : 4)
    {
        m_objects.reserve(count);
    }

    // Lays the node out (container first, then its contents) and returns its index.
    uint64_t add(const Node& node)
    {
        // The slot is taken before the contents are added, so a container's index is lower than
        // its children's; it is filled only at the end, once the children's indexes are known.
        const uint64_t index = m_objects.size();
        m_objects.emplace_back();
        QByteArray encoded;
        switch (node.kind) {
        case Kind::Boolean:
            // A boolean is one byte: 0x09 for true, 0x08 for false.
            encoded.append(char(node.boolean ? 0x09 : 0x08));
            break;
        case Kind::Integer:
            appendInteger(encoded, node.integer);
            break;
        case Kind::Real: {
            // 0x23 marks an 8-byte real, whose double bits follow big-endian.
            encoded.append(char(0x23));
            uint64_t bits = 0;
            std::memcpy(&bits, &node.real, sizeof bits);
            appendBigEndian(encoded, bits, 8);
            break;
        }
        case Kind::Data:
            appendMarker(encoded, 0x4, size_t(node.data.size()));
            encoded.append(node.data);
            break;
        case Kind::String:
            appendString(encoded, node.string);
            break;
        case Kind::Uid: {
            const int size = sizeFor(node.uid);
            // A UID marker's low nibble is its byte count minus one: sizeFor gives 1, 2, 4 or 8,
            // so the nibble is 0, 1, 3 or 7.
            encoded.append(char(0x80 | (size - 1)));
            appendBigEndian(encoded, node.uid, size);
            break;
        }
        case Kind::Array: {
            std::vector<uint64_t> refs;
            for (const Node& item : node.items)
                refs.push_back(add(item));
            appendMarker(encoded, 0xA, refs.size());
            for (uint64_t ref : refs)
                appendBigEndian(encoded, ref, m_refSize);
            break;
        }
        case Kind::Dictionary: {
            // Only as many pairs as both lists hold are written. All keys come first, then all
            // values, and the references keep that order, as the reader's dictionary case expects.
            const size_t pairs = std::min(node.keys.size(), node.values.size());
            std::vector<uint64_t> refs;
            for (size_t i = 0; i < pairs; ++i)
                refs.push_back(add(Node::makeString(node.keys[i])));
            for (size_t i = 0; i < pairs; ++i)
                refs.push_back(add(node.values[i]));
            appendMarker(encoded, 0xD, pairs);
            for (uint64_t ref : refs)
                appendBigEndian(encoded, ref, m_refSize);
            break;
        }
        }
        m_objects[size_t(index)] = encoded;
        return index;
    }

    QByteArray finish(uint64_t top) const
    {
        // Objects are placed in index order after the 8-byte header, each offset recorded as it is
        // placed.
        QByteArray out("bplist00");
        std::vector<uint64_t> offsets;
        offsets.reserve(m_objects.size());
        for (const QByteArray& object : m_objects) {
            offsets.push_back(uint64_t(out.size()));
            out.append(object);
        }
        const uint64_t tableOffset = uint64_t(out.size());
        // The table offset is larger than every object's offset, so a width that holds it holds
        // them all.
        const int offsetSize = sizeFor(tableOffset);
        for (uint64_t offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        // The 32-byte trailer: six zero bytes, the offset width, the reference width, then the
        // object count, the top index and the table offset as 8-byte big-endian numbers. run reads
        // it back in that layout from the end.
        out.append(QByteArray(6, '\0'));
        out.append(char(offsetSize));
        out.append(char(m_refSize));
        appendBigEndian(out, m_objects.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    static void appendString(QByteArray& out, const QString& text)
    {
        // Text whose code units are all under 0x80 is written one byte a character with marker 5.
        // Any other text is written with marker 6 as UTF-16 units, two bytes each, big-endian, and
        // counted in units.
        bool ascii = true;
        for (QChar c : text)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            const QByteArray bytes = text.toLatin1();
            appendMarker(out, 0x5, size_t(bytes.size()));
            out.append(bytes);
            return;
        }
        appendMarker(out, 0x6, size_t(text.size()));
        for (QChar c : text)
            appendBigEndian(out, c.unicode(), 2);
    }

    int m_refSize;
    std::vector<QByteArray> m_objects;
};

// ---- reading ------------------------------------------------------------------

class Reader {
public:
    // Keeps a pointer into bytes, so the array must outlive the reader.
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData()))
        , m_size(uint64_t(bytes.size()))
        // A well-formed file builds no more entries and bytes than it holds;
        // offsets that point many objects at one large object do.
        , m_budget(uint64_t(bytes.size()) * 2 + 64)
    {
    }

    std::optional<Document> run()
    {
        constexpr uint64_t kTrailer = 32;
        // The smallest acceptable input is 41 bytes: the header, one object byte and the trailer.
        if (m_size < 8 + 1 + kTrailer || std::memcmp(m_data, "bplist00", 8) != 0)
            return std::nullopt;
        const unsigned char* trailer = m_data + m_size - kTrailer;
        const int offsetSize = trailer[6];
        m_refSize = trailer[7];
        const uint64_t count = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        const uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (!validSize(offsetSize) || !validSize(m_refSize))
            return std::nullopt;
        const uint64_t tableEnd = m_size - kTrailer;
        // The table must begin after the header and at least one object byte, and must end where
        // the trailer begins.
        if (tableOffset < 9 || tableOffset > tableEnd)
            return std::nullopt;
        // The offset table must hold every entry: 40 table bytes with 4-byte offsets allow at most
        // 10 objects. The top index must name one of them.
        if (count == 0 || count > (tableEnd - tableOffset) / uint64_t(offsetSize) || top >= count)
            return std::nullopt;
        m_objectAreaEnd = tableOffset;
        m_count = count;

        Document document;
        document.top = uint32_t(top);
        document.objects.resize(size_t(count));
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t offset = bigEndian(m_data + tableOffset + i * uint64_t(offsetSize), offsetSize);
            // Each object must start inside the object area past the header; parse checks its
            // remaining bytes against m_objectAreaEnd.
            if (offset < 8 || offset >= m_objectAreaEnd)
                return std::nullopt;
            if (!parse(offset, document.objects[size_t(i)]))
                return std::nullopt;
        }
        return document;
    }

private:
    static bool validSize(int size) { return size == 1 || size == 2 || size == 4 || size == 8; }

    static uint64_t bigEndian(const unsigned char* p, int size)
    {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    // Each parsed object costs one unit, and each data or string byte and each reference costs one
    // more. A 100-byte file gets 264 units; once they are spent, parse fails.
    bool spend(uint64_t amount)
    {
        if (amount > m_budget)
            return false;
        m_budget -= amount;
        return true;
    }

    // Bytes left of the object area from `at`, and zero at or past its end, so no read reaches the
    // offset table or trailer.
    uint64_t bytesLeft(uint64_t at) const { return at < m_objectAreaEnd ? m_objectAreaEnd - at : 0; }

    // The count of a container, string or data object; `at` moves past it.
    bool readCount(int low, uint64_t& at, uint64_t& count) const
    {
        // A low nibble under 15 is the count itself; 0x0F means an integer object of 1, 2, 4 or 8
        // bytes follows it.
        if (low != 0x0F) {
            count = uint64_t(low);
            return true;
        }
        if (bytesLeft(at) < 1)
            return false;
        const int marker = m_data[at];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return false;
        const int size = 1 << (marker & 0x0F);
        if (bytesLeft(at + 1) < uint64_t(size))
            return false;
        count = bigEndian(m_data + at + 1, size);
        // An 8-byte count with its top bit set is refused.
        if (size == 8 && int64_t(count) < 0)
            return false;
        at += 1 + uint64_t(size);
        return true;
    }

    bool readRefs(uint64_t at, uint64_t n, std::vector<uint32_t>& refs)
    {
        // All n references must fit in the object area, they are charged one unit each, and each
        // must name an existing object, or the read fails.
        if (n > bytesLeft(at) / uint64_t(m_refSize) || !spend(n))
            return false;
        refs.reserve(size_t(n));
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t ref = bigEndian(m_data + at + i * uint64_t(m_refSize), m_refSize);
            if (ref >= m_count)
                return false;
            refs.push_back(uint32_t(ref));
        }
        return true;
    }

    bool parse(uint64_t at, Object& object)
    {
        // run has already checked that `at` lies inside the object area, so the marker byte is in
        // bounds.
        const int marker = m_data[at];
        const int high = marker >> 4;
        const int low = marker & 0x0F;
        ++at;
        if (!spend(1))
            return false;
        switch (high) {
        case 0x0:
            if (marker != 0x08 && marker != 0x09)
                return false;
            object.kind = Kind::Boolean;
            object.boolean = marker == 0x09;
            return true;
        case 0x1: {
            if (low > 3)
                return false;
            const int size = 1 << low;
            if (bytesLeft(at) < uint64_t(size))
                return false;
            object.kind = Kind::Integer;
            // Shorter integers are read unsigned; only an 8-byte value with its top bit set comes
            // out negative through the cast.
            object.integer = int64_t(bigEndian(m_data + at, size));
            return true;
        }
        case 0x2:
        case 0x3: {
            // Reals, and dates (seconds as a real).
            if ((high == 0x2 && low != 2 && low != 3) || (high == 0x3 && marker != 0x33))
                return false;
            const int size = 1 << low;
            if (bytesLeft(at) < uint64_t(size))
                return false;
            const uint64_t bits = bigEndian(m_data + at, size);
            object.kind = Kind::Real;
            if (size == 4) {
                float f;
                const uint32_t b32 = uint32_t(bits);
                std::memcpy(&f, &b32, sizeof f);
                object.real = f;
            } else {
                std::memcpy(&object.real, &bits, sizeof object.real);
            }
            return true;
        }
        case 0x4:
        case 0x5:
        // Marker 4 is data, 5 is text read as Latin-1 and 7 is text read as UTF-8; in all three, n
        // counts bytes.
        case 0x7: {
            uint64_t n = 0;
            if (!readCount(low, at, n) || n > bytesLeft(at) || !spend(n))
                return false;
            const char* p = reinterpret_cast<const char*>(m_data + at);
            if (high == 0x4) {
                object.kind = Kind::Data;
                object.data = QByteArray(p, qsizetype(n));
            } else {
                object.kind = Kind::String;
                object.string = high == 0x5 ? QString::fromLatin1(p, qsizetype(n)) : QString::fromUtf8(p, qsizetype(n));
            }
            return true;
        }
        case 0x6: {
            uint64_t n = 0;
            // For marker 6, n counts UTF-16 units of two bytes each.
            if (!readCount(low, at, n) || n > bytesLeft(at) / 2 || !spend(n * 2))
                return false;
            object.kind = Kind::String;
            object.string.resize(qsizetype(n));
            for (uint64_t i = 0; i < n; ++i)
                object.string[qsizetype(i)] = QChar(char16_t(bigEndian(m_data + at + 2 * i, 2)));
            return true;
        }
        case 0x8: {
            // A UID holds low nibble plus one bytes, at most 8.
            const int size = low + 1;
            if (size > 8 || bytesLeft(at) < uint64_t(size))
                return false;
            object.kind = Kind::Uid;
            object.uid = bigEndian(m_data + at, size);
            return true;
        }
        case 0xA: {
            uint64_t n = 0;
            if (!readCount(low, at, n))
                return false;
            object.kind = Kind::Array;
            return readRefs(at, n, object.items);
        }
        case 0xD: {
            uint64_t n = 0;
            // n pairs hold n key references followed by n value references. This check is a first
            // bound; readRefs then checks each half exactly.
            if (!readCount(low, at, n) || n > bytesLeft(at) / 2)
                return false;
            object.kind = Kind::Dictionary;
            return readRefs(at, n, object.keys) && readRefs(at + n * uint64_t(m_refSize), n, object.values);
        }
        default:
            return false;
        }
    }

    const unsigned char* m_data;
    uint64_t m_size;
    uint64_t m_budget;
    // Set by run: the table offset, where the object area ends.
    uint64_t m_objectAreaEnd = 0;
    uint64_t m_count = 0;
    // Replaced by the trailer's reference width before any object is parsed.
    int m_refSize = 1;
};

} // namespace

QByteArray write(const Node& top)
{
    // The top node is added first, so its index is always 0.
    Writer writer(objectCount(top));
    const uint64_t index = writer.add(top);
    return writer.finish(index);
}

const Object* Document::lookup(const Object& dictionary, const QString& key) const
{
    if (dictionary.kind != Kind::Dictionary)
        return nullptr;
    // A linear scan over the pairs both lists hold. It returns the value of the first key that is
    // a string equal to key, and null for an object that is no dictionary or a key not found.
    for (size_t i = 0; i < dictionary.keys.size() && i < dictionary.values.size(); ++i) {
        const Object* k = at(dictionary.keys[i]);
        if (k && k->kind == Kind::String && k->string == key)
            return at(dictionary.values[i]);
    }
    return nullptr;
}

std::optional<Document> read(const QByteArray& bytes)
{
    // nullopt when any check fails; otherwise every object in the offset table has been parsed.
    return Reader(bytes).run();
}

} // namespace platform::bplist
