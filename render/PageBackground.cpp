#include "render/PageBackground.h"

#include <QPainter>

using documents::DesignKey;

namespace render {

platform::Picture pictureForMonth(const documents::DesignRecord& design, int64_t month,
                                  platform::Picture& lastMonthPicture)
{
    // A month outside 1 to 12 has no picture of its own: the last one stays.
    const std::optional<documents::DesignKey> key = documents::monthPictKey(month);
    if (key && design.has(*key))
        lastMonthPicture = design.picture(*key);
    return lastMonthPicture;
}

QRectF backgroundRect(const PageTarget& target, int64_t pictMode, QSize pictureSize,
                      int64_t pageWidth, int64_t pageHeight)
{
    const double s = target.pageScale;
    // Actual size: one picture pixel per point, whatever resolution the
    // picture file declares. Fitted: the whole page, proportions not kept.
    const double w = pictMode == 1 ? double(pictureSize.width()) : double(pageWidth);
    const double h = pictMode == 1 ? double(pictureSize.height()) : double(pageHeight);
    return QRectF(target.x(0), target.y(0), w * s, h * s);
}

void drawBackground(const PageTarget& target, const PageInputs& in, int64_t month,
                    platform::Picture& lastMonthPicture)
{
    const int64_t pictMode = in.design.integer(DesignKey::pictMode);
    if (pictMode == 0)
        return;
    platform::Picture picture;
    switch (in.design.integer(DesignKey::pictKind)) {
    case 1:
        picture = in.design.picture(DesignKey::pict);
        break;
    case 2:
        picture = pictureForMonth(in.design, month, lastMonthPicture);
        break;
    default:
        break;
    }
    if (picture.isNull())
        return;
    QImage& pixels = picture.pixels;
    // A picture marked for a high-density screen would otherwise be drawn
    // at a fraction of its pixel size; here a pixel is always a point.
    if (pixels.devicePixelRatio() != 1.0)
        pixels.setDevicePixelRatio(1.0);
    // The rectangle comes from the picture's own size; a large picture,
    // kept with fewer pixels, has them stretched over it.
    const QRectF source(0, 0, pixels.width(), pixels.height());
    target.g.drawImage(backgroundRect(target, pictMode, picture.ownSize, in.pageWidth, in.pageHeight), pixels,
                       source);
}

} // namespace render
