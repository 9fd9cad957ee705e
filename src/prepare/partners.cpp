#include "definitions.h"
#include "maps.h"
#include "preparation.h"

#include "db/text.h"

namespace prepare {

namespace {
using db::sqlLines;

void declarePartners(db::Query& q)
{
    q.setSelectSql(sqlLines({QStringLiteral("select * from KOMITENTI"),
                             QStringLiteral("inner join SIFRE on (SIF_BAZA=KOM_BAZA and SIF_ID=KOM_ID)")}));
    q.addFields({{QStringLiteral("SIF_ID"), db::FieldType::Integer, 0, true},
                 {QStringLiteral("SIF_SIFRA"), db::FieldType::String, 16, true}});
}
} // namespace

void preparePartners(db::Session& s, console::Console& c)
{
    db::Query& stara = s.definition(QStringLiteral("starakom"), db::Side::Source, declarePartners);
    db::Query& nova = s.definition(QStringLiteral("novakom"), db::Side::Destination, declarePartners);
    stara.open();
    stara.fetchAll();
    nova.open();
    nova.fetchAll();
    stara.first();
    nova.first();
    c.log(QStringLiteral("PRIPREMA KOMITENATA**************************************************"));

    Maps& m = maps(s);
    const QString Sifra = QStringLiteral("SIF_SIFRA");
    const QString Id = QStringLiteral("SIF_ID");
    const db::Field base = nova.field(QStringLiteral("SIF_BAZA"));
    while (!stara.atEnd()) {
        const QString code = stara.field(Sifra).asString();
        const auto sourceId = std::int32_t(stara.field(Id).asInteger());
        // The partner transfer writes codes without their surrounding blanks:
        // a padded source code is found as the transfer wrote it.
        if (nova.locate(Sifra, db::Value(code)) || nova.locate(Sifra, db::Value(db::trimBlanks(code)))) {
            const auto destinationId = std::int32_t(nova.field(Id).asInteger());
            m.dodajkom(code, destinationId, sourceId);
            m.partnerBases.insert(destinationId, std::int32_t(base.asInteger()));
        } else
            c.log(QStringLiteral("STARIID:") + QString::number(sourceId) + QStringLiteral("        SIFRA:") + code);
        stara.next();
    }
    c.log(QStringLiteral("**********************************************END."));
}

} // namespace prepare
