/*
 * Opens and closes the attachment to a Firebird database, works out which character set to speak
 * on it, and starts and ends the transactions that run on it. Transactions register themselves
 * with their connection, so that detach() can commit the open ones and clear their handles. Before
 * a transaction ends through its methods, the connection settles the writes held back in its
 * PendingWrites, so held rows belong to the work being ended. Client calls report through a status
 * array, which is turned into an exception except where code must not throw.
 */
#include "connection.h"
#include "batch.h"
#include "error.h"
#include "prepared.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace db {

namespace {
// Appends one text item in the parameter block's form: tag, one length byte, bytes. "WIN1250"
// becomes the tag, 7 and seven bytes. The length has a single byte, so text is cut at 255 bytes,
// and both lines must cut alike or the server would misread the items that follow.
void addDpbText(std::string& dpb, char tag, const QByteArray& text)
{
    dpb.push_back(tag);
    dpb.push_back(char(std::min<qsizetype>(text.size(), 255)));
    dpb.append(text.constData(), std::size_t(std::min<qsizetype>(text.size(), 255)));
}
} // namespace

Connection::Connection(QString name, ConnectionParams params, QString operatorName)
    : name_(std::move(name)), operatorName_(operatorName.isEmpty() ? name_ : std::move(operatorName)), params_(std::move(params))
{
}

Connection::~Connection()
{
    try {
        detach();
    } catch (...) {
        // Program end: nobody left to tell; the work was rolled back by detach().
    }
}

// The name also decides whether batching is on in Auto mode, so an existing PendingWrites is told
// again.
void Connection::setDatabaseName(const QString& databaseName)
{
    if (isAttached())
        throw AppError(QStringLiteral("%1: cannot change the database name while connected").arg(operatorName_));
    databaseName_ = databaseName;
    if (pending_)
        pending_->setEnabled(batching());
}

// "detect" is kept as an empty name, which attach() treats as no set chosen. The name is not
// checked here, and a change has no effect on an open attachment.
void Connection::setCharset(const QString& name)
{
    const QString n = name.trimmed();
    configuredCharset_ = n.compare(QLatin1String("detect"), Qt::CaseInsensitive) == 0 ? QString() : n.toUpper();
}

QString Connection::label() const
{
    return (role_.isEmpty() ? name_ : role_ + QStringLiteral(" database")) + QLatin1Char(' ') + databaseName_;
}

// Gives -1 for a column not in the map, which is distinct from 0, the id of NONE. Names must be
// spelled as the system tables store them.
short Connection::columnCharset(const QString& table, const QString& column) const
{
    return columnSets_.value(table + QLatin1Char('.') + column, -1);
}

// Sets handle_ and charset_ only once the server has accepted, so a refused attach leaves both as
// they were.
void Connection::attachWith(const Charset& set)
{
    const QByteArray dbName = databaseName_.toUtf8();
    if (dbName.isEmpty())
        throw AppError(QStringLiteral("%1: no database name given").arg(operatorName_));
    std::string dpb;
    dpb.push_back(char(isc_dpb_version1));
    addDpbText(dpb, isc_dpb_user_name, params_.user.toUtf8());
    addDpbText(dpb, isc_dpb_password, params_.password.toUtf8());
    addDpbText(dpb, isc_dpb_lc_ctype, set.name().toLatin1());
    // The item's presence tells the client library that the file name is in UTF-8, as dbName is;
    // it carries no value.
    addDpbText(dpb, isc_dpb_utf8_filename, QByteArray());
    // The dialect is a number, not text: tag, length 1, value 3.
    dpb.push_back(char(isc_dpb_sql_dialect));
    dpb.push_back(char(1));
    dpb.push_back(char(3));

    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    // The call takes the length as a short, so a longer name would wrap in the cast below.
    if (dbName.size() > 32767)
        throw AppError(QStringLiteral("%1: database name too long").arg(operatorName_));
    isc_attach_database(st, short(dbName.size()), dbName.constData(), &h, short(dpb.size()), dpb.data());
    // A status array reports an error when it starts with 1 and a nonzero code follows; warnings
    // do not count.
    if (st[0] == 1 && st[1]) {
        // The server's reason, with the database name the operator gave (never the password).
        throw DbError(st, operatorName_ + QStringLiteral(": ") + statusText(st) + QStringLiteral("\nDatabase: ") + databaseName_);
    }
    handle_ = h;
    charset_ = &set;
}

// Drops the attachment without settling, committing or telling the users, and ignores the status.
// Meant for attach(), where the only transaction so far was the one reading the character sets.
void Connection::detachHandle() noexcept
{
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &handle_);
    handle_ = 0;
}

void Connection::readCharsets()
{
    // Text columns of the tables and views, with their sets; a set left null
    // in an old database is NONE.
    Transaction tr(*this, QStringLiteral("charsets"));
    Prepared q(*this, tr);
    const BlobContext ctx = q.blobs();
    q.prepare(QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$DATABASE"));
    q.execute();
    // System names come padded with blanks, hence the trimming; a null or missing name falls
    // through to NONE.
    defaultCharset_ = q.fetch() ? q.out().read(0, ctx).toString().trimmed() : QString();
    if (defaultCharset_.isEmpty())
        defaultCharset_ = QStringLiteral("NONE");
    q.closeCursor();
    q.prepare(QStringLiteral("select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, coalesce(f.RDB$CHARACTER_SET_ID, 0)"
                             " from RDB$RELATION_FIELDS rf"
                             " join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
                             " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                             " where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"
                             " and (f.RDB$FIELD_TYPE in (14, 37) or (f.RDB$FIELD_TYPE = 261 and f.RDB$FIELD_SUB_TYPE = 1))"));
    q.execute();
    columnSets_.clear();
    noneText_ = false;
    while (q.fetch()) {
        const short set = short(q.out().read(2, ctx).toInt());
        columnSets_.insert(q.out().read(0, ctx).toString().trimmed() + QLatin1Char('.') + q.out().read(1, ctx).toString().trimmed(), set);
        // One column with set 0 is enough to make the whole database count as having NONE text.
        noneText_ = noneText_ || set == 0;
    }
    q.release();
    tr.commit();
}

// Attaches as UTF8 first, because the catalog must be read before it is known whether NONE text
// exists. With such text and WIN1250 configured, it detaches and attaches again as WIN1250;
// without such text the configured name is not even looked up.
void Connection::attach()
{
    if (isAttached())
        return;
    refusal_.clear();
    attachWith(Charset::utf8());
    try {
        readCharsets();
        if (noneText_ && !configuredCharset_.isEmpty()) {
            const Charset* set = Charset::find(configuredCharset_);
            if (!set)
                throw AppError(QStringLiteral("%1: the character set %2 is not one this program reads (%3)")
                                  .arg(label(), configuredCharset_, Charset::names().join(QStringLiteral(", "))));
            if (!set->isUtf8()) {
                // The server passes NONE bytes through unchanged; speaking their
                // own set makes it hand them over, and take ours, as they are.
                detachHandle();
                attachWith(*set);
            }
        } else if (noneText_) {
            const QString option = role_.isEmpty() ? QStringLiteral("source") : role_;
            const QString what = defaultCharset_ == QLatin1String("NONE")
                                     ? QStringLiteral("has the character set NONE")
                                     : QStringLiteral("has text columns of the character set NONE (its default set is %1)").arg(defaultCharset_);
            // The refusal is stored, not thrown: attach() returns normally with the attachment
            // open.
            refusal_ = QStringLiteral("The %1 %2: its texts are bytes "
                                      "that only the program that wrote them could read, and nothing is read or written "
                                      "before their set is named. Choose the set they were written in (WIN1250 as a rule) "
                                      "beside the %3 path in the window, give psbatch or tieout --%3-charset WIN1250, or put "
                                      "%3_charset=WIN1250 under [database] in the settings, then connect again.")
                           .arg(label(), what, option);
        }
    } catch (...) {
        // Walks a copy, since a user may remove itself from users_ while being told.
        for (ConnectionUser* u : std::vector<ConnectionUser*>(users_))
            u->connectionClosing();
        // When the second attachWith() failed, the first attachment is already gone and there is
        // nothing to detach.
        if (isAttached())
            detachHandle();
        throw;
    }
}

PendingWrites& Connection::pendingWrites()
{
    if (!pending_) {
        pending_ = std::make_unique<PendingWrites>(*this);
        pending_->setEnabled(batching());
    }
    return *pending_;
}

// Uses pending_ without testing it, so it must exist by now.
void Connection::settlePending()
{
    if (!pending_->empty())
        pending_->settle();
}

// Sends rows only; keys drawn but not handed out stay with the connection, unlike in settle().
void Connection::flushWrites()
{
    if (pending_ && pending_->holdsRows())
        pending_->flush();
}

// Settles under the old mode first, so no row stays held after batching is switched off. If that
// throws, the mode is unchanged.
void Connection::setBatching(Batching how)
{
    settle();
    batching_ = how;
    if (pending_)
        pending_->setEnabled(batching());
}

bool Connection::batching() const
{
    if (batching_ != Batching::Auto)
        return batching_ == Batching::On;
    // In-process an insert costs no round trip: a block only adds its compiling.
    // "host:path" and "host/port:path" go through a server; "C:\path" (one
    // letter before the colon) and "/path" are files.
    const qsizetype colon = databaseName_.indexOf(QLatin1Char(':'));
    // "srv:/data/a.fdb" has its colon at 3 and batches; "C:\a.fdb" has it at 1 and "/data/a.fdb"
    // gives -1, so neither does. A name starting with two backslashes is a network path and
    // batches too.
    return colon > 1 || databaseName_.startsWith(QLatin1String("\\\\"));
}

// The order matters: held rows are sent while transactions are still open, users are told while
// the handle is still valid, then the transactions are committed, and only then is the database
// detached. Failures are collected on the way and thrown at the end, so that the attachment is
// closed regardless.
void Connection::detach()
{
    if (!isAttached())
        return;
    // Rows held back go first; one that fails is told after the detach,
    // and the rows before it are committed with the rest, as row by row.
    std::exception_ptr settleFailure;
    try {
        settle();
    } catch (const Error&) {
        settleFailure = std::current_exception();
    }
    // Whatever a failed settle left is dropped, because each commit below settles again and would
    // otherwise meet the same rows.
    if (pending_)
        pending_->reset();
    QString commitFailure;
    for (ConnectionUser* u : std::vector<ConnectionUser*>(users_))
        u->connectionClosing();
    std::optional<DbError> firstFailure; // its codes go with the report
    // One failed commit does not stop the others: that transaction is rolled back, its message is
    // added to the report, and the loop goes on.
    for (Transaction* t : transactions_) {
        if (!t->isActive())
            continue;
        try {
            t->commit();
        } catch (const DbError& e) {
            commitFailure += e.message();
            if (!firstFailure)
                firstFailure = e;
            try {
                t->rollback();
            } catch (const Error&) {
            }
        }
    }
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &handle_);
    handle_ = 0; // a failed detach leaves nothing usable behind either
    // The Transaction objects outlive the attachment; a zero handle lets them start afresh on the
    // next one.
    for (Transaction* t : transactions_)
        *t->handle() = 0;
    // A failed commit takes precedence over a failed held row when both happened.
    if (firstFailure)
        throw DbError(*firstFailure,
                      QStringLiteral("%1: committing the pending work failed, it was rolled back:\n%2").arg(operatorName_, commitFailure), {});
    if (settleFailure)
        std::rethrow_exception(settleFailure);
}

// Asks the server to break off the statement now running, which then fails with an error in the
// call waiting for it. The status is ignored, as there may be nothing to cancel.
void Connection::cancelOperation() noexcept
{
    if (!isAttached())
        return;
    ISC_STATUS_ARRAY st;
    fb_cancel_operation(st, &handle_, fb_cancel_raise);
}

void Connection::addUser(ConnectionUser* u) { users_.push_back(u); }

void Connection::removeUser(ConnectionUser* u) { users_.erase(std::remove(users_.begin(), users_.end(), u), users_.end()); }

void Connection::removeTransaction(Transaction* t)
{
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

Transaction::Transaction(Connection& db, QString name) : db_(db), name_(std::move(name)) { db_.addTransaction(this); }

// Work still open is committed, not rolled back, when the object goes away; rollback is the
// fallback when the commit fails. It calls the client directly, so nothing throws and no Observer
// is told.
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
        throw AppError(QStringLiteral("%1 is not connected.").arg(db_.operatorName()));
    // With nowait, a row locked by another transaction gives an error at once instead of blocking;
    // with rec_version, reads see the last committed version of a row that has uncommitted
    // changes.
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

void Transaction::requireActive(const QString& sql) const
{
    if (isActive())
        return;
    // Without an attachment there is no transaction either: say which database is missing.
    if (!db_.isAttached())
        throw AppError(QStringLiteral("%1 is not connected.").arg(db_.operatorName()), sql);
    throw AppError(QStringLiteral("%1: the transaction is not active").arg(db_.operatorName()), sql);
}

// Settling comes first so held rows are part of the commit; if it throws, nothing is committed.
// The handle stays valid, and the transaction goes on.
void Transaction::commitRetaining()
{
    requireActive();
    db_.settle();
    ISC_STATUS_ARRAY st;
    isc_commit_retaining(st, &handle_);
    check(st);
    ++commits_;
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::CommitRetaining);
}

// Held rows are sent even though they are about to be undone: a row the server refuses is still
// reported, and unused keys go back, which a rollback would not do since generators stand outside
// transactions.
void Transaction::rollbackRetaining()
{
    requireActive();
    db_.settle();
    ISC_STATUS_ARRAY st;
    isc_rollback_retaining(st, &handle_);
    check(st);
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::RollbackRetaining);
}

// On success the client zeroes the handle, so the transaction is no longer active; commits_ counts
// successful commits, retaining ones included.
void Transaction::commit()
{
    requireActive();
    db_.settle();
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &handle_);
    check(st);
    ++commits_;
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::Commit);
}

// If settling throws, the rollback has not happened and the transaction is still active.
void Transaction::rollback()
{
    requireActive();
    db_.settle();
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &handle_);
    check(st);
    if (Observer* o = Observer::current)
        o->ended(*this, Observer::End::Rollback);
}

} // namespace db
