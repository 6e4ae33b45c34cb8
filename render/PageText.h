#pragma once
// Text on a page. A text size s at page scale k is drawn with glyphs s * k
// device units tall on every device (screen, picture, printer), so the
// preview, the exported picture and the printed page agree. Widths are
// measured in the same device units.
//
// The classic default font "Osaka" does not exist here; it, and any font a
// design names that is not installed, is drawn with IPA Gothic so Japanese
// text always has real glyphs.

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QPaintDevice;

namespace render {

// The family actually used for a design's font name.
QString resolvedFamily(const QString& designFont);

// A font whose em is deviceSize device units tall on the given device.
QFont pageFont(const QString& designFont, double deviceSize, const QPaintDevice* device);

// Sets the painter's font and pen colour and draws the text with its
// baseline at y and its left end at x (device coordinates); the font and
// colour stay set afterwards.
void drawPageText(QPainter& painter, const QString& designFont, double deviceSize,
                  const QColor& colour, double x, double y, const QString& text);

// The advance width of a text in device units of the painter's device.
double pageTextWidth(const QPainter& painter, const QString& designFont, double deviceSize, const QString& text);

// Registers the substitutions above with Qt's font machinery; called once at
// start-up and harmless to call again.
void installFontSubstitutions();

} // namespace render
