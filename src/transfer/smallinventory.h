#pragma once
// "Sitan Inventar": the small-inventory register from the source into the
// destination: the documents its items refer to, the item types with their
// code rows, and the items, all under their source key pairs.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferSmallInventory(db::Session& s, console::Console& c);

} // namespace transfer
