#pragma once
// Program data kept as a keyed archive: a root array to which each Add
// operation appends one element (a header, an array of texts or integers, a
// 45 x 372 table, an array of board or card dictionaries), written to a file
// by SaveData; and the Restore operations that take such an archive apart
// element by element after LoadData.
//
// The font cache is the only user (header and two text arrays). The other
// writers and readers compute what they always have, so that archives of
// that kind stay readable.
//
// Archives are outside input when read. A missing element, an element of
// another kind, a short element or an entry of the wrong kind reads as empty
// texts and zeros; nothing here fails loudly, and nothing reads outside what
// the archive holds.

#include "platform/KeyedArchive.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

// A value of a board or card dictionary: an integer, a double, a text or a
// reference to an archivable object.
using SerialValue = std::variant<std::monostate, int64_t, double, QString, platform::keyed::ObjectRef>;
using SerialDictionary = std::map<int64_t, SerialValue>;
// An array of dictionaries; an empty optional is a null entry.
using SerialDictionaries = std::vector<std::optional<SerialDictionary>>;
// Rows by columns of unsigned 32-bit cells.
using IndexTable = std::vector<std::vector<uint32_t>>;

class CocoaSerialize {
public:
    // The key every scrambled text and data entry is mixed with, the same
    // for writing and reading.
    static const QByteArray kKey;
    // The table's fixed size.
    static constexpr int kTableRows = 45;
    static constexpr int kTableColumns = 372;

    virtual ~CocoaSerialize() = default;

    // Starts a new root array; what was appended before is dropped.
    virtual void InitArray();
    // The archive's root object, or null when there is no readable archive.
    virtual platform::keyed::ObjectRef LoadData(const QString& path);
    // Archives the root array to the path (a complete new file replaces the
    // old one), then sets the file's attributes. Failures are not shown to
    // the user, only recorded in the "vellorin" logging category.
    virtual void SaveData(const QString& path, bool extensionHidden, const QDateTime& creationDate);
    // The mode SaveData gives a first file (platform::FirstFileMode): that
    // of a document unless the archive is one of the program's own files.
    void SetFirstFileMode(platform::FirstFileMode mode) { m_firstFileMode = mode; }
    virtual void AddArrayInteger(const std::vector<int64_t>& values);
    virtual void AddDictionaryBoard(const SerialDictionaries& boards, int64_t mode);
    virtual QStringList& RestoreArrayString(const platform::keyed::ObjectRef& root, int64_t index, QStringList& values);
    virtual SerialDictionaries& RestoreDictionaryBoard(const platform::keyed::ObjectRef& root, int64_t index,
                                                       SerialDictionaries& boards, int64_t mode);
    virtual void AddArrayString(const QStringList& values);
    virtual void RestoreHeader(const platform::keyed::ObjectRef& root, int64_t index, QString& first, QString& second);
    virtual std::vector<int64_t>& RestoreArrayInteger(const platform::keyed::ObjectRef& root, int64_t index,
                                                      std::vector<int64_t>& values);
    virtual void AddIndexTable(const IndexTable& table);
    virtual IndexTable& RestoreIndexTable(const platform::keyed::ObjectRef& root, int64_t index, IndexTable& table);
    virtual SerialDictionaries& RestoreDictionaryCard(const platform::keyed::ObjectRef& root, int64_t index,
                                                      SerialDictionaries& cards, int64_t mode);
    virtual void AddDictionaryCard(const SerialDictionaries& cards, const std::vector<int64_t>& order, int64_t mode);
    // The extension-hidden flag and the creation date (when given). Linux
    // keeps neither for a file, so nothing is changed there; each one asked
    // for is recorded as not kept in the "vellorin" logging category.
    virtual void SetFileAttributes(const QString& path, bool extensionHidden, const QDateTime& creationDate);
    virtual platform::keyed::ObjectRef DecodeNSData(const platform::keyed::ObjectRef& data, int64_t mode);
    virtual platform::keyed::ObjectRef EncodeNSData(const platform::keyed::ObjectRef& object, int64_t mode);
    // Mode 0 plain, 1 byte shift (one character per shifted byte), 2 the
    // two-character code; any other mode gives an empty text.
    virtual QString EncodeString(const QString& text, int64_t mode);
    virtual QString DecodeString(const QString& text, int64_t mode);
    // Starts a new root array whose first element is the two-text header;
    // the second text is stored scrambled (mode 2).
    virtual void AddHeader(const QString& first, const QString& second);
    // The date's fields read as local time, to whole seconds.
    virtual QDateTime ConvDateToNSDate(const QDateTime& date);

    // The root array being built; null until InitArray or AddHeader.
    platform::keyed::ObjectRef OutAry;

private:
    platform::FirstFileMode m_firstFileMode = platform::FirstFileMode::Document;
};
