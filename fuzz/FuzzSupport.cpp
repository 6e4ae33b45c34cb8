#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void ensureApplication()
{
    // Never destroyed: libFuzzer ends the process with exit(), after which
    // Qt's own statics are gone and a QApplication destructor would crash.
    static QApplication* app = nullptr;
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nothing a harness does may touch the real preference folders.
    char templ[] = "/tmp/vellorin-fuzz-XXXXXX";
    if (const char* home = mkdtemp(templ)) {
        const QByteArray h(home);
        setenv("HOME", h.constData(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (h + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (h + "/cache").constData(), 1);
        QDir().mkpath(QString::fromLocal8Bit(h + "/config"));
        QDir().mkpath(QString::fromLocal8Bit(h + "/data"));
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
