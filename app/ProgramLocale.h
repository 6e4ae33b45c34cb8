#pragma once
// The program speaks Japanese whatever the machine's locale: its own texts
// are Japanese, Qt's texts come from Qt's Japanese catalogue (App), and the
// numbers, sizes, dates and names of kinds of file that Qt's dialogs show
// follow the Japanese locale set up here.
//
// Qt's dialogs take two locales: the default locale (QLocale(), the kinds of
// file in the file dialogs, the number fields) and the system locale
// (QLocale::system(), the file sizes and dates in the file dialogs). The
// system locale is read once from the environment's locale variables, so
// main() points them at Japanese before the QApplication is made and puts
// them back once it is read; the programs the desktop starts for this one
// (the browser, the readme's reader) get the user's own.
//
// The program's own numbers (years, widths, file contents) never go through
// a locale: they are written with QString::number and read with
// platform::textToDouble, so they are the same under every locale.

#include <QByteArray>
#include <QLocale>

#include <optional>
#include <utility>
#include <vector>

namespace app {

// Japanese as written in Japan.
QLocale programLocale();

// The locale variables of the environment as they were before
// useJapaneseLocaleEnvironment: each name with its value, or nothing when
// it was not set.
using LocaleEnvironment = std::vector<std::pair<const char*, std::optional<QByteArray>>>;

// Before the QApplication exists: sets LC_ALL to Japanese (UTF-8) and
// clears LANGUAGE, which would otherwise choose the system locale's
// language. Returns what it replaced.
LocaleEnvironment useJapaneseLocaleEnvironment();

// After the QApplication exists: reads Qt's system locale (it keeps what it
// read for the run), makes the program's locale the default locale, and
// puts the variables back as they were.
void settleProgramLocale(const LocaleEnvironment& before);

} // namespace app
