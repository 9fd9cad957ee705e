#pragma once
// XSQLDA buffers: one descriptor area with the data and null indicator of each
// column or parameter, owned together and freed together.

#include "error.h"
#include "value.h"

#include <QString>
#include <ibase.h>
#include <memory>
#include <vector>

namespace db {

class Connection;

// What reading and writing values needs beside the buffers: the handles a
// blob read or write takes, and the connection, whose character set texts
// are decoded and encoded in (UTF8 when there is none).
struct BlobContext {
    isc_db_handle* db = nullptr;
    isc_tr_handle* tr = nullptr;
    const Connection* connection = nullptr;
};

// A text that a parameter cannot carry: the connection's set has no place
// for one of its characters. The caller that knows the row says which.
class UnencodableText : public AppError {
public:
    UnencodableText(const QString& message, QString unencodable, QString missingCharacters, QString charsetName)
        : AppError(message), text(std::move(unencodable)), missing(std::move(missingCharacters)), charset(std::move(charsetName))
    {
    }
    QString text, missing, charset;
};

class SqlDa {
public:
    explicit SqlDa(int capacity = 1);
    SqlDa(const SqlDa&) = delete;
    SqlDa& operator=(const SqlDa&) = delete;

    XSQLDA* get() { return da_.get(); }
    // Number of columns the server described (may exceed the capacity before resize()).
    int described() const { return da_->sqld; }
    int count() const { return int(slots_.size()); }
    // Grows the area to hold every described column; call describe again afterwards.
    bool needsResize() const { return da_->sqld > da_->sqln; }
    void resize(int capacity);

    // After describe: give every column a buffer of its described type.
    void bindOutput();
    // After describe_bind: keep the described types as the targets of set().
    void bindInput();

    QString name(int i) const;  // the column's alias
    QString table(int i) const; // the column's table, empty for an expression
    QString column(int i) const; // the column's own name
    short baseType(int i) const { return slots_[i].type; }
    short scale(int i) const { return slots_[i].scale; }
    // As described: length in bytes, and subtype (the character set of a text).
    short length(int i) const { return slots_[i].len; }
    short subType(int i) const { return slots_[i].subtype; }
    // Maximum length in characters of a text column, 0 for others.
    int charLength(int i) const;

    // Parameters as bound, kept to bind another statement's parameters of
    // the same described types with the very same bytes, unconverted.
    struct Bound {
        struct Param {
            short type, len, subtype, ind;
            int offset;
        };
        std::vector<Param> params;
        std::string data;
    };
    void saveBound(Bound& into) const;
    // Binds parameters first, first + 1, ... as `from` holds them.
    void loadBound(int first, const Bound& from);

    Value read(int i, const BlobContext& ctx) const;
    // Sets parameter i, converting the value to the parameter's type.
    void write(int i, const Value& v, const BlobContext& ctx);

private:
    struct Slot {
        short type = 0;    // described type without the null bit
        short len = 0;     // described length in bytes
        short scale = 0;
        short subtype = 0;
        std::string buf;   // data
        short ind = 0;     // -1 when null
    };
    struct Free { void operator()(XSQLDA* p) const { std::free(p); } };

    void point(int i);
    QString decodeText(int i, const char* data, qsizetype size, const BlobContext& ctx) const;
    QByteArray encodeText(const QString& text, const BlobContext& ctx) const;
    // "SIF_BAZA 1, SIF_ID 42": the key pair of column i's table in the row
    // just fetched, when the select has both halves.
    QString rowKey(int i) const;

    std::unique_ptr<XSQLDA, Free> da_;
    std::vector<Slot> slots_;
};

} // namespace db
