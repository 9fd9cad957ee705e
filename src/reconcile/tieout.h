#pragma once
// The tie-out of a year opening as data: what last year's database says the
// year closed with against what the new year's database opened with, per
// account, partner, good and warehouse, each opening order's own balance and
// the codes the destination lacks. tools/tieout prints it, the windows show
// it as a table, the report writes it to a file.

#include "db/connection.h"
#include "db/value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace reconcile {

// Figures that differ by less than this tie out.
constexpr double Tolerance = 0.005;

// The period being closed, whole days from midnight of `first` to the end of `last`.
struct Period {
    db::DateTime first;
    db::DateTime last;
    db::DateTime lastSecond() const; // 23:59:59 of the last day
    db::DateTime dayAfter() const;   // midnight after the last day
};

enum class Kind { Account, Partner, Stock, StockValue, OpeningOrder, Code };

// The kind's name in lines and tables: "accounts", "partners", "stock",
// "stock value", "opening orders", "code lists".
QString kindName(Kind k);

struct Row {
    Kind kind = Kind::Account;
    QString code = {};   // account number, partner code, good code, order number, missing code
    QString name = {};   // what it concerns: "on account 204001", "in warehouse M1", "partner", "0/120"
    double source = 0;   // opening orders: debit
    double destination = 0; // opening orders: credit
    double difference = 0;  // destination - source; opening orders: debit - credit
    bool differs = false;
    std::vector<QString> key = {}; // the codes the figure is grouped by
    QString detail = {};      // opening order: its key pair; code: list and source id
};

struct Total {
    Kind kind = Kind::Account;
    int compared = 0;
    int differ = 0;
    double source = 0;      // opening orders: debit
    double destination = 0; // opening orders: credit
};

struct TieOut {
    // Every figure compared (differing or not), every opening order, and
    // every source code the destination lacks, in the order of the report.
    std::vector<Row> rows;
    std::vector<Total> totals; // one per kind, in the order of Kind
    int differences() const;
};

// Reads both databases through the given transactions; writes nothing.
TieOut tieOut(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2, const Period& period);

// The report as tools/tieout prints it: one line per differing figure, a
// totals line per kind.
QStringList tieOutLines(const TieOut& t);

// The journal of the source over the period as the opening reads it, from
// clause only ("from ... where 1 = 1 "): parameters PRVI and DRUGI.
QString sourceJournalFrom();

// The source's stock of every good in every warehouse at the end of the last
// day, from clause only: S (RB, RI good, MB, MI warehouse, KOLICINA) with the
// code rows R (good) and M (warehouse); parameter DODANA, the day after.
QString stockOnLastDayFrom();

} // namespace reconcile
