#pragma once
// Which documents the deletion run takes and which it keeps, said once: the
// run deletes by it, and the stock opening and the tie-out count the new
// year's own movements by it, so a document the run keeps (a late receipt of
// last year booked in a January order) keeps its stock in every one of them.

#include "db/connection.h"
#include "db/value.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace prepare {

// The document types the run deletes, as the list an `in` takes.
const QString& deletedTypes();

// Where the links of last year's orders stand when the condition is read.
enum class OldLinks {
    Gone,       // the run has deleted them: any link left is a surviving order's
    StillThere, // before the run: a link counts only when its order survives
};

// The document (alias.columns) goes: dated before the cut-off (bound as
// :param), of a listed type, booked in no surviving order, named by no advance
// link. Before the run an order survives when it is dated on or after the
// cut-off, or is the kept one when keptOrder binds it as :nal_baza/:nal_id.
QString documentGoes(const QString& alias, const QString& param, OldLinks links = OldLinks::Gone, bool keptOrder = false);

// Its exact complement before the run or after it, with no kept order: a
// kept order is the opening's own, dated on the cut-off.
QString documentStays(const QString& alias, const QString& param);

// A stock movement of such a document, by good and warehouse of the
// destination, with their codes there (null where the code row is missing).
struct KeptMovement {
    std::int32_t magBaza = 0, magId = 0, robaBaza = 0, robaId = 0;
    db::Value good, warehouse;
    double quantity = 0;
    bool hasRow = false; // the destination holds a stock row of the good and warehouse
};

// A document of last year (dated before the cut-off) that the run keeps,
// with its stock movements. The copy alone holding it (a late receipt typed
// into the new year), its movements are the new year's own; the source
// holding it too (same key pair, type and date), last year's closing has
// them already, and the opening with it.
struct KeptDocument {
    std::int32_t base = 0, id = 0;
    QString number;
    db::DateTime date;
    bool inSource = false;
    std::vector<KeptMovement> movements;
};

// Those documents of the destination, read before the run or after it;
// writes nothing.
std::vector<KeptDocument> keptLastYearsDocuments(db::Connection& src, db::Transaction& tr1, db::Connection& dst,
                                                 db::Transaction& tr2, const db::DateTime& cutOff);

} // namespace prepare
