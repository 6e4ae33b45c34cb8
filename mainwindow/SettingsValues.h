#pragma once
// The conversions between the design record's values and what the settings
// controls show, shared by the settings handlers and by the showing of a
// whole design in the controls.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace settings {

// The year field's text: at least four digits, zero-padded on the left, no
// decimals ("0999", "2025", "12345", "-0005"). A fraction is cut toward
// zero, as the page reads the year ("2025.6" is 2025); a value that is not a
// number shows as "0000".
QString formatYear(double year);

// The year the arrows store: the number the year field shows, plus delta.
double steppedYear(const QString& yearFieldText, int delta);

// The number a popup item's text spells ("7" gives 7.0).
double itemNumber(const QString& itemText);

// The row a stored index selects in a popup of rowCount rows, or -1 (no row)
// for a value outside the rows, which only a damaged data set holds.
int rowForIndex(int64_t value, int rowCount);

// The first row whose text equals the text, or -1 when none does.
int rowWithText(const QStringList& rows, const QString& text);

// The path label under the background popup.
QString pathLabel(const QString& pictPath);
QString noFileText(); // "ファイルなし"

// Whether choosing a line width warns that a hairline prints one point wide:
// the hairline row (0) at the 72-dpi print resolution (preference 5 = 1).
bool hairlineNoticeNeeded(int lineRow, int64_t printResolutionPref);
QString hairlineNoticeMessage();
QString hairlineNoticeExplanation();

// The preview's page size in points for a page-size index. An index outside
// 0-3 (a damaged data set) gets the floppy page, as the renderer draws it.
int pageSizeIndexForCanvas(int64_t size);

} // namespace settings
