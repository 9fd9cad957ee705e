#pragma once
// Utility invoices of the opening order: the documents the order carries on
// the selected account get a copy of last year's invoice detail row.

#include "console/console.h"
#include "db/session.h"

namespace opening {

// "JKP: genfak" (JKPClick): for every journal row of the opening order (Edit5,
// Edit6) on the destination twin of the selected Subana account that names a
// partner, the source invoice of the same number, date and partner is copied
// into FAKTURE under the order's document; the lines go to a new debug window.
// Commits the destination transaction (retaining) at the end.
void openUtilityInvoices(db::Session& s, console::Console& c);

} // namespace opening
