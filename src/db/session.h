#pragma once
// What the commands work on: the source (db1/tr1) and destination (db2/tr2)
// connections, the statements work1 and work2, and the query definitions,
// declared once and kept, with their rows and current row, for the program's life.

#include "connection.h"
#include "query.h"
#include "settings.h"
#include "statement.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace db {

enum class Side { Source, Destination };

class Session {
public:
    explicit Session(const ConnectionSettings& settings);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    Connection db1;
    Transaction tr1;
    Connection db2;
    Transaction tr2;
    Statement work1;
    Statement work2;

    Connection& connection(Side s) { return s == Side::Source ? db1 : db2; }
    Transaction& transaction(Side s) { return s == Side::Source ? tr1 : tr2; }

    // The definition of that name; made and declared by `declare` on first use.
    Query& definition(const QString& name, Side side, const std::function<void(Query&)>& declare);
    // An existing definition, or null.
    Query* findDefinition(const QString& name);
    // The names of the definitions made so far.
    QStringList definitionNames() const { return definitions_.keys(); }
    // Closes every definition `keep` does not name, letting go of its rows;
    // the next open reads them again.
    void closeDefinitions(const std::function<bool(const QString&)>& keep);

    // State the commands keep for the program's life beside the definitions
    // (the identifier maps): one object of each type, made on first use.
    template <class T> T& state()
    {
        std::shared_ptr<void>& p = states_[std::type_index(typeid(T))];
        if (!p)
            p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }

    // Attaches one side under `name` and starts its transaction; throws an Error,
    // also when the other side is attached to the same database (it stays
    // attached, this side does not).
    void attach(Side side, const QString& name);
    // Attaches both databases with their default names and starts their
    // transactions; a failure leaves that connection detached, silently.
    void attachDefaults(const ConnectionSettings& settings);

private:
    QHash<QString, std::shared_ptr<Query>> definitions_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

} // namespace db
