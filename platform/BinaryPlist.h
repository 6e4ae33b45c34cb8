#pragma once
// Binary property lists ("bplist00"), the form the platform's keyed archives
// take on disk.
//
// The writer lays a tree of values out depth first: each container comes
// before its contents, a dictionary's keys before its values, and nothing is
// shared, so the same tree always gives the same bytes.
//
// The reader takes outside input. It checks the trailer (offset and
// reference sizes of 1, 2, 4 or 8 bytes only, every offset inside the object
// area, counts bounded by the bytes left), parses every object once into a
// flat table whose containers refer to other objects by index, and bounds
// the total it builds by the file's size. References may form cycles in the
// table; whoever walks it must watch for them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::bplist {

enum class Kind { Boolean, Integer, Real, Data, String, Uid, Array, Dictionary };

// A value of the tree the writer takes.
struct Node {
    Kind kind = Kind::Integer;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0;
    QByteArray data;
    QString string;
    uint64_t uid = 0;
    std::vector<Node> items;             // array elements
    std::vector<QString> keys;           // dictionary keys, in order
    std::vector<Node> values;            // dictionary values, one per key

    static Node makeInteger(int64_t v) { Node n; n.kind = Kind::Integer; n.integer = v; return n; }
    static Node makeReal(double v) { Node n; n.kind = Kind::Real; n.real = v; return n; }
    static Node makeBoolean(bool v) { Node n; n.kind = Kind::Boolean; n.boolean = v; return n; }
    static Node makeString(const QString& v) { Node n; n.kind = Kind::String; n.string = v; return n; }
    static Node makeData(const QByteArray& v) { Node n; n.kind = Kind::Data; n.data = v; return n; }
    static Node makeUid(uint64_t v) { Node n; n.kind = Kind::Uid; n.uid = v; return n; }
    static Node makeArray(std::vector<Node> items = {}) { Node n; n.kind = Kind::Array; n.items = std::move(items); return n; }
    static Node makeDictionary() { Node n; n.kind = Kind::Dictionary; return n; }
    void insert(const QString& key, Node value) { keys.push_back(key); values.push_back(std::move(value)); }
};

// The whole file for a tree whose top is the given node.
QByteArray write(const Node& top);

// One object of a file as read: containers hold the indices of their
// entries in the document's object table.
struct Object {
    Kind kind = Kind::Integer;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0;
    QByteArray data;
    QString string;
    uint64_t uid = 0;
    std::vector<uint32_t> items;   // array elements
    std::vector<uint32_t> keys;    // dictionary keys
    std::vector<uint32_t> values;  // dictionary values, one per key
};

struct Document {
    std::vector<Object> objects;
    uint32_t top = 0;

    const Object* at(uint64_t index) const { return index < objects.size() ? &objects[size_t(index)] : nullptr; }
    // The value under a text key of a dictionary object, or null.
    const Object* lookup(const Object& dictionary, const QString& key) const;
};

// The document of a file, or nothing when the bytes are not a well-formed
// binary property list.
std::optional<Document> read(const QByteArray& bytes);

} // namespace platform::bplist
