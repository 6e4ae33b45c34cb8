#pragma once
// Shared set-up of the fuzz harnesses.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Creates the one QApplication on the offscreen platform, with HOME and the
// XDG folders pointing at a fresh temporary folder, the first time it is
// called; later calls do nothing. Harnesses that draw, read pictures or
// touch the preference folders call it first.
void ensureApplication();

// A fresh temporary folder of this run (the one ensureApplication() makes
// the home folder), created the first time it is called: harnesses that read
// their input from a file write it here.
QString scratchFolder();

// The fuzzer's bytes as a QByteArray (a copy).
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace fuzz
