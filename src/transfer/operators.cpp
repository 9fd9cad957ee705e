/*
 * Copies operators and then their permissions from the source to the destination, keeping every
 * identifier. Because both parts of an operator's key stay as they are, a permission still points
 * to its operator without any translation. Both selects start above the same identifier, so the
 * two sets match.
 */
#include "operators.h"
#include "db/text.h"
#include "pattern.h"
#include "db/fields.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
// The comparison is strict: 101 stays out and 102 is the first identifier taken.
void declareOper(db::Query& q) { q.setSelectSql(sqlLines({"select * from operateri", "where ope_id>101;"})); }

void declareOper2(db::Query& q)
{
    q.setSelectSql(u"select * from operateri;"_s);
    q.setInsertSql(sqlLines({"insert into operateri", "  (OPE_BAZA, OPE_ID, OPE_PREZIME, OPE_IME, OPE_LOZINKA, OPE_AKTIVNA)", "values",
                             "  (:OPE_BAZA, :OPE_ID, :OPE_PREZIME, :OPE_IME, :OPE_LOZINKA, ", ":OPE_AKTIVNA)"}));
    // All six fields are required, so the copy must give each a value.
    q.addFields({integer(u"OPE_BAZA"_s, Required),
                 integer(u"OPE_ID"_s, Required),
                 string(u"OPE_PREZIME"_s, 32, Required),
                 string(u"OPE_IME"_s, 16, Required),
                 string(u"OPE_LOZINKA"_s, 12, Required),
                 smallInt(u"OPE_AKTIVNA"_s, Required)});
}

// Filters by the operator the permission belongs to, not by DZO_ID. The bound has to change
// together with the one for operators; a lower one here would bring permissions whose operators
// are not copied.
void declareDzo(db::Query& q) { q.setSelectSql(sqlLines({"select *  from DOPUSTENJAZAOPERATERA", "where DZO_OPERATER_ID>101;"})); }

void declareDzo2(db::Query& q)
{
    q.setSelectSql(u"select *  from DOPUSTENJAZAOPERATERA"_s);
    q.setInsertSql(sqlLines({"insert into DOPUSTENJAZAOPERATERA",
                             "  (DZO_BAZA, DZO_ID, DZO_OPERATER_BAZA, DZO_OPERATER_ID, DZO_DOPUSTENJE)", "values",
                             "  (:DZO_BAZA, :DZO_ID, :DZO_OPERATER_BAZA, :DZO_OPERATER_ID, :DZO_DOPUSTENJE)"}));
    q.addFields({integer(u"DZO_BAZA"_s, Required),
                 integer(u"DZO_ID"_s, Required),
                 integer(u"DZO_OPERATER_BAZA"_s, Required),
                 integer(u"DZO_OPERATER_ID"_s, Required),
                 integer(u"DZO_DOPUSTENJE"_s, Required)});
}
} // namespace

void transferOperators(db::Session& s, console::Console& c)
{
    db::Query& oper = s.definition(QStringLiteral("Oper"), Side::Source, declareOper);
    db::Query& oper2 = s.definition(QStringLiteral("Oper2"), Side::Destination, declareOper2);
    db::Query& dzo = s.definition(QStringLiteral("DZO"), Side::Source, declareDzo);
    db::Query& dzo2 = s.definition(QStringLiteral("DZO2"), Side::Destination, declareDzo2);
    // All four queries are open before the first row is written.
    openAll(oper);
    oper2.open();
    openAll(dzo);
    dzo2.open();
    // First name and password are required: one left empty gets a single blank.
    copyRows(oper, {{oper2,
                     {asInteger(QStringLiteral("OPE_BAZA")), asInteger(QStringLiteral("OPE_ID")), asText(QStringLiteral("OPE_PREZIME")),
                      blankIfEmpty(QStringLiteral("OPE_IME")), blankIfEmpty(QStringLiteral("OPE_LOZINKA")),
                      asInteger(QStringLiteral("OPE_AKTIVNA"))}}});
    // Runs after the operators, so each copied operator is handled before the permissions that
    // name it. Operator 105 goes over as 105, and a permission with DZO_OPERATER_ID 105 needs no
    // change.
    copyRows(dzo, {{dzo2,
                    {asInteger(QStringLiteral("DZO_BAZA")), asInteger(QStringLiteral("DZO_ID")),
                     asInteger(QStringLiteral("DZO_OPERATER_BAZA")), asInteger(QStringLiteral("DZO_OPERATER_ID")),
                     asInteger(QStringLiteral("DZO_DOPUSTENJE"))}}});
    // Reached only when both copies return; an exception from either one skips the message.
    c.message(QStringLiteral("Prebacio Operatere i Dopustenja."));
}

} // namespace transfer
