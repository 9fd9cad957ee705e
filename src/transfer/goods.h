#pragma once
// "Vrste Robe && Roba": the goods types, then the goods with their code rows,
// from the source into the destination. Goods get new identifiers here.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferGoods(db::Session& s, console::Console& c);

} // namespace transfer
