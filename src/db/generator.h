#pragma once
// The identifier generator IDGEN and the identifier table IDENTIFIKATORI.

#include "query.h"
#include "statement.h"

namespace db {

// Commit retaining of the destination's work, then IDGEN set to the highest
// IDE_ID of IDENTIFIKATORI (0 when the table is empty), so the next value
// drawn lies above every registered identifier. The generator change is
// committed at once as well: a later rollback retaining would otherwise put
// IDGEN back below identifiers already in use.
// `maxID` selects IDENTIFIKATORI by IDE_ID descending; `work2` runs the statement.
void commitAndResyncGenerator(Transaction& tr2, Query& maxID, Statement& work2);

// Declares `maxID` as the resynchronisation reads it.
void declareMaxId(Query& maxID);

} // namespace db
