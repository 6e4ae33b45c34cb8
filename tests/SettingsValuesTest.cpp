// Conversions between design values and what the settings controls show.
#include "mainwindow/SettingsValues.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SettingsValues, YearFieldShowsAtLeastFourDigits)
{
    const std::pair<double, const char*> cases[] = {
        {2025.0, "2025"}, {999.0, "0999"}, {12345.0, "12345"}, {0.0, "0000"}, {7.0, "0007"},
        {-5.0, "-0005"}, {2026.0, "2026"}, {std::nan(""), "0000"},
        // A year with a fraction shows the year the page draws: cut toward zero.
        {2025.6, "2025"}, {2025.5, "2025"}, {1999.99, "1999"}, {-5.7, "-0005"},
    };
    for (const auto& [year, text] : cases)
        EXPECT_EQ(settings::formatYear(year), QString::fromLatin1(text)) << year;
}

TEST(SettingsValues, ArrowsStepFromTheYearOnDisplay)
{
    EXPECT_DOUBLE_EQ(settings::steppedYear(QStringLiteral("2025"), 1), 2026.0);
    EXPECT_DOUBLE_EQ(settings::steppedYear(QStringLiteral("1000"), -1), 999.0);
    EXPECT_EQ(settings::formatYear(settings::steppedYear(QStringLiteral("1000"), -1)), QStringLiteral("0999"));
    EXPECT_DOUBLE_EQ(settings::steppedYear(QStringLiteral("0999"), 1), 1000.0);
    // No bound in either direction.
    EXPECT_DOUBLE_EQ(settings::steppedYear(QStringLiteral("0000"), -1), -1.0);
    EXPECT_DOUBLE_EQ(settings::itemNumber(QStringLiteral("12")), 12.0);
    // A stored "2025.6" shows as 2025, so the up arrow makes it 2026, not 2027.
    EXPECT_EQ(settings::formatYear(settings::steppedYear(settings::formatYear(2025.6), 1)), QStringLiteral("2026"));
}

TEST(SettingsValues, StoredIndicesOutsideThePopupSelectNoRow)
{
    EXPECT_EQ(settings::rowForIndex(0, 4), 0);
    EXPECT_EQ(settings::rowForIndex(3, 4), 3);
    EXPECT_EQ(settings::rowForIndex(4, 4), -1);
    EXPECT_EQ(settings::rowForIndex(7, 4), -1);
    EXPECT_EQ(settings::rowForIndex(-1, 4), -1);
    // The page of an unknown size is drawn as the floppy page.
    EXPECT_EQ(settings::pageSizeIndexForCanvas(2), 2);
    EXPECT_EQ(settings::pageSizeIndexForCanvas(7), 0);
    EXPECT_EQ(settings::pageSizeIndexForCanvas(-2), 0);
}

TEST(SettingsValues, SizeRowsMatchByText)
{
    const QStringList rows{QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("18")};
    EXPECT_EQ(settings::rowWithText(rows, QStringLiteral("9")), 1);
    EXPECT_EQ(settings::rowWithText(rows, QStringLiteral("20")), -1);
    EXPECT_EQ(settings::rowWithText(rows, QStringLiteral("09")), -1);
}

TEST(SettingsValues, PathLabelAndHairlineNotice)
{
    EXPECT_EQ(settings::pathLabel(QString()), QStringLiteral("ファイルなし"));
    EXPECT_EQ(settings::pathLabel(QStringLiteral("/pics/a.jpg")), QStringLiteral("/pics/a.jpg"));
    EXPECT_TRUE(settings::hairlineNoticeNeeded(0, 1));
    EXPECT_FALSE(settings::hairlineNoticeNeeded(0, 0));
    EXPECT_FALSE(settings::hairlineNoticeNeeded(1, 1));
    EXPECT_FALSE(settings::hairlineNoticeNeeded(3, 1));
}
