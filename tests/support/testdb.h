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
    const QString& path() const { return path_; }
    // The name that opens it through the server.
    QString serverName() const { return QStringLiteral("127.0.0.1:") + path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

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

} // namespace testdb
