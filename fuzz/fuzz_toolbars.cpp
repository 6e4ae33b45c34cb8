// The toolbar arrangement file "toolbars.ini": any bytes give an arrangement
// of at most the items a toolbar holds (the default one when the file is
// damaged), quickly; the arrangement read is written and read back the
// same, both to a file of its own and over the file it came from.

#include "fuzz/FuzzSupport.h"
#include "platform/ToolbarArrangement.h"

#include <QFile>
#include <QSettings>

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

// Removes the file and makes QSettings forget it. QSettings keeps every file
// it has read in a process-wide cache, by name, and trusts a cached copy
// while the file's size and modification time (to the millisecond) stay the
// same; a file it finds empty or missing is dropped from the cache instead.
// Opened once more after the removal, the file leaves nothing behind, so the
// next input starts with no copy of an earlier one in memory and its bytes
// are always read, even when they have the size of the last ones and are
// written within the same millisecond.
void removeAndForget(const QString& path)
{
    QFile::remove(path);
    QSettings forget(path, QSettings::IniFormat);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QStringList defaults{QStringLiteral("My Save Toolbar Item"), QStringLiteral("NSToolbarSpaceItem"),
                                      QStringLiteral("My Pref Toolbar Item")};
    // The same two files for every input; each input leaves neither behind,
    // nor QSettings' copy of them (removeAndForget).
    const QString folder = fuzz::scratchFolder();
    const QString file = folder + QStringLiteral("/toolbars.ini");
    const QString copy = folder + QStringLiteral("/toolbars-copy.ini");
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

    removeAndForget(file);
    removeAndForget(copy);
    return 0;
}
