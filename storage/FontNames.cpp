#include "storage/FontNames.h"

#include "storage/FontList.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QSet>

#include <mutex>
#include <optional>

namespace FontList {

namespace {

class SystemFontNames : public FontNames {
public:
    QString installedFamily(const QString& name) const override
    {
        if (name.isEmpty())
            return QString();
        std::lock_guard lock(m_mutex);
        if (!m_listed) {
            const QStringList listed = plainFamilies(QFontDatabase::families());
            m_listed.emplace(listed.begin(), listed.end());
        }
        // A name of the list is its own family: no font has to be opened.
        if (m_listed->contains(name))
            return name;
        const auto known = m_resolved.constFind(name);
        if (known != m_resolved.constEnd())
            return *known;
        QString family;
        // The database knows every name of a font, and a family without its
        // foundry tag; it answers no for a name that would only select a
        // fallback font.
        if (QFontDatabase::hasFamily(name)) {
            // The family the name selects, as the list names it.
            const QStringList plain = plainFamilies({QFontInfo(QFont(name)).family()});
            if (!plain.isEmpty() && m_listed->contains(plain.first()))
                family = plain.first();
        }
        m_resolved.insert(name, family);
        return family;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::optional<QSet<QString>> m_listed;
    mutable QHash<QString, QString> m_resolved;
};

} // namespace

const FontNames& systemFontNames()
{
    static const SystemFontNames names;
    return names;
}

bool sameFont(const QString& a, const QString& b, const FontNames& names)
{
    if (a == b)
        return true;
    const QString family = names.installedFamily(a);
    return !family.isEmpty() && family == names.installedFamily(b);
}

} // namespace FontList
