#pragma once
// What mkdemo builds: the databases of one demo year and their row counts.

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace mkdemo {

enum class Size { Small, Medium, Large };
// Plain: the year as the demo always made it. Real: the same year with the
// shapes real databases hold on top (see README, "Demo databases").
enum class Profile { Plain, Real };

struct Options {
    std::uint64_t seed = 1;
    Size size = Size::Small;
    int year = 2021;
    // Database number of the rows a database makes itself (the accounting
    // system and the tool write 0); rows from another database get base + 1.
    int base = 0;
    Profile profile = Profile::Plain;
};

// The planned volume of one size.
struct Plan {
    int partners;
    int goods;
    int journal;     // journal rows aimed at
    int wholesale;   // goods warehouses (MAG_TIP 1)
    int retail;      // retail warehouses, one outlet each
    int banks;       // own bank accounts
    int workUnits;
    int persons;     // accountable persons
    int extraAccounts; // further expense accounts
    int activePermille; // goods that move during the year
    int materials;   // customer stock database
    int customerMoves;
};
Plan planFor(Size size);

using Counts = std::vector<std::pair<QString, qint64>>;

// Fills an accounting database made from schema/accounting.sql with last year.
Counts buildSource(const QString& path, const Options& o);
// The rows a new-year database starts with.
Counts buildDestination(const QString& path, const Options& o);
// The copy of last year a real-profile year comes with lacks what was entered
// into last year after the copy was taken: a warehouse and a good. Returns
// `before` (the source's counts) with the copy's own where they differ.
Counts trimCopiedYear(const QString& path, const Options& o, const Counts& before);
// Fills a database made from schema/customer_stock.sql.
Counts buildCustomerStock(const QString& path, const Options& o);

// Code of the i-th good; the customer stock database uses the same codes for
// the materials it shares with the accounting system.
QString goodsCode(int i);

} // namespace mkdemo
