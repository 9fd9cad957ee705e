#pragma once
// Query definitions that more than one command works through. Each is made
// once per session under its name (`sif`, `Koms`, `nzr`); declare it with
// these functions wherever it is used, so every user gets the same one.

#include "db/session.h"

namespace transfer {

// Destination code rows (SIFRE): every transfer of a coded entity writes its
// code row here. SIF_ID draws from IDGEN on append.
void declareSif(db::Query& sif);
db::Query& sif(db::Session& s);

// The destination partners' codes: SIF_SIFRA, SIF_ID, KOM_GRAD. The join is
// on the identifier alone.
void declareKoms(db::Query& koms);
db::Query& koms(db::Session& s);

// The source's own bank accounts with their code rows; the main window's
// account grid (ZeltaDBGrid2) shows it and its current row is the selected account.
void declareNzr(db::Query& nzr);
db::Query& nzr(db::Session& s);

// The destination synthetic accounts: "ANA && SIN" appends to it, the
// preparation of analytic accounts searches it by SIN_KONTO.
void declareSin2(db::Query& sin2);
db::Query& sin2(db::Session& s);

} // namespace transfer
