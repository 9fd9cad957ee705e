#pragma once
// Database files for mkdemo: creating them in-process, loading a schema
// script with isql-fb, switching forced writes, and one prepared insert per
// table that commits in batches.

#include "db/connection.h"
#include "db/prepared.h"
#include "db/value.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace mkdemo {

// The default character sets a demo database can be made with. NONE holds
// the bytes of WIN1250, as the old single-byte clients of the accounting
// system wrote them.
enum class DefaultCharset { Utf8, Win1250, None };
QString charsetName(DefaultCharset c);
// "UTF8", "WIN1250" or "NONE", in any case.
std::optional<DefaultCharset> parseCharset(const QString& name);

// Creates an empty database file (embedded, no server) of that default set.
void createDatabase(const QString& path, DefaultCharset charset = DefaultCharset::Utf8);
// Runs schema scripts with isql-fb, each (database, script) pair in its own
// process, all at once; throws with isql's own output on the first failure.
void runScripts(const std::vector<std::pair<QString, QString>>& jobs);
// Forced writes off while the file is filled, on again when it is done.
void setForcedWrites(const QString& path, bool on);

// Commits the work of one transaction every `limit` rows.
class Batch {
public:
    Batch(db::Transaction& tr, int limit) : tr_(tr), limit_(limit) {}
    void rowAdded()
    {
        if (++pending_ >= limit_)
            flush();
    }
    void flush();

private:
    db::Transaction& tr_;
    int limit_;
    int pending_ = 0;
};

// Column names written as C strings, for the inserts of a Table.
inline QStringList cols(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}

// The rows written into one table.
class Table {
public:
    virtual ~Table() = default;
    // One value per column, in the order of the columns; db::Value() is null.
    virtual void insert(std::initializer_list<db::Value> values) = 0;
    virtual qint64 rows() const = 0;
};

// "insert into TABLE (columns) values (...)", prepared once, executed per row.
class DirectTable : public Table {
public:
    DirectTable(db::Connection& db, db::Transaction& tr, Batch& batch, QString name, const QStringList& columns);
    void insert(std::initializer_list<db::Value> values) override;
    void insert(const std::vector<db::Value>& values);
    qint64 rows() const override { return rows_; }

private:
    void execute();
    QString name_;
    int columns_;
    db::Prepared insert_;
    Batch& batch_;
    qint64 rows_ = 0;
};

// The same insert on a connection and thread of its own, fed in batches: the
// big tables fill alongside the rest. Only for tables whose rows share no key
// pair with another table's, since each connection registers its identifiers
// in its own transaction.
class BackgroundTable : public Table {
public:
    BackgroundTable(QString path, QString name, QStringList columns);
    ~BackgroundTable() override;
    void insert(std::initializer_list<db::Value> values) override;
    qint64 rows() const override { return rows_; }
    // Writes what is left, commits and detaches; throws what the writer met.
    void finish();

private:
    struct Shared;
    void hand();
    std::unique_ptr<Shared> s_;
    std::vector<std::vector<db::Value>> pending_;
    qint64 rows_ = 0;
    bool finished_ = false;
};

// A connection with its transaction, attached to one file; the texts of a
// NONE database are written as WIN1250 bytes.
struct Attachment {
    explicit Attachment(const QString& path);
    ~Attachment();
    // Runs one statement without parameters.
    void exec(const QString& sql);
    void commit() { tr.commitRetaining(); }
    // Commits and detaches.
    void close();
    qint64 count(const QString& table);

    db::Connection db;
    db::Transaction tr;
    Batch batch;
};

// Switches the indexes that back no constraint off while a file is filled and
// on again (rebuilt) at the end; the primary keys stay active throughout.
void setSecondaryIndexes(Attachment& a, bool active);

} // namespace mkdemo
