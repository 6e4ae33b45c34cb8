// The toolbar arrangement file "toolbars.ini": any bytes give an arrangement
// of at most the items a toolbar holds (the default one when the file is
// damaged), quickly; the arrangement read is written and read back the
// same, both to a file of its own and over the file it came from.

#include "fuzz/FuzzSupport.h"
#include "platform/ToolbarArrangement.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kGroup = QStringLiteral("MySampleToolbar");

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_toolbars: %s\n", what);
    std::abort();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QStringList defaults{QStringLiteral("My Save Toolbar Item"), QStringLiteral("NSToolbarSpaceItem"),
                                      QStringLiteral("My Pref Toolbar Item")};
    // A new name every time: QSettings remembers a file it has read by its
    // name, size and time, and would not see new bytes of the same size
    // written within the same moment.
    static qint64 round = 0;
    ++round;
    const QString folder = fuzz::scratchFolder();
    const QString file = folder + QStringLiteral("/toolbars-%1.ini").arg(round);
    const QString copy = folder + QStringLiteral("/toolbars-%1-copy.ini").arg(round);
    if (!writeFile(file, fuzz::bytesOf(data, size)))
        fail("cannot write the input file");

    const platform::ToolbarArrangement read = platform::readToolbarArrangement(file, kGroup, defaults);
    if (read.identifiers.size() > platform::kMaxToolbarItems)
        fail("an arrangement of more items than a toolbar holds was read");

    // Written to a file of its own, it reads back the same.
    if (!platform::writeToolbarArrangement(copy, kGroup, read))
        fail("an arrangement could not be written to a new file");
    if (!(platform::readToolbarArrangement(copy, kGroup, {}) == read))
        fail("an arrangement written to a new file reads back otherwise");

    // Written over the file it came from (which keeps its other groups),
    // it reads back the same whenever the file could be written.
    if (platform::writeToolbarArrangement(file, kGroup, read)
        && !(platform::readToolbarArrangement(file, kGroup, {}) == read))
        fail("an arrangement written over its file reads back otherwise");

    QFile::remove(file);
    QFile::remove(copy);
    return 0;
}
