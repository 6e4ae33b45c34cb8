#pragma once
// The program's logging category "vellorin". It records the failures the
// program drops on purpose (an unusable font cache, an unknown selector, a
// picture refused and why), so a maintainer can see them without adding
// prints. Off by default; switch it on with
//   QT_LOGGING_RULES="vellorin.info=true"
// Use qCInfo(platform::lcVellorin) for such a record. docs/logging.md lists
// every record the program makes: a new one belongs there too.

#include <QLoggingCategory>

namespace platform {
Q_DECLARE_LOGGING_CATEGORY(lcVellorin)
}
