#pragma once
// Query definitions that commands of more than one folder share. The session
// declares a definition once, on its first use by any command, so each one
// has exactly one declaration, here, whichever command asks first.

#include "db/session.h"
#include "db/text.h"

namespace prepare {

// Destination code rows (SIFRE): every transfer of a coded entity writes its
// code row here. SIF_ID draws from IDGEN on append.
void declareSif(db::Query& sif);
db::Query& sif(db::Session& s);

// Destination goods (ROBA): the goods transfer, the goods preparation and the
// goods utilities write through it.
db::Query& rob2(db::Session& s);

// The source's own bank accounts with their code rows; the main window's
// account grid (ZeltaDBGrid2) shows it and its current row is the selected account.
void declareNzr(db::Query& nzr);
db::Query& nzr(db::Session& s);
// Binds `nzrbaza` and `nzrid` to the selected own bank account (CheckBox7,
// a run per bank account); a list never opened reads as 0/0.
void bindBankAccount(db::Session& s, db::Query& q);

// The source partners with their code rows.
db::Query& kom(db::Session& s);

// The destination partners' codes: SIF_SIFRA, SIF_ID, KOM_GRAD. The join is
// on the identifier alone.
void declareKoms(db::Query& koms);
db::Query& koms(db::Session& s);

// The destination synthetic accounts: "ANA && SIN" appends to it, the
// preparation of analytic accounts searches it by SIN_KONTO.
void declareSin2(db::Query& sin2);
db::Query& sin2(db::Session& s);

// Destination goods with their code rows, searched by SIF_SIFRA.
db::Query& novaRoba(db::Session& s);

// The destination good with one code (`sifrarobe`): SIF_BAZA, SIF_ID.
db::Query& robExist(db::Session& s);

// The customer stock database's materials with positive stock in one
// warehouse over the period (`d1`, `d2`, `magsifra`). The customer variant
// of the goods preparation opens it and leaves it open for the stock opening.
db::Query& lirsaRoba(db::Session& s);

// The insert text, generator field and fields of a document (DOKUMENTI) and of a
// document-in-order link (DOKUMENTINANALOGU), as the definitions that add them
// on either database declare them after their own select; `opisChars` is how
// much of DOK_OPIS the definition keeps.
void declareDocumentRows(db::Query& q, int opisChars);
void declareLinkRows(db::Query& q);

} // namespace prepare
