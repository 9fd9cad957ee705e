#include "demo_db.h"

#include "db/error.h"

#include <QProcess>
#include <QStandardPaths>
#include <ibase.h>
#include <stdexcept>
#include <string>

namespace mkdemo {

namespace {
QString quoted(const QString& path)
{
    QString q = path;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

void detach(isc_db_handle& h)
{
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &h);
    db::check(st);
}
} // namespace

void createDatabase(const QString& path)
{
    const QByteArray sql =
        (QStringLiteral("create database ") + quoted(path) + QStringLiteral(" user 'SYSDBA' page_size 8192 default character set UTF8"))
            .toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(st, &h, &tr, 0, sql.constData(), 3, nullptr);
    db::check(st, QString::fromUtf8(sql));
    detach(h);
}

void setForcedWrites(const QString& path, bool on)
{
    const QByteArray name = path.toUtf8();
    std::string dpb;
    dpb.push_back(char(isc_dpb_version1));
    dpb.push_back(char(isc_dpb_user_name));
    dpb.push_back(char(6));
    dpb.append("SYSDBA");
    dpb.push_back(char(isc_dpb_force_write));
    dpb.push_back(char(1));
    dpb.push_back(char(on ? 1 : 0));
    {
        const int buffers = qEnvironmentVariableIntValue("MKBUF");
        dpb.push_back(char(isc_dpb_set_page_buffers));
        dpb.push_back(char(4));
        for (int k = 0; k < 4; ++k)
            dpb.push_back(char((buffers >> (8 * k)) & 0xFF));
    }
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_attach_database(st, short(name.size()), name.constData(), &h, short(dpb.size()), dpb.data());
    if (st[0] == 1 && st[1])
        throw db::DbError(db::statusText(st) + QStringLiteral("\nDatabase: ") + path);
    detach(h);
}

void runScript(const QString& path, const QString& script)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        throw std::runtime_error("isql-fb not found on PATH (Debian package firebird3.0-utils)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-i"),
                   script, path});
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1))
        throw std::runtime_error(("cannot run isql-fb: " + p.errorString()).toStdString());
    const QString out = QString::fromUtf8(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("isql-fb failed on %1 with %2:\n%3").arg(script, path, out).toStdString());
}

void Batch::flush()
{
    if (pending_ > 0)
        tr_.commitRetaining();
    pending_ = 0;
}

Table::Table(db::Connection& db, db::Transaction& tr, Batch& batch, QString name, const QStringList& columns)
    : name_(std::move(name)), columns_(int(columns.size())), insert_(db, tr), batch_(batch)
{
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    insert_.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(name_, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
}

void Table::insert(std::initializer_list<db::Value> values)
{
    if (int(values.size()) != columns_)
        throw std::logic_error(("wrong number of values for " + name_).toStdString());
    int i = 0;
    for (const db::Value& v : values)
        insert_.bindPlace(i++, v);
    execute();
}

void Table::insert(const std::vector<db::Value>& values)
{
    if (int(values.size()) != columns_)
        throw std::logic_error(("wrong number of values for " + name_).toStdString());
    for (int i = 0; i < columns_; ++i)
        insert_.bindPlace(i, values[std::size_t(i)]);
    execute();
}

void Table::execute()
{
    insert_.execute();
    ++rows_;
    batch_.rowAdded();
}

Attachment::Attachment(const QString& path)
    : db(QStringLiteral("db"), db::ConnectionParams{QStringLiteral("SYSDBA"), QString()}), tr(db, QStringLiteral("tr")), batch(tr, 20000)
{
    db.setDatabaseName(path);
    db.attach();
    tr.start();
}

Attachment::~Attachment()
{
    try {
        if (db.isAttached()) {
            if (tr.isActive())
                tr.rollback();
            db.detach();
        }
    } catch (...) {
        // Already failing: the file is thrown away anyway.
    }
}

void Attachment::exec(const QString& sql)
{
    db::Prepared p(db, tr);
    p.prepare(sql);
    p.execute();
}

void Attachment::close()
{
    tr.commit();
    db.detach();
}

} // namespace mkdemo
