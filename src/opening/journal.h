#pragma once
// The journal of the opening order: the balances of last year's accounts
// carried into the new year's opening order, per partner and subanalytic
// account (each on a balance document of its own) and per account that is
// not kept per partner (on the opening link). Both read the source over the
// period and write into the destination's open transaction.

#include "console/console.h"
#include "db/session.h"

namespace opening {

// "dnevnik (subanalitika)" (Button19Click): one balance document, one
// document-in-order row in the opening order (Edit6) and one journal row per
// partner and subanalytic account with a balance; Edit7/Edit9 end with the
// last link written. Under "IOS za odabrani" the selected account is left to
// "IOS". With CheckBox7 only orders of the own bank account selected in
// ZeltaDBGrid2 count.
void openSubanalyticJournal(db::Session& s, console::Console& c);

// "dnevnik (sintetika)" (Button20Click): one journal row on the opening link
// (Edit7/Edit8) per account not kept per partner with a balance, or with
// CheckBox2 per account and work unit. With CheckBox7 and without CheckBox2
// only orders of the selected own bank account count.
void openSyntheticJournal(db::Session& s, console::Console& c);

} // namespace opening
