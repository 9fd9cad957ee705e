#pragma once
// What the opening-balance commands share: the document, order, link and
// journal definitions of the destination, the opening date and description
// that the opening-document dialog holds, and the reading of the hand-over
// fields (Edit3 .. Edit9).

#include "console/console.h"
#include "console/controls.h"
#include "db/query.h"
#include "db/session.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace opening {

// Documents (DOKUMENTI); DOK_ID drawn from IDGEN on append.
db::Query& psdok(db::Session& s);
// Ledger orders (NALOZI); NAL_ID drawn from IDGEN.
db::Query& nal2(db::Session& s);
// Documents in an order (DOKUMENTINANALOGU); DNN_ID drawn from IDGEN.
db::Query& dnn2(db::Session& s);
// Journal rows (DNEVNIK); DNE_ID drawn from IDGEN.
db::Query& dne2(db::Session& s);

// The columns the journal openings write, found once per run.
struct JournalRowFields { // dne2
    explicit JournalRowFields(db::Query& dne);
    db::Field baza, dnnBaza, dnnId, anaBaza, anaId, sifBaza, sifId, debit, credit, text, done, rajBaza, rajId;
};
struct DocumentFields { // psdok
    explicit DocumentFields(db::Query& dok);
    db::Field baza, id, tipBaza, tipId, broj, datum, valuta, opis, zakljucen, status, preostalo;
};
struct LinkFields { // dnn2
    explicit LinkFields(db::Query& dnn);
    db::Field baza, id, nalogBaza, nalogId, dokBaza, dokId;
};

// One balance of the opening on a document of its own (type 0/0, number
// "00", the opening date and description, closed, the balance as its
// remainder) and its link into the opening order, both posted; the link
// stays the current row of `dnn`.
void postBalanceDocument(db::Query& dok, db::Query& dnn, const db::DateTime& date, const QString& text, double balance,
                         std::int32_t orderId, std::int32_t documentBase);

// The dialogs' fields, as the console names them.
namespace dokform {
inline const QString Window = QStringLiteral("dokform");
inline const QString Number = QStringLiteral("dokform.Edit1");
inline const QString Description = QStringLiteral("dokform.Edit2");
inline const QString Date = QStringLiteral("dokform.MaskEdit1");
} // namespace dokform
namespace nalform {
inline const QString Window = QStringLiteral("nalform");
inline const QString Number = QStringLiteral("nalform.Edit1");
inline const QString Description = QStringLiteral("nalform.Edit2");
inline const QString Date = QStringLiteral("nalform.MaskEdit1");
} // namespace nalform

// The opening date and description: the opening-document dialog's date and
// description texts as they stand now (its defaults until the operator
// changes them).
QString openingDate(const console::Console& c);
QString openingDescription(const console::Console& c);

// The hand-over and other integer fields, read as every command reads them.
using console::integerField;

// The opening order's key pair as the hand-over fields Edit5/Edit6 hold it;
// none when both are empty (the commands then take every opening order), a
// conversion error when one of them is empty or not a number.
std::optional<std::pair<std::int32_t, std::int32_t>> handedOrder(const console::Console& c);

// The first `n` characters of a text (a surrogate pair counts as one).
QString firstCharacters(const QString& text, int n);

// A journal row's partner as the log names it: its key pair, or that it names none.
QString partnerText(const db::Field& base, const db::Field& id);

} // namespace opening
