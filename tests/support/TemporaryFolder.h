#pragma once
// A temporary folder of a test's own, which takes everything in it along
// when it goes: files whose names are not valid in the locale's encoding
// (QTemporaryDir reads names as text and cannot remove those), and folders
// a test made read-only. Names are removed by their bytes, below the folder
// only: a link is removed, never what it leads to, and nothing mounted
// below the folder is entered, a bind mount of the same file system
// included.

#include <QString>

namespace testsupport {

class TemporaryFolder {
public:
    // In the temporary folder (TMPDIR), named as QTemporaryDir names it.
    TemporaryFolder();
    // In the folder parent, named as QTemporaryDir names it.
    explicit TemporaryFolder(const QString& parent);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Why the folder could not be made, where it was not.
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;
    // The path of a folder that was made; where it was not, throws
    // std::runtime_error naming why. For the folders a test's home is put
    // in: an empty path would make the home the root folder, so a test
    // whose home cannot be made stops there (GoogleTest reports the throw
    // as the test's failure).
    QString madePath() const;

    // Removes the folder and all in it now; whether it is gone.
    bool remove();

private:
    void make(const QString& nameTemplate);

    QString m_path;
    QString m_error;
};

} // namespace testsupport
