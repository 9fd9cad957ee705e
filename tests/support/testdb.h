#pragma once
// Test databases: a private copy of the template for each test, opened
// in-process or through the server on 127.0.0.1.

#include "db/connection.h"
#include "db/query.h"
#include "db/statement.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testdb {

// The password of SYSDBA on the test server (PS_TEST_PASSWORD, default the program's default).
QString serverPassword();
db::ConnectionParams params();

// A fresh copy of the template database, removed with the object.
class TempDb {
public:
    // `stock`: a copy of the customer stock database instead.
    explicit TempDb(bool stock = false);
    // The accounting database created with the default character set
    // `charset` (UTF8, WIN1250 or NONE) instead of UTF8. Texts written into a
    // NONE copy are bytes of the set its connection names (setCharset).
    explicit TempDb(const QString& charset);
    explicit TempDb(const char* charset) : TempDb(QString::fromLatin1(charset)) {}
    const QString& path() const { return path_; }
    // The name that opens it through the server.
    QString serverName() const { return QStringLiteral("127.0.0.1:") + path_; }

private:
    void copyFrom(const QString& source);
    QTemporaryDir dir_;
    QString path_;
};

// A second attachment that speaks `lcCtype` itself (NONE shows a NONE
// column's bytes as they are stored), past the program's own character set
// handling: to see what a command stored, or to plant bytes it must meet.
// The first column of every row of `sql`, as the server sent its bytes.
QList<QByteArray> rawColumn(const QString& databaseName, const QString& lcCtype, const QString& sql);
// Runs one statement and commits (x'8A81' literals write bytes as they are).
void rawExec(const QString& databaseName, const QString& lcCtype, const QString& sql);

// A connection with its transaction, attached and started.
struct Session {
    explicit Session(const QString& databaseName, const db::ConnectionParams& p = params());
    db::Connection db;
    db::Transaction tr;
    // Runs one statement in tr.
    void exec(const QString& sql);
    // The first column of the first row of a select, read through a fresh definition.
    db::Value scalar(const QString& sql);
};

// Runs the statements on the database in one transaction and commits them.
void fill(const QString& path, const QStringList& sql);

} // namespace testdb
