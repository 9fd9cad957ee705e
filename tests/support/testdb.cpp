#include "testdb.h"

#include <QFile>
#include <stdexcept>

namespace testdb {

QString serverPassword()
{
    const QString p = qEnvironmentVariable("PS_TEST_PASSWORD");
    return p.isEmpty() ? QStringLiteral("tulipnora") : p;
}

db::ConnectionParams params() { return {QStringLiteral("SYSDBA"), serverPassword()}; }

TempDb::TempDb(bool stock)
{
    // PS_TEST_DIR holds the templates the ctest fixture made; PS_TEST_TEMPLATE names one by hand.
    const QString dir = qEnvironmentVariable("PS_TEST_DIR");
    QString source = dir.isEmpty() ? QString() : dir + (stock ? QStringLiteral("/customer_stock.fdb") : QStringLiteral("/template.fdb"));
    if (source.isEmpty() && !stock)
        source = qEnvironmentVariable("PS_TEST_TEMPLATE");
    if (source.isEmpty() || !QFile::exists(source))
        throw std::runtime_error("template database missing: run the tests through ctest");
    if (!dir_.isValid())
        throw std::runtime_error("no temporary directory");
    // The server may run as another user: let it in.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup | QFile::WriteGroup |
                                           QFile::ExeGroup);
    path_ = dir_.filePath(QStringLiteral("test.fdb"));
    if (!QFile::copy(source, path_))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                     QFile::ReadOther | QFile::WriteOther);
}

Session::Session(const QString& databaseName, const db::ConnectionParams& p)
    : db(QStringLiteral("db"), p), tr(db, QStringLiteral("tr"))
{
    db.setDatabaseName(databaseName);
    db.attach();
    tr.start();
}

void Session::exec(const QString& sql)
{
    db::Statement s(QStringLiteral("exec"), db, tr);
    s.setText(sql);
    s.execute();
}

db::Value Session::scalar(const QString& sql)
{
    db::Query q(QStringLiteral("scalar"), db, tr);
    q.setSelectSql(sql);
    q.open();
    return q.isEmpty() ? db::Value() : q.cell(0, 0);
}

} // namespace testdb
