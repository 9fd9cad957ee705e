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
#include <vector>

namespace mkdemo {

// Creates an empty UTF8 database file (embedded, no server).
void createDatabase(const QString& path);
// Runs a schema script on the database with isql-fb; throws with isql's own output on failure.
void runScript(const QString& path, const QString& script);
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

// "insert into TABLE (columns) values (...)", prepared once, executed per row.
class Table {
public:
    Table(db::Connection& db, db::Transaction& tr, Batch& batch, QString name, const QStringList& columns);
    const QString& name() const { return name_; }
    qint64 rows() const { return rows_; }
    // One value per column, in the order of the columns; db::Value() is null.
    void insert(std::initializer_list<db::Value> values);
    void insert(const std::vector<db::Value>& values);

private:
    void execute();
    QString name_;
    int columns_;
    db::Prepared insert_;
    Batch& batch_;
    qint64 rows_ = 0;
};

// A connection with its transaction, attached to one file.
struct Attachment {
    explicit Attachment(const QString& path);
    ~Attachment();
    // Runs one statement without parameters.
    void exec(const QString& sql);
    void commit() { tr.commitRetaining(); }
    // Commits and detaches.
    void close();

    db::Connection db;
    db::Transaction tr;
    Batch batch;
};

} // namespace mkdemo
