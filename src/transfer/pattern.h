#pragma once
// How a code-list transfer copies rows from the source into the destination.
//
// A transfer walks one source definition row by row. For each row it fills
// one or more targets in order: append to the destination definition, set
// its columns by their rules, post. A coded entity lists its code row (`sif`)
// first and the entity row second, so the entity row is written only when
// its code row was accepted, and may take the code row's key (`fromCurrent`).
// Rows keep their source key pairs; where a destination definition has a
// generator field, the value drawn on append is overwritten by the rule for
// that column (or kept, `drawn`).
//
// Column rules, each naming the destination column and, where it differs,
// the source column:
//   copy        the source value as it is; null stays null
//   asInteger   the source value read as an integer, null becomes 0 (required keys)
//   asText      read and written as text, so null and the empty text end up null
//   ifNotNull   written only when the source value is not null
//   asIntegerIfSet  as an integer when another source column (the guard) is
//               not null, left null otherwise: both halves of a reference
//               pair follow its first half
//   trimmed     leading and trailing blanks and control characters removed,
//               "?" when nothing is left
//   blankIfEmpty  the source text, a single blank when it is null or empty
//   fixed       a constant
//   drawn       not set: keeps the new identifier drawn from IDGEN on append
//   fromCurrent another definition's current row, as an integer (for example
//               SIF_ID of the code row just posted)
//   computed    whatever the function returns for the current source row
// Strings are cut to the destination field's length by the field itself.
// A target keeps only the row it posted last (Query::setKeepOnlyLastPosted):
// nothing reads back what a transfer wrote but the key of the current row.
//
// Nothing is caught: the first failing append, write or post stops the
// transfer, and the rows posted before stay pending in the destination's
// transaction. A code row refused for a key pair the destination gives to
// another code stops it with an error naming the list, the pair and both codes.
// One refused because the destination holds this very code under its key pair
// is the transfer's own earlier copy (a run that stopped after its "commit"):
// the source row is left out, entity row and all, and counted.
//
// Through a server the posts go in blocks (db/batch.h): a refusal is then
// found when the block goes out, after later rows were posted, and the same
// rule judges the refused row there; its source row's other rows are left out
// with it. Only the first target may draw keys (a later one's draw would be
// made for rows left out); otherwise, or with targets on two connections, the
// rows go one by one.
//
//   transfer::copyTable(mag, {{sif, codeRowAsIs()},
//                             {mag2, {asInteger("MAG_BAZA"), asInteger("MAG_ID"), copy("MAG_TIP")}}});

#include "db/error.h"
#include "db/query.h"

#include <functional>
#include <optional>
#include <vector>

namespace console {
class Console;
}

namespace transfer {

class Column {
public:
    enum class Rule { Copy, Integer, Text, IfNotNull, IntegerIfSet, Trimmed, BlankIfEmpty, Fixed, Drawn, FromCurrent, Computed };
    using Compute = std::function<db::Value(db::Query& source)>;

    Column(Rule rule, QString column, QString from = {});

    Rule rule;
    QString column;             // destination column
    QString from;               // source column (or the field of `other`)
    db::Value value;            // Fixed
    db::Query* other = nullptr; // FromCurrent
    Compute compute;            // Computed
    QString guard;              // IntegerIfSet: the source column that must not be null
};

Column copy(const QString& column, const QString& from = {});
Column asInteger(const QString& column, const QString& from = {});
Column asText(const QString& column, const QString& from = {});
Column ifNotNull(const QString& column, const QString& from = {});
Column asIntegerIfSet(const QString& column, const QString& guard, const QString& from = {});
Column trimmed(const QString& column, const QString& from = {});
Column blankIfEmpty(const QString& column, const QString& from = {});
Column fixed(const QString& column, const db::Value& value);
Column drawn(const QString& column);
Column fromCurrent(const QString& column, db::Query& other, const QString& field);
Column computed(const QString& column, Column::Compute compute);

// One step done for every source row: a destination definition filled by its
// columns, or an action of the command's own (a statement it runs).
struct Target {
    Target(db::Query& into, std::vector<Column> filledBy) : destination(&into), columns(std::move(filledBy)) {}
    explicit Target(std::function<void(db::Query& source)> run)
        : action([r = std::move(run)](db::Query& source) { return r(source), true; })
    {
    }
    // An action that may find the row there already: false leaves out the
    // row's later targets, and the row counts as copied before.
    static Target unlessThere(std::function<bool(db::Query& source)> run)
    {
        Target t([](db::Query&) {});
        t.action = std::move(run);
        return t;
    }

    db::Query* destination = nullptr;
    std::vector<Column> columns;
    std::function<bool(db::Query& source)> action;
};

// Opens a source definition, reads all its rows and stands on the first.
void openAll(db::Query& source);

// From the current row of `source` to its end: every row that `take` accepts
// (all rows without it) goes into the targets, in their order. The source and
// the destination definitions must be open. Fields are looked up once.
// Returns how many rows the destination held already (copied by an earlier run).
std::size_t copyRows(db::Query& source, const std::vector<Target>& targets,
                     const std::function<bool(db::Query& source)>& take = {});

// How copyTable reads its source: walked once, each row let go once copied,
// or every row kept, for a source that a grid shows afterwards.
enum class SourceRows { WalkedOnce, Kept };

// The whole table: open the source (openWalk, or openAll to keep its rows),
// open each destination definition, copyRows.
std::size_t copyTable(db::Query& source, const std::vector<Target>& targets, SourceRows rows = SourceRows::WalkedOnce);

// A code row refused. Returns when the destination's code row under its key
// pair holds `code` exactly, as written: the transfer's own earlier copy.
// Where it holds another code, an error naming the list, the pair, `code` and
// the destination's code instead of the server's message alone; `e` itself otherwise.
void refusedCodeRow(const db::DbError& e, db::Query& destination, const QString& list, const db::Value& base, const db::Value& id,
                    const QString& code);

// The log line for the rows of a list found copied already ("Komitenti",
// "Magacini"), none when there were none.
void sayAlreadyThere(console::Console& c, const QString& list, std::size_t rows);

// The code row of a coded entity copied as it is: SIF_BAZA and SIF_ID as
// integers (replacing the drawn value), code and name as text, SIF_AKTIVNA copied.
std::vector<Column> codeRowAsIs();

} // namespace transfer
