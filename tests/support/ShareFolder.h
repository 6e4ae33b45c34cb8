#pragma once
// Points the program's share/ folder (readme, help pages, images) at another
// folder while this object lives.

#include "platform/Folders.h"

#include <QString>

namespace testsupport {

class ScopedShareFolder {
public:
    explicit ScopedShareFolder(const QString& path);
    ~ScopedShareFolder();
    ScopedShareFolder(const ScopedShareFolder&) = delete;
    ScopedShareFolder& operator=(const ScopedShareFolder&) = delete;

private:
    QString m_previous;
};

} // namespace testsupport
