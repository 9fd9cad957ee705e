#pragma once
// "TAKSE && TARIFE": the tariffs and rates with their code rows, the rate of
// each tariff by date, the taxes with their code rows and the tax amounts by
// date, from the source into the destination with the source key pairs.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferTaxes(db::Session& s, console::Console& c);

} // namespace transfer
