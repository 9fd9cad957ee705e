#pragma once
// "Prenesi kurs valute": the exchange rates of the currency typed into
// Edit16, from the source into the destination. The currency is added to the
// destination when it is missing; rates the destination already has for the
// same moment are left alone. Every step is logged.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferExchangeRates(db::Session& s, console::Console& c);

} // namespace transfer
