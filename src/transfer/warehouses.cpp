/*
 * Copies retail outlets and then warehouses, each row split between SIFRE and the table of its
 * own. The source queries join the code row in, so one source row supplies both inserts, with the
 * code row listed first. Key pairs are kept, and a warehouse's MAG_MPO pair therefore still points
 * at the outlet copied before it. The results of the two copies are kept apart and reported after
 * both have finished.
 */
#include "warehouses.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
void declareMpo(db::Query& q)
{
    // An outlet without a matching row in SIFRE is dropped by the inner join and so is not copied.
    q.setSelectSql(sqlLines({"select * from MALOPRODAJNIOBJEKTI", "inner join SIFRE on (SIF_BAZA=MPO_BAZA and SIF_ID=MPO_ID)"}));
}

void declareMpo2(db::Query& q)
{
    q.setSelectSql(u"select * from MALOPRODAJNIOBJEKTI"_s);
    q.setInsertSql(sqlLines({"insert into MALOPRODAJNIOBJEKTI", "  (MPO_BAZA, MPO_ID)", "values", "  (:MPO_BAZA, :MPO_ID)"}));
    q.addFields({integer(u"MPO_BAZA"_s, Required), integer(u"MPO_ID"_s, Required)});
}

void declareMag(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from MAGACINI", "inner join SIFRE on (SIF_BAZA=MAG_BAZA and SIF_ID=MAG_ID)"}));
}

void declareMag2(db::Query& q)
{
    q.setSelectSql(u"select * from MAGACINI"_s);
    q.setInsertSql(
        sqlLines({"insert into MAGACINI", "  (MAG_BAZA, MAG_ID, MAG_TIP, MAG_NACIN_VODJENJA, MAG_MPO_BAZA, MAG_MPO_ID, MAG_KOMISIONI)",
                  "values", "  (:MAG_BAZA, :MAG_ID, :MAG_TIP, :MAG_NACIN_VODJENJA, :MAG_MPO_BAZA, :MAG_MPO_ID, :MAG_KOMISIONI)"}));
    // The field list comes from the shared table description, while the insert above names seven
    // columns by hand; the mapping in transferWarehouses has to supply those same seven.
    q.addFields(prepare::tables::magacini());
}
} // namespace

void transferWarehouses(db::Session& s, console::Console& c)
{
    // One code-row query serves as a destination in both copies.
    db::Query& sifre = prepare::sif(s);
    // Outlets first: warehouses refer to them.
    const std::size_t outlets = copyTable(s.definition(QStringLiteral("mpo"), Side::Source, declareMpo),
              {{sifre, codeRowAsIs()},
               {s.definition(QStringLiteral("mpo2"), Side::Destination, declareMpo2),
                {asInteger(QStringLiteral("MPO_BAZA")), asInteger(QStringLiteral("MPO_ID"))}}});
    const std::size_t warehouses = copyTable(s.definition(QStringLiteral("mag"), Side::Source, declareMag),
              {{sifre, codeRowAsIs()},
               {s.definition(QStringLiteral("mag2"), Side::Destination, declareMag2),
                {asInteger(QStringLiteral("MAG_BAZA")), asInteger(QStringLiteral("MAG_ID")), copy(QStringLiteral("MAG_TIP")),
                 copy(QStringLiteral("MAG_NACIN_VODJENJA")), copy(QStringLiteral("MAG_MPO_BAZA")),
                 copy(QStringLiteral("MAG_MPO_ID")), copy(QStringLiteral("MAG_KOMISIONI"))}}});
    sayAlreadyThere(c, QStringLiteral("Maloprodajni objekti"), outlets);
    sayAlreadyThere(c, QStringLiteral("Magacini"), warehouses);
    c.message(QStringLiteral("zavrsio magacine"));
    c.showDone(QStringLiteral("Panel3"));
}

} // namespace transfer
