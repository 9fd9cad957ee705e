/*
 * Compares, partner by partner, the source balance of the selected account with the sums booked
 * for that partner in the destination. checkBalance translates the account, keeps the destination
 * id and the optional order in the session's VerifiedAccount and then shows the window.
 * compareOpenItems works from that record, so without an earlier checkBalance it has no
 * destination to query. It walks the partners of sifreD1 and sets the SALDO of komsaldo against
 * the one of saldoPS, logging the partners whose rounded balances differ.
 */
#include "balancecheck.h"
#include "definitions.h"

#include "console/format.h"
#include "prepare/accountlist.h"
#include "prepare/definitions.h"
#include "prepare/maps.h"
#include "prepare/tables.h"

namespace opening {

using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

VerifiedAccount& verifiedAccount(db::Session& s) { return s.state<VerifiedAccount>(); }

db::Query& sifreD1(db::Session& s)
{
    // DISTINCT folds the many journal rows of a partner into one, so that each is compared once.
    // The inner joins drop rows that name no partner, or one without a row in komitenti.
    return s.definition(u"SifreD1"_s, db::Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select DISTINCT sif_sifra, sif_naziv, sif_baza, sif_id, kom_adresa, kom_pib, kom_grad, "
                                             "sif_sifra||' '||sif_naziv DISP"_s,
                              u"from sifre"_s,
                              u"inner join dnevnik on (dne_sifra_baza=sif_baza and dne_sifra_id=sif_id)"_s,
                              u"inner join komitenti on (kom_baza=sif_baza and kom_id=sif_id)"_s,
                              u"where dne_analitika_baza=:ana_baza and dne_analitika_id=:ana_id  and dne_obradjeno=1"_s}));
        q.addFields(prepare::columns({u"SIF_SIFRA", u"SIF_NAZIV", u"SIF_BAZA", u"SIF_ID"}));
    });
}

// Called through setCalcFields of saldoPS: sums of 500 and 120 give 380, and a larger POTRAZUJE
// gives a negative SALDO.
void SaldoPSCalcFields(db::Query& saldoPS)
{
    saldoPS.field(QStringLiteral("SALDO"))
        .setAsFloat(saldoPS.field(QStringLiteral("DUGUJE")).asFloat() - saldoPS.field(QStringLiteral("POTRAZUJE")).asFloat());
}

namespace {
// Pieces shared by both query texts below. With no GROUP BY the sums come back as a single row
// even when nothing matches, both of them null then, which the calculation turns into a balance of
// 0.
const QString SaldoPSLines[] = {QStringLiteral("select sum(dne_duguje) DUGUJE, sum(dne_potrazuje) POTRAZUJE from"),
                                QStringLiteral("dnevnik"),
                                QStringLiteral("inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)")};
// The partner is matched by its code, so its source key pair is not needed on this side. The
// account's database number is fixed at 0, which leaves only its id as a parameter.
const QString SaldoPSPartner[] = {
    QStringLiteral("inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza and sif_sifra=:sifra)"),
    QStringLiteral("where dne_analitika_baza=0 and dne_analitika_id=:ana_id")};
// Built from the arrays above, which must stay ahead of it: globals of one file are initialised in
// the order of their definition. The condition nal_tip_naloga=0 is what limits the sums to opening
// orders.
const QString EveryOpeningOrder =
    sqlLines({SaldoPSLines[0], SaldoPSLines[1], SaldoPSLines[2],
           QStringLiteral("inner join nalozi on (nal_id=dnn_nalog_id and dnn_nalog_baza=nal_baza and nal_tip_naloga=0)"), SaldoPSPartner[0],
           SaldoPSPartner[1]});
// A year copied from last year still holds last year's opening order.
const QString OneOpeningOrder =
    sqlLines({SaldoPSLines[0], SaldoPSLines[1], SaldoPSLines[2],
           QStringLiteral("inner join nalozi on (nal_id=dnn_nalog_id and dnn_nalog_baza=nal_baza and nal_tip_naloga=0"),
           QStringLiteral("  and nal_baza=:nal_baza and nal_id=:nal_id)"), SaldoPSPartner[0], SaldoPSPartner[1]});
} // namespace

db::Query& saldoPS(db::Session& s)
{
    return s.definition(u"SaldoPS"_s, db::Side::Destination, [](db::Query& q) {
        // Only the starting text: compareOpenItems sets one of the two texts again before each
        // opening. Both return the same two columns, so the fields below suit either.
        q.setSelectSql(EveryOpeningOrder);
        q.addFields({floating(u"DUGUJE"_s), floating(u"POTRAZUJE"_s), calculated(floating(u"SALDO"_s))});
        q.setCalcFields(SaldoPSCalcFields);
    });
}

void checkBalance(db::Session& s, console::Console& c)
{
    // Read first: a field that is no number stops the command before the window.
    const auto order = handedOrder(c);
    const prepare::SubanalyticAccount account = prepare::selectedAccount(s);
    prepare::Maps& maps = prepare::maps(s);
    // The result is an index into maps.ana, below 0 when the source account has no entry there.
    const int found = maps.Postojiunizu(QString(), prepare::Key{0, -1}, prepare::Key{std::int32_t(account.anaBaza), std::int32_t(account.anaId)});
    VerifiedAccount& target = verifiedAccount(s);
    // Stored before the window opens, because compareOpenItems takes the order from here and not
    // from the edit fields. A later change to those fields counts only after the next
    // checkBalance.
    target.order = order;
    if (found < 0) {
        c.message(QStringLiteral("Nije pronadjen KONTO!"));
        // The window still opens; with no account of the new year every
        // partner with a balance last year shows up against 0.
        target.destinationId.reset();
    } else {
        target.destinationId = maps.ana.at(found).destinationId;
    }
    if (c.showModal(iosfix::Window) == console::ModalResult::Ok)
        c.message(QStringLiteral("gotova provera"));
}

void compareOpenItems(db::Session& s, console::Console& c)
{
    const prepare::SubanalyticAccount account = prepare::selectedAccount(s);
    // Destination and order are the ones checkBalance stored, while the source account is read
    // anew from the selection.
    const std::optional<std::int32_t> destination = verifiedAccount(s).destinationId;
    const auto order = verifiedAccount(s).order;
    const QString konto = account.sinKonto + account.anaKonto;

    db::Query& partners = sifreD1(s);
    // An earlier check may have left the query open, so it is closed before its parameters change.
    partners.close();
    // The account's own database number: accounts of several numbers share ids.
    partners.setParam(QStringLiteral("ana_baza"), db::Value(account.anaBaza));
    partners.setParam(QStringLiteral("ana_id"), db::Value(account.anaId));
    partners.open();
    // The whole result is fetched before anything is counted: the bar's maximum and the counter
    // both need the total.
    partners.fetchAll();
    // The bar keeps its position from the last check.
    c.progressMaximum(iosfix::Bar, partners.recordCount());
    // A check of nothing says so: "gotova provera" alone would read as no differences.
    if (partners.recordCount() == 0) {
        const db::Query& list = prepare::subana(s);
        // An empty result has two causes, told apart by the account list: closed or empty, there
        // was no account to compare; otherwise the account has no partner with processed rows.
        c.windowLog(iosfix::Window, !list.isOpen() || list.isEmpty()
                                        ? QStringLiteral("no account selected in Konta sa subanalitikom (Pripremi ANALITIKU fills the "
                                                         "list): nothing compared")
                                        : QStringLiteral("account %1: no partner with processed rows in the source, nothing compared")
                                              .arg(konto));
        c.setText(iosfix::Counter, QStringLiteral("0/0"));
        return;
    }

    partners.first();
    while (!partners.atEnd()) {
        const QString sifra = partners.field(QStringLiteral("SIF_SIFRA")).asString();

        // Opens the card for this partner's key pair and the account code; komsaldo(s) below then
        // gives access to its rows.
        prepare::openKomsaldo(s, c,
                              {std::int32_t(partners.field(QStringLiteral("SIF_BAZA")).asInteger()),
                               std::int32_t(partners.field(QStringLiteral("SIF_ID")).asInteger())},
                              konto);
        db::Query& card = prepare::komsaldo(s);
        double s1 = card.isEmpty() ? 0.0 : card.field(QStringLiteral("SALDO")).asFloat();

        // Stays 0 without a destination account, so a partner whose source balance is 0 too is not
        // reported.
        double s2 = 0;
        if (destination) {
            db::Query& opening = saldoPS(s);
            opening.close();
            // The two texts differ in their parameters, so nal_baza and nal_id are set only when
            // the text with a fixed order is in use.
            opening.setSelectSql(order ? OneOpeningOrder : EveryOpeningOrder);
            if (order) {
                opening.setParam(QStringLiteral("nal_baza"), db::Value(order->first));
                opening.setParam(QStringLiteral("nal_id"), db::Value(order->second));
            }
            opening.setParam(QStringLiteral("ana_id"), db::Value(*destination));
            opening.setParam(QStringLiteral("sifra"), sifra);
            opening.open();
            opening.fetchAll();
            s2 = opening.isEmpty() ? 0.0 : opening.field(QStringLiteral("SALDO")).asFloat();
        }

        // Sums of doubles can differ in far decimals. Rounding both sides first makes the exact
        // comparison meaningful: 100.004 and 100.0 count as equal, 100.01 and 100.0 do not.
        s1 = format::roundCents(s1);
        s2 = format::roundCents(s2);
        if (s1 != s2)
            c.windowLog(iosfix::Window, QStringLiteral("Sifra: ") + sifra + QStringLiteral("   s1:= ") + format::amount(s1) +
                                            QStringLiteral("   s2:= ") + format::amount(s2));

        partners.next();
        // Past the last partner the row number stays on it.
        const int row = partners.recNo(), count = partners.recordCount();
        // Set after next(), so the counter names the partner up next, not the one just compared,
        // until the last is reached.
        c.setText(iosfix::Counter, QStringLiteral("%1/%2").arg(row).arg(count));
        c.progressStep(iosfix::Bar, QString(), row, count);
    }
}

} // namespace opening
