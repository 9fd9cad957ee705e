#pragma once
// "Operateri": the operators above identifier 101 and their permissions,
// from the source into the destination. Operators 1 to 101 belong to every
// installation and are left as the destination has them.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferOperators(db::Session& s, console::Console& c);

} // namespace transfer
