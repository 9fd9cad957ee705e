#pragma once
// "Virmani template": the payment-order templates, from the source into the
// destination, each under a new identifier.

#include "console/console.h"
#include "db/session.h"

namespace transfer {

void transferPaymentTemplates(db::Session& s, console::Console& c);

} // namespace transfer
