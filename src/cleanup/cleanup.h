#pragma once
// The deletion window Form4: the run that removes last year's transactional
// data from a database copied from it, the switching of the destination's
// before-insert triggers around it, and the clean-up commands beside it.
// Everything goes through the destination (db2/tr2); the window's controls
// are read and written through the console as "Form4.Edit1", "Form4.prog", ...

#include "console/console.h"
#include "db/session.h"

#include <QString>
#include <vector>

namespace cleanup {

// "Brisanje" (Form4.Button4Click): the deletion run.
void deletePreviousYear(db::Session& s, console::Console& c);
// Whether a deletion run went to its end since the last call: the main window
// asks when the deletion window closes.
bool takeCompletedRun(db::Session& s);
// "Potvrdi" (Form4.Button5Click): commit retaining of tr2.
void confirmDeletion(db::Session& s, console::Console& c);
// "Otkaži" (Form4.Button6Click): rollback retaining of tr2.
void cancelDeletion(db::Session& s, console::Console& c);

// "Kill doks only" (Form4.Button1Click): the run's document step alone, over
// the documents of the listed types that have no parent document.
void deleteDocumentsOnly(db::Session& s, console::Console& c);
// "Prikaži" / "Obriši" beside ZeltaDBGrid1 (Form4.Button2Click / Button3Click):
// invoices without lines, UF (type 15) or IF (type 17).
void showInvoicesWithoutLines(db::Session& s, console::Console& c);
void deleteInvoicesWithoutLines(db::Session& s, console::Console& c);
// "Prikaži" / "Obriši" beside ZeltaDBGrid2 (Form4.Button7Click / Button8Click):
// used-up advance invoices, UF (type 51) or IF (type 50), with their detail rows.
void showUsedAdvances(db::Session& s, console::Console& c);
void deleteUsedAdvances(db::Session& s, console::Console& c);
// "ident ins" (Form4.Button9Click): registers the identifiers Edit2..Edit3 in IDENTIFIKATORI.
void insertIdentifiers(db::Session& s, console::Console& c);

// The before-insert triggers the run switches, in the order it switches them.
const std::vector<QString>& insertTriggers();
// Switches them off (true) or on (false) in tr2, one statement each, without
// committing. False at the first statement that fails; the rest are skipped
// and the ones already run stay pending.
bool switchTriggers(db::Session& s, bool off);
// Switches every insert trigger on, each in a transaction of its own committed
// at once, whatever waits in tr2. The ones the database lacks are skipped, and
// they and any that would not switch get a line in Form4's memo (when `c` is
// given); true when every trigger of the list is on. Throws when the
// destination is not connected or the connection is lost on the way.
bool switchTriggersOn(db::Session& s, console::Console* c);
// After a run that switched the triggers off and could not switch them on
// (the connection was gone): switches them on now. "Otkaži", "Potvrdi" and
// program end call it, so that no path leaves them off.
void restoreInsertTriggers(db::Session& s, console::Console* c);

// The definitions the window's grids show: FakZaBrisanje (ZeltaDBGrid1) and
// AvansiZaBrisanje (ZeltaDBGrid2).
db::Query& invoicesToDelete(db::Session& s);
db::Query& advancesToDelete(db::Session& s);

} // namespace cleanup
