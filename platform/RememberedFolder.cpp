/*
 * Gives the remembered folder while it is still a directory, else the start callback's folder,
 * else an empty string.
 */
#include "platform/RememberedFolder.h"

#include <QFileInfo>

namespace platform {

QString RememberedFolder::folder() const
{
    if (!m_last.isEmpty() && QFileInfo(m_last).isDir())
        return m_last;
    return m_start ? m_start() : QString();
}

void RememberedFolder::rememberFile(const QString& file)
{
    if (!file.isEmpty())
        m_last = QFileInfo(file).absolutePath();
}

} // namespace platform
