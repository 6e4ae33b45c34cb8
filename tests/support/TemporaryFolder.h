#pragma once
// A temporary folder of a test's own, which takes everything in it along
// when it goes: files whose names are not valid in the locale's encoding
// (QTemporaryDir reads names as text and cannot remove those), and folders
// a test made read-only. Names are removed by their bytes, below the folder
// only: a link is removed, never what it leads to, and nothing mounted
// below the folder is entered.

#include <QString>

namespace testsupport {

class TemporaryFolder {
public:
    // In the temporary folder (TMPDIR), named as QTemporaryDir names it.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;

    // Removes the folder and all in it now; whether it is gone.
    bool remove();

private:
    QString m_path;
};

} // namespace testsupport
