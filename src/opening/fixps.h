#pragma once
// "fix PS": the rounding repair of the opening orders. The journal amounts
// carried over are unrounded balances; within the limits typed into
// Edit17..Edit20 (hundredths) it rounds positive sub-cent residues down to
// the cent, or adds 0.002 to amounts, row after row, logging every step.
// It changes rows in the destination's open transaction and commits nothing.

#include "console/console.h"
#include "db/session.h"

namespace opening {

// The journal rows of every opening order (order type 0) in the destination.
db::Query& psNalog(db::Session& s);

// An amount rounded to the cent (x * 100 to the nearest integer, halves to
// even) and what is left over, t = x - r. Both are computed in extended
// precision and stored as doubles: which rows a limit reaches depends on it.
struct Residue {
    double rounded = 0;
    double rest = 0;
};
Residue residue(double x);

// "fix PS" (Button25Click).
void fixOpeningOrder(db::Session& s, console::Console& c);

} // namespace opening
