/*
 * Points the locale variables at Japanese only for the moment Qt first reads its system locale,
 * then puts them back. settleProgramLocale needs the list that useJapaneseLocaleEnvironment
 * returned, so the two must run in that order.
 */
#include "app/ProgramLocale.h"

#include <QtGlobal>

namespace app {

QLocale programLocale()
{
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

LocaleEnvironment useJapaneseLocaleEnvironment()
{
    LocaleEnvironment before;
    for (const char* name : {"LC_ALL", "LANGUAGE"}) {
        // An unset variable is recorded as nullopt rather than an empty value, so
        // settleProgramLocale unsets it again instead of setting it to empty.
        std::optional<QByteArray> value;
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name);
        before.emplace_back(name, value);
    }
    qputenv("LC_ALL", "ja_JP.UTF-8");
    qunsetenv("LANGUAGE");
    return before;
}

void settleProgramLocale(const LocaleEnvironment& before)
{
    // The first use reads the variables; Qt keeps the result.
    (void)QLocale::system().name();
    QLocale::setDefault(programLocale());
    for (const auto& [name, value] : before) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

} // namespace app
