#include "mainwindow/PathLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

int lastSeparator(const QString& text)
{
    return std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
}

// Greedy breaking: as many characters as fit on each line. A separator in
// the second half of a full line is a nicer place to break than the middle
// of a folder name; a pair of surrogates is never split.
QStringList wrapLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString piece = text.mid(i, n);
        if (!line.isEmpty() && metrics.horizontalAdvance(line + piece) > width) {
            const int sep = lastSeparator(line);
            if (sep >= line.size() / 2 && sep < line.size() - 1) {
                lines << line.left(sep + 1);
                line = line.mid(sep + 1);
            } else {
                lines << line;
                line.clear();
            }
            continue;
        }
        line += piece;
        i += n;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// The text with all but `kept` characters replaced by one ellipsis: the end
// keeps the last path component (separator included) or half of what is
// kept, whichever is more; the start keeps the rest. A last component longer
// than all that is kept loses its own middle like the rest.
QString keepEnds(const QString& text, qsizetype kept, qsizetype tailLength)
{
    qsizetype right = tailLength <= kept ? std::max(tailLength, kept / 2) : kept / 2;
    qsizetype left = kept - right;
    if (left > 0 && text.at(left - 1).isHighSurrogate())
        --left;
    if (right > 0 && text.at(text.size() - right).isLowSurrogate())
        --right;
    return text.left(left) + QStringLiteral("…") + text.right(right);
}

} // namespace

PathLabel::PathLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void PathLabel::setText(const QString& text)
{
    QLabel::setText(text);
    setToolTip(text == m_emptyText ? QString() : text);
}

QStringList PathLabel::pathLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines)
{
    maxLines = std::max(maxLines, 1);
    width = std::max(width, 1);
    const QStringList whole = wrapLines(text, metrics, width);
    if (whole.size() <= maxLines)
        return whole;

    const int sep = lastSeparator(text);
    const qsizetype tailLength = sep >= 0 ? text.size() - sep : 0;
    auto fits = [&](qsizetype kept) { return wrapLines(keepEnds(text, kept, tailLength), metrics, width).size() <= maxLines; };
    // The most characters that still fit; the ellipsis alone always counts.
    qsizetype lo = 0;
    qsizetype hi = text.size() - 1;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return wrapLines(keepEnds(text, lo, tailLength), metrics, width);
}

int PathLabel::lineCapacity() const
{
    const int spacing = std::max(fontMetrics().lineSpacing(), 1);
    return std::max(contentsRect().height() / spacing, 1);
}

QStringList PathLabel::shownLines() const
{
    return pathLines(text(), fontMetrics(), contentsRect().width(), lineCapacity());
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect area = contentsRect();
    const int spacing = fontMetrics().lineSpacing();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top();
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(area.left(), top, area.width(), spacing), int(horizontal | Qt::AlignTop | Qt::TextSingleLine), line);
        top += spacing;
    }
}
