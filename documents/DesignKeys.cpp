#include "documents/DesignKeys.h"

#include <QByteArray>

namespace documents {

const QString& keyName(DesignKey key)
{
    // Built on first use, so a key named while other files' statics are
    // being set up still finds its text.
    static const std::array<QString, kDesignKeyCount> names = {
#define VELLORIN_KEY_TEXT(key, block, written, dflt) QStringLiteral(#key),
        VELLORIN_DESIGN_KEYS(VELLORIN_KEY_TEXT)
#undef VELLORIN_KEY_TEXT
    };
    return names[size_t(key)];
}

int savedKeyCount(int version)
{
    int n = 0;
    for (const SavedKey& k : kSavedKeys)
        if (k.block <= version)
            ++n;
    return n;
}

std::optional<DesignKey> monthPictKey(int64_t month)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    return DesignKey(int(DesignKey::pict1) + int(month) - 1);
}

namespace {
QByteArray tagOfVersion(int version)
{
    return QByteArrayLiteral("ver:") + QByteArray::number(version);
}
} // namespace

QByteArray currentTag()
{
    return tagOfVersion(kCurrentVersion);
}

int versionOfTag(const QByteArray& tag)
{
    // Compared as whole texts and with letter case: the program has only
    // ever written these tags in lower case.
    for (int version = 2; version <= kCurrentVersion; ++version) {
        if (tag == tagOfVersion(version))
            return version;
    }
    return 1;
}

} // namespace documents
