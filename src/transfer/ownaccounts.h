#pragma once
// "NZR": the firm's own bank accounts with their code rows, from the source
// into the destination. The account grid shows them afterwards.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferOwnAccounts(db::Session& s, console::Console& c);

} // namespace transfer
