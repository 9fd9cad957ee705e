#pragma once
// Query definitions of the preparation commands that other commands share.
// The session declares a definition once, on its first use by any command,
// so each declaration here is the one the code-list transfers make as well.

#include "db/session.h"

#include <QStringList>

namespace prepare {

// The lines of a query text, one per line as the definitions hold them.
inline QString lines(const QStringList& l) { return l.join(QLatin1Char('\n')); }

// Destination code rows (SIFRE); SIF_ID drawn from IDGEN on append.
db::Query& sif(db::Session& s);
// Destination goods (ROBA).
db::Query& rob2(db::Session& s);
// The source's own bank accounts with their code rows, shown by ZeltaDBGrid2.
db::Query& nzr(db::Session& s);

// Destination goods with their code rows, searched by SIF_SIFRA.
db::Query& novaRoba(db::Session& s);
// The customer stock database's materials with positive stock in one
// warehouse over the period (`d1`, `d2`, `magsifra`). The customer variant
// of the goods preparation opens it and leaves it open for the stock opening.
db::Query& lirsaRoba(db::Session& s);

} // namespace prepare
