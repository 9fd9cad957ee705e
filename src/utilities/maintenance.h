#pragma once
// Maintenance commands of the main window: corrective runs over goods,
// partners and side tables after the main transfer, the document listing and
// the offers transfer. Each reads the source through tr1 and writes the
// destination through tr2; only "ns naziv" and "kom_grad upd" commit.

#include "console/console.h"
#include "db/session.h"

namespace utilities {

// "vrste": every destination good gets the goods type it had in the source, both matched by code.
void updateGoodsTypes(db::Session& s, console::Console& c);
// Special goods codes: a copy with the code suffix "_VORT" of every good sold on documents 60/11 and 61/11.
void createSpecialGoodsCodes(db::Session& s, console::Console& c);
// "ns naziv": every good's name from the source onto the destination goods of its code; commits.
void copyGoodsNames(db::Session& s, console::Console& c);

// "kom_grad upd": every partner's city from the source onto the destination partner of its code; commits.
void updatePartnerCities(db::Session& s, console::Console& c);
// "Branvik usluge": the work-order item types under new identifiers.
void copyWorkOrderItemTypes(db::Session& s, console::Console& c);
// "TK unos -> KEPU unos": the source's tkunos rows into the destination's kepuunos under new identifiers.
void copyRecordBookEntries(db::Session& s, console::Console& c);

// "CSV Export": every source document that refers to a parent, as ";"-separated lines in the emptied log pane.
void listDocumentsCsv(db::Session& s, console::Console& c);

// "Radni nalozi TE": the offers with their documents, key pairs kept.
void transferOffers(db::Session& s, console::Console& c);

} // namespace utilities
