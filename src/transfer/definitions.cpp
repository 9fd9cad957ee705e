/*
 * Describes four selects as queries and hands them out per session. Each describing function fills
 * a db::Query with its SQL and field list, and the accessor after it passes that function to the
 * session's definition() under a name and a side. SIFRE and SINTETIKA also get an insert statement
 * and required fields, so rows can be appended through them; the other two are only read.
 */
#include "definitions.h"
#include "pattern.h"

namespace transfer {

using db::FieldType;

void declareSif(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from SIFRE"));
    q.setInsertSql(sqlLines({"insert into SIFRE", "  (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA)", "values",
                             "  (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)"}));
    // Ties SIF_ID to IDGEN, so a caller can have the identifier drawn instead of bringing one.
    q.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
    // These names are also the insert's parameters: a column added to one list has to be added to
    // the other. Only SIF_AKTIVNA may be left unset.
    q.addFields({{QStringLiteral("SIF_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIF_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIF_SIFRA"), FieldType::String, 16, true},
                 {QStringLiteral("SIF_NAZIV"), FieldType::String, 64, true},
                 {QStringLiteral("SIF_AKTIVNA"), FieldType::SmallInt, 0, false}});
}

db::Query& sif(db::Session& s) { return s.definition(QStringLiteral("sif"), db::Side::Destination, declareSif); }

void declareKoms(db::Query& q)
{
    // The inner join drops a code row whose identifier has no row in KOMITENTI.
    q.setSelectSql(sqlLines({"select sif_sifra, sif_id, kom_grad", "from sifre", "inner join komitenti on kom_id=sif_id"}));
    q.addFields({{QStringLiteral("SIF_SIFRA"), FieldType::String, 16, false},
                 {QStringLiteral("SIF_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("KOM_GRAD"), FieldType::String, 32, false}});
}

db::Query& koms(db::Session& s) { return s.definition(QStringLiteral("Koms"), db::Side::Destination, declareKoms); }

void declareNzr(db::Query& q)
{
    // Both key parts are compared, so each row pairs an account with its own code row. The star
    // brings the columns of both tables, hence the mix of NZR_ and SIF_ fields below.
    q.setSelectSql(sqlLines({"select * from NASIZIRORACUNI", "inner join SIFRE on (SIF_BAZA=NZR_BAZA and SIF_ID=NZR_ID)"}));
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

db::Query& nzr(db::Session& s) { return s.definition(QStringLiteral("nzr"), db::Side::Source, declareNzr); }

void declareSin2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from SINTETIKA"));
    q.setInsertSql(sqlLines({"insert into SINTETIKA",
                             "  (SIN_BAZA, SIN_ID, SIN_SINTETIKA_BAZA, SIN_SINTETIKA_ID, SIN_KONTO, SIN_OPIS, ",
                             "   SIN_JE_KONTO)",
                             "values",
                             "  (:SIN_BAZA, :SIN_ID, :SIN_SINTETIKA_BAZA, :SIN_SINTETIKA_ID, :SIN_KONTO, ",
                             "   :SIN_OPIS, :SIN_JE_KONTO)"}));
    // The pair SIN_SINTETIKA_BAZA and SIN_SINTETIKA_ID is not required, so a row may go without
    // it; the other five fields must be filled.
    q.addFields({{QStringLiteral("SIN_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIN_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SIN_SINTETIKA_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIN_SINTETIKA_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("SIN_KONTO"), FieldType::String, 4, true},
                 {QStringLiteral("SIN_OPIS"), FieldType::String, 64, true},
                 {QStringLiteral("SIN_JE_KONTO"), FieldType::SmallInt, 0, true}});
}

db::Query& sin2(db::Session& s) { return s.definition(QStringLiteral("sin2"), db::Side::Destination, declareSin2); }

} // namespace transfer
