/*
 * Walks the documents that an opening order holds on one account and, for those with a matching
 * source invoice, appends a FAKTURE row filled from it. Three queries share the work: the order's
 * documents, a source lookup that is reopened for each document, and the FAKTURE query that
 * inserts. The column lists above the queries decide what is inserted, what is copied and how a
 * null is treated. The account maps must be filled and the account list opened beforehand, because
 * the selected account is translated from its source key to its destination key first. The commit
 * comes once, after the loop.
 */
#include "utilityinvoices.h"
#include "definitions.h"
#include "prepare/accountlist.h"
#include "prepare/definitions.h"
#include "prepare/maps.h"
#include "prepare/tables.h"

#include <QStringList>

namespace opening {

using db::FieldType;
using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {

// Every column of FAKTURE, in the order the insert names them.
const QStringList& invoiceColumns()
{
    // fakGEN builds both the column list and the parameter list of its insert from this one list,
    // so names and values stay aligned. Some names, such as FAK_ZIRORACUN or FAK_AKCIZA, are
    // inserted although openUtilityInvoices assigns them no value.
    static const QStringList c = {
        "FAK_BAZA", "FAK_ID", "FAK_KOM_BAZA", "FAK_KOM_ID", "FAK_VALUTA", "FAK_ROK_PLACANJA", "FAK_IZNOS_FAKTURE",
        "FAK_OBRACUNATO", "FAK_PREOSTALI_IZNOS", "FAK_IZJAVA", "FAK_BROJ_IZJAVE", "FAK_POREZ", "FAK_OTP_BAZA", "FAK_OTP_ID",
        "FAK_MAG_BAZA", "FAK_MAG_ID", "FAK_NAP1", "FAK_ZIRORACUN", "FAK_NACIN_PLACANJA", "FAK_NAP_POREZ", "FAK_NAPOMENA",
        "FAK_NZR_BAZA", "FAK_NZR_ID", "FAK_RABAT", "FAK_VAL_BAZA", "FAK_VAL_ID", "FAK_ANA_BAZA", "FAK_ANA_ID",
        "FAK_KOMUKOR_BAZA", "FAK_KOMUKOR_ID", "FAK_BAZNI_PROIZVODJAC", "FAK_ZEM_ISPORUCILAC", "FAK_POREZ_USLUGE",
        "FAK_KONTROLNIK", "FAK_ODJAVA", "FAK_KAMATA_DO", "FAK_PRIJEM", "FAK_POREZ_URACUNAT", "FAK_UVOZ",
        "FAK_POLJOPRIVREDNIK", "FAK_DPO", "FAK_STAMPAN", "FAK_ZA_GREJANJE", "FAK_VODA_UTR", "FAK_VODA_PAUSAL",
        "FAK_VODA_ISKOR", "FAK_SMECE", "FAK_KANALIZACIJA", "FAK_GREJANJE", "FAK_VODA_UTR_PDV", "FAK_VODA_PAUSAL_PDV",
        "FAK_VODA_ISKOR_PDV", "FAK_SMECE_PDV", "FAK_KANALIZACIJA_PDV", "FAK_GREJANJE_PDV", "FAK_VODOMER", "FAK_REMONT",
        "FAK_REMONT_PDV", "FAK_KAMATA", "FAK_PDV_SAPRAVOM", "FAK_PDV_BEZPRAVA", "FAK_ZAUPLATU", "FAK_AKCIZA",
        "FAK_RBR_SORT", "FAK_DPD", "FAK_VODA_UTR_VISA", "FAK_VODA_UTR_VISA_PDV", "FAK_GRM_ODRZAVANJE",
        "FAK_GRM_ODRZAVANJE_PDV", "FAK_GRM_ZAKUP", "FAK_GRM_ZAKUP_PDV", "FAK_VODA_PAUSAL_VISA", "FAK_VODA_PAUSAL_VISA_PDV"};
    return c;
}

// Dates copied only when the source has one.
const QStringList& datesWhenSet()
{
    // Values of this list are passed on as they are, not through typed(), and a null leaves the
    // field of the new row unassigned.
    static const QStringList c = {"FAK_OBRACUNATO", "FAK_KAMATA_DO", "FAK_PRIJEM", "FAK_DPO", "FAK_DPD"};
    return c;
}

// Copied always, read with the access of their type (null reads as 0 or empty).
const QStringList& alwaysCopied()
{
    // A name added here must stand in invoiceColumns() too, otherwise its value is set on the row
    // but is not part of the insert. FAK_IZNOS_FAKTURE and FAK_IZJAVA are required by fakGEN, and
    // reading them by type gives them a value even where the source holds null.
    static const QStringList c = {
        "FAK_ROK_PLACANJA", "FAK_IZNOS_FAKTURE", "FAK_PREOSTALI_IZNOS", "FAK_IZJAVA", "FAK_BROJ_IZJAVE", "FAK_POREZ",
        "FAK_NAP1", "FAK_RABAT", "FAK_POREZ_USLUGE", "FAK_ODJAVA", "FAK_POREZ_URACUNAT", "FAK_ZA_GREJANJE",
        "FAK_VODA_UTR", "FAK_VODA_PAUSAL", "FAK_VODA_ISKOR", "FAK_SMECE", "FAK_KANALIZACIJA", "FAK_GREJANJE",
        "FAK_VODA_UTR_PDV", "FAK_VODA_PAUSAL_PDV", "FAK_VODA_ISKOR_PDV", "FAK_SMECE_PDV", "FAK_KANALIZACIJA_PDV",
        "FAK_GREJANJE_PDV", "FAK_VODOMER", "FAK_REMONT", "FAK_REMONT_PDV", "FAK_KAMATA", "FAK_PDV_SAPRAVOM",
        "FAK_PDV_BEZPRAVA", "FAK_ZAUPLATU", "FAK_VODA_UTR_VISA", "FAK_VODA_UTR_VISA_PDV", "FAK_GRM_ODRZAVANJE",
        "FAK_GRM_ODRZAVANJE_PDV", "FAK_GRM_ZAKUP", "FAK_GRM_ZAKUP_PDV", "FAK_VODA_PAUSAL_VISA", "FAK_VODA_PAUSAL_VISA_PDV"};
    return c;
}

db::Query& komusPSdoks(db::Session& s)
{
    // Starts from the order's links to documents and goes down to the journal rows on one account.
    // SINTETIKA and SIFRE contribute no column; their inner joins drop journal rows that have no
    // match there, so DNE_SIFRA_ID is filled in what remains.
    return s.definition(u"KomusPSdoks"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {u"select d1.dok_datum, d1.dok_broj, d1.dok_id, dne_sifra_id"_s, u"from dokumentinanalogu"_s,
             u"inner join dokumenti d1 on (dnn_nalog_baza=:nalbaza and dnn_nalog_id=:nalid and "
                            "dnn_dokument_baza=d1.dok_baza and dnn_dokument_id=d1.dok_id)"_s,
             u"inner join dnevnik on (dne_dnn_baza=dnn_baza and dne_dnn_id=dnn_id)"_s,
             u"inner join analitika on (dne_analitika_baza=ana_baza and dne_analitika_id=ana_id and ana_id=:anaid and "
                            "ana_baza=:anabaza)"_s,
             u"inner join sintetika on (ana_sintetika_baza=sin_baza and ana_sintetika_id=sin_id)"_s,
             u"inner join sifre s1 on (dne_sifra_baza=s1.sif_baza and dne_sifra_id=s1.sif_id)"_s}));
        q.addFields(optional(prepare::columns({u"DOK_DATUM", u"DOK_BROJ", u"DOK_ID", u"DNE_SIFRA_ID"})));
    });
}

db::Query& fakzaPSGen(db::Session& s)
{
    // An invoice shares its key pair with its document, so number and date are tested on DOKUMENTI
    // and the partner on FAKTURE. The partner's database number is fixed at 0, the same value the
    // new row gets in FAK_KOM_BAZA.
    return s.definition(u"FakzaPSGen"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select * from fakture, dokumenti where"_s,
                              u"fak_id=dok_id and dok_baza=fak_baza and dok_broj=:br and dok_datum=:dat and "
                                             "fak_kom_id=:komid and fak_kom_baza=0"_s}));
    });
}

db::Query& fakGEN(db::Session& s)
{
    // No generator is set for FAK_ID: the id is that of the document the invoice belongs to, so it
    // must be assigned before the post.
    return s.definition(u"FakGEN"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from fakture"_s);
        const QStringList& cols = invoiceColumns();
        QStringList params;
        // FAK_ID becomes :FAK_ID, so a parameter carries the name of the field that feeds it.
        for (const QString& col : cols)
            params << QLatin1Char(':') + col;
        q.setInsertSql(sqlLines({u"insert into fakture"_s, u"  ("_s + cols.join(u", "_s) + QLatin1Char(')'),
                              u"values"_s, u"  ("_s + params.join(u", "_s) + QLatin1Char(')')}));
        // The columns the table requires; the rest take their types from the select.
        q.addFields({integer(u"FAK_BAZA"_s, Required),
                     integer(u"FAK_ID"_s, Required),
                     integer(u"FAK_KOM_BAZA"_s, Required),
                     integer(u"FAK_KOM_ID"_s, Required),
                     floating(u"FAK_IZNOS_FAKTURE"_s, Required),
                     smallInt(u"FAK_IZJAVA"_s, Required)});
    });
}

// One value read with the access of its field's type.
db::Value typed(const db::Field& f)
{
    // A type without a case of its own is read as text, so a further numeric type would need a
    // case here to stay a number.
    switch (f.def().type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::BigInt:
        return db::Value(f.asInteger());
    case FieldType::Float:
        return db::Value(f.asFloat());
    case FieldType::DateTime:
    case FieldType::Date:
        return db::Value(f.asDateTime());
    default:
        return db::Value(f.asString());
    }
}

} // namespace

void openUtilityInvoices(db::Session& s, console::Console& c)
{
    static const QString Bar = QStringLiteral("ProgressBar1"), Counter = QStringLiteral("Label11");
    c.newDebugWindow();

    const prepare::SubanalyticAccount selected = prepare::selectedAccount(s);
    // The list shows source accounts while the order's rows lie in the destination, so the key
    // pair goes through the map that prepareAnalyticAccounts fills. An account that was neither
    // matched nor created there has no entry.
    const auto account = s.state<prepare::Maps>().ana.translate({std::int32_t(selected.anaBaza), std::int32_t(selected.anaId)});
    if (!account) {
        // Without the destination account nothing can be matched: the command
        // ends here and commits nothing.
        c.message(QStringLiteral("Nije pronadjen KONTO!"));
        return;
    }

    db::Query& docs = komusPSdoks(s);
    // The query object is kept by the session, so a second run must close it before the new order
    // and account can take effect.
    docs.close();
    docs.setParam(QStringLiteral("anaid"), account->id);
    docs.setParam(QStringLiteral("anabaza"), account->base);
    docs.setParam(QStringLiteral("nalid"), integerField(c, QStringLiteral("Edit6")));
    docs.setParam(QStringLiteral("nalbaza"), integerField(c, QStringLiteral("Edit5")));
    docs.openAll();

    db::Query& out = fakGEN(s);
    out.close();
    out.open();
    // openAll has read the whole result, so this is the full number of rows and can serve as the
    // end of the progress bar.
    const int count = docs.recordCount();
    c.progressMaximum(Bar, count);

    db::Query& src = fakzaPSGen(s);
    // These handles read whatever row is current, so they are taken once and follow docs.next().
    db::Field datum = docs.field(QStringLiteral("DOK_DATUM")), broj = docs.field(QStringLiteral("DOK_BROJ")),
              dokId = docs.field(QStringLiteral("DOK_ID")), partner = docs.field(QStringLiteral("DNE_SIFRA_ID"));
    int done = 0;
    while (!docs.atEnd()) {
        const QString number = broj.asString();
        // The lookup depends on the current document, so it is closed, given new parameters and
        // opened again on each pass.
        src.close();
        src.setParam(QStringLiteral("br"), number);
        src.setParam(QStringLiteral("komid"), partner.asInteger());
        src.setParam(QStringLiteral("dat"), datum.value());
        src.open();
        // All candidates must be loaded before locate searches them: for number "12" the server
        // may return both "12" and "12 ". locate also leaves src on the exact match, from which
        // the copying below reads.
        src.fetchAll();
        // The server compares numbers without their trailing blanks; the
        // number must match exactly, so the match is made here.
        const bool found = src.locate(QStringLiteral("DOK_BROJ"), db::Value(number));
        const QString tail = number + QStringLiteral(", za komitenta ID: ") + QString::number(partner.asInteger());
        if (!found) {
            c.debug(QStringLiteral("Nije generisan PS dokument broj: ") + tail);
        } else {
            out.append();
            out.field(QStringLiteral("FAK_BAZA")).setAsInteger(src.field(QStringLiteral("FAK_BAZA")).asInteger());
            // The id comes from the destination document, not from the source invoice, whose
            // FAK_ID belongs to the source database.
            out.field(QStringLiteral("FAK_ID")).setAsInteger(dokId.asInteger());
            out.field(QStringLiteral("FAK_KOM_BAZA")).setAsInteger(0);
            out.field(QStringLiteral("FAK_KOM_ID")).setAsInteger(partner.asInteger());
            // A source invoice without a due date gives a row without one.
            out.field(QStringLiteral("FAK_VALUTA")).setValue(src.field(QStringLiteral("FAK_VALUTA")).value());
            for (const QString& name : datesWhenSet()) {
                const db::Field f = src.field(name);
                if (!f.isNull())
                    out.field(name).setValue(f.value());
            }
            for (const QString& name : alwaysCopied())
                out.field(name).setValue(typed(src.field(name)));
            out.post();
            c.debug(QStringLiteral("Generisan PS dokument broj: ") + tail);
        }
        // Stepping on outside the branch lets documents without a source invoice count towards the
        // progress as well.
        docs.next();
        ++done;
        c.progressStep(Bar, Counter, done, count);
    }
    // An exception in the loop leaves the function before this point, so the command itself then
    // commits nothing.
    s.tr2.commitRetaining();
}

} // namespace opening
