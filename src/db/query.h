#pragma once
// A query definition: a named select with named parameters, optionally an
// insert text and a generator field, and typed fields. It keeps the rows read
// so far and its current row between commands. Rows are read from the server
// as the cursor moves; a row posted here while the cursor is still open may
// be delivered by it once more when the select walks an index.

#include "prepared.h"
#include "value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

enum class FieldType { Integer, SmallInt, BigInt, Float, String, DateTime, Date, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;           // maximum length in characters of a string field
    bool required = false;  // must not be null when a row is posted
    bool calculated = false;
};
// Fields in the order a definition declares them (fields.h makes them by name).
using Columns = std::vector<FieldDef>;

class Query;

// One field of a query definition, read and written on the current row.
class Field {
public:
    Field(Query& q, int index) : q_(&q), index_(index) {}

    const FieldDef& def() const;
    bool isNull() const { return value().isNull(); }
    Value value() const;
    std::int64_t asInteger() const { return value().toInt(); }
    double asFloat() const { return value().toDouble(); }
    QString asString() const { return value().toString(); }
    DateTime asDateTime() const { return value().toDateTime(); }

    // Only while a row is being appended ("Not in edit mode" otherwise), or
    // for a calculated field while its row is calculated.
    void setValue(const Value& v);
    void setAsInteger(std::int64_t v) { setValue(Value(v)); }
    void setAsFloat(double v) { setValue(Value(v)); }
    void setAsString(const QString& v) { setValue(Value(v)); }
    void setAsDateTime(DateTime v) { setValue(Value(v)); }
    void setNull() { setValue(Value()); }

private:
    Query* q_;
    int index_;
};

class Query : private ConnectionUser {
public:
    enum class State { Closed, Browsing, Appending };
    using Row = std::vector<Value>;

    Query(QString name, Connection& db, Transaction& tr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& name() const { return name_; }
    Connection& connection() { return db_; }
    Transaction& transaction() { return tr_; }

    // Declaration.
    void setSelectSql(const QString& sql);
    const QString& selectSql() const { return selectSql_; }
    void setInsertSql(const QString& sql) { insertSql_ = sql; }
    void setGenerator(const QString& field, const QString& generator, int increment = 1);
    bool drawsKeys() const { return !generatorField_.isEmpty(); }
    void addField(const FieldDef& f);
    void addFields(const Columns& fs);
    // Run for every row as it is read into the definition; may write the calculated fields.
    void setCalcFields(std::function<void(Query&)> f) { calcFields_ = std::move(f); }
    // Run at the start of every open, after the close.
    void setBeforeOpen(std::function<void(Query&)> f) { beforeOpen_ = std::move(f); }
    // A definition rows are only appended through keeps just its last posted
    // row (the current one, to read the key it was given) instead of every
    // row it ever posted: a transfer of a large year then holds no copy of
    // what it wrote, and the next open has nothing to let go of.
    void setKeepOnlyLastPosted(bool only) { keepOnlyLastPosted_ = only; }

    // Views (grids) follow the definition through these notifications.
    enum class Change { Reset, RowsAdded, Current };
    using Observer = std::function<void(Change)>;
    int subscribe(Observer o);
    void unsubscribe(int id);

    // Parameters of the select, kept until set again or until the select
    // text changes. Open fails on a name the text lacks and on a parameter of
    // the text never set; one meant to be null is set to null.
    void setParam(const QString& name, const Value& v);

    void open();
    // Opens, reads every row and stands on the first.
    void openAll();
    // Opens for one walk from the first row to the last, for a select read
    // only once: each row read takes the place of the one before, so a large
    // select holds one row, not all. recNo and recordCount read as after
    // openAll: the count is asked of the server, once, while rows are still
    // to come. On a database holding NONE texts a first pass reads (and
    // counts) every row, keeping none, so that a text it cannot decode stops
    // the command before the walk has written anything. What needs rows
    // already passed (prior, last, locate, fetch all, moving back, cells of
    // other rows) and append fail naming the definition. The current row
    // stays after the walk has reached the end. Until close or open.
    void openWalk();
    bool walksOnce() const { return walkOnce_; }
    void close();
    void fetchAll();
    void first();
    void next();
    void prior();
    void last();
    // Moves to the 1-based row number, reading rows as needed; false if there is no such row.
    bool moveTo(int recNo);
    bool atEnd() const { return eof_; }
    bool isOpen() const { return state_ != State::Closed; }
    State state() const { return state_; }
    int recordCount() const { return walkOnce_ ? walkedCount() : int(rows_.size()); }
    int recNo() const { return rows_.empty() ? 0 : passed_ + cur_ + 1; }
    bool isEmpty() const { return rows_.empty(); }

    // Field names separated by ";", one value each. Exact compare; null matches null.
    bool locate(const QString& fieldNames, const std::vector<Value>& values);
    bool locate(const QString& fieldName, const Value& value) { return locate(fieldName, std::vector<Value>{value}); }

    void append();
    void post();
    // The table the insert text writes (upper case), or the definition's name without one.
    QString insertTable() const;
    // Drops the row being appended (one a post refused, say); nothing else changes.
    void cancel();

    Field field(const QString& name);
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    int fieldCount() const { return int(fields_.size()); }
    const FieldDef& fieldDef(int i) const { return fields_[i].def; }
    // The value of field `i` in row `row` (0-based), for views such as grids.
    const Value& cell(int row, int i) const { return rows_[walkOnce_ ? walkedRow(row) : row][i]; }

private:
    friend class Field;
    struct FieldInfo {
        FieldDef def;
        int column = -1; // result column, -1 if the select has none
        bool declared = false;
    };
    struct LocateIndex;

    void connectionClosing() noexcept override;
    int fieldIndex(const QString& name) const;
    int requireField(const QString& name) const;
    void mapColumns();
    bool fetchRow();
    void calculate(Row& row);
    const Row* currentRow() const;
    void checkOpen() const;
    void refuseWalked(const char* what) const;
    int walkedCount() const;
    int walkedRow(int row) const;
    Value coerce(const FieldInfo& f, const Value& v) const;
    // For errors of post: the table of the insert text, the key pair of the
    // row being appended, and what a text the destination cannot hold says.
    QString newRowKey(const QString& column) const;
    QString cannotHold(int field, const QString& text, const QString& charset, const QString& missing) const;
    QString untransliterable() const;
    void writeField(int index, const Value& v);
    // post's two halves: the new row's values into the insert's places
    // (what the client itself refuses is found here), and the insert run.
    void bindInsert();
    void runInsert();
    // A held post undone (the flush failed at it or before it).
    friend class PendingWrites;
    void unpost(std::optional<Row> replaced, bool wasLastPosted);
    // A held post left out while later ones stay (`fromEnd` rows of rows_
    // come after its row); the row being appended, if any, stays.
    void dropPosted(std::size_t fromEnd, std::optional<Row> replaced, bool wasLastPosted);

    QString name_;
    Connection& db_;
    Transaction& tr_;
    QString selectSql_;
    QString insertSql_;
    QString generatorField_;
    QString generatorName_;
    QString generatorSql_;
    int generatorIncrement_ = 1;
    int generatorIndex_ = -1; // field index of the generator field, -1 until resolved
    int insertGeneration_ = -1;
    std::vector<int> insertFields_; // field index for each parameter place of the insert, -1 for null
    std::function<void(Query&)> calcFields_;
    std::function<void(Query&)> beforeOpen_;
    QHash<QString, Value> params_;

    std::vector<FieldInfo> fields_;
    int declaredCount_ = 0;
    QHash<QString, int> byName_; // upper-cased name -> index

    Prepared select_;
    Prepared insert_;
    Prepared generator_;

    State state_ = State::Closed;
    std::vector<Row> rows_;
    int cur_ = 0;
    bool eof_ = true;
    bool exhausted_ = true; // the cursor has delivered its last row
    bool keepOnlyLastPosted_ = false;
    bool walkOnce_ = false;     // opened by openWalk: rows_ holds the current row alone
    int passed_ = 0;            // rows of a walk read and let go before the current one
    QString walkCountSql_;       // the count of the select's rows, made by openWalk
    mutable int walkCount_ = -1; // what the server counted for the walk, -1 until asked
    bool lastRowPosted_ = false; // the last row of rows_ came from post, not from the cursor
    Row newRow_;
    Row* calcRow_ = nullptr;
    std::vector<std::unique_ptr<LocateIndex>> indexes_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
    void notify(Change c);
};

} // namespace db
