#include "operators.h"
#include "db/text.h"
#include "pattern.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
void declareOper(db::Query& q) { q.setSelectSql(sqlLines({"select * from operateri", "where ope_id>101;"})); }

void declareOper2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from operateri;"));
    q.setInsertSql(sqlLines({"insert into operateri", "  (OPE_BAZA, OPE_ID, OPE_PREZIME, OPE_IME, OPE_LOZINKA, OPE_AKTIVNA)", "values",
                             "  (:OPE_BAZA, :OPE_ID, :OPE_PREZIME, :OPE_IME, :OPE_LOZINKA, ", ":OPE_AKTIVNA)"}));
    q.addFields({{QStringLiteral("OPE_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("OPE_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("OPE_PREZIME"), FieldType::String, 32, true},
                 {QStringLiteral("OPE_IME"), FieldType::String, 16, true},
                 {QStringLiteral("OPE_LOZINKA"), FieldType::String, 12, true},
                 {QStringLiteral("OPE_AKTIVNA"), FieldType::SmallInt, 0, true}});
}

void declareDzo(db::Query& q) { q.setSelectSql(sqlLines({"select *  from DOPUSTENJAZAOPERATERA", "where DZO_OPERATER_ID>101;"})); }

void declareDzo2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select *  from DOPUSTENJAZAOPERATERA"));
    q.setInsertSql(sqlLines({"insert into DOPUSTENJAZAOPERATERA",
                             "  (DZO_BAZA, DZO_ID, DZO_OPERATER_BAZA, DZO_OPERATER_ID, DZO_DOPUSTENJE)", "values",
                             "  (:DZO_BAZA, :DZO_ID, :DZO_OPERATER_BAZA, :DZO_OPERATER_ID, :DZO_DOPUSTENJE)"}));
    q.addFields({{QStringLiteral("DZO_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DZO_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DZO_OPERATER_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DZO_OPERATER_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DZO_DOPUSTENJE"), FieldType::Integer, 0, true}});
}
} // namespace

void transferOperators(db::Session& s, console::Console& c)
{
    db::Query& oper = s.definition(QStringLiteral("Oper"), Side::Source, declareOper);
    db::Query& oper2 = s.definition(QStringLiteral("Oper2"), Side::Destination, declareOper2);
    db::Query& dzo = s.definition(QStringLiteral("DZO"), Side::Source, declareDzo);
    db::Query& dzo2 = s.definition(QStringLiteral("DZO2"), Side::Destination, declareDzo2);
    openAll(oper);
    oper2.open();
    openAll(dzo);
    dzo2.open();
    // First name and password are required: one left empty gets a single blank.
    copyRows(oper, {{oper2,
                     {asInteger(QStringLiteral("OPE_BAZA")), asInteger(QStringLiteral("OPE_ID")), asText(QStringLiteral("OPE_PREZIME")),
                      blankIfEmpty(QStringLiteral("OPE_IME")), blankIfEmpty(QStringLiteral("OPE_LOZINKA")),
                      asInteger(QStringLiteral("OPE_AKTIVNA"))}}});
    copyRows(dzo, {{dzo2,
                    {asInteger(QStringLiteral("DZO_BAZA")), asInteger(QStringLiteral("DZO_ID")),
                     asInteger(QStringLiteral("DZO_OPERATER_BAZA")), asInteger(QStringLiteral("DZO_OPERATER_ID")),
                     asInteger(QStringLiteral("DZO_DOPUSTENJE"))}}});
    c.message(QStringLiteral("Prebacio Operatere i Dopustenja."));
}

} // namespace transfer
