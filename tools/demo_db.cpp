/*
 * Wraps the Firebird client library and the isql-fb tool to create databases, run scripts on them
 * and fill their tables. An Attachment holds one connection with its transaction and batch, and a
 * DirectTable inserts through these. A BackgroundTable instead collects rows and hands them to a
 * thread with an Attachment and a DirectTable of its own, so finish() has to be called for the
 * last rows to be written and a late error to surface. An Attachment destroyed without close()
 * rolls back what was not yet committed.
 */
#include "demo_db.h"

#include "db/error.h"
#include "db/query.h"

#include <QProcess>
#include <QStandardPaths>
#include <ibase.h>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace mkdemo {

namespace {
// Doubles single quotes, so a path like a'b becomes 'a''b' and cannot end the SQL string early.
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

QString charsetName(DefaultCharset c)
{
    switch (c) {
    case DefaultCharset::Utf8: return QStringLiteral("UTF8");
    case DefaultCharset::Win1250: return QStringLiteral("WIN1250");
    case DefaultCharset::None: return QStringLiteral("NONE");
    }
    return {};
}

std::optional<DefaultCharset> parseCharset(const QString& name)
{
    for (DefaultCharset c : {DefaultCharset::Utf8, DefaultCharset::Win1250, DefaultCharset::None})
        if (name.compare(charsetName(c), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

void createDatabase(const QString& path, DefaultCharset charset)
{
    const QByteArray sql = (QStringLiteral("create database ") + quoted(path) +
                            QStringLiteral(" user 'SYSDBA' page_size 8192 default character set ") + charsetName(charset))
                               .toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_tr_handle tr = 0;
    // Both handles start at 0 because no database exists yet; the statement itself leaves `h`
    // attached to the new one, hence the detach below. Length 0 means the text ends at its null
    // byte, and 3 is the SQL dialect.
    isc_dsql_execute_immediate(st, &h, &tr, 0, sql.constData(), 3, nullptr);
    db::check(st, QString::fromUtf8(sql));
    detach(h);
}

void setForcedWrites(const QString& path, bool on)
{
    const QByteArray name = path.toUtf8();
    // Parameters follow the version byte as tag, length and value, so the 6 must match the length
    // of "SYSDBA". The attach itself applies the write mode, and the database keeps it after the
    // detach.
    std::string dpb;
    dpb.push_back(char(isc_dpb_version1));
    dpb.push_back(char(isc_dpb_user_name));
    dpb.push_back(char(6));
    dpb.append("SYSDBA");
    dpb.push_back(char(isc_dpb_force_write));
    dpb.push_back(char(1));
    dpb.push_back(char(on ? 1 : 0));
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    isc_attach_database(st, short(name.size()), name.constData(), &h, short(dpb.size()), dpb.data());
    if (st[0] == 1 && st[1])
        throw db::DbError(st, db::statusText(st) + QStringLiteral("\nDatabase: ") + path);
    detach(h);
}

void runScripts(const std::vector<std::pair<QString, QString>>& jobs)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        throw std::runtime_error("isql-fb not found on PATH (Debian package firebird3.0-utils)");
    std::vector<std::unique_ptr<QProcess>> running;
    for (const auto& [path, script] : jobs) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-i"), script, path});
        running.push_back(std::move(p));
    }
    // Keeps the first failure and goes on waiting, so no script is still running when the
    // exception leaves.
    QString failure;
    for (std::size_t i = 0; i < running.size(); ++i) {
        QProcess& p = *running[i];
        const bool finished = p.waitForStarted(-1) && p.waitForFinished(-1);
        const QString out = QString::fromUtf8(p.readAll()).trimmed();
        if (failure.isEmpty() && (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0))
            failure = QStringLiteral("isql-fb failed on %1 for %2: %3").arg(jobs[i].second, jobs[i].first, finished ? out : p.errorString());
    }
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

void Batch::flush()
{
    // The retaining commit leaves the transaction active, so inserts go on without a new start.
    if (pending_ > 0)
        tr_.commitRetaining();
    pending_ = 0;
}

DirectTable::DirectTable(db::Connection& db, db::Transaction& tr, Batch& batch, QString name, const QStringList& columns)
    : name_(std::move(name)), columns_(int(columns.size())), insert_(db, tr), batch_(batch)
{
    // Columns A and B give "values (:A, :B)"; the values are then bound by place, so they must
    // come in the order of `columns`.
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    insert_.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(name_, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
}

void DirectTable::insert(std::initializer_list<db::Value> values)
{
    if (int(values.size()) != columns_)
        throw std::logic_error(("wrong number of values for " + name_).toStdString());
    int i = 0;
    for (const db::Value& v : values)
        insert_.bindPlace(i++, v);
    execute();
}

void DirectTable::insert(const std::vector<db::Value>& values)
{
    if (int(values.size()) != columns_)
        throw std::logic_error(("wrong number of values for " + name_).toStdString());
    for (int i = 0; i < columns_; ++i)
        insert_.bindPlace(i, values[std::size_t(i)]);
    execute();
}

void DirectTable::execute()
{
    insert_.execute();
    ++rows_;
    batch_.rowAdded();
}

// State shared by the generator and the worker. `m` guards queue, done and error while the thread
// runs; path, name and columns are set before it starts and then left alone.
struct BackgroundTable::Shared {
    QString path, name;
    QStringList columns;
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::vector<std::vector<db::Value>>> queue;
    bool done = false;
    std::exception_ptr error;
    std::thread worker;

    void run()
    {
        try {
            Attachment a(path);
            {
                // The inner block ends the table's life, and with it the prepared insert, before
                // close() detaches.
                DirectTable t(a.db, a.tr, a.batch, name, columns);
                for (;;) {
                    std::vector<std::vector<db::Value>> rows;
                    {
                        std::unique_lock<std::mutex> l(m);
                        // `done` does not end the loop while batches are queued, so what was
                        // handed over before finish() still gets written.
                        cv.wait(l, [&] { return !queue.empty() || done; });
                        if (queue.empty())
                            break;
                        rows = std::move(queue.front());
                        queue.pop_front();
                    }
                    cv.notify_all();
                    for (const auto& row : rows)
                        t.insert(row);
                }
            }
            a.close();
        } catch (...) {
            // An exception leaving the thread would end the program, so it is kept for hand() or
            // finish() to rethrow on the caller's side.
            std::lock_guard<std::mutex> l(m);
            error = std::current_exception();
            queue.clear();
        }
        cv.notify_all();
    }
};

BackgroundTable::BackgroundTable(QString path, QString name, QStringList columns) : s_(std::make_unique<Shared>())
{
    s_->path = std::move(path);
    s_->name = std::move(name);
    s_->columns = std::move(columns);
    s_->worker = std::thread([this] { s_->run(); });
}

// Without finish(), queued and pending rows are dropped, but the worker still completes the batch
// it holds and commits. The join is required: destroying a joinable std::thread ends the program.
BackgroundTable::~BackgroundTable()
{
    if (!finished_) {
        {
            std::lock_guard<std::mutex> l(s_->m);
            s_->queue.clear();
            s_->done = true;
        }
        s_->cv.notify_all();
        s_->worker.join();
    }
}

void BackgroundTable::insert(std::initializer_list<db::Value> values)
{
    pending_.emplace_back(values);
    ++rows_;
    if (pending_.size() >= 2000)
        hand();
}

void BackgroundTable::hand()
{
    {
        std::unique_lock<std::mutex> l(s_->m);
        // A few batches in flight at most, so the generator cannot run away with the memory.
        s_->cv.wait(l, [&] { return s_->queue.size() < 4 || s_->error; });
        if (s_->error)
            std::rethrow_exception(s_->error);
        s_->queue.push_back(std::move(pending_));
    }
    // A moved-from vector has no guaranteed content, so it is emptied before it collects the next
    // rows.
    pending_.clear();
    s_->cv.notify_all();
}

void BackgroundTable::finish()
{
    if (finished_)
        return;
    if (!pending_.empty())
        hand();
    {
        std::lock_guard<std::mutex> l(s_->m);
        s_->done = true;
    }
    s_->cv.notify_all();
    s_->worker.join();
    // Set before the rethrow, so the destructor does not join a second time. If hand() throws
    // above, the flag stays false and the destructor does the joining.
    finished_ = true;
    if (s_->error)
        std::rethrow_exception(s_->error);
}

Attachment::Attachment(const QString& path)
    : db(QStringLiteral("db"), db::ConnectionParams{QStringLiteral("SYSDBA"), QString()}), tr(db, QStringLiteral("tr")), batch(tr, 20000)
{
    db.setDatabaseName(path);
    // What mkdemo's NONE databases hold; the declared sets go by the database.
    db.setCharset(QStringLiteral("WIN1250"));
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

qint64 Attachment::count(const QString& table)
{
    db::Query q(QStringLiteral("count"), db, tr);
    q.setSelectSql(QStringLiteral("select count(*) from ") + table);
    q.open();
    return q.isEmpty() ? 0 : q.cell(0, 0).toInt();
}

void setSecondaryIndexes(Attachment& a, bool active)
{
    // Indexes behind constraints are left out, as Firebird does not let them be switched off. The
    // names are read in full and the query closed before the first ALTER; the changes take effect
    // with the commit, where switching on rebuilds the index.
    QStringList names;
    {
        db::Query q(QStringLiteral("indices"), a.db, a.tr);
        q.setSelectSql(QStringLiteral("select trim(i.rdb$index_name) from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0 "
                                      "and not exists (select 1 from rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name) "
                                      "order by 1"));
        q.open();
        q.fetchAll();
        for (int r = 0; r < q.recordCount(); ++r)
            names << q.cell(r, 0).toString();
    }
    for (const QString& n : names)
        a.exec(QStringLiteral("alter index %1 %2").arg(n, active ? QStringLiteral("active") : QStringLiteral("inactive")));
    a.commit();
}

} // namespace mkdemo
