#pragma once
// "RP !": the accountable persons with their code rows, from the source into
// the destination.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferAccountablePersons(db::Session& s, console::Console& c);

} // namespace transfer
