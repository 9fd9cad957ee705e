#pragma once
// A database connection and its one transaction, over the isc API.
// Detaching ends the transaction with its default end action, commit
// (rollback if that commit fails), so pending work is never dropped silently.

#include "charset.h"

#include <QHash>
#include <QString>
#include <ibase.h>
#include <memory>
#include <vector>

namespace db {

class Transaction;
class Prepared;
class PendingWrites;

// Sees the calls this layer makes on statements and transactions, in their
// order and after they return, so that a benchmark can record a run and
// replay it with bare isc calls. The programs set none; each hook is then one
// pointer test.
class Observer {
public:
    enum class End { Commit, CommitRetaining, Rollback, RollbackRetaining };
    static inline Observer* current = nullptr;

    virtual void started(Transaction& tr) = 0;
    virtual void ended(Transaction& tr, End how) = 0;
    // `sql` as sent to the server; `type` is isc_info_sql_stmt_type's answer.
    virtual void prepared(const Prepared& p, Transaction& tr, const QByteArray& sql, int type) = 0;
    // The parameters as they went (null when there are none).
    virtual void executed(const Prepared& p, const XSQLDA* in, const ISC_STATUS* status) = 0;
    // The fetch's return code: 0 a row, 100 the end.
    virtual void fetched(const Prepared& p, ISC_STATUS rc) = 0;
    virtual void cursorClosed(const Prepared& p) = 0;
    virtual void dropped(const Prepared& p) = 0;

protected:
    ~Observer() = default;
};

// Everything that holds a statement handle on a connection: it must let go of
// it before the connection detaches.
class ConnectionUser {
public:
    virtual void connectionClosing() noexcept = 0;

protected:
    ~ConnectionUser() = default;
};

// Rows and keys sent many at a time (batch.h): through a server, where every
// statement is a round trip (Auto); always; or never, one statement a row.
enum class Batching { Auto, On, Off };

struct ConnectionParams {
    QString user = QStringLiteral("sysdba");
    QString password;
};

class Connection {
public:
    // `name` is the component name (db1, db2); `operatorName` what the
    // operator calls it ("Source DB"), used in messages (the name when none is given).
    Connection(QString name, ConnectionParams params, QString operatorName = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }
    const QString& operatorName() const { return operatorName_; }
    const QString& databaseName() const { return databaseName_; }
    // Only while detached.
    void setDatabaseName(const QString& databaseName);
    void setParams(ConnectionParams params) { params_ = std::move(params); }

    bool isAttached() const { return handle_ != 0; }
    // Attaches with user, password and dialect 3. A name without "server:"
    // opens the file in-process. The character set follows the database: one
    // whose text columns all declare a set attaches with UTF8 and the server
    // transliterates; one holding NONE text attaches with the set named by
    // setCharset(), and with none named its texts cannot be read (refusal()).
    void attach();

    // The set the bytes of this database's NONE texts are in (WIN1250, ...);
    // empty (or "detect") to go by the database alone. Used at the next attach.
    void setCharset(const QString& name);
    const QString& configuredCharset() const { return configuredCharset_; }
    // "source" or "destination": names the database and the option in messages.
    void setRole(const QString& role) { role_ = role; }
    // The set texts are decoded and encoded in on this attachment.
    const Charset& charset() const { return *charset_; }
    // RDB$DATABASE's default set, as read at attach.
    const QString& defaultCharset() const { return defaultCharset_; }
    bool holdsNoneText() const { return noneText_; }
    // Why this attachment's texts cannot be read; empty when they can.
    const QString& refusal() const { return refusal_; }
    // RDB$CHARACTER_SET_ID of a text column (0 for NONE), -1 if not known.
    short columnCharset(const QString& table, const QString& column) const;
    // "source database NAME" (or "db1 NAME"), for messages.
    QString label() const;
    // Ends every active transaction with commit (rollback if the commit fails),
    // then detaches. A failed commit is reported after the detach, as a DbError.
    void detach();

    isc_db_handle* handle() { return &handle_; }
    // From another thread: the statement running on this connection fails
    // with "operation was cancelled"; nothing happens when none runs.
    void cancelOperation() noexcept;

    // Rows and keys held back to be sent together (batch.h), made on first use.
    PendingWrites& pendingWrites();
    // Sends the rows held back; before the console shows anything.
    void flushWrites();
    // Sends them and gives back the unused keys: before any other statement,
    // fetch, commit or rollback on this connection, and at a command's end.
    void settle()
    {
        if (pending_)
            settlePending();
    }
    // Off: every post and every key draw goes to the server at once.
    void setBatching(Batching how);
    void setBatching(bool on) { setBatching(on ? Batching::On : Batching::Off); }
    // Whether posts and key draws are batched on this attachment.
    bool batching() const;

    void addUser(ConnectionUser* u);
    void removeUser(ConnectionUser* u);
    void addTransaction(Transaction* t) { transactions_.push_back(t); }
    void removeTransaction(Transaction* t);

private:
    void attachWith(const Charset& set);
    void detachHandle() noexcept;
    void readCharsets();
    void settlePending();

    QString name_;
    QString operatorName_;
    QString databaseName_;
    ConnectionParams params_;
    QString configuredCharset_;
    QString role_;
    const Charset* charset_ = &Charset::utf8();
    QString defaultCharset_;
    bool noneText_ = false;
    QString refusal_;
    QHash<QString, short> columnSets_; // "TABLE.COLUMN"
    isc_db_handle handle_ = 0;
    std::vector<ConnectionUser*> users_;
    std::vector<Transaction*> transactions_;
    Batching batching_ = Batching::Auto;
    std::unique_ptr<PendingWrites> pending_;
};

class Transaction {
public:
    explicit Transaction(Connection& db, QString name);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const QString& name() const { return name_; }
    Connection& connection() { return db_; }
    bool isActive() const { return handle_ != 0; }

    // Read committed, record versions, no wait, read-write.
    void start();
    void commitRetaining();
    void rollbackRetaining();
    // Hard ends, used at detach.
    void commit();
    void rollback();

    isc_tr_handle* handle() { return &handle_; }
    // How many commits went through: a caller tells by it whether work it
    // ran committed part of itself.
    int commits() const { return commits_; }
    // Starts the transaction, attaching the connection first if needed.
    void ensureActive();
    // Throws unless active, naming the connection as the operator knows it
    // ("Destination DB is not connected."); `sql` goes with the error.
    void requireActive(const QString& sql = {}) const;

private:
    Connection& db_;
    QString name_;
    isc_tr_handle handle_ = 0;
    int commits_ = 0;
};

} // namespace db
