#pragma once
// One prepared statement on a connection: SQL with named parameters
// (":NAME", the same name bound in every place it occurs), prepared once and
// executed as often as needed.

#include "connection.h"
#include "sqlda.h"

#include <QHash>
#include <QString>
#include <vector>

namespace db {

struct NamedSql {
    QString sql;                 // the text with every :NAME replaced by ?
    std::vector<QString> params; // the names in order of the ?, upper-cased
};
// Finds :NAME parameters outside string literals, quoted names and comments.
NamedSql parseNamedSql(const QString& text);

class Prepared : private ConnectionUser {
public:
    Prepared(Connection& db, Transaction& tr);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Prepares `text` unless it is the text already prepared.
    void prepare(const QString& text);
    bool isPrepared() const { return handle_ != 0; }
    const QString& text() const { return text_; }
    bool isSelect() const { return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd; }
    // Drops the server's statement.
    void release() noexcept;

    const std::vector<QString>& paramNames() const { return named_.params; }
    bool hasParam(const QString& upperName) const { return positions_.contains(upperName); }
    // Binds the value to every place of the name; throws if the text has no such parameter.
    void bind(const QString& name, const Value& v);
    // Binds every parameter of the text from `values` (upper-cased names).
    // A value under a name the text lacks, and a parameter of the text that
    // has no value, are errors naming `owner` and the text: a misspelt name
    // would otherwise run the statement with null in its place. A parameter
    // meant to be null is set to null.
    void bindAll(const QHash<QString, Value>& values, const QString& owner);
    void bindNulls();
    // Binds the value to the i-th parameter place of the text (0-based).
    void bindPlace(int place, const Value& v) { in_.write(place, v, blobs()); }
    // Changes with every successful prepare, so callers can cache what they derived from it.
    int generation() const { return generation_; }

    // Runs the statement; a select opens its cursor.
    void execute();
    // Next row of an open cursor into out(); false at the end (the cursor is then closed).
    bool fetch();
    void closeCursor() noexcept;
    bool cursorOpen() const { return cursorOpen_; }

    SqlDa& out() { return out_; }
    const SqlDa& in() const { return in_; }
    SqlDa& in() { return in_; }
    // isc_info_sql_stmt_type's answer.
    int statementType() const { return type_; }
    BlobContext blobs() { return {db_.handle(), tr_.handle(), &db_}; }
    Transaction& transaction() { return tr_; }
    QString connectionLabel() const { return db_.label(); }

private:
    void connectionClosing() noexcept override { release(); }

    Connection& db_;
    Transaction& tr_;
    isc_stmt_handle handle_ = 0;
    QString text_;
    NamedSql named_;
    QHash<QString, std::vector<int>> positions_;
    int type_ = 0;
    SqlDa in_;
    SqlDa out_;
    bool cursorOpen_ = false;
    int generation_ = 0;
};

} // namespace db
