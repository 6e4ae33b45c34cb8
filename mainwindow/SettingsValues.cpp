#include "mainwindow/SettingsValues.h"

#include "platform/Value.h"

#include <cmath>
#include <limits>

namespace settings {

QString formatYear(double year)
{
    if (std::isnan(year))
        return QStringLiteral("0000");
    // Cut toward zero, as the page and the print run read the year: a stored
    // "2025.6" is 2025 everywhere, and the arrows step from that.
    const int64_t whole = platform::clampToInt64(year);
    // The magnitude is padded, so a negative year keeps its sign in front.
    const uint64_t magnitude = whole < 0 ? uint64_t(0) - uint64_t(whole) : uint64_t(whole);
    const QString digits = QString::number(magnitude).rightJustified(4, QLatin1Char('0'));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

double steppedYear(const QString& yearFieldText, int delta)
{
    return platform::textToDouble(yearFieldText) + double(delta);
}

double itemNumber(const QString& itemText)
{
    return platform::textToDouble(itemText);
}

int rowForIndex(int64_t value, int rowCount)
{
    return (value >= 0 && value < rowCount) ? int(value) : -1;
}

int rowWithText(const QStringList& rows, const QString& text)
{
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row) == text)
            return row;
    }
    return -1;
}

QString noFileText()
{
    return QStringLiteral("ファイルなし");
}

QString pathLabel(const QString& pictPath)
{
    return pictPath.isEmpty() ? noFileText() : pictPath;
}

bool hairlineNoticeNeeded(int lineRow, int64_t printResolutionPref)
{
    return lineRow == 0 && printResolutionPref == 1;
}

QString hairlineNoticeMessage()
{
    return QStringLiteral("印刷解像度が72DPIの場合は、極細線は1ポイントと同じ太さになります。");
}

QString hairlineNoticeExplanation()
{
    return QStringLiteral("極細線で印刷したい場合は、環境設定で印刷解像度を360DPIに変更して下さい。");
}

int pageSizeIndexForCanvas(int64_t size)
{
    return (size >= 0 && size <= 3) ? int(size) : 0;
}

} // namespace settings
