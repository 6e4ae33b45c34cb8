#include "platform/Log.h"

namespace platform {
// Warnings and above only: the info records are off until a rule asks for them.
Q_LOGGING_CATEGORY(lcVellorin, "vellorin", QtWarningMsg)
}
