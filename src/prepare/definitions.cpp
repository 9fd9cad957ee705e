/*
 * Declares queries that several preparation and opening steps share. An accessor asks the session
 * for a definition by name and side, and its callback supplies the select, the insert where rows
 * are written, the generator and the fields. Some callbacks are separate functions that can also
 * serve a query of another name. The ones for document and link rows set no select, so whoever
 * uses them has to provide it. Codes, documents and links draw their ids from one generator,
 * whereas goods and synthetic accounts get none here.
 */
#include "definitions.h"
#include "tables.h"

namespace prepare {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

void declareSif(db::Query& q)
{
    q.setSelectSql(u"select * from SIFRE"_s);
    q.setInsertSql(sqlLines({u"insert into SIFRE"_s,
                             u"  (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA)"_s,
                             u"values"_s,
                             u"  (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)"_s}));
    // IDGEN also numbers documents and order links, so an id drawn for one table is not drawn
    // again for another, and the ids within a single table have gaps.
    q.setGenerator(u"SIF_ID"_s, u"IDGEN"_s);
    // Code rows are only appended through this definition (every transfer,
    // the goods made on the way): it holds the last one, not all of them.
    q.setKeepOnlyLastPosted(true);
    q.addFields(tables::sifre());
}

db::Query& sif(db::Session& s) { return s.definition(u"sif"_s, Side::Destination, declareSif); }

db::Query& rob2(db::Session& s)
{
    // No generator is set for ROB_ID: a goods row has the same key pair as its SIFRE row, as the
    // joins in novaRoba and robExist require. The code row's key must therefore be known before
    // the goods row is filled.
    return s.definition(u"rob2"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from ROBA"_s);
        q.setKeepOnlyLastPosted(true); // goods are only appended through it
        q.setInsertSql(sqlLines({u"insert into ROBA"_s,
                                 u"  (ROB_BAZA, ROB_ID, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, ROB_TAR_ID, "_s,
                                 u"   ROB_BARKOD, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID, ROB_ANA_BAZA, "_s,
                                 u"   ROB_ANA_ID, ROB_IMA_PP, ROB_CARINA, ROB_RESENJE, ROB_PAKOVANJE, ROB_MPC, "_s,
                                 u"   ROB_MINIMALNE_ZALIHE)"_s,
                                 u"values"_s,
                                 u"  (:ROB_BAZA, :ROB_ID, :ROB_TAK_BAZA, :ROB_TAK_ID, :ROB_TAR_BAZA, :ROB_TAR_ID, "_s,
                                 u"   :ROB_BARKOD, :ROB_KRATKI_NAZIV, :ROB_JM, :ROB_VRO_BAZA, :ROB_VRO_ID, "_s,
                                 u"   :ROB_ANA_BAZA, :ROB_ANA_ID, :ROB_IMA_PP, :ROB_CARINA, :ROB_RESENJE, "_s,
                                 u"   :ROB_PAKOVANJE, :ROB_MPC, :ROB_MINIMALNE_ZALIHE)"_s}));
        q.addFields(tables::roba());
    });
}

void declareNzr(db::Query& q)
{
    // An own bank account shares its key pair with a code row; the inner join leaves out an
    // account that has none.
    q.setSelectSql(sqlLines({u"select * from NASIZIRORACUNI"_s,
                             u"inner join SIFRE on (SIF_BAZA=NZR_BAZA and SIF_ID=NZR_ID)"_s}));
    q.addFields(optional(tables::nasiziroracuni()));
    q.addFields(optional(tables::sifre()));
}

db::Query& nzr(db::Session& s) { return s.definition(u"nzr"_s, Side::Source, declareNzr); }

// Takes the bank account from the row on which nzr currently stands, so nzr has to be open and on
// the chosen account. The select of `q` must contain both parameters, as the per-bank-account
// variants of the card queries do.
void bindBankAccount(db::Session& s, db::Query& q)
{
    db::Query& bank = nzr(s);
    q.setParam(u"nzrbaza"_s, bank.field(u"NZR_BAZA"_s).asInteger());
    q.setParam(u"nzrid"_s, bank.field(u"NZR_ID"_s).asInteger());
}

db::Query& kom(db::Session& s)
{
    // A partner's code and name live in SIFRE under the same key pair, so the join yields the
    // partner together with them. No fields are declared here.
    return s.definition(u"kom"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select * from KOMITENTI"_s,
                                 u"inner join SIFRE on (SIF_BAZA=KOM_BAZA and SIF_ID=KOM_ID)"_s}));
    });
}

void declareKoms(db::Query& q)
{
    // By the whole key pair: a code row of another database number with a
    // partner's id is no partner.
    q.setSelectSql(sqlLines({u"select sif_sifra, sif_baza, sif_id, kom_grad"_s, u"from sifre"_s,
                             u"inner join komitenti on (kom_baza=sif_baza and kom_id=sif_id)"_s}));
    q.addFields(optional(columns({u"SIF_SIFRA", u"SIF_BAZA", u"SIF_ID", u"KOM_GRAD"})));
}

db::Query& koms(db::Session& s) { return s.definition(u"Koms"_s, Side::Destination, declareKoms); }

void declareSin2(db::Query& q)
{
    // The analytic preparation searches this query by SIN_KONTO to find the parent of an account
    // it creates. No generator is set, so code that appends a row has to assign SIN_ID itself.
    q.setSelectSql(u"select * from SINTETIKA"_s);
    q.setInsertSql(sqlLines({u"insert into SINTETIKA"_s,
                             u"  (SIN_BAZA, SIN_ID, SIN_SINTETIKA_BAZA, SIN_SINTETIKA_ID, SIN_KONTO, SIN_OPIS, "_s,
                             u"   SIN_JE_KONTO)"_s,
                             u"values"_s,
                             u"  (:SIN_BAZA, :SIN_ID, :SIN_SINTETIKA_BAZA, :SIN_SINTETIKA_ID, :SIN_KONTO, "_s,
                             u"   :SIN_OPIS, :SIN_JE_KONTO)"_s}));
    q.addFields(tables::sintetika());
}

db::Query& sin2(db::Session& s) { return s.definition(u"sin2"_s, Side::Destination, declareSin2); }

db::Query& novaRoba(db::Session& s)
{
    // Lists the goods with their codes in code order. A code that belongs to something other than
    // goods, such as a partner, has no ROBA row and drops out.
    return s.definition(u"NovaRoba"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select * from sifre, roba"_s,
                                 u"where rob_id=sif_id and rob_baza=sif_baza"_s,
                                 u"order by Sif_sifra"_s}));
        q.addFields(columns({u"SIF_ID", u"SIF_SIFRA", u"SIF_NAZIV"}));
    });
}

db::Query& robExist(db::Session& s)
{
    // Returns a row if goods with the given code exist and none otherwise; a code used by a
    // partner alone does not count. SQL equality ignores trailing blanks, so a code that differs
    // just in those is found too.
    return s.definition(u"RobExist"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select * from sifre, roba"_s, u"where sif_id=rob_id and sif_baza=rob_baza and"_s,
                                 u"sif_sifra=:sifrarobe"_s}));
        q.addFields(optional(columns({u"SIF_BAZA", u"SIF_ID"})));
    });
}

db::Query& lirsaRoba(db::Session& s)
{
    // Sums the movements of one warehouse between `d1` and `d2`; movements before `d1` do not
    // enter the stock. HAVING keeps materials with a positive remainder: 10 in and 4 out give a
    // STANJE of 6, while 5 in and 5 out are left out.
    return s.definition(u"LirsaRoba"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {u"select p.PZL_MPO_ID, mpo_sifra, mpo_naziv, mpo_jm, sum(p.PZL_ULAZ) ULAZ, sum(p.PZL_IZLAZ) IZLAZ, "
              "sum(p.PZL_ULAZ)-sum(p.PZL_IZLAZ) STANJE, "_s,
             u"zal_cena, sum(p.pzl_ulaz*p.pzl_cena) ULAZ_VRED, sum(p.pzl_izlaz*p.pzl_cena) IZLAZ_VRED, "
              "SUM(p.PZL_ULAZ*ZAL_CENA) ULAZ_VRED_ZALCENA, SUM(p.PZL_IZLAZ*ZAL_CENA) IZLAZ_VRED_ZALCENA"_s,
             u"from pzl_magacin p"_s,
             u"inner join materijal_pojedinacno on (mpo_id=p.pzl_mpo_id)"_s,
             u"inner join materijal_grupa on (mpo_mat_id=mat_id and mat_usluga in (0, 2))"_s,
             u"inner join zalihe on (zal_mat_id=mpo_id)"_s,
             u"where p.pzl_datum between :d1 and :d2 and (p.MAGACIN=:magsifra)"_s,
             u"group by p.pzl_mpo_id, mpo_sifra, mpo_naziv, zal_cena, mpo_jm"_s,
             u"having sum((p.PZL_ULAZ)-(p.PZL_IZLAZ))>0"_s,
             u"order by mpo_naziv"_s}));
        q.addFields({integer(u"PZL_MPO_ID"_s, Required),
                     string(u"MPO_SIFRA"_s, 16),
                     string(u"MPO_NAZIV"_s, 128),
                     floating(u"STANJE"_s)});
    });
}

// Sets up how document rows are inserted, numbered and typed. The caller chooses the length of
// DOK_OPIS because it can differ between the queries that use this; the other fields come from the
// shared table description.
void declareDocumentRows(db::Query& q, int opisChars)
{
    q.setInsertSql(sqlLines({u"insert into DOKUMENTI"_s,
                          u"  (DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA, "_s,
                          u"   DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS, "_s,
                          u"   DOK_VALUTA, DOK_PREOSTALO)"_s,
                          u"values"_s,
                          u"  (:DOK_BAZA, :DOK_ID, :DOK_DOKUMENT_BAZA, :DOK_DOKUMENT_ID, :DOK_TIP_BAZA, "_s,
                          u"   :DOK_TIP_ID, :DOK_BROJ, :DOK_DATUM, :DOK_OPIS, :DOK_ZAKLJUCEN, :DOK_STATUS, "_s,
                          u"   :DOK_VALUTA, :DOK_PREOSTALO)"_s}));
    q.setGenerator(u"DOK_ID"_s, u"IDGEN"_s);
    q.addFields(withLength(tables::dokumenti(), u"DOK_OPIS", opisChars));

}

// A link row ties one document to one order, both by key pair, and komusPSdoks follows these links
// to find an order's documents. The document's generated id must be known before the link is
// filled.
void declareLinkRows(db::Query& q)
{
    q.setInsertSql(sqlLines({u"insert into DOKUMENTINANALOGU"_s,
                          u"  (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID)"_s,
                          u"values"_s,
                          u"  (:DNN_BAZA, :DNN_ID, :DNN_NALOG_BAZA, :DNN_NALOG_ID, :DNN_DOKUMENT_BAZA, "_s,
                          u"   :DNN_DOKUMENT_ID)"_s}));
    q.setGenerator(u"DNN_ID"_s, u"IDGEN"_s);
    // All six columns are required; DNN_ID comes from the generator and the other five have to be
    // assigned by the caller.
    q.addFields({integer(u"DNN_BAZA"_s, Required),
                 integer(u"DNN_ID"_s, Required),
                 integer(u"DNN_NALOG_BAZA"_s, Required),
                 integer(u"DNN_NALOG_ID"_s, Required),
                 integer(u"DNN_DOKUMENT_BAZA"_s, Required),
                 integer(u"DNN_DOKUMENT_ID"_s, Required)});

}

} // namespace prepare
