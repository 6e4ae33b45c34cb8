#pragma once
// A paint device that draws nothing and records what a painter asks of it:
// texts with their baseline position, size and colour, lines with their pen,
// pictures with their target and source rectangles, rectangle fills. The
// positions are device coordinates (the painter's transform applied), so a
// test can compare them with the page coordinates times the scale.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <QList>
#include <QPainter>

#include <cmath>
#include <vector>

namespace testsupport {

struct RecordedOp {
    enum Kind { Text, Line, Image, Rect, Path };
    Kind kind = Text;
    // Text: left end of the baseline; its size is the em height in device units.
    QPointF pos;
    QString text;
    QString family;
    double textSize = 0.0;
    // Text, Line and Path: the pen colour; Rect and Path: the brush colour.
    QColor colour;
    QColor brushColour;
    // Line.
    QLineF line;
    double penWidth = 0.0;
    bool antialiased = false;
    // Image: where it goes, which part of the picture, and the picture.
    QRectF target;
    QRectF source;
    QImage image;
    // Rect and Path: the area in device units.
    QRectF rect;
};

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<RecordedOp> ops;
    double dpi = 72.0;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const auto dirty = state.state();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if (dirty & DirtyFont)
            m_font = state.font();
        if (dirty & DirtyHints)
            m_hints = state.renderHints();
        if (dirty & DirtyTransform)
            m_transform = state.transform();
    }

    // One drawText call reaches the engine as one item per script run
    // ("文化の日" as "文化", "の", "日"); a run that continues the previous
    // text on its baseline, in the same colour and font, is joined to it.
    // Two separate texts that happen to abut stay apart unless their scripts
    // differ at the seam, which the runs of a single call always do.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        RecordedOp op;
        op.kind = RecordedOp::Text;
        op.pos = m_transform.map(p);
        op.text = item.text();
        const QFont f = item.font();
        op.family = f.family();
        op.textSize = f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * dpi / 72.0;
        op.colour = m_pen.color();
        const QPointF end = m_transform.map(QPointF(p.x() + item.width(), p.y()));
        if (!ops.empty() && !op.text.isEmpty()) {
            RecordedOp& last = ops.back();
            if (last.kind == RecordedOp::Text && !last.text.isEmpty() && last.pos.y() == op.pos.y()
                && std::abs(op.pos.x() - m_lastTextEnd.x()) < 1e-3 && last.colour == op.colour
                && last.family == op.family && last.textSize == op.textSize
                && last.text.back().script() != op.text.front().script()) {
                last.text += op.text;
                m_lastTextEnd = end;
                return;
            }
        }
        m_lastTextEnd = end;
        ops.push_back(op);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            RecordedOp op;
            op.kind = RecordedOp::Line;
            op.line = m_transform.map(lines[i]);
            op.colour = m_pen.color();
            op.penWidth = m_pen.widthF();
            op.antialiased = m_hints.testFlag(QPainter::Antialiasing);
            ops.push_back(op);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        RecordedOp op;
        op.kind = RecordedOp::Image;
        op.target = m_transform.mapRect(r);
        op.source = sr;
        op.image = image;
        ops.push_back(op);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            RecordedOp op;
            op.kind = RecordedOp::Rect;
            op.rect = m_transform.mapRect(rects[i]);
            op.colour = m_pen.color();
            op.brushColour = m_brush.color();
            op.penWidth = m_pen.style() == Qt::NoPen ? 0.0 : m_pen.widthF();
            ops.push_back(op);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        RecordedOp op;
        op.kind = RecordedOp::Path;
        op.rect = m_transform.map(path).boundingRect();
        op.colour = m_pen.color();
        op.brushColour = m_brush.color();
        ops.push_back(op);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        drawPath(path);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QList<QPointF> pts;
        for (int i = 0; i < count; ++i)
            pts.append(QPointF(points[i]));
        drawPolygon(pts.constData(), count, mode);
    }

private:
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QPainter::RenderHints m_hints;
    QTransform m_transform;
    QPointF m_lastTextEnd;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(int width = 2000, int height = 2000, double dpi = 72.0)
        : m_width(width), m_height(height)
    {
        m_engine.dpi = dpi;
    }
    ~RecordingPaintDevice() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }

    const std::vector<RecordedOp>& ops() const { return m_engine.ops; }
    std::vector<RecordedOp> opsOf(RecordedOp::Kind kind) const
    {
        std::vector<RecordedOp> out;
        for (const RecordedOp& op : m_engine.ops)
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
    void clear() { m_engine.ops.clear(); }

    std::vector<RecordedOp> texts() const { return opsOf(RecordedOp::Text); }
    std::vector<RecordedOp> rects() const { return opsOf(RecordedOp::Rect); }
    // The texts whose content is exactly `text`, in drawing order.
    std::vector<RecordedOp> textsNamed(const QString& text) const
    {
        std::vector<RecordedOp> out;
        for (const RecordedOp& op : m_engine.ops)
            if (op.kind == RecordedOp::Text && op.text == text)
                out.push_back(op);
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const int dpi = int(m_engine.dpi);
        switch (m) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return int(m_width * 25.4 / m_engine.dpi);
        case PdmHeightMM: return int(m_height * 25.4 / m_engine.dpi);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    int m_width;
    int m_height;
    mutable RecordingPaintEngine m_engine;
};

} // namespace testsupport
