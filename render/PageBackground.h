#pragma once
// The background picture under a month page: one picture for every month,
// or one per month from a folder, at actual size (one picture pixel per
// point) or stretched over the whole page.

#include "platform/Picture.h"
#include "render/PageInputs.h"

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <optional>

namespace render {

// The picture of a month in per-month mode. When the design holds a picture
// for the month it becomes the remembered one; either way the remembered
// picture is returned, so a month without its own shows the one found last.
platform::Picture pictureForMonth(const documents::DesignRecord& design, int64_t month,
                                  platform::Picture& lastMonthPicture);

// Where a picture of the given own size lands on the target, in device
// units, for a picture mode (1 actual size, anything else fitted).
QRectF backgroundRect(const PageTarget& target, int64_t pictMode, QSize pictureSize,
                      int64_t pageWidth, int64_t pageHeight);

// The background layer of a page.
void drawBackground(const PageTarget& target, const PageInputs& in, int64_t month,
                    platform::Picture& lastMonthPicture);

} // namespace render
