#pragma once
// The selections of the deletion window, declared once per session on db2/tr2.

#include "db/session.h"

namespace cleanup::definitions {

db::Query& zabrisanjeDNE(db::Session& s);      // links of the orders dated before the cut-off, but the kept one's
db::Query& zabrisanjeDOKS(db::Session& s);
db::Query& brojZaBrisanje(db::Session& s);     // how many orders, documents, journal rows there are and the run takes     // documents of the listed types no order links any more
db::Query& uplate(db::Session& s);             // payments on bank statement lines of documents that go
db::Query& sti(db::Session& s);                // bank statement lines of documents that go
db::Query& izvodi(db::Session& s);             // bank statements of documents that go
db::Query& zaBrisanjeDoksKILL(db::Session& s); // documents of the listed types without a parent document

} // namespace cleanup::definitions
