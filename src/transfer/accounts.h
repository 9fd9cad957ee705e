#pragma once
// The chart of accounts and what hangs on it, copied from the source into
// the destination with the source key pairs. Nothing here is coded, so no
// code rows are written; nothing tests whether a row is already there.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

// "ANA && SIN": the synthetic accounts, then the analytic accounts, each in
// the order of their account number.
void transferAccounts(db::Session& s, console::Console& c);

// "KDF": the account statuses, the document types that are not system
// types, then the account definitions that refer to both. Ends silently.
void transferAccountDefinitions(db::Session& s, console::Console& c);

} // namespace transfer
