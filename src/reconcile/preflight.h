#pragma once
// The check before an opening ("Provera pre prenosa"): what the opening will
// not carry, or may carry wrongly, found by reading both databases over the
// period. Each line has a level and the figure it concerns; nothing is written.

#include "tieout.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Session;
}
namespace console {
class Console;
}

namespace reconcile {

enum class Level { Stop, Warn, Info };

// "stop", "warn", "info".
QString levelName(Level l);

struct Finding {
    Level level;
    QString check;   // which check found it: "code", "collision", "blanks", "subanalytic", ...
    QString subject; // the code, account or key pair it concerns
    QString figure;  // the figure it concerns: an amount, a quantity, a count or a key pair
    QString text;    // the whole sentence
};

// What is opened: a new year, or a copy of last year whose previous year the
// deletion run removes, after the opening or, the opening being in place
// already, alone. A copy is deleted up to its cut-off date.
struct Opening {
    enum Run { NewYear, Copied, DeletionOnly } run = NewYear;
    db::DateTime cutOff = {}; // copied and deletion only
};

std::vector<Finding> preflight(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2,
                               const Period& period, const Opening& opening = {});

// "stop: ..." one per finding, then the count per level.
QStringList preflightLines(const std::vector<Finding>& findings);

// The command: the period from the window's period fields, the lines into the log.
void runPreflight(db::Session& s, console::Console& c);
// The same for a copied year, its cut-off from the deletion window's date field.
void runCopiedPreflight(db::Session& s, console::Console& c);

} // namespace reconcile
