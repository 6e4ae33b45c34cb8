#pragma once
// A label that shows a file path on the lines its height has room for. A
// path too long for them loses its middle, marked with "…", so that its
// start and its file name stay readable; the full path is the tooltip.
// text() is always the whole path.

#include <QLabel>
#include <QStringList>

class QFontMetrics;

class PathLabel : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(const QString& text, QWidget* parent = nullptr);

    // Shows text and makes the full text the tooltip, unless it is the
    // empty text (the label's "no path" wording), which has no tooltip.
    void setText(const QString& text);
    void setEmptyText(const QString& text) { m_emptyText = text; }

    // The lines as they are painted now.
    QStringList shownLines() const;
    int lineCapacity() const;

    // text broken into lines of at most width pixels (after a "/" or "\"
    // where one is near the end of the line, else between any two
    // characters). When that takes more than maxLines lines, the middle of
    // the text is replaced by "…" so that it fits, keeping the last path
    // component (the file name) whole where it fits at all.
    static QStringList pathLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emptyText;
};
