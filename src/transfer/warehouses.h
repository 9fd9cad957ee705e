#pragma once
// "Magacini": the retail outlets, then the warehouses that refer to them,
// each with its code row, from the source into the destination.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferWarehouses(db::Session& s, console::Console& c);

} // namespace transfer
