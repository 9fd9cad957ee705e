#pragma once
// "RJ !": the work units with their code rows, from the source into the destination.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferWorkUnits(db::Session& s, console::Console& c);

} // namespace transfer
