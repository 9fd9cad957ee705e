#pragma once
// What the maintenance commands share: the definitions they have in common
// with the transfers (declared the same way, whichever command comes first),
// and small text helpers.

#include "db/session.h"

#include <initializer_list>

namespace utilities {

// A multi-line SQL text, its lines joined with line breaks.
QString sqlLines(std::initializer_list<const char*> lines);
// Leading and trailing blanks and control characters removed.
QString trimBlanks(const QString& text);
// The length in characters, as the database counts them (a surrogate pair is one).
int charLength(const QString& text);

// Destination code rows, new SIF_ID from IDGEN.
db::Query& sif(db::Session& s);
// Destination goods.
db::Query& rob2(db::Session& s);
// Source partners with their code rows.
db::Query& kom(db::Session& s);
// Destination partners' codes.
db::Query& koms(db::Session& s);

} // namespace utilities
