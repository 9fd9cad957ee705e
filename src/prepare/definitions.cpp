#include "definitions.h"

namespace prepare {

using db::FieldType;
using db::Side;
using db::sqlLines;

void declareSif(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from SIFRE"));
    q.setInsertSql(sqlLines({QStringLiteral("insert into SIFRE"),
                             QStringLiteral("  (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA)"),
                             QStringLiteral("values"),
                             QStringLiteral("  (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)")}));
    q.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
    // Code rows are only appended through this definition (every transfer,
    // the goods made on the way): it holds the last one, not all of them.
    q.setKeepOnlyLastPosted(true);
    q.addFields({{QStringLiteral("SIF_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIF_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIF_SIFRA"), FieldType::String, 16, true},
                 {QStringLiteral("SIF_NAZIV"), FieldType::String, 64, true},
                 {QStringLiteral("SIF_AKTIVNA"), FieldType::SmallInt, 0, false}});
}

db::Query& sif(db::Session& s) { return s.definition(QStringLiteral("sif"), Side::Destination, declareSif); }

db::Query& rob2(db::Session& s)
{
    return s.definition(QStringLiteral("rob2"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select * from ROBA"));
        q.setKeepOnlyLastPosted(true); // goods are only appended through it
        q.setInsertSql(sqlLines({QStringLiteral("insert into ROBA"),
                                 QStringLiteral("  (ROB_BAZA, ROB_ID, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, ROB_TAR_ID, "),
                                 QStringLiteral("   ROB_BARKOD, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID, ROB_ANA_BAZA, "),
                                 QStringLiteral("   ROB_ANA_ID, ROB_IMA_PP, ROB_CARINA, ROB_RESENJE, ROB_PAKOVANJE, ROB_MPC, "),
                                 QStringLiteral("   ROB_MINIMALNE_ZALIHE)"),
                                 QStringLiteral("values"),
                                 QStringLiteral("  (:ROB_BAZA, :ROB_ID, :ROB_TAK_BAZA, :ROB_TAK_ID, :ROB_TAR_BAZA, :ROB_TAR_ID, "),
                                 QStringLiteral("   :ROB_BARKOD, :ROB_KRATKI_NAZIV, :ROB_JM, :ROB_VRO_BAZA, :ROB_VRO_ID, "),
                                 QStringLiteral("   :ROB_ANA_BAZA, :ROB_ANA_ID, :ROB_IMA_PP, :ROB_CARINA, :ROB_RESENJE, "),
                                 QStringLiteral("   :ROB_PAKOVANJE, :ROB_MPC, :ROB_MINIMALNE_ZALIHE)")}));
        q.addFields({{QStringLiteral("ROB_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("ROB_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("ROB_TAK_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_TAK_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_TAR_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_TAR_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_BARKOD"), FieldType::String, 16, false},
                     {QStringLiteral("ROB_KRATKI_NAZIV"), FieldType::String, 20, true},
                     {QStringLiteral("ROB_JM"), FieldType::String, 4, true},
                     {QStringLiteral("ROB_VRO_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_VRO_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_ANA_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_ANA_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("ROB_IMA_PP"), FieldType::SmallInt, 0, false},
                     {QStringLiteral("ROB_PAKOVANJE"), FieldType::Float, 0, false},
                     {QStringLiteral("ROB_CARINA"), FieldType::Float, 0, false},
                     {QStringLiteral("ROB_RESENJE"), FieldType::String, 128, false},
                     {QStringLiteral("ROB_MPC"), FieldType::Float, 0, false},
                     {QStringLiteral("ROB_MINIMALNE_ZALIHE"), FieldType::Float, 0, false}});
    });
}

void declareNzr(db::Query& q)
{
    q.setSelectSql(sqlLines({QStringLiteral("select * from NASIZIRORACUNI"),
                             QStringLiteral("inner join SIFRE on (SIF_BAZA=NZR_BAZA and SIF_ID=NZR_ID)")}));
    q.addFields({{QStringLiteral("NZR_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("NZR_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("NZR_RACUN"), FieldType::String, 32, false},
                 {QStringLiteral("NZR_DEVIZNI"), FieldType::SmallInt, 0, false},
                 {QStringLiteral("SIF_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIF_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIF_SIFRA"), FieldType::String, 16, false},
                 {QStringLiteral("SIF_NAZIV"), FieldType::String, 64, false},
                 {QStringLiteral("SIF_AKTIVNA"), FieldType::SmallInt, 0, false}});
}

db::Query& nzr(db::Session& s) { return s.definition(QStringLiteral("nzr"), Side::Source, declareNzr); }

void bindBankAccount(db::Session& s, db::Query& q)
{
    db::Query& bank = nzr(s);
    q.setParam(QStringLiteral("nzrbaza"), bank.field(QStringLiteral("NZR_BAZA")).asInteger());
    q.setParam(QStringLiteral("nzrid"), bank.field(QStringLiteral("NZR_ID")).asInteger());
}

db::Query& kom(db::Session& s)
{
    return s.definition(QStringLiteral("kom"), Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines({QStringLiteral("select * from KOMITENTI"),
                                 QStringLiteral("inner join SIFRE on (SIF_BAZA=KOM_BAZA and SIF_ID=KOM_ID)")}));
    });
}

void declareKoms(db::Query& q)
{
    // By the whole key pair: a code row of another database number with a
    // partner's id is no partner.
    q.setSelectSql(sqlLines({QStringLiteral("select sif_sifra, sif_baza, sif_id, kom_grad"), QStringLiteral("from sifre"),
                             QStringLiteral("inner join komitenti on (kom_baza=sif_baza and kom_id=sif_id)")}));
    q.addFields({{QStringLiteral("SIF_SIFRA"), FieldType::String, 16, false},
                 {QStringLiteral("SIF_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIF_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("KOM_GRAD"), FieldType::String, 32, false}});
}

db::Query& koms(db::Session& s) { return s.definition(QStringLiteral("Koms"), Side::Destination, declareKoms); }

void declareSin2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from SINTETIKA"));
    q.setInsertSql(sqlLines({QStringLiteral("insert into SINTETIKA"),
                             QStringLiteral("  (SIN_BAZA, SIN_ID, SIN_SINTETIKA_BAZA, SIN_SINTETIKA_ID, SIN_KONTO, SIN_OPIS, "),
                             QStringLiteral("   SIN_JE_KONTO)"),
                             QStringLiteral("values"),
                             QStringLiteral("  (:SIN_BAZA, :SIN_ID, :SIN_SINTETIKA_BAZA, :SIN_SINTETIKA_ID, :SIN_KONTO, "),
                             QStringLiteral("   :SIN_OPIS, :SIN_JE_KONTO)")}));
    q.addFields({{QStringLiteral("SIN_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIN_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIN_SINTETIKA_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIN_SINTETIKA_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIN_KONTO"), FieldType::String, 4, true},
                 {QStringLiteral("SIN_OPIS"), FieldType::String, 64, true},
                 {QStringLiteral("SIN_JE_KONTO"), FieldType::SmallInt, 0, true}});
}

db::Query& sin2(db::Session& s) { return s.definition(QStringLiteral("sin2"), Side::Destination, declareSin2); }

db::Query& novaRoba(db::Session& s)
{
    return s.definition(QStringLiteral("NovaRoba"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({QStringLiteral("select * from sifre, roba"),
                                 QStringLiteral("where rob_id=sif_id and rob_baza=sif_baza"),
                                 QStringLiteral("order by Sif_sifra")}));
        q.addFields({{QStringLiteral("SIF_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("SIF_SIFRA"), FieldType::String, 16, true},
                     {QStringLiteral("SIF_NAZIV"), FieldType::String, 64, true}});
    });
}

db::Query& robExist(db::Session& s)
{
    return s.definition(QStringLiteral("RobExist"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({QStringLiteral("select * from sifre, roba"), QStringLiteral("where sif_id=rob_id and sif_baza=rob_baza and"),
                                 QStringLiteral("sif_sifra=:sifrarobe")}));
        q.addFields({{QStringLiteral("SIF_BAZA"), FieldType::Integer}, {QStringLiteral("SIF_ID"), FieldType::Integer}});
    });
}

db::Query& lirsaRoba(db::Session& s)
{
    return s.definition(QStringLiteral("LirsaRoba"), Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {QStringLiteral("select p.PZL_MPO_ID, mpo_sifra, mpo_naziv, mpo_jm, sum(p.PZL_ULAZ) ULAZ, sum(p.PZL_IZLAZ) IZLAZ, "
                            "sum(p.PZL_ULAZ)-sum(p.PZL_IZLAZ) STANJE, "),
             QStringLiteral("zal_cena, sum(p.pzl_ulaz*p.pzl_cena) ULAZ_VRED, sum(p.pzl_izlaz*p.pzl_cena) IZLAZ_VRED, "
                            "SUM(p.PZL_ULAZ*ZAL_CENA) ULAZ_VRED_ZALCENA, SUM(p.PZL_IZLAZ*ZAL_CENA) IZLAZ_VRED_ZALCENA"),
             QStringLiteral("from pzl_magacin p"),
             QStringLiteral("inner join materijal_pojedinacno on (mpo_id=p.pzl_mpo_id)"),
             QStringLiteral("inner join materijal_grupa on (mpo_mat_id=mat_id and mat_usluga in (0, 2))"),
             QStringLiteral("inner join zalihe on (zal_mat_id=mpo_id)"),
             QStringLiteral("where p.pzl_datum between :d1 and :d2 and (p.MAGACIN=:magsifra)"),
             QStringLiteral("group by p.pzl_mpo_id, mpo_sifra, mpo_naziv, zal_cena, mpo_jm"),
             QStringLiteral("having sum((p.PZL_ULAZ)-(p.PZL_IZLAZ))>0"),
             QStringLiteral("order by mpo_naziv")}));
        q.addFields({{QStringLiteral("PZL_MPO_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("MPO_SIFRA"), FieldType::String, 16, false},
                     {QStringLiteral("MPO_NAZIV"), FieldType::String, 128, false},
                     {QStringLiteral("STANJE"), FieldType::Float, 0, false}});
    });
}

void declareDocumentRows(db::Query& q, int opisChars)
{
    q.setInsertSql(sqlLines({QStringLiteral("insert into DOKUMENTI"),
                          QStringLiteral("  (DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA, "),
                          QStringLiteral("   DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS, "),
                          QStringLiteral("   DOK_VALUTA, DOK_PREOSTALO)"),
                          QStringLiteral("values"),
                          QStringLiteral("  (:DOK_BAZA, :DOK_ID, :DOK_DOKUMENT_BAZA, :DOK_DOKUMENT_ID, :DOK_TIP_BAZA, "),
                          QStringLiteral("   :DOK_TIP_ID, :DOK_BROJ, :DOK_DATUM, :DOK_OPIS, :DOK_ZAKLJUCEN, :DOK_STATUS, "),
                          QStringLiteral("   :DOK_VALUTA, :DOK_PREOSTALO)")}));
    q.setGenerator(QStringLiteral("DOK_ID"), QStringLiteral("IDGEN"));
    q.addFields({{QStringLiteral("DOK_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_DOKUMENT_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("DOK_DOKUMENT_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("DOK_TIP_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_TIP_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_BROJ"), FieldType::String, 16, true},
                 {QStringLiteral("DOK_DATUM"), FieldType::DateTime, 0, true},
                 {QStringLiteral("DOK_OPIS"), FieldType::String, opisChars, false},
                 {QStringLiteral("DOK_ZAKLJUCEN"), FieldType::SmallInt, 0, true},
                 {QStringLiteral("DOK_STATUS"), FieldType::Integer, 0, false},
                 {QStringLiteral("DOK_VALUTA"), FieldType::DateTime, 0, false},
                 {QStringLiteral("DOK_PREOSTALO"), FieldType::Float, 0, false}});

}

void declareLinkRows(db::Query& q)
{
    q.setInsertSql(sqlLines({QStringLiteral("insert into DOKUMENTINANALOGU"),
                          QStringLiteral("  (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID)"),
                          QStringLiteral("values"),
                          QStringLiteral("  (:DNN_BAZA, :DNN_ID, :DNN_NALOG_BAZA, :DNN_NALOG_ID, :DNN_DOKUMENT_BAZA, "),
                          QStringLiteral("   :DNN_DOKUMENT_ID)")}));
    q.setGenerator(QStringLiteral("DNN_ID"), QStringLiteral("IDGEN"));
    q.addFields({{QStringLiteral("DNN_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DNN_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DNN_NALOG_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DNN_NALOG_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DNN_DOKUMENT_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DNN_DOKUMENT_ID"), FieldType::Integer, 0, true}});

}

} // namespace prepare
