#include "session.h"
#include "error.h"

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
}

Session::~Session()
{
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

void Session::attach(Side side, const QString& name)
{
    Connection& c = connection(side);
    c.setDatabaseName(name);
    c.attach();
    transaction(side).start();
}

void Session::attachDefaults(const ConnectionSettings& settings)
{
    const std::pair<Side, QString> both[] = {{Side::Source, settings.sourceName}, {Side::Destination, settings.destinationName}};
    for (const auto& [side, name] : both) {
        try {
            attach(side, name);
        } catch (const DbError&) {
            // Start-up attach is silent: the operator connects by hand.
        }
    }
}

} // namespace db
