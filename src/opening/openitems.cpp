#include "openitems.h"
#include "console/format.h"
#include "definitions.h"
#include "prepare/accountlist.h"
#include "prepare/definitions.h"
#include "prepare/maps.h"
#include "db/text.h"
#include "transfer/definitions.h"

#include <cmath>

namespace opening {

using db::FieldType;
using db::Side;
using prepare::lines;

namespace {

db::Query& ios(db::Session& s)
{
    return s.definition(QStringLiteral("IOS"), Side::Source, [](db::Query& q) {
        q.setSelectSql(lines(
            {QStringLiteral("select dok_datum, dok_tip_id, dok_broj, dok_valuta, dok_opis, dok_status, dok_preostalo, sin_konto||ana_konto konto, "
                            "dne_sifra_id, dne_opis, sif_sifra"),
             QStringLiteral("from dnevnik"),
             QStringLiteral("inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza and (ana_id=:anaid or 1=:par))"),
             QStringLiteral("inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)"),
             QStringLiteral("inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"),
             QStringLiteral("inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2)"),
             QStringLiteral("inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"),
             QStringLiteral("inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"),
             QStringLiteral("inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"),
             QStringLiteral("where ana_subanalitika=1 and dok_status<>1 and dok_preostalo is not null"),
             QStringLiteral("order by sin_konto, ana_konto, sif_sifra")}));
        q.addFields({{QStringLiteral("DOK_DATUM"), FieldType::DateTime, 0, false},
                     {QStringLiteral("DOK_TIP_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("DOK_BROJ"), FieldType::String, 16, false},
                     {QStringLiteral("DOK_VALUTA"), FieldType::DateTime, 0, false},
                     {QStringLiteral("DOK_OPIS"), FieldType::String, 258, false},
                     {QStringLiteral("DOK_STATUS"), FieldType::Integer, 0, false},
                     {QStringLiteral("DOK_PREOSTALO"), FieldType::Float, 0, false},
                     {QStringLiteral("KONTO"), FieldType::String, 12, false},
                     {QStringLiteral("DNE_SIFRA_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("DNE_OPIS"), FieldType::String, 64, false},
                     {QStringLiteral("SIF_SIFRA"), FieldType::String, 16, false}});
    });
}

// The destination's accounts by their full number.
db::Query& konta(db::Session& s)
{
    return s.definition(QStringLiteral("Konta"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(lines({QStringLiteral("select sin_konto||ana_konto konto, ana_id"), QStringLiteral("from analitika"),
                              QStringLiteral("inner join sintetika on ana_sintetika_id=sin_id")}));
        q.addFields({{QStringLiteral("KONTO"), FieldType::String, 12, false}, {QStringLiteral("ANA_ID"), FieldType::Integer, 0, false}});
    });
}

// To cents, halves to even, in extended precision.
long double cents(long double v) { return std::nearbyint(v * 100.0L) / 100.0L; }

// Compares what was carried for one card with the card's balance over the period.
void checkCard(db::Session& s, console::Console& c, const QString& account, const QString& partner, double carried)
{
    prepare::openKomsaldo(s, c, partner, account);
    db::Query& card = prepare::komsaldo(s);
    card.fetchAll();
    const double saldo = card.field(QStringLiteral("SALDO")).asFloat();
    const long double a = cents(saldo), b = cents(carried);
    if (a == b)
        return;
    c.debug(QStringLiteral("KONTO: ") + account + QStringLiteral("  ::  SIFRA: ") + partner + QStringLiteral(" saldo kartice: ")
            + format::amount(double(a)) + QStringLiteral(" preneti saldo: ") + format::amount(double(b)) + QStringLiteral(" RAZLIKA: ")
            + format::amount(double(cents(static_cast<long double>(carried) - saldo))));
}

} // namespace

void transferOpenItems(db::Session& s, console::Console& c)
{
    static const QString Bar = QStringLiteral("ProgressBar2"), Counter = QStringLiteral("Label12");
    c.newDebugWindow();
    c.progressReset(Bar);
    // The opening order is read before the first item is written.
    const std::int32_t orderId = integerField(c, QStringLiteral("Edit6"));

    db::Query& src = ios(s);
    src.close();
    src.setParam(QStringLiteral("d1"), format::parseDateTime(c.text(QStringLiteral("MaskEdit1")) + QStringLiteral(" 00:00:00")));
    src.setParam(QStringLiteral("d2"), format::parseDateTime(c.text(QStringLiteral("MaskEdit2")) + QStringLiteral(" 23:59:59")));
    src.setParam(QStringLiteral("anaid"), prepare::selectedAccount(s).anaId);
    src.setParam(QStringLiteral("par"), c.checked(QStringLiteral("RadioButton1")) ? 1 : -1);
    src.open();
    src.fetchAll();
    src.first();

    db::Query& dok = psdok(s);
    db::Query& dne = dne2(s);
    db::Query& dnn = dnn2(s);
    for (db::Query* q : {&dok, &dne, &dnn}) {
        q->close();
        q->open();
    }
    db::Query& accounts = konta(s);
    db::Query& partners = transfer::koms(s);
    // The database number of each partner, as the partner preparation found it.
    const prepare::Maps& partnerBases = prepare::maps(s);
    for (db::Query* q : {&accounts, &partners}) {
        q->close();
        q->open();
        q->fetchAll();
    }

    db::Field datum = src.field(QStringLiteral("DOK_DATUM")), broj = src.field(QStringLiteral("DOK_BROJ")),
              valuta = src.field(QStringLiteral("DOK_VALUTA")), opis = src.field(QStringLiteral("DOK_OPIS")),
              status = src.field(QStringLiteral("DOK_STATUS")), preostalo = src.field(QStringLiteral("DOK_PREOSTALO")),
              konto = src.field(QStringLiteral("KONTO")), dneOpis = src.field(QStringLiteral("DNE_OPIS")),
              sifra = src.field(QStringLiteral("SIF_SIFRA"));
    db::Field accountId = accounts.field(QStringLiteral("ANA_ID")), partnerId = partners.field(QStringLiteral("SIF_ID"));
    DocumentFields doc(dok);
    LinkFields link(dnn);
    JournalRowFields row(dne);

    // The card being carried: one account and one partner, and the sum of its journal rows.
    QString cardAccount = konto.asString(), cardPartner = sifra.asString();
    double carried = 0;
    while (!src.atEnd()) {
        c.progressMaximum(Bar, src.recordCount());

        // The destination account and partner are found before anything is
        // written: an item whose account the destination lacks is not booked.
        const QString number = konto.asString();
        if (!accounts.locate(QStringLiteral("KONTO"), db::Value(number))) {
            c.message(QStringLiteral("fali konto ") + number);
        } else {
            const db::Value destinationAccount = accountId.value();
            const QString code = sifra.asString();
            db::Value destinationPartner;
            // Codes arrive without their surrounding blanks (the partner transfer trims them).
            if (partners.locate(QStringLiteral("SIF_SIFRA"), db::Value(code)) ||
                partners.locate(QStringLiteral("SIF_SIFRA"), db::Value(db::trimBlanks(code))))
                destinationPartner = partnerId.value();
            else
                c.message(QStringLiteral("fali sifra ") + code);

            dok.append();
            doc.baza.setAsInteger(0);
            doc.tipBaza.setAsInteger(0);
            doc.tipId.setAsInteger(0);
            doc.broj.setValue(broj.value());
            doc.datum.setValue(datum.value());
            doc.zakljucen.setAsInteger(1);
            doc.opis.setAsString(firstCharacters(opis.asString(), 64));
            doc.status.setValue(status.value());
            doc.preostalo.setValue(preostalo.value());
            doc.valuta.setValue(valuta.isNull() ? datum.value() : valuta.value());
            dok.post();

            dnn.append();
            link.baza.setAsInteger(0);
            link.dokBaza.setAsInteger(0);
            link.dokId.setAsInteger(doc.id.asInteger());
            link.nalogBaza.setAsInteger(0);
            link.nalogId.setAsInteger(orderId);
            dnn.post();

            dne.append();
            row.baza.setAsInteger(0);
            row.dnnBaza.setAsInteger(0);
            row.dnnId.setAsInteger(link.id.asInteger());
            row.anaBaza.setAsInteger(0);
            row.anaId.setValue(destinationAccount);
            row.sifId.setValue(destinationPartner);
            row.sifBaza.setAsInteger(destinationPartner.isNull() ? 0 : partnerBases.partnerBase(std::int32_t(destinationPartner.toInt())));
            row.text.setValue(dneOpis.value());
            row.done.setAsInteger(0);
            const double remaining = preostalo.asFloat();
            if (remaining > 0)
                row.debit.setAsFloat(remaining);
            else
                row.credit.setAsFloat(std::fabs(remaining));
            carried = carried + row.debit.asFloat() - row.credit.asFloat();
            dne.post();
        }

        src.next();
        if (src.atEnd()) {
            checkCard(s, c, cardAccount, cardPartner, carried);
        } else if (konto.asString() != cardAccount || sifra.asString() != cardPartner) {
            checkCard(s, c, cardAccount, cardPartner, carried);
            cardAccount = konto.asString();
            cardPartner = sifra.asString();
            carried = 0;
        }
        c.progressStep(Bar, Counter, src.recNo(), src.recordCount());
    }
    c.log(QStringLiteral("Gotovo: IOS kartice."));
}

} // namespace opening
