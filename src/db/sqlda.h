#pragma once
// XSQLDA buffers: one descriptor area with the data and null indicator of each
// column or parameter, owned together and freed together.

#include "value.h"

#include <QString>
#include <ibase.h>
#include <memory>
#include <vector>

namespace db {

// The handles a blob read or write needs.
struct BlobContext {
    isc_db_handle* db = nullptr;
    isc_tr_handle* tr = nullptr;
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
    short baseType(int i) const { return slots_[i].type; }
    short scale(int i) const { return slots_[i].scale; }
    // Maximum length in characters of a text column, 0 for others.
    int charLength(int i) const;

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

    std::unique_ptr<XSQLDA, Free> da_;
    std::vector<Slot> slots_;
};

} // namespace db
