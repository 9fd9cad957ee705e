#pragma once
// A document's remainder split among its partners, so that a document owed
// by several partners leaves each of them its own part.

#include "maps.h"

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

} // namespace prepare
