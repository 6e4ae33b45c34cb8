#pragma once
// The design record: every setting of one calendar design, one value per
// DesignKey. Readers look a key up where they use it and convert there (see
// platform::Value), so a record loaded from a file (all texts), a new one
// (integers and texts) and one edited in the window (some doubles) all read
// the same.

#include "documents/DesignKeys.h"
#include "platform/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace documents {

class DesignRecord {
public:
    bool has(DesignKey key) const { return slot(key).has_value(); }
    // The key's value; an empty value for a key the record does not hold.
    platform::Value value(DesignKey key) const { return slot(key).value_or(platform::Value()); }
    void set(DesignKey key, const platform::Value& v) { m_values[size_t(key)] = v; }
    void remove(DesignKey key) { m_values[size_t(key)].reset(); }
    void clear()
    {
        m_values = {};
        m_storedBytes = {};
    }
    // The texts of the keys the record holds, in key order.
    QStringList keys() const
    {
        QStringList held;
        for (int i = 0; i < kDesignKeyCount; ++i)
            if (m_values[size_t(i)])
                held << keyName(DesignKey(i));
        return held;
    }

    int64_t integer(DesignKey key) const { return value(key).toInteger(); }
    double real(DesignKey key) const { return value(key).toDouble(); }
    QString text(DesignKey key) const { return value(key).toText(); }
    platform::Picture picture(DesignKey key) const { return value(key).toPicture(); }

    bool operator==(const DesignRecord& other) const { return m_values == other.m_values; }

    // A font name taken over from an older data set in another encoding
    // (Shift_JIS) is held as its Unicode text so that the popup and the
    // renderer find the font, and its stored bytes are kept beside it so that
    // saving the design again writes those same bytes. The bytes count only
    // while the key still holds that text: once anything stores another name,
    // the new name is written as UTF-8.
    void setStoredBytes(DesignKey key, const QString& text, const QByteArray& bytes)
    {
        m_storedBytes[size_t(key)] = StoredBytes{text, bytes};
    }
    std::optional<QByteArray> storedBytes(DesignKey key) const
    {
        const std::optional<StoredBytes>& stored = m_storedBytes[size_t(key)];
        if (!stored)
            return std::nullopt;
        const platform::Value v = value(key);
        if (!v.isText() || v.toText() != stored->text)
            return std::nullopt;
        return stored->bytes;
    }

private:
    const std::optional<platform::Value>& slot(DesignKey key) const { return m_values[size_t(key)]; }

    struct StoredBytes {
        QString text;
        QByteArray bytes;
    };
    std::array<std::optional<platform::Value>, kDesignKeyCount> m_values{};
    std::array<std::optional<StoredBytes>, kDesignKeyCount> m_storedBytes{};
};

} // namespace documents
