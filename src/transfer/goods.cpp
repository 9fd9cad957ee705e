#include "goods.h"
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
void declareVro(db::Query& q) { q.setSelectSql(u"select * from VRSTAROBE"_s); }

void declareVro2(db::Query& q)
{
    q.setSelectSql(u"select * from VRSTAROBE"_s);
    q.setInsertSql(sqlLines({"insert into VRSTAROBE", "  (VRO_BAZA, VRO_ID, VRO_OZNAKA, VRO_NAZIV, VRO_VRSTA)", "values",
                             "  (:VRO_BAZA, :VRO_ID, :VRO_OZNAKA, :VRO_NAZIV, :VRO_VRSTA)"}));
    q.addFields(prepare::tables::vrstarobe());
}

void declareRob(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from ROBA", "inner join SIFRE on (SIF_BAZA=ROB_BAZA and SIF_ID=ROB_ID)"}));
}
} // namespace

void transferGoods(db::Session& s, console::Console& c)
{
    // Goods types keep their source key pairs. Found there as an earlier run
    // copied them, the goods went with them in that run; under new
    // identifiers they cannot be told apart, and would all be there twice.
    const std::size_t typesThere = copyTable(s.definition(QStringLiteral("vro"), Side::Source, declareVro),
              {{s.definition(QStringLiteral("vro2"), Side::Destination, declareVro2),
                {asInteger(QStringLiteral("VRO_BAZA")), asInteger(QStringLiteral("VRO_ID")), copy(QStringLiteral("VRO_OZNAKA")),
                 copy(QStringLiteral("VRO_NAZIV")), copy(QStringLiteral("VRO_VRSTA"))}}});
    if (typesThere > 0)
        throw db::AppError(QStringLiteral("goods types: %1 are in the destination already, as an earlier run of this transfer copied "
                                          "them; its goods would be copied a second time under new identifiers, so none is copied")
                               .arg(typesThere));

    // The short name is required: goods already in the destination that have
    // an empty one get a single blank, as the copied goods do below.
    s.work2.close();
    s.work2.setText(QStringLiteral("update ROBA set ROB_KRATKI_NAZIV=:par where ROB_KRATKI_NAZIV=:par2"));
    s.work2.setParam(QStringLiteral("par"), db::Value(QStringLiteral(" ")));
    // The empty text, not null.
    s.work2.setParam(QStringLiteral("par2"), db::Value(QString()));
    s.work2.execute();

    // Every good gets a new identifier: the one its code row draws from IDGEN
    // on append. Only the database number is the source's. Codes and names go
    // as they are, untrimmed; an empty one is refused by the code row.
    db::Query& rob = s.definition(QStringLiteral("rob"), Side::Source, declareRob);
    db::Query& sifre = prepare::sif(s);
    copyTable(rob, {{sifre,
                     {asInteger(QStringLiteral("SIF_BAZA")), drawn(QStringLiteral("SIF_ID")), asText(QStringLiteral("SIF_SIFRA")),
                      asText(QStringLiteral("SIF_NAZIV")), copy(QStringLiteral("SIF_AKTIVNA"))}},
                    {prepare::rob2(s),
                     {asInteger(QStringLiteral("ROB_BAZA")), fromCurrent(QStringLiteral("ROB_ID"), sifre, QStringLiteral("SIF_ID")),
                      copy(QStringLiteral("ROB_TAK_BAZA")), copy(QStringLiteral("ROB_TAK_ID")), copy(QStringLiteral("ROB_TAR_BAZA")),
                      copy(QStringLiteral("ROB_TAR_ID")), copy(QStringLiteral("ROB_BARKOD")), blankIfEmpty(QStringLiteral("ROB_KRATKI_NAZIV")),
                      copy(QStringLiteral("ROB_JM")), copy(QStringLiteral("ROB_VRO_BAZA")), copy(QStringLiteral("ROB_VRO_ID")),
                      copy(QStringLiteral("ROB_ANA_BAZA")), copy(QStringLiteral("ROB_ANA_ID")), copy(QStringLiteral("ROB_IMA_PP")),
                      copy(QStringLiteral("ROB_PAKOVANJE")), copy(QStringLiteral("ROB_CARINA")), copy(QStringLiteral("ROB_RESENJE")),
                      copy(QStringLiteral("ROB_MPC")), copy(QStringLiteral("ROB_MINIMALNE_ZALIHE"))}}});

    // The generator is set from the source identifier of the last good read
    // (0 without goods), not from the identifiers just drawn; "commit" sets it
    // again from the identifier table.
    const std::int64_t last = rob.field(QStringLiteral("ROB_ID")).asInteger();
    s.work2.close();
    s.work2.setText(QStringLiteral("set generator IDGEN to ") + QString::number(last) + QLatin1Char(';'));
    s.work2.execute();

    c.message(QStringLiteral("odradio vrste robe i robu."));
    c.showDone(QStringLiteral("Panel5"));
}

} // namespace transfer
