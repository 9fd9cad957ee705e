#pragma once
// "Komitenti": partners with their code rows, their bank accounts and, with
// CheckBox3, the partner units, from the source into the destination.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferPartners(db::Session& s, console::Console& c);

} // namespace transfer
