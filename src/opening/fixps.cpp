#include "fixps.h"
#include "definitions.h"

#include "console/format.h"
#include "db/error.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

#include <cmath>
#include <cstdint>

namespace opening {

using namespace db::fields;
using namespace Qt::StringLiterals;


namespace {

// The limits are whole numbers of hundredths; an empty field means 0.
std::int32_t limit(const console::Console& c, const QString& control)
{
    const QString text = c.text(control);
    return text.isEmpty() ? 0 : format::parseInt32(text);
}

// One amount column of the journal and what the repair says and runs for it.
struct Side {
    QString column;
    QString amountLabel; // "d=" / "p="
    QString roundLabel;  // "dround=" / "pround="
    QString update;
    // Whether the adding phase takes a row of this residue.
    bool (*takesAddition)(long double rest);
};

// DNE_ID alone does not identify a journal row: a copied year holds rows of
// other databases under the same number, so both halves of the key are bound.
const Side Debit = {QStringLiteral("DNE_DUGUJE"), QStringLiteral("d="), QStringLiteral("dround="),
                    QStringLiteral("update dnevnik set dne_duguje=:iznos where dne_id=:id and dne_baza=:baza"),
                    [](long double rest) { return rest < 0.0025L; }};
const Side Credit = {QStringLiteral("DNE_POTRAZUJE"), QStringLiteral("p="), QStringLiteral("pround="),
                     QStringLiteral("update dnevnik set dne_potrazuje=:iznos where dne_id=:id and dne_baza=:baza"),
                     [](long double rest) { return std::fabs(rest) < 0.0025L; }};

void update(db::Session& s, db::Query& rows, double amount)
{
    s.work1.setParam(QStringLiteral("iznos"), db::Value(amount));
    s.work1.setParam(QStringLiteral("id"), db::Value(rows.field(QStringLiteral("DNE_ID")).asInteger()));
    s.work1.setParam(QStringLiteral("baza"), db::Value(rows.field(QStringLiteral("DNE_BAZA")).asInteger()));
    s.work1.execute();
}

void logChange(console::Console& c, const Side& side, double x, const Residue& v, double sum)
{
    c.log(side.amountLabel + format::general(x));
    c.log(side.roundLabel + format::general(v.rounded));
    c.log(QStringLiteral("tval=") + format::general(v.rest));
    c.log(QStringLiteral("s=") + format::general(sum));
}

void visited(console::Console& c, const db::Query& rows)
{
    c.log(QStringLiteral("%1/%2").arg(rows.recNo()).arg(rows.recordCount()));
    c.processEvents();
}

// Rounds positive residues down from the current row on; stops on the row
// whose residue makes the removed sum, in hundredths, exceed the limit.
void roundDown(db::Session& s, console::Console& c, db::Query& rows, const Side& side, std::int32_t limitCents, double& sum)
{
    s.work1.setText(side.update);
    while (!rows.atEnd()) {
        const db::Field amount = rows.field(side.column);
        if (!amount.isNull()) {
            const double x = amount.asFloat();
            const Residue v = residue(x);
            if (v.rest > 0) {
                update(s, rows, v.rounded);
                sum = double(static_cast<long double>(sum) + static_cast<long double>(v.rest));
                logChange(c, side, x, v, sum);
            }
        }
        visited(c, rows);
        if (static_cast<long double>(limitCents) < static_cast<long double>(sum) * 100.0L)
            return; // the next phase starts on this row
        rows.next();
    }
}

// Adds 0.002 to the amounts read at the open, from the current row on;
// every row counts 0.2 hundredths, and the phase stops on the row that
// brings the count to the limit.
void addTo(db::Session& s, console::Console& c, db::Query& rows, const Side& side, std::int32_t limitCents, double& sum)
{
    s.work1.setText(side.update);
    while (!rows.atEnd()) {
        const db::Field amount = rows.field(side.column);
        if (!amount.isNull()) {
            const double x = amount.asFloat();
            const Residue v = residue(x);
            if (side.takesAddition(v.rest)) {
                update(s, rows, double(static_cast<long double>(x) + 0.002L));
                sum = double(0.2L + static_cast<long double>(sum));
                logChange(c, side, x, v, sum);
            }
        }
        visited(c, rows);
        if (!(static_cast<long double>(limitCents) > static_cast<long double>(sum)))
            return;
        rows.next();
    }
}

} // namespace

// Joined on whole key pairs: the numbers alone repeat across databases.
const QString EveryOpeningOrder = db::sqlLines(
    {QStringLiteral("select * from dnevnik"), QStringLiteral("inner join dokumentinanalogu on (dnn_id=dne_dnn_id and dnn_baza=dne_dnn_baza)"),
     QStringLiteral("inner join nalozi on (dnn_nalog_id=nal_id and dnn_nalog_baza=nal_baza and nal_tip_naloga=0)")});
// A year copied from last year still holds last year's opening order; the
// repair belongs on the one the hand-over fields name.
const QString OneOpeningOrder = db::sqlLines(
    {QStringLiteral("select * from dnevnik"), QStringLiteral("inner join dokumentinanalogu on (dnn_id=dne_dnn_id and dnn_baza=dne_dnn_baza)"),
     QStringLiteral("inner join nalozi on (dnn_nalog_id=nal_id and dnn_nalog_baza=nal_baza and nal_tip_naloga=0"),
     QStringLiteral("  and nal_baza=:nal_baza and nal_id=:nal_id)")});

db::Query& psNalog(db::Session& s)
{
    return s.definition(u"PS_nalog"_s, db::Side::Destination, [](db::Query& q) {
        q.setSelectSql(EveryOpeningOrder);
        q.addFields(prepare::columns({u"DNE_BAZA", u"DNE_ID", u"DNE_DUGUJE", u"DNE_POTRAZUJE"}));
    });
}

Residue residue(double x)
{
    const long double cents = std::nearbyint(static_cast<long double>(x) * 100.0L);
    // Beyond 64-bit cents there is no whole number of cents to round to.
    if (!(std::fabs(cents) < 9.2e18L))
        throw db::AppError(QStringLiteral("%1 cannot be rounded to cents").arg(format::general(x)));
    const auto whole = static_cast<std::int64_t>(cents);
    Residue v;
    v.rounded = double(static_cast<long double>(whole) / 100.0L);
    v.rest = double(static_cast<long double>(x) - static_cast<long double>(v.rounded));
    return v;
}

void fixOpeningOrder(db::Session& s, console::Console& c)
{
    // Every limit is read before the first row changes: a bad one stops the
    // command with nothing rounded.
    const std::int32_t roundDebit = limit(c, QStringLiteral("Edit17"));
    const std::int32_t roundCredit = limit(c, QStringLiteral("Edit18"));
    const std::int32_t addDebit = limit(c, QStringLiteral("Edit19"));
    const std::int32_t addCredit = limit(c, QStringLiteral("Edit20"));
    const auto order = handedOrder(c);
    double sum = 0;

    db::Query& rows = psNalog(s);
    rows.close();
    rows.setSelectSql(order ? OneOpeningOrder : EveryOpeningOrder);
    if (order) {
        rows.setParam(QStringLiteral("nal_baza"), db::Value(order->first));
        rows.setParam(QStringLiteral("nal_id"), db::Value(order->second));
    }
    rows.openAll();

    // The credit phase goes on from where the debit phase stopped, with its sum.
    if (roundDebit > 0)
        roundDown(s, c, rows, Debit, roundDebit, sum);
    if (roundCredit > 0)
        roundDown(s, c, rows, Credit, roundCredit, sum);

    sum = 0;
    // Not reopened: the amounts are still those read above, before any rounding.
    rows.first();
    if (addDebit > 0)
        addTo(s, c, rows, Debit, addDebit, sum);
    if (addCredit > 0)
        addTo(s, c, rows, Credit, addCredit, sum);

    c.log(QStringLiteral("fix done> s=") + format::general(sum));
}

} // namespace opening
