#pragma once
// The design record: every setting of one calendar design, a map from key
// text to value. Readers look a key up where they use it and convert there
// (see platform::Value), so a record loaded from a file (all texts), a new
// one (integers and texts) and one edited in the window (some doubles) all
// read the same.

#include "platform/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace documents {

class DesignRecord {
public:
    bool has(const QString& key) const { return m_values.contains(key); }
    platform::Value value(const QString& key) const { return m_values.value(key); }
    void set(const QString& key, const platform::Value& v) { m_values.insert(key, v); }
    void remove(const QString& key) { m_values.remove(key); }
    void clear()
    {
        m_values.clear();
        m_storedBytes.clear();
    }
    QStringList keys() const { return m_values.keys(); }

    int64_t integer(const QString& key) const { return value(key).toInteger(); }
    double real(const QString& key) const { return value(key).toDouble(); }
    QString text(const QString& key) const { return value(key).toText(); }
    QImage picture(const QString& key) const { return value(key).toPicture(); }

    bool operator==(const DesignRecord& other) const { return m_values == other.m_values; }

    // A font name taken over from an older data set in another encoding
    // (Shift_JIS) is held as its Unicode text so that the popup and the
    // renderer find the font, and its stored bytes are kept beside it so that
    // saving the design again writes those same bytes. The bytes count only
    // while the key still holds that text: once anything stores another name,
    // the new name is written as UTF-8.
    void setStoredBytes(const QString& key, const QString& text, const QByteArray& bytes)
    {
        m_storedBytes.insert(key, {text, bytes});
    }
    std::optional<QByteArray> storedBytes(const QString& key) const
    {
        const auto it = m_storedBytes.constFind(key);
        if (it == m_storedBytes.constEnd())
            return std::nullopt;
        const platform::Value v = value(key);
        if (!v.isText() || v.toText() != it->text)
            return std::nullopt;
        return it->bytes;
    }

private:
    struct StoredBytes {
        QString text;
        QByteArray bytes;
    };
    QHash<QString, platform::Value> m_values;
    QHash<QString, StoredBytes> m_storedBytes;
};

} // namespace documents
