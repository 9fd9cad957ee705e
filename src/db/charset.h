#pragma once
// The character sets a connection speaks. A set declared in the database is
// transliterated by the server; the bytes of a NONE column reach the client as
// they were written, and only the set the operator names tells what they mean.
// Decoding and encoding here are exact: a byte sequence the set does not
// define, or a character it has no place for, is reported, never replaced.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

class Charset {
public:
    // Firebird's name (UTF8, WIN1250) and RDB$CHARACTER_SET_ID.
    const QString& name() const { return name_; }
    short id() const { return id_; }
    bool isUtf8() const { return high_ == nullptr; }
    // Bytes a character takes at most.
    int maxBytes() const { return isUtf8() ? 4 : 1; }

    // The text of the bytes; nothing when a byte (sequence) is not of this set,
    // or when a byte of a single-byte set stands for a C1 control character.
    std::optional<QString> decode(const char* data, qsizetype size) const;
    // The bytes of the text; nothing when a character has no place in this set,
    // with the first such character in `missing`.
    std::optional<QByteArray> encode(const QString& text, QString* missing = nullptr) const;

    static const Charset& utf8();
    // The set of that name (case-insensitive), or null if this program does not know it.
    static const Charset* find(const QString& name);
    // The set of that id, or null.
    static const Charset* byId(short id);
    // The names a connection can be given, UTF8 first.
    static QStringList names();

    Charset(const char* name, short id, const char16_t* high);

private:
    QString name_;
    short id_;
    const char16_t* high_; // bytes 0x80..0xFF of a single-byte set; null for UTF8
};

// The bytes as "8A 81 43", for messages; long values are cut after `max` bytes.
QString hexBytes(const QByteArray& bytes, int max = 64);

} // namespace db
