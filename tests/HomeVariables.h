#pragma once
// The variables that name a user's folders, as the tests point them at a
// home folder of their own: one list, so every home a test makes has the
// same shape as the suite's.

#include <QByteArray>

#include <utility>
#include <vector>

namespace testsupport {

inline std::vector<std::pair<const char*, QByteArray>> homeVariables(const QByteArray& home)
{
    return {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_RUNTIME_DIR", home},
    };
}

} // namespace testsupport
