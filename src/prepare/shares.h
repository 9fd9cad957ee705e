#pragma once
// What each partner still owes on an open document of several partners, so
// that a document they owe together leaves each of them his own part and
// every partner's card carries the card's balance.

#include "maps.h"

#include "console/console.h"
#include "db/value.h"

#include <QHash>
#include <cstdint>
#include <vector>

namespace prepare {

struct ShareLine {
    Key partner;   // the line's partner, as the source holds it
    double amount; // the line's debit minus its credit
};

// Each line's part of `remainder`. With lines of more than one partner, in
// proportion to the line's amount, to the cent, the last line taking what
// the rounding left, so that the parts add up to `remainder` exactly (amounts
// that add up to nothing give no proportion: the last line takes it all).
// With one partner only, every line keeps the whole remainder, as a
// document of one partner always did.
std::vector<double> remainderShares(double remainder, const std::vector<ShareLine>& lines);

// One partner line of an open document that several partners owe.
struct OwedLine {
    std::size_t document; // its document's index
    std::size_t card;     // its card's index: the line's account and partner
    Key partner;
    double amount; // debit minus credit
};

struct OwedParts {
    std::vector<double> parts;       // each line's part, in the order of the lines
    std::vector<bool> proportional;  // each document's: the journal could not tell its partners apart
};

// What each line carries of its document's remainder. The lines of a
// document whose remainder they add up to carry themselves (nothing paid, or
// paid on the document itself). Otherwise the cards tell: `cardTargets`
// holds what each card must carry on these documents (its balance less its
// other open items), and the parts are chosen so that every document's
// parts add up to its remainder and every card's to its target, each part
// between nothing and the line's amount; where several choices fit, the one
// nearest the proportional shares. Where no such choice exists (a card
// that holds more than its open items, a payment the cards cannot place),
// the documents of those cards are shared in proportion to their lines and
// marked. A document of one partner keeps its whole remainder on each line.
OwedParts owedParts(const std::vector<double>& remainders, const std::vector<double>& cardTargets, const std::vector<OwedLine>& lines);

// A journal row's key pair as one number.
std::uint64_t rowKey(std::int64_t base, std::int64_t id);

// The part of every partner line of the source's open documents that
// several partners owe, by the line's key pair: read over the period's
// orders and every subanalytic account, in two selects whatever the number
// of documents. Each document the journal cannot tell apart is told in the
// log before anything is written.
QHash<std::uint64_t, double> readOwedParts(db::Session& s, console::Console& c, const db::DateTime& d1, const db::DateTime& d2);

} // namespace prepare
