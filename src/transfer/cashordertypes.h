#pragma once
// "TNB": the cash-desk order types, from the source into the destination.
// It ends without a message.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferCashOrderTypes(db::Session& s, console::Console& c);

} // namespace transfer
