/*
 * Counts a string's UTF-8 bytes directly from its UTF-16 units and cuts text to a byte limit at
 * grapheme boundaries. A validator uses that cut by comparing each edit with the text it last
 * accepted and cutting only the inserted middle. It answers Acceptable on every call, changing
 * input and pos in place instead of rejecting the edit.
 */
#include "platform/StoredTextLimit.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform {

namespace {

// Example: "aé€😀" counts 1 + 2 + 3 + 4 = 10 bytes; a high surrogate followed by a low one is taken
// as one four-byte character.
qsizetype utf8Bytes(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 4;
            ++i;
        } else
            n += 3; // a lone surrogate becomes U+FFFD, three bytes
    }
    return n;
}

} // namespace

QString fitUtf8Bytes(const QString& text, int maxBytes)
{
    if (utf8Bytes(text) <= maxBytes)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    // Grapheme boundaries are tried in order and the last whose prefix fits is kept; a first
    // grapheme that alone exceeds maxBytes leaves an empty string.
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (utf8Bytes(QStringView(text).left(at)) > maxBytes)
            break;
        fits = at;
    }
    return text.left(fits);
}

Utf8ByteLimit::Utf8ByteLimit(int maxBytes, QObject* parent)
    : QValidator(parent)
    , m_maxBytes(maxBytes)
{
}

QValidator::State Utf8ByteLimit::validate(QString& input, int& pos) const
{
    if (utf8Bytes(input) > m_maxBytes) {
        // What the edit inserted lies between the text it kept in front and
        // the text it kept behind; only that part is cut.
        const qsizetype most = std::min(m_last.size(), input.size());
        qsizetype front = 0;
        while (front < most && m_last[front] == input[front])
            ++front;
        // Stepping back off a high surrogate keeps a pair that both texts share from being split
        // between the kept front and the inserted part; the low-surrogate check below does the
        // same at the back.
        if (front > 0 && input[front - 1].isHighSurrogate())
            --front;
        qsizetype back = 0;
        while (back < most - front && m_last[m_last.size() - 1 - back] == input[input.size() - 1 - back])
            ++back;
        if (back > 0 && input[input.size() - back].isLowSurrogate())
            --back;
        const QString kept = input.left(front) + input.right(back);
        const qsizetype room = m_maxBytes - utf8Bytes(kept);
        // Negative room means the shared front and back already exceed the limit, as when the
        // whole text is replaced at once.
        if (room < 0) {
            // Text set as a whole that does not fit: its start is kept.
            input = fitUtf8Bytes(input, m_maxBytes);
            pos = std::min<int>(pos, int(input.size()));
        } else {
            const QString inserted = fitUtf8Bytes(input.mid(front, input.size() - front - back), int(room));
            input = input.left(front) + inserted + input.right(back);
            pos = int(front + inserted.size());
        }
    }
    m_last = input;
    return Acceptable;
}

void limitToStoredString(QLineEdit* field)
{
    field->setValidator(new Utf8ByteLimit(kStoredStringBytes, field));
}

} // namespace platform
