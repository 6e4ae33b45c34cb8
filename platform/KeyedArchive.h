#pragma once
// Keyed archives of small object graphs, laid out as the platform's keyed
// archiver writes them: a binary property list whose top dictionary holds
// "$version" 100000, "$archiver" "NSKeyedArchiver", "$top" {"root": UID} and
// "$objects", the flat object table with "$null" first. Texts, numbers and
// data stand in the table as they are; an array is {"NS.objects": [UIDs],
// "$class": UID}, a dictionary {"NS.keys": [UIDs], "NS.objects": [UIDs],
// "$class": UID}, and each class entry names the class and its superclasses.
// Any standard property-list reader opens what this writes.
//
// The unarchiver takes outside input: every UID is checked against the table,
// a UID that leads back to an object still being read ends the reading,
// nesting deeper than kMaxDepth ends it, and an entry of a class this layer
// does not know reads as null. Whatever cannot be read gives no root at all.

#include "platform/Files.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform::keyed {

struct ArchiveObject;
// A reference to an archived object; null stands for nil.
using ObjectRef = std::shared_ptr<ArchiveObject>;

// The kinds of object an archive holds here (the platform's NSString,
// NSNumber, NSData, NSMutableArray and NSMutableDictionary).
struct ArchiveObject {
    enum class Kind { String, Integer, Real, Data, Array, Dictionary };
    Kind kind = Kind::String;
    QString string;
    int64_t integer = 0;
    double real = 0;
    QByteArray data;
    std::vector<ObjectRef> array;
    // Keys are texts; entries keep the order in which they were set.
    std::vector<std::pair<QString, ObjectRef>> dictionary;

    static ObjectRef makeString(const QString& v);
    static ObjectRef makeInteger(int64_t v);
    static ObjectRef makeReal(double v);
    static ObjectRef makeData(const QByteArray& v);
    static ObjectRef makeArray();
    static ObjectRef makeDictionary();

    // setObject:forKey: — replaces the entry of an equal key.
    void setObjectForKey(const QString& key, ObjectRef value);
    // objectForKey:, or null.
    ObjectRef objectForKey(const QString& key) const;
};

// Nesting deeper than this is not read.
inline constexpr int kMaxDepth = 64;

// archivedDataWithRootObject:
QByteArray archivedData(const ObjectRef& root);
// unarchiveObjectWithData: — the root, or null.
ObjectRef unarchive(const QByteArray& bytes);

// archiveRootObject:toFile: — the archive replaces the file at the path
// only as a complete new file, a first one of the mode its kind asks for
// (platform::replaceFile); false when it could not be written.
bool archiveRootObjectToFile(const ObjectRef& root, const QString& path,
                             FirstFileMode firstFileMode = FirstFileMode::Document);
// unarchiveObjectWithFile: — the root, or null when no file is at the path
// or it is no readable archive. Files larger than kMaxFileBytes are not read.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
ObjectRef unarchiveObjectWithFile(const QString& path);

} // namespace platform::keyed
