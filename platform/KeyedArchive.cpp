/*
 * Converts between ArchiveObject graphs and keyed-archive bytes in both directions. Archiver walks
 * a graph depth first and gives each object one slot in a flat table of bplist Nodes, turning
 * arrays and dictionaries into dictionaries of UID references. finish then wraps that table in the
 * top dictionary and hands it to bplist::write. Unarchiver goes the other way over a parsed bplist
 * Document: it decodes UIDs on demand and keeps a state per slot, so a shared entry decodes once
 * and a cycle fails the read. The file functions join these to platform::replaceFile and
 * platform::readWholeFile.
 */
#include "platform/KeyedArchive.h"

#include "platform/BinaryPlist.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unordered_map>

namespace platform::keyed {

using bplist::Document;
using bplist::Kind;
using bplist::Node;
using bplist::Object;

// Each maker returns a new shared object with only the field of its kind set; every other field
// keeps its default, so a String object still holds integer 0 and an empty array.
ObjectRef ArchiveObject::makeString(const QString& v)
{
    auto o = std::make_shared<ArchiveObject>();
    o->kind = ArchiveObject::Kind::String;
    o->string = v;
    return o;
}

ObjectRef ArchiveObject::makeInteger(int64_t v)
{
    auto o = std::make_shared<ArchiveObject>();
    o->kind = ArchiveObject::Kind::Integer;
    o->integer = v;
    return o;
}

ObjectRef ArchiveObject::makeReal(double v)
{
    auto o = std::make_shared<ArchiveObject>();
    o->kind = ArchiveObject::Kind::Real;
    o->real = v;
    return o;
}

ObjectRef ArchiveObject::makeData(const QByteArray& v)
{
    auto o = std::make_shared<ArchiveObject>();
    o->kind = ArchiveObject::Kind::Data;
    o->data = v;
    return o;
}

ObjectRef ArchiveObject::makeArray()
{
    auto o = std::make_shared<ArchiveObject>();
    o->kind = ArchiveObject::Kind::Array;
    return o;
}

ObjectRef ArchiveObject::makeDictionary()
{
    auto o = std::make_shared<ArchiveObject>();
    o->kind = ArchiveObject::Kind::Dictionary;
    return o;
}

// The search is linear over the entries, so each set costs one comparison per key already there. A
// replaced key keeps the place of its first setting; only a new key is appended at the end.
void ArchiveObject::setObjectForKey(const QString& key, ObjectRef value)
{
    for (auto& entry : dictionary)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    dictionary.emplace_back(key, std::move(value));
}

// Returns the stored shared pointer, so the object it leads to is the dictionary's own, and a
// change made through it shows in the dictionary.
ObjectRef ArchiveObject::objectForKey(const QString& key) const
{
    for (const auto& entry : dictionary)
        if (entry.first == key)
            return entry.second;
    return nullptr;
}

namespace {

const QString kArchiver = QStringLiteral("NSKeyedArchiver");
constexpr int64_t kVersion = 100000;

// Only the Array case gets the array chain; every other kind falls to the dictionary chain, and
// classUid, its only caller, passes only Array or Dictionary.
QStringList classChain(ArchiveObject::Kind kind)
{
    if (kind == ArchiveObject::Kind::Array)
        return {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), QStringLiteral("NSObject")};
    return {QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"), QStringLiteral("NSObject")};
}

// ---- archiving ----------------------------------------------------------------

class Archiver {
public:
    // Slot 0 always holds "$null", so UID 0 means nil both in what encode returns and in
    // Unarchiver::decode.
    Archiver() { m_objects.push_back(Node::makeString(QStringLiteral("$null"))); }

    // An object gets its UID before its contents, its class entry after them.
    // An object reached twice is stored once, so shared entries stay shared
    // and an object that holds itself ends in a reference, not a loop.
    uint64_t encode(const ObjectRef& object, int depth = 0)
    {
        // A null object, or one nested deeper than kMaxDepth, is written as UID 0, so nesting that
        // is too deep is cut to nil rather than failing the archive.
        if (!object || depth > kMaxDepth)
            return 0;
        if (const auto known = m_uids.find(object.get()); known != m_uids.end())
            return known->second;
        // The slot is reserved and the UID recorded before any child is encoded, so a child that
        // leads back here finds it in m_uids. For example, an array holding itself: the array gets
        // UID 1, and its item, the same pointer, also encodes to 1.
        const uint64_t uid = m_objects.size();
        m_uids.emplace(object.get(), uid);
        m_objects.emplace_back();
        switch (object->kind) {
        case ArchiveObject::Kind::String:
            m_objects[uid] = Node::makeString(object->string);
            break;
        case ArchiveObject::Kind::Integer:
            m_objects[uid] = Node::makeInteger(object->integer);
            break;
        case ArchiveObject::Kind::Real:
            m_objects[uid] = Node::makeReal(object->real);
            break;
        case ArchiveObject::Kind::Data:
            m_objects[uid] = Node::makeData(object->data);
            break;
        case ArchiveObject::Kind::Array: {
            // Children are encoded before classUid, so a class entry lands after the first
            // container's contents: for ["a"] the table is $null 0, array 1, "a" 2, class 3.
            Node refs = Node::makeArray();
            for (const ObjectRef& item : object->array)
                refs.items.push_back(Node::makeUid(encode(item, depth + 1)));
            Node entry = Node::makeDictionary();
            entry.insert(QStringLiteral("NS.objects"), std::move(refs));
            entry.insert(QStringLiteral("$class"), Node::makeUid(classUid(object->kind)));
            m_objects[uid] = std::move(entry);
            break;
        }
        case ArchiveObject::Kind::Dictionary: {
            Node keys = Node::makeArray();
            for (const auto& item : object->dictionary) {
                // Each key becomes a text object of its own. It must outlive
                // the archiving: objects are known by their address, and a
                // freed key's address handed to the next key would make every
                // key of the dictionary one and the same entry.
                m_keys.push_back(ArchiveObject::makeString(item.first));
                keys.items.push_back(Node::makeUid(encode(m_keys.back(), depth + 1)));
            }
            // All keys are encoded before any value, so for {"k": v} the table reads dictionary 1,
            // "k" 2, v 3, class 4.
            Node values = Node::makeArray();
            for (const auto& item : object->dictionary)
                values.items.push_back(Node::makeUid(encode(item.second, depth + 1)));
            Node entry = Node::makeDictionary();
            entry.insert(QStringLiteral("NS.keys"), std::move(keys));
            entry.insert(QStringLiteral("NS.objects"), std::move(values));
            entry.insert(QStringLiteral("$class"), Node::makeUid(classUid(object->kind)));
            m_objects[uid] = std::move(entry);
            break;
        }
        }
        return uid;
    }

    // m_objects is moved into the top dictionary, so one archiver serves one root, and finish
    // comes after that root's encode.
    QByteArray finish(uint64_t rootUid)
    {
        Node top = Node::makeDictionary();
        top.insert(QStringLiteral("$version"), Node::makeInteger(kVersion));
        top.insert(QStringLiteral("$archiver"), Node::makeString(kArchiver));
        Node root = Node::makeDictionary();
        root.insert(QStringLiteral("root"), Node::makeUid(rootUid));
        top.insert(QStringLiteral("$top"), std::move(root));
        top.insert(QStringLiteral("$objects"), Node::makeArray(std::move(m_objects)));
        return bplist::write(top);
    }

private:
    // Each class entry is made once, on first use, and shared by every container of its kind. A
    // value of 0 means not yet made; a class entry can never sit in slot 0, since slot 0 holds
    // $null.
    uint64_t classUid(ArchiveObject::Kind kind)
    {
        uint64_t& uid = kind == ArchiveObject::Kind::Array ? m_arrayClass : m_dictionaryClass;
        if (uid == 0) {
            const QStringList chain = classChain(kind);
            Node classes = Node::makeArray();
            for (const QString& name : chain)
                classes.items.push_back(Node::makeString(name));
            Node entry = Node::makeDictionary();
            entry.insert(QStringLiteral("$classes"), std::move(classes));
            entry.insert(QStringLiteral("$classname"), Node::makeString(chain.first()));
            uid = m_objects.size();
            m_objects.push_back(std::move(entry));
        }
        return uid;
    }

    // The table being built; a UID is an index into it.
    std::vector<Node> m_objects;
    // Known by address: every object here must stay alive until the
    // archiving ends (the caller's graph does; the keys are held below).
    std::unordered_map<const ArchiveObject*, uint64_t> m_uids;
    std::vector<ObjectRef> m_keys;
    uint64_t m_arrayClass = 0;
    uint64_t m_dictionaryClass = 0;
};

// ---- unarchiving --------------------------------------------------------------

class Unarchiver {
public:
    // m_table holds the document references of the "$objects" items, so a UID indexes m_table and
    // the reference found there indexes the document. m_state and m_done get one slot per item.
    Unarchiver(const Document& document, const Object& objects)
        : m_document(document), m_table(objects.items), m_state(objects.items.size(), State::New), m_done(objects.items.size())
    {
    }

    // False when the archive cannot be read: a UID outside the table, a
    // cycle, nesting too deep, or an entry that breaks the layout.
    bool decode(uint64_t uid, int depth, ObjectRef& out)
    {
        // out is cleared first, so every failing path leaves it null.
        out = nullptr;
        if (uid >= m_table.size() || depth > kMaxDepth)
            return false;
        // UID 0 is nil, whatever its slot holds.
        if (uid == 0)
            return true; // "$null"
        // Done returns the result already made, so an object referenced twice decodes to one
        // shared ArchiveObject. Busy means this UID is still being decoded higher up the same call
        // chain, which is a cycle.
        switch (m_state[uid]) {
        case State::Done:
            out = m_done[uid];
            return true;
        case State::Busy:
            return false;
        case State::New:
            break;
        }
        const Object* object = m_document.at(m_table[uid]);
        if (!object)
            return false;
        // The slot is marked Done even when decoding fails. The failure still reaches the caller
        // through ok, and every caller then stops.
        m_state[uid] = State::Busy;
        const bool ok = decodeObject(*object, depth, out);
        m_state[uid] = State::Done;
        m_done[uid] = out;
        return ok;
    }

private:
    enum class State { New, Busy, Done };

    // The UID stored in a reference entry.
    bool uidOf(const Object* o, uint64_t& uid) const
    {
        if (!o || o->kind != Kind::Uid)
            return false;
        uid = o->uid;
        return true;
    }

    // Follows "$class" to its entry and reads "$classname". An empty text comes back when any link
    // is missing or of another kind, and decodeObject then reads the entry as nil.
    QString classNameOf(const Object& entry) const
    {
        uint64_t uid = 0;
        if (!uidOf(m_document.lookup(entry, QStringLiteral("$class")), uid) || uid >= m_table.size())
            return QString();
        const Object* classEntry = m_document.at(m_table[uid]);
        if (!classEntry)
            return QString();
        const Object* name = m_document.lookup(*classEntry, QStringLiteral("$classname"));
        return name && name->kind == Kind::String ? name->string : QString();
    }

    // Each item must be a UID reference; one that is not, or that fails to decode, fails the whole
    // list. A UID of 0 still adds a null item. Items are decoded one level deeper than the
    // container.
    bool decodeList(const Object* list, int depth, std::vector<ObjectRef>& out)
    {
        if (!list || list->kind != Kind::Array)
            return false;
        out.reserve(list->items.size());
        for (uint32_t ref : list->items) {
            uint64_t uid = 0;
            ObjectRef item;
            if (!uidOf(m_document.at(ref), uid) || !decode(uid, depth + 1, item))
                return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    bool decodeObject(const Object& object, int depth, ObjectRef& out)
    {
        // Plain values are copied out. A Boolean becomes Integer 1 or 0, since ArchiveObject has
        // no boolean kind. A bare UID or array in a table slot breaks the layout.
        switch (object.kind) {
        case Kind::String:
            out = ArchiveObject::makeString(object.string);
            return true;
        case Kind::Integer:
            out = ArchiveObject::makeInteger(object.integer);
            return true;
        case Kind::Boolean:
            out = ArchiveObject::makeInteger(object.boolean ? 1 : 0);
            return true;
        case Kind::Real:
            out = ArchiveObject::makeReal(object.real);
            return true;
        case Kind::Data:
            out = ArchiveObject::makeData(object.data);
            return true;
        case Kind::Uid:
        case Kind::Array:
            return false;
        case Kind::Dictionary:
            break;
        }
        // Only a dictionary entry carries a class, and the class name alone picks the shape that
        // is read from it.
        const QString name = classNameOf(object);
        if (name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray")) {
            out = ArchiveObject::makeArray();
            // out->array is filled in place; on a failing item the archive fails and the partly
            // filled array is dropped.
            return decodeList(m_document.lookup(object, QStringLiteral("NS.objects")), depth, out->array);
        }
        if (name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary")) {
            // Both lists are fully decoded before any pairing, and lists of different lengths
            // fail.
            std::vector<ObjectRef> keys, values;
            if (!decodeList(m_document.lookup(object, QStringLiteral("NS.keys")), depth, keys)
                || !decodeList(m_document.lookup(object, QStringLiteral("NS.objects")), depth, values)
                || keys.size() != values.size())
                return false;
            out = ArchiveObject::makeDictionary();
            // A key stored twice keeps its last value, without searching the
            // entries at every key.
            QHash<QString, size_t> at;
            // For example, keys ["a","b","a"] with values [1,2,3] give a:3, b:2, with "a" still
            // first.
            for (size_t i = 0; i < keys.size(); ++i) {
                // A key that is nil or not text is dropped with its value, rather than failing the
                // archive.
                if (!keys[i] || keys[i]->kind != ArchiveObject::Kind::String)
                    continue;
                const auto known = at.constFind(keys[i]->string);
                if (known != at.constEnd()) {
                    out->dictionary[*known].second = values[i];
                } else {
                    at.insert(keys[i]->string, out->dictionary.size());
                    out->dictionary.emplace_back(keys[i]->string, values[i]);
                }
            }
            return true;
        }
        // A text missing under "NS.string", or not a text, leaves nil and still counts as read.
        if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString")) {
            const Object* text = m_document.lookup(object, QStringLiteral("NS.string"));
            if (text && text->kind == Kind::String)
                out = ArchiveObject::makeString(text->string);
            return true;
        }
        // NS.data is handled the same way: a missing or mistyped value reads as nil.
        if (name == QLatin1String("NSData") || name == QLatin1String("NSMutableData")) {
            const Object* bytes = m_document.lookup(object, QStringLiteral("NS.data"));
            if (bytes && bytes->kind == Kind::Data)
                out = ArchiveObject::makeData(bytes->data);
            return true;
        }
        // A class this layer does not know reads as nil.
        return true;
    }

    // The Document must outlive the Unarchiver, since m_table refers into it too.
    const Document& m_document;
    const std::vector<uint32_t>& m_table;
    std::vector<State> m_state;
    std::vector<ObjectRef> m_done;
};

} // namespace

// A null root encodes as UID 0, so the archive is still written and reads back as null.
QByteArray archivedData(const ObjectRef& root)
{
    Archiver archiver;
    const uint64_t uid = archiver.encode(root);
    return archiver.finish(uid);
}

ObjectRef unarchive(const QByteArray& bytes)
{
    const std::optional<Document> document = bplist::read(bytes);
    if (!document)
        return nullptr;
    // The top object must be a dictionary whose "$archiver" is exactly kArchiver; "$version" is
    // not read.
    const Object* top = document->at(document->top);
    if (!top || top->kind != Kind::Dictionary)
        return nullptr;
    const Object* archiver = document->lookup(*top, QStringLiteral("$archiver"));
    if (!archiver || archiver->kind != Kind::String || archiver->string != kArchiver)
        return nullptr;
    const Object* objects = document->lookup(*top, QStringLiteral("$objects"));
    const Object* topEntries = document->lookup(*top, QStringLiteral("$top"));
    // The table must have at least slot 0 for UID 0 to be in range.
    if (!objects || objects->kind != Kind::Array || objects->items.empty() || !topEntries)
        return nullptr;
    const Object* rootRef = document->lookup(*topEntries, QStringLiteral("root"));
    if (!rootRef || rootRef->kind != Kind::Uid)
        return nullptr;
    // ArchiveObjects take their values out of the Document, so root stays usable after document
    // goes out of scope here.
    Unarchiver unarchiver(*document, *objects);
    ObjectRef root;
    if (!unarchiver.decode(rootRef->uid, 0, root))
        return nullptr;
    return root;
}

bool archiveRootObjectToFile(const ObjectRef& root, const QString& path, FirstFileMode firstFileMode)
{
    return platform::replaceFile(path, archivedData(root), WriteOptions{firstFileMode, {}, {}});
}

ObjectRef unarchiveObjectWithFile(const QString& path)
{
    // Only a regular file of a sensible size: a device or a pipe in its
    // place must not block or flood the reader.
    const auto bytes = platform::readWholeFile(path, kMaxFileBytes);
    // A failed read and bytes that are no archive both give null, so the caller cannot tell them
    // apart.
    if (!bytes)
        return nullptr;
    return unarchive(*bytes);
}

} // namespace platform::keyed
