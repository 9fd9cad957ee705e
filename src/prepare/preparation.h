#pragma once
// The preparation commands: they match the source's analytic accounts,
// partners and goods with the destination's, create the missing analytic
// accounts and goods, and fill the identifier maps.

#include "console/console.h"
#include "db/session.h"

namespace prepare {

// "Pripremi ANALITIKU" (prepanaClick); also refreshes nzr and the account list Subana.
void prepareAnalyticAccounts(db::Session& s, console::Console& c);
// "Pripremi KOMITENTE" (Button23Click).
void preparePartners(db::Session& s, console::Console& c);
// "Pripremi ROBU" (Button27Click): the customer stock database as the
// source when CheckBoxLirsaRoba is ticked, last year's database otherwise.
void prepareGoods(db::Session& s, console::Console& c);

} // namespace prepare
