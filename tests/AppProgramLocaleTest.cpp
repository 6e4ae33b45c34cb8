// The program's locale: Japanese for everything Qt formats (file sizes,
// dates and kinds of file in the file dialogs), whatever locale the machine
// or the test run has, while the locale variables the desktop's programs see
// stay the user's own. The test entry point sets the locale up as main()
// does.
#include "app/ProgramLocale.h"

#include <QDate>
#include <QLocale>
#include <QMimeDatabase>

#include <gtest/gtest.h>

TEST(ProgramLocale, QtFormatsSizesDatesAndKindsOfFileInJapanese)
{
    // The default locale: the file dialogs' kinds of file and number fields.
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale().territory(), QLocale::Japan);
    EXPECT_EQ(QLocale().formattedDataSize(188), QStringLiteral("188 バイト"));
    // The system locale: the file dialogs' sizes and dates.
    EXPECT_EQ(QLocale::system().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale::system().formattedDataSize(188), QStringLiteral("188 バイト"));
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 14), QLocale::ShortFormat), QStringLiteral("2026/12/14"));
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 14), QLocale::LongFormat), QStringLiteral("2026年12月14日月曜日"));
    // A data set has no extension: the file dialogs call its kind "unknown",
    // in Japanese "不明" (the freedesktop.org kinds of file).
    EXPECT_EQ(QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment(),
              QStringLiteral("不明"));
}

TEST(ProgramLocale, TheLocaleVariablesAreJapaneseOnlyWhileQtReadsThem)
{
    const QByteArray allBefore = qgetenv("LC_ALL");
    const bool allWasSet = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray languageBefore = qgetenv("LANGUAGE");
    const bool languageWasSet = qEnvironmentVariableIsSet("LANGUAGE");

    // A machine with the C locale and an English language list.
    qputenv("LC_ALL", "C");
    qputenv("LANGUAGE", "en_GB:en");
    const app::LocaleEnvironment before = app::useJapaneseLocaleEnvironment();
    EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("ja_JP.UTF-8"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("LANGUAGE"));
    EXPECT_EQ(QLocale(QString::fromLatin1(qgetenv("LC_ALL"))).language(), QLocale::Japanese);
    app::settleProgramLocale(before);
    EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("C"));
    EXPECT_EQ(qgetenv("LANGUAGE"), QByteArray("en_GB:en"));
    EXPECT_EQ(QLocale::system().language(), QLocale::Japanese);

    // Variables that were not set are not set afterwards either.
    qunsetenv("LC_ALL");
    qunsetenv("LANGUAGE");
    app::settleProgramLocale(app::useJapaneseLocaleEnvironment());
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("LANGUAGE"));

    if (allWasSet)
        qputenv("LC_ALL", allBefore);
    if (languageWasSet)
        qputenv("LANGUAGE", languageBefore);
}
