#pragma once
// A whole year opening as a list of command-table handlers, in the order of
// the main window's buttons. scripts/year-opening (through psbatch) and the
// guided window read the same list, so they cannot drift apart.

#include <QString>
#include <QStringList>
#include <vector>

namespace console { class Console; }
namespace db { class Session; }

namespace app {

struct OpeningOptions {
    bool openItems = false; // "IOS" in place of the partner balances
    bool fix = false;       // "fix PS" before the last commit
    bool copied = false;    // destination copied from last year: no transfers, then the deletion run
    // "IOS za odabrani": the partner balances of every other per-partner
    // account and the open items of the selected one, both halves.
    bool selectedAccount = false;
};

struct OpeningStep {
    QString handler; // "Button7Click", "BitBtn3Click", "Form4.Button4Click"
    bool deletion = false; // runs after the opening, on the copied year only
};

// The code-list transfers (each followed by "commit"), the preparations,
// PS_DOK, ZAL, NAL i DNN, the partner balances or the open items (both for
// the selected account's open items), the
// account balances, "fix PS" when asked, "commit"; on a copied year no
// transfers, and the deletion run ("Brisanje", "Potvrdi") after it.
std::vector<OpeningStep> openingSteps(const OpeningOptions& o);

// The handlers alone, one per line, as psbatch --year-opening-steps prints them.
QStringList openingHandlers(const OpeningOptions& o, bool deletion);

// The rows of the per-partner account list (ZeltaDBGrid1), read from the
// source over the period of `c`: known before the first transfer.
int accountListRows(db::Session& s, const console::Console& c);

} // namespace app
