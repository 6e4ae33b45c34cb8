#include "render/PageText.h"

#include "documents/DesignDefaults.h"
#include "storage/FontNames.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace render {

namespace {
const QString kFallbackFamily = QStringLiteral("IPAGothic");

int deviceDpi(const QPaintDevice* device)
{
    const int dpi = device ? device->logicalDpiY() : 72;
    return dpi > 0 ? dpi : 72;
}
} // namespace

QString resolvedFamily(const QString& designFont)
{
    if (designFont.isEmpty() || designFont == documents::defaultDesignFont())
        return kFallbackFamily;
    // Any name of an installed family selects it: the name of another
    // language, or the family's name without a foundry tag.
    return FontList::systemFontNames().installedFamily(designFont).isEmpty() ? kFallbackFamily : designFont;
}

QFont pageFont(const QString& designFont, double deviceSize, const QPaintDevice* device)
{
    QFont font(resolvedFamily(designFont));
    // Qt sizes fonts in points of the device's logical resolution; convert so
    // that the em is exactly deviceSize device units. Sizes from a damaged
    // design are kept finite and positive.
    double size = std::isfinite(deviceSize) ? deviceSize : 1.0;
    size = std::clamp(size, 0.01, 100000.0);
    font.setPointSizeF(size * 72.0 / deviceDpi(device));
    // Hinting would snap glyphs differently per resolution; the three
    // outputs must measure and place text alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

void drawPageText(QPainter& painter, const QString& designFont, double deviceSize,
                  const QColor& colour, double x, double y, const QString& text)
{
    painter.setFont(pageFont(designFont, deviceSize, painter.device()));
    painter.setPen(colour);
    painter.drawText(QPointF(x, y), text);
}

double pageTextWidth(const QPainter& painter, const QString& designFont, double deviceSize, const QString& text)
{
    const QFont font = pageFont(designFont, deviceSize, painter.device());
    return QFontMetricsF(font, painter.device()).horizontalAdvance(text);
}

void installFontSubstitutions()
{
    QFont::insertSubstitution(documents::defaultDesignFont(), kFallbackFamily);
}

} // namespace render

#include "render/PageLayers.h"

#include <QImage>

namespace render {

int64_t stringWidthPoints(const QString& text, const QString& fontName, int64_t fontSize)
{
    // A scratch picture at 72 dpi: one pixel is one point, whatever device
    // the page is finally drawn on.
    QImage scratch(300, 32, QImage::Format_ARGB32_Premultiplied);
    scratch.setDotsPerMeterX(2835); // 72 dpi
    scratch.setDotsPerMeterY(2835);
    QPainter painter(&scratch);
    const double w = pageTextWidth(painter, fontName, static_cast<double>(static_cast<float>(fontSize)), text);
    return static_cast<int64_t>(std::clamp(std::trunc(w), -1e15, 1e15));
}

} // namespace render
