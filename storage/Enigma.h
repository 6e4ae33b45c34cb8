#pragma once
// The program's own reversible text scrambler.
//
// Encode/Decode turn every byte of a text into two characters of a fixed
// 62-character alphabet, mixed with a number derived from the key and with
// the byte's position, so the same byte at two places reads differently.
// nEncode/nDecode shift every byte by the matching byte of the repeated key.
// Texts are handled as bytes (a QString goes in as its UTF-8 bytes); nothing
// is kept between calls and no input reads outside a table or loops without
// end.

#include <QByteArray>

namespace Enigma {

// The 62 characters a scrambled text is written with, in value order.
extern const char kAlphabet[63];
// The permutation of 0..100 that mixes the key: entry i is (37 * i + 11) mod 101.
int tableEntry(int index);

// The key number (0 to 100) of a key: 1 for an empty key. Bytes outside
// printable ASCII are reduced into the table's range.
int Initialize(const QByteArray& key);

// Two alphabet characters per byte. A byte whose mixed value has no
// two-character code (possible only after the 3,839th byte) ends the result.
QByteArray Encode(const QByteArray& text, const QByteArray& key);
// The inverse of Encode. An odd last character is dropped; a character
// outside the alphabet ends the result before its pair.
QByteArray Decode(const QByteArray& text, const QByteArray& key);

// Each byte shifted up by the key byte at its position (the key repeats),
// less 64, wrapping modulo 256. An empty key leaves the text unchanged.
QByteArray nEncode(const QByteArray& text, const QByteArray& key);
// The inverse of nEncode.
QByteArray nDecode(const QByteArray& text, const QByteArray& key);

} // namespace Enigma
