/*
 * Sets the share folder while the object lives, then restores the path that setShareFolder
 * returned.
 */
#include "tests/support/ShareFolder.h"

namespace testsupport {

ScopedShareFolder::ScopedShareFolder(const QString& path)
    : m_previous(platform::setShareFolder(path))
{
}

ScopedShareFolder::~ScopedShareFolder()
{
    platform::setShareFolder(m_previous);
}

} // namespace testsupport
