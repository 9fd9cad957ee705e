#include "cashordertypes.h"
#include "db/text.h"
#include "pattern.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
void declareTnb(db::Query& q) { q.setSelectSql(QStringLiteral("select * from tipovinalogablagajne")); }

void declareTnb2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select *  from TIPOVINALOGABLAGAJNE"));
    q.setInsertSql(sqlLines({"insert into TIPOVINALOGABLAGAJNE", "  (TNB_ID, TNB_ANA_TROSAK_BAZA, TNB_ANA_TROSAK_ID, ",
                             "TNB_ANA_GLAVNI_BAZA, ", "   TNB_ANA_GLAVNI_ID, TNB_NAZIV)", "values",
                             "  (:TNB_ID, :TNB_ANA_TROSAK_BAZA, :TNB_ANA_TROSAK_ID, ", ":TNB_ANA_GLAVNI_BAZA, ",
                             "   :TNB_ANA_GLAVNI_ID, :TNB_NAZIV)"}));
    q.addFields({{QStringLiteral("TNB_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("TNB_ANA_TROSAK_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("TNB_ANA_TROSAK_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("TNB_ANA_GLAVNI_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("TNB_ANA_GLAVNI_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("TNB_NAZIV"), FieldType::String, 64, true}});
}
} // namespace

void transferCashOrderTypes(db::Session& s, console::Console&)
{
    // An order type has one identifier and no database number; the accounts
    // it names stay null where the source has none.
    copyTable(s.definition(QStringLiteral("TNB"), Side::Source, declareTnb),
              {{s.definition(QStringLiteral("TNB2"), Side::Destination, declareTnb2),
                {copy(QStringLiteral("TNB_ID")), copy(QStringLiteral("TNB_ANA_TROSAK_BAZA")), copy(QStringLiteral("TNB_ANA_TROSAK_ID")),
                 copy(QStringLiteral("TNB_ANA_GLAVNI_BAZA")), copy(QStringLiteral("TNB_ANA_GLAVNI_ID")),
                 copy(QStringLiteral("TNB_NAZIV"))}}});
}

} // namespace transfer
