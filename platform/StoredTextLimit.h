#pragma once
// Text fields whose text the program keeps in a length-prefixed string of
// its files (one length byte, at most 255 bytes of UTF-8): the field takes
// no more than the string keeps, so the text the user sees is the text that
// comes back at the next start.
//
// Typing past the limit inserts nothing; a paste or an input method's text
// that does not fit is cut to the part that does, never inside a
// character (a character here is what the user sees as one: a base letter
// with its combining marks, a surrogate pair). The text around the insertion
// stays as it was.

#include <QString>
#include <QValidator>

class QLineEdit;

namespace platform {

// The bytes a length-prefixed string keeps.
constexpr int kStoredStringBytes = 255;

// The longest start of text whose UTF-8 takes at most maxBytes, ending
// between two characters as the user sees them.
QString fitUtf8Bytes(const QString& text, int maxBytes);

// Keeps a line edit's text within maxBytes of UTF-8 as described above.
class Utf8ByteLimit : public QValidator {
    Q_OBJECT
public:
    explicit Utf8ByteLimit(int maxBytes, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes;
    // The text last let through, to tell what an edit inserted.
    mutable QString m_last;
};

// Limits the field to what a length-prefixed string keeps.
void limitToStoredString(QLineEdit* field);

} // namespace platform
