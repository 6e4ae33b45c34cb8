#pragma once
// The picture of some bytes read both ways the program reads one: from the
// bytes, and from a file holding them.

#include "pictures/Pictures.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testsupport {

struct Read {
    const char* how;
    std::function<platform::Picture(const QByteArray&)> read;
};

// The file is written into dir.
inline std::vector<Read> bothWays(const QTemporaryDir& dir)
{
    return {
        {"from bytes", [](const QByteArray& bytes) { return pictures::decodePicture(bytes); }},
        {"from a file",
         [&dir](const QByteArray& bytes) {
             const QString path = dir.filePath(QStringLiteral("photo.jpg"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(bytes);
             file.close();
             return pictures::openPicture(path);
         }},
    };
}

} // namespace testsupport
