#pragma once
// The layers of a month page, each drawn over the ones before: background
// picture, mini calendars, title, weekday header, anniversary cell fills,
// frame lines, day cells. drawMonthPage draws them all in that order.

#include "render/PageInputs.h"

#include "platform/Picture.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace render {

// One whole month page. lastMonthPicture is the caller's remembered
// per-month background (a month without its own picture shows the one
// taken last); it is updated when the month has a picture of its own.
void drawMonthPage(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month,
                   platform::Picture& lastMonthPicture);

// Cell layers.
void drawAnniversaryFills(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month);
void drawMiniCalendar(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month, bool isPrev);
void drawDayCells(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month);

// Width in whole points of a text set in a design font at a size in points,
// measured on a scratch picture at one pixel per point, so it is the same for
// every output device.
int64_t stringWidthPoints(const QString& text, const QString& fontName, int64_t fontSize);

} // namespace render
