#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <ftw.h>
#include <sys/stat.h>

// AddressSanitizer keeps the stack of every allocation and release, each
// distinct stack once, for the whole run. It walks stacks by frame pointers,
// which Qt's libraries are built without: past the first Qt frame the walk
// follows whatever the register holds, so nearly every allocation made
// within Qt gave a stack never seen before, and a long run grew until it met
// its memory limit (the toolbar, preference and data-set harnesses passed
// 1 GB in minutes). Two frames (the allocator and its caller) are all that
// is reliable here, and they repeat. Set once for every harness, as each
// one links this file; ASAN_OPTIONS still overrides it, and a replay with
// ASAN_OPTIONS=malloc_context_size=30 shows longer stacks again.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=2";
}

namespace fuzz {

namespace {

// The scratch folder's path, kept for its removal when the process ends.
char g_scratch[64] = {};

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

// Plain C at exit: Qt's own statics may already be gone by then.
void removeScratchFolder()
{
    if (g_scratch[0])
        ::nftw(g_scratch, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

QString scratchFolder()
{
    static const QString folder = [] {
        // In memory where the machine offers it: harnesses that write files
        // (QSettings syncs each one to the disk) run many times faster there.
        char inMemory[] = "/dev/shm/vellorin-fuzz-XXXXXX";
        char templ[] = "/tmp/vellorin-fuzz-XXXXXX";
        const char* made = mkdtemp(inMemory);
        if (!made)
            made = mkdtemp(templ);
        if (!made) {
            std::perror("vellorin-fuzz: mkdtemp");
            std::abort();
        }
        std::snprintf(g_scratch, sizeof g_scratch, "%s", made);
        std::atexit(removeScratchFolder);
        return QString::fromLocal8Bit(made);
    }();
    return folder;
}

void ensureApplication()
{
    // Never destroyed: libFuzzer ends the process with exit(), after which
    // Qt's own statics are gone and a QApplication destructor would crash.
    static QApplication* app = nullptr;
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nothing a harness does may touch the real preference folders.
    {
        const QByteArray h = QFile::encodeName(scratchFolder());
        setenv("HOME", h.constData(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (h + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (h + "/cache").constData(), 1);
        // A runtime folder of its own as well: without one, Qt makes
        // /tmp/runtime-<user>, which would outlive the run.
        setenv("XDG_RUNTIME_DIR", (h + "/runtime").constData(), 1);
        QDir().mkpath(QString::fromLocal8Bit(h + "/config"));
        QDir().mkpath(QString::fromLocal8Bit(h + "/data"));
        ::mkdir((h + "/runtime").constData(), 0700);
    }
    // Qt's warnings about damaged input (one for most inputs) would
    // only slow the fuzzer down and bury its own report.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
    static int argc = 1;
    static char arg0[] = "vellorin-fuzz";
    static char* argv[] = {arg0, nullptr};
    app = new QApplication(argc, argv);
}

} // namespace fuzz
