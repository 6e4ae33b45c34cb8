#include "documents/DataSetFile.h"

#include "documents/DesignKeys.h"
#include "documents/FileTypes.h"
#include "platform/BinaryStream.h"

namespace documents {

QByteArray savedValueBytes(const DesignRecord& design, DesignKey key)
{
    if (const auto stored = design.storedBytes(key))
        return *stored;
    const platform::Value v = design.value(key);
    if (v.isInteger())
        return QByteArray::number(qlonglong(v.toInteger()));
    if (v.isDouble())
        return QByteArray::number(qlonglong(platform::clampToInt64(v.toDouble())));
    if (v.isText())
        return v.toText().toUtf8();
    return QByteArray();
}

QByteArray encodeDataSet(const DesignRecord& design)
{
    platform::BinaryWriter out;
    out.writePStringBytes(currentTag());
    for (const SavedKey& key : kSavedKeys) {
        const DesignKey name = key.key;
        if (key.longText) {
            const QByteArray bytes = savedValueBytes(design, name);
            out.writeInt32(static_cast<int32_t>(bytes.size()));
            out.writeBytes(bytes);
        } else if (design.value(name).isText() && !design.storedBytes(name)) {
            // Cut a long text at a character boundary, so the file stays
            // readable and holds no broken character.
            out.writePString(design.text(name));
        } else {
            out.writePStringBytes(savedValueBytes(design, name));
        }
    }
    return out.data();
}

bool writeDataSetFile(const QString& path, const DesignRecord& design)
{
    // A data set is the user's document: a first one takes the mode of any
    // new file.
    return writeNewPrefFile(path, encodeDataSet(design), platform::FirstFileMode::Document);
}

} // namespace documents
