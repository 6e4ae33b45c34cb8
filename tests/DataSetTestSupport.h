#pragma once
// Helpers of the data-set tests: the two field forms of a data-set file for
// hand-written fixtures, and tiny files and pictures in temporary folders.

#include "documents/FileTypes.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

namespace datasettest {

// A length-prefixed string: one length byte, then the bytes.
inline QByteArray ps(const QByteArray& text)
{
    return char(text.size()) + text;
}

// A big-endian 32-bit integer, the form of the picture path's length.
inline QByteArray be32(uint32_t n)
{
    const char b[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(b, 4);
}

// The whole content of a file, or "<missing>" when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A 2 x 2 picture of one colour in the given format.
inline void writePicture(const QString& path, const char* format = "PNG", QColor colour = Qt::blue)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// Whether the file system of folder keeps the extended attributes that
// hold type codes (some test machines mount temporary folders without).
// Asked of a file the program's writer types as it types its own.
inline bool typeCodesWork(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/.probe");
    const bool ok = documents::writeNewPrefFile(probe, QByteArray()) && platform::typeCode(probe) == "pref";
    QFile::remove(probe);
    return ok;
}

} // namespace datasettest
