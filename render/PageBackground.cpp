#include "render/PageBackground.h"

#include <QPainter>
#include <QPainterPath>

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
    QImage& corner = picture.corner;
    // A picture marked for a high-density screen would otherwise be drawn
    // at a fraction of its pixel size; here a pixel is always a point.
    for (QImage* image : {&pixels, &corner})
        if (!image->isNull() && image->devicePixelRatio() != 1.0)
            image->setDevicePixelRatio(1.0);
    // The rectangle comes from the picture's own size; a large picture,
    // kept with fewer pixels, has them stretched over it.
    const QRectF whole = backgroundRect(target, pictMode, picture.ownSize, in.pageWidth, in.pageHeight);
    const QRectF source(0, 0, pixels.width(), pixels.height());
    if (pictMode != 1 || corner.isNull()) {
        target.g.drawImage(whole, pixels, source);
        return;
    }
    // At actual size the page shows only the picture's top-left corner,
    // which such a picture keeps at full resolution: the corner is drawn
    // from those pixels, the rest of the picture (beyond the page) from the
    // kept ones as before. The kept pixels are left out under the corner
    // rather than drawn over, so a picture with transparency is not laid
    // twice there.
    const QRectF cornerRect(whole.topLeft(), QSizeF(corner.size()) * target.pageScale);
    QPainterPath outside;
    outside.addRect(whole);
    QPainterPath under;
    under.addRect(cornerRect);
    target.g.save();
    target.g.setClipPath(outside.subtracted(under), Qt::IntersectClip);
    target.g.drawImage(whole, pixels, source);
    target.g.restore();
    target.g.drawImage(cornerRect, corner, QRectF(0, 0, corner.width(), corner.height()));
}

} // namespace render
