#include "session.h"
#include "error.h"
#include "prepared.h"

namespace db {

Session::Session(const ConnectionSettings& settings)
    : db1(QStringLiteral("db1"), settings.params(), QStringLiteral("Source DB")),
      tr1(db1, QStringLiteral("tr1")),
      db2(QStringLiteral("db2"), settings.params(), QStringLiteral("Destination DB")),
      tr2(db2, QStringLiteral("tr2")),
      work1(QStringLiteral("work1"), db2, tr2),
      work2(QStringLiteral("work2"), db2, tr2)
{
    db1.setRole(QStringLiteral("source"));
    db1.setCharset(settings.sourceCharset);
    db2.setRole(QStringLiteral("destination"));
    db2.setCharset(settings.destinationCharset);
    db1.setBatching(settings.batchWrites);
    db2.setBatching(settings.batchWrites);
}

Session::~Session()
{
    // What is held back goes before the definitions that hold it.
    for (Connection* c : {&db1, &db2}) {
        try {
            c->settle();
        } catch (const DbError&) {
            // Program end: the rows before the failing one are written, and committed at detach.
        }
    }
    // Definitions first: they hold statements on the connections.
    definitions_.clear();
}

Query& Session::definition(const QString& name, Side side, const std::function<void(Query&)>& declare)
{
    auto it = definitions_.find(name);
    if (it != definitions_.end())
        return **it;
    auto q = std::make_shared<Query>(name, connection(side), transaction(side));
    if (declare)
        declare(*q);
    return *definitions_.insert(name, q).value();
}

void Session::closeDefinitions(const std::function<bool(const QString&)>& keep)
{
    for (auto it = definitions_.begin(); it != definitions_.end(); ++it)
        if (!keep(it.key()))
            (*it)->close();
}

Query* Session::findDefinition(const QString& name)
{
    auto it = definitions_.find(name);
    return it == definitions_.end() ? nullptr : it->get();
}

namespace {
// The file the server holds this attachment on: the same file reached in
// process and through a server ("127.0.0.1:/x.fdb", "/x.fdb") reads the same.
QString databaseFile(Connection& c)
{
    Transaction tr(c, QStringLiteral("identity"));
    Prepared q(c, tr);
    const BlobContext ctx = q.blobs();
    q.prepare(QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"));
    q.execute();
    const QString file = q.fetch() ? q.out().read(0, ctx).toString().trimmed() : QString();
    q.release();
    tr.commit();
    return file;
}
} // namespace

void Session::attach(Side side, const QString& name)
{
    Connection& c = connection(side);
    c.setDatabaseName(name);
    c.attach();
    // Last year as the new year too would write the opening into last year.
    if (db1.isAttached() && db2.isAttached()) {
        QString file;
        try {
            file = databaseFile(db1);
            if (file != databaseFile(db2))
                file.clear();
        } catch (const Error&) {
            // The other side's server went away (its handle outlives it): no
            // second database to compare with, and a reconnect must not fail.
            file.clear();
        }
        if (!file.isEmpty()) {
            c.detach();
            throw AppError(QStringLiteral("The source database %1 and the destination database %2 are the same database (%3): "
                                         "the opening would be written into last year. Name last year as the source and the "
                                         "new year as the destination.")
                              .arg(db1.databaseName(), db2.databaseName(), file));
        }
    }
    transaction(side).start();
}

void Session::attachDefaults(const ConnectionSettings& settings)
{
    const std::pair<Side, QString> both[] = {{Side::Source, settings.sourceName}, {Side::Destination, settings.destinationName}};
    for (const auto& [side, name] : both) {
        try {
            attach(side, name);
        } catch (const Error&) {
            // Start-up attach is silent: the operator connects by hand.
        }
    }
}

} // namespace db
