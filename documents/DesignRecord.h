#pragma once
// The design record: every setting of one calendar design, a map from key
// text to value. Readers look a key up where they use it and convert there
// (see platform::Value), so a record loaded from a file (all texts), a new
// one (integers and texts) and one edited in the window (some doubles) all
// read the same.

#include "platform/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace documents {

class DesignRecord {
public:
    bool has(const QString& key) const { return m_values.contains(key); }
    platform::Value value(const QString& key) const { return m_values.value(key); }
    void set(const QString& key, const platform::Value& v) { m_values.insert(key, v); }
    void remove(const QString& key) { m_values.remove(key); }
    void clear() { m_values.clear(); }
    QStringList keys() const { return m_values.keys(); }

    int64_t integer(const QString& key) const { return value(key).toInteger(); }
    double real(const QString& key) const { return value(key).toDouble(); }
    QString text(const QString& key) const { return value(key).toText(); }
    QImage picture(const QString& key) const { return value(key).toPicture(); }

    bool operator==(const DesignRecord& other) const { return m_values == other.m_values; }

private:
    QHash<QString, platform::Value> m_values;
};

} // namespace documents
