/*
 * Makes private copies of template databases and gives tests two ways into them. Session goes
 * through the program's own Connection and Transaction, while rawColumn and rawExec call the
 * Firebird client API directly with a character set the caller names. Both take their login from
 * params() unless a Session is given another. A TempDb has to outlive whatever is attached to its
 * path, since the file goes away with it.
 */
#include "testdb.h"

#include "db/error.h"

#include <QFile>
#include <ibase.h>
#include <stdexcept>
#include <string>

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
    // The template named by hand stands in for the plain one only. A stock copy without
    // PS_TEST_DIR keeps an empty source, which copyFrom refuses.
    if (source.isEmpty() && !stock)
        source = qEnvironmentVariable("PS_TEST_TEMPLATE");
    copyFrom(source);
}

TempDb::TempDb(const QString& charset)
{
    // Upper case makes "win1250" and "WIN1250" find the same template_WIN1250.fdb. UTF8 is the
    // plain template and has no suffix.
    const QString set = charset.toUpper();
    const QString dir = qEnvironmentVariable("PS_TEST_DIR");
    if (set == QLatin1String("UTF8"))
        copyFrom(dir.isEmpty() ? qEnvironmentVariable("PS_TEST_TEMPLATE") : dir + QStringLiteral("/template.fdb"));
    else
        copyFrom(dir.isEmpty() ? QString() : dir + QStringLiteral("/template_%1.fdb").arg(set));
}

void TempDb::copyFrom(const QString& source)
{
    // Tested first, so a run outside ctest stops with a message that says what to do.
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
    // A copied file takes over the permissions of its template, which may be read-only, while
    // tests need to write to it.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                     QFile::ReadOther | QFile::WriteOther);
}

Session::Session(const QString& databaseName, const db::ConnectionParams& p)
    : db(QStringLiteral("db"), p), tr(db, QStringLiteral("tr"))
{
    // The order is fixed: the name before the attach, and the attach before the transaction that
    // runs on it.
    db.setDatabaseName(databaseName);
    db.attach();
    tr.start();
}

// Leaves the transaction open: the caller commits tr when other attachments are to see the change.
void Session::exec(const QString& sql)
{
    db::Statement s(QStringLiteral("exec"), db, tr);
    s.setText(sql);
    s.execute();
}

void fill(const QString& path, const QStringList& sql)
{
    Session s(path);
    for (const QString& q : sql)
        s.exec(q);
    // A single commit after the loop, so a statement that throws leaves none of the list
    // committed.
    s.tr.commit();
    s.db.detach();
}

db::Value Session::scalar(const QString& sql)
{
    db::Query q(QStringLiteral("scalar"), db, tr);
    q.setSelectSql(sql);
    q.open();
    // A select without rows gives a default db::Value, not an error.
    return q.isEmpty() ? db::Value() : q.cell(0, 0);
}

namespace {
// A bare attachment: the program's Connection chooses its own set, these must not.
struct RawAttachment {
    // The client library expects handles to be zero before it fills them in.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    RawAttachment(const QString& databaseName, const QString& lcCtype)
    {
        const db::ConnectionParams p = params();
        // The parameter block is a version byte followed by items of tag, length and bytes; the
        // user "SYSDBA" becomes its tag, 6 and six characters. The length is one byte, so a value
        // may not exceed 255 bytes.
        std::string dpb(1, char(isc_dpb_version1));
        auto add = [&](char tag, const QByteArray& v) {
            dpb.push_back(tag);
            dpb.push_back(char(v.size()));
            dpb.append(v.constData(), std::size_t(v.size()));
        };
        add(isc_dpb_user_name, p.user.toUtf8());
        add(isc_dpb_password, p.password.toUtf8());
        add(isc_dpb_lc_ctype, lcCtype.toLatin1());
        const QByteArray name = databaseName.toUtf8();
        ISC_STATUS_ARRAY st;
        isc_attach_database(st, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.data());
        db::check(st);
        isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
        db::check(st);
    }
    ~RawAttachment()
    {
        ISC_STATUS_ARRAY st;
        // Zero means the transaction has already ended, as after rawExec's commit.
        if (tr)
            isc_rollback_transaction(st, &tr);
        isc_detach_database(st, &db);
    }
};
} // namespace

QList<QByteArray> rawColumn(const QString& databaseName, const QString& lcCtype, const QString& sql)
{
    RawAttachment a(databaseName, lcCtype);
    ISC_STATUS_ARRAY st;
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, &a.db, &stmt);
    db::check(st);
    XSQLDA* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    const QByteArray text = sql.toUtf8();
    // Length 0 tells the library that the text ends at its null byte; 3 is the SQL dialect.
    isc_dsql_prepare(st, &a.tr, &stmt, 0, text.constData(), 3, out);
    QList<QByteArray> rows;
    if (st[0] == 1 && st[1]) {
        // Freed before the check, which may leave the function by throwing.
        std::free(out);
        db::check(st, sql);
    }
    XSQLVAR& v = out->sqlvar[0];
    // The lowest bit of sqltype marks a nullable column. It is masked off to compare types and set
    // again below, so that a null is reported through ind.
    const short type = short(v.sqltype & ~1);
    // Two bytes more than the declared length, because a varying value starts with a two-byte
    // length.
    std::string buf(std::size_t(v.sqllen) + 2, '\0');
    short ind = 0;
    v.sqldata = buf.data();
    v.sqlind = &ind;
    v.sqltype = short(type | 1);
    isc_dsql_execute(st, &a.tr, &stmt, SQLDA_VERSION1, nullptr);
    if (!(st[0] == 1 && st[1])) {
        while (isc_dsql_fetch(st, &stmt, SQLDA_VERSION1, out) == 0) {
            // A null becomes a null QByteArray. A varying value is cut to its own length; any
            // other type is returned at its full declared length, so CHAR padding stays.
            if (ind < 0)
                rows << QByteArray();
            else if (type == SQL_VARYING)
                rows << QByteArray(buf.data() + 2, *reinterpret_cast<unsigned short*>(buf.data()));
            else
                rows << QByteArray(buf.data(), v.sqllen);
        }
    }
    // A second status vector keeps the outcome of the execute and fetch from being overwritten by
    // the cleanup; it is checked once everything is released.
    ISC_STATUS_ARRAY st2;
    isc_dsql_free_statement(st2, &stmt, DSQL_drop);
    std::free(out);
    db::check(st, sql);
    return rows;
}

void rawExec(const QString& databaseName, const QString& lcCtype, const QString& sql)
{
    RawAttachment a(databaseName, lcCtype);
    ISC_STATUS_ARRAY st;
    const QByteArray text = sql.toUtf8();
    isc_dsql_execute_immediate(st, &a.db, &a.tr, 0, text.constData(), 3, nullptr);
    db::check(st, sql);
    isc_commit_transaction(st, &a.tr);
    db::check(st, sql);
    // Tells the destructor that there is nothing left to roll back.
    a.tr = 0;
}

} // namespace testdb
