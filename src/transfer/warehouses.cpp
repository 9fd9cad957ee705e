#include "warehouses.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
void declareMpo(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from MALOPRODAJNIOBJEKTI", "inner join SIFRE on (SIF_BAZA=MPO_BAZA and SIF_ID=MPO_ID)"}));
}

void declareMpo2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from MALOPRODAJNIOBJEKTI"));
    q.setInsertSql(sqlLines({"insert into MALOPRODAJNIOBJEKTI", "  (MPO_BAZA, MPO_ID)", "values", "  (:MPO_BAZA, :MPO_ID)"}));
    q.addFields({{QStringLiteral("MPO_BAZA"), FieldType::Integer, 0, true}, {QStringLiteral("MPO_ID"), FieldType::Integer, 0, true}});
}

void declareMag(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from MAGACINI", "inner join SIFRE on (SIF_BAZA=MAG_BAZA and SIF_ID=MAG_ID)"}));
}

void declareMag2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from MAGACINI"));
    q.setInsertSql(
        sqlLines({"insert into MAGACINI", "  (MAG_BAZA, MAG_ID, MAG_TIP, MAG_NACIN_VODJENJA, MAG_MPO_BAZA, MAG_MPO_ID, MAG_KOMISIONI)",
                  "values", "  (:MAG_BAZA, :MAG_ID, :MAG_TIP, :MAG_NACIN_VODJENJA, :MAG_MPO_BAZA, :MAG_MPO_ID, :MAG_KOMISIONI)"}));
    q.addFields({{QStringLiteral("MAG_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("MAG_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("MAG_TIP"), FieldType::Integer, 0, true},
                 {QStringLiteral("MAG_NACIN_VODJENJA"), FieldType::Integer, 0, false},
                 {QStringLiteral("MAG_MPO_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("MAG_MPO_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("MAG_KOMISIONI"), FieldType::SmallInt, 0, false}});
}
} // namespace

void transferWarehouses(db::Session& s, console::Console& c)
{
    db::Query& sifre = prepare::sif(s);
    // Outlets first: warehouses refer to them.
    copyTable(s.definition(QStringLiteral("mpo"), Side::Source, declareMpo),
              {{sifre, codeRowAsIs()},
               {s.definition(QStringLiteral("mpo2"), Side::Destination, declareMpo2),
                {asInteger(QStringLiteral("MPO_BAZA")), asInteger(QStringLiteral("MPO_ID"))}}});
    copyTable(s.definition(QStringLiteral("mag"), Side::Source, declareMag),
              {{sifre, codeRowAsIs()},
               {s.definition(QStringLiteral("mag2"), Side::Destination, declareMag2),
                {asInteger(QStringLiteral("MAG_BAZA")), asInteger(QStringLiteral("MAG_ID")), copy(QStringLiteral("MAG_TIP")),
                 copy(QStringLiteral("MAG_NACIN_VODJENJA")), copy(QStringLiteral("MAG_MPO_BAZA")),
                 copy(QStringLiteral("MAG_MPO_ID")), copy(QStringLiteral("MAG_KOMISIONI"))}}});
    c.message(QStringLiteral("zavrsio magacine"));
    c.showDone(QStringLiteral("Panel3"));
}

} // namespace transfer
