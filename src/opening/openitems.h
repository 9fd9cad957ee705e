#pragma once
// Open items of last year's partner cards carried into the opening order one
// by one, each on a document of its own, and every card checked against the
// source journal's card balance.

#include "console/console.h"
#include "db/session.h"

namespace opening {

// "IOS" (Button6Click): for every open source document on a subanalytic
// account (under "IOS za odabrani" only the selected account's) an open-item
// document, its row in the opening order (Edit6) and one journal row with the
// remaining amount, on the destination account of the same number and the
// partner of the same code. A card (one account, one partner) whose carried
// amount differs from its balance gets a line in a new debug window.
void transferOpenItems(db::Session& s, console::Console& c);

} // namespace opening
