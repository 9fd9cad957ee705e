#include "connection.h"
#include "error.h"

#include <algorithm>

namespace db {

namespace {
void addDpbText(std::string& dpb, char tag, const QByteArray& text)
{
    dpb.push_back(tag);
    dpb.push_back(char(std::min<qsizetype>(text.size(), 255)));
    dpb.append(text.constData(), std::size_t(std::min<qsizetype>(text.size(), 255)));
}
} // namespace

Connection::Connection(QString name, ConnectionParams params) : name_(std::move(name)), params_(std::move(params)) {}

Connection::~Connection()
{
    try {
        detach();
    } catch (...) {
        // Program end: nobody left to tell; the work was rolled back by detach().
    }
}

void Connection::setDatabaseName(const QString& databaseName)
{
    if (isAttached())
        throw DbError(QStringLiteral("%1: cannot change the database name while connected").arg(name_));
    databaseName_ = databaseName;
}

void Connection::attach()
{
    if (isAttached())
        return;
    const QByteArray dbName = databaseName_.toUtf8();
    if (dbName.isEmpty())
        throw DbError(QStringLiteral("%1: no database name given").arg(name_));
    std::string dpb;
    dpb.push_back(char(isc_dpb_version1));
    addDpbText(dpb, isc_dpb_user_name, params_.user.toUtf8());
    addDpbText(dpb, isc_dpb_password, params_.password.toUtf8());
    addDpbText(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    addDpbText(dpb, isc_dpb_utf8_filename, QByteArray());
    dpb.push_back(char(isc_dpb_sql_dialect));
    dpb.push_back(char(1));
    dpb.push_back(char(3));

    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    if (dbName.size() > 32767)
        throw DbError(QStringLiteral("%1: database name too long").arg(name_));
    isc_attach_database(st, short(dbName.size()), dbName.constData(), &h, short(dpb.size()), dpb.data());
    if (st[0] == 1 && st[1]) {
        // The server's reason, with the database name the operator gave (never the password).
        throw DbError(statusText(st) + QStringLiteral("\nDatabase: ") + databaseName_, {}, isc_sqlcode(st));
    }
    handle_ = h;
}

void Connection::detach()
{
    if (!isAttached())
        return;
    for (ConnectionUser* u : std::vector<ConnectionUser*>(users_))
        u->connectionClosing();
    QString commitFailure;
    for (Transaction* t : transactions_) {
        if (!t->isActive())
            continue;
        try {
            t->commit();
        } catch (const DbError& e) {
            commitFailure += e.message();
            try {
                t->rollback();
            } catch (const DbError&) {
            }
        }
    }
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &handle_);
    handle_ = 0; // a failed detach leaves nothing usable behind either
    for (Transaction* t : transactions_)
        *t->handle() = 0;
    if (!commitFailure.isEmpty())
        throw DbError(QStringLiteral("%1: committing the pending work failed, it was rolled back:\n%2").arg(name_, commitFailure));
}

void Connection::addUser(ConnectionUser* u) { users_.push_back(u); }

void Connection::removeUser(ConnectionUser* u) { users_.erase(std::remove(users_.begin(), users_.end(), u), users_.end()); }

void Connection::removeTransaction(Transaction* t)
{
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

Transaction::Transaction(Connection& db, QString name) : db_(db), name_(std::move(name)) { db_.addTransaction(this); }

Transaction::~Transaction()
{
    if (isActive() && db_.isAttached()) {
        ISC_STATUS_ARRAY st;
        if (isc_commit_transaction(st, &handle_)) {
            ISC_STATUS_ARRAY st2;
            isc_rollback_transaction(st2, &handle_);
        }
    }
    db_.removeTransaction(this);
}

void Transaction::start()
{
    if (isActive())
        return;
    if (!db_.isAttached())
        throw DbError(QStringLiteral("%1: the database is not connected").arg(name_));
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY st;
    isc_start_transaction(st, &handle_, 1, db_.handle(), (unsigned short)sizeof tpb, tpb);
    check(st);
    if (Observer* o = Observer::current)
        o->started(*this);
}

void Transaction::ensureActive()
{
    if (!db_.isAttached())
        db_.attach();
    start();
}

namespace {
void requireActive(const Transaction& t, const QString& name)
{
    if (!t.isActive())
        throw DbError(QStringLiteral("%1: the transaction is not active").arg(name));
}
} // namespace

void Transaction::commitRetaining()
{
    requireActive(*this, name_);
    ISC_STATUS_ARRAY st;
    isc_commit_retaining(st, &handle_);
    check(st);
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::CommitRetaining);
}

void Transaction::rollbackRetaining()
{
    requireActive(*this, name_);
    ISC_STATUS_ARRAY st;
    isc_rollback_retaining(st, &handle_);
    check(st);
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::RollbackRetaining);
}

void Transaction::commit()
{
    requireActive(*this, name_);
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &handle_);
    check(st);
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::Commit);
}

void Transaction::rollback()
{
    requireActive(*this, name_);
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &handle_);
    check(st);
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::Rollback);
}

} // namespace db
