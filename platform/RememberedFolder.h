#pragma once
// The folder a file dialog opens in, remembered for the rest of the run: the
// folder of the last file the user chose through it, or, until then (or once
// that folder is gone), a starting folder.

#include <QString>

#include <functional>

namespace platform {

class RememberedFolder {
public:
    // start gives the folder to open in while none is remembered; it is
    // asked at every opening, so it follows the user's folders.
    explicit RememberedFolder(std::function<QString()> start) : m_start(std::move(start)) {}

    // The folder to open the dialog in.
    QString folder() const;
    // A file was chosen: its folder is remembered.
    void rememberFile(const QString& file);

private:
    std::function<QString()> m_start;
    QString m_last;
};

} // namespace platform
