#include "accountlist.h"
#include "definitions.h"
#include "maps.h"
#include "preparation.h"

namespace prepare {

namespace {
using db::FieldType;
using db::Side;
using db::sqlLines;

// With its database number: accounts of several numbers share ids.
const QString AccountSelect = QStringLiteral("select SIN_KONTO||ANA_KONTO KONTO, ANA_ID, ANA_BAZA");
const QString AccountFrom = sqlLines({QStringLiteral("from ANALITIKA"),
                                      QStringLiteral("inner join SINTETIKA on (SIN_BAZA=ANA_SINTETIKA_BAZA and SIN_ID=ANA_SINTETIKA_ID)"),
                                      QStringLiteral("order by SIN_KONTO, ANA_KONTO")});

db::Query& staraana(db::Session& s)
{
    return s.definition(QStringLiteral("staraana"), Side::Source, [](db::Query& q) {
        q.setSelectSql(AccountSelect + QStringLiteral(", SIN_KONTO, ANA_KONTO, ANA_TIP_ANALITIKE, ANA_OPIS, ANA_SUBANALITIKA\n") + AccountFrom);
        q.addFields({{QStringLiteral("KONTO"), FieldType::String, 12, false},
                     {QStringLiteral("ANA_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("ANA_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("SIN_KONTO"), FieldType::String, 4, true},
                     {QStringLiteral("ANA_KONTO"), FieldType::String, 8, true},
                     {QStringLiteral("ANA_TIP_ANALITIKE"), FieldType::Integer, 0, false},
                     {QStringLiteral("ANA_OPIS"), FieldType::String, 64, false},
                     {QStringLiteral("ANA_SUBANALITIKA"), FieldType::SmallInt, 0, false}});
    });
}

db::Query& novaana(db::Session& s)
{
    return s.definition(QStringLiteral("novaana"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(AccountSelect + QLatin1Char('\n') + AccountFrom);
        q.addFields({{QStringLiteral("KONTO"), FieldType::String, 12, false},
                     {QStringLiteral("ANA_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("ANA_BAZA"), FieldType::Integer, 0, true}});
    });
}

db::Query& ana3(db::Session& s)
{
    return s.definition(QStringLiteral("ana3"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select * from ANALITIKA"));
        q.setInsertSql(sqlLines({QStringLiteral("insert into ANALITIKA"),
                                 QStringLiteral("(ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE,"),
                                 QStringLiteral("ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA)"),
                                 QStringLiteral("values"),
                                 QStringLiteral("(:ANA_BAZA, :ANA_ID, :ANA_SINTETIKA_BAZA, :ANA_SINTETIKA_ID, :ANA_TIP_ANALITIKE,"),
                                 QStringLiteral(":ANA_KONTO, :ANA_OPIS, :ANA_SUBANALITIKA)")}));
        q.setGenerator(QStringLiteral("ANA_ID"), QStringLiteral("IDGEN"));
        q.addFields({{QStringLiteral("ANA_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("ANA_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("ANA_SINTETIKA_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("ANA_SINTETIKA_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("ANA_TIP_ANALITIKE"), FieldType::Integer, 0, false},
                     {QStringLiteral("ANA_KONTO"), FieldType::String, 8, false},
                     {QStringLiteral("ANA_OPIS"), FieldType::String, 64, false},
                     {QStringLiteral("ANA_SUBANALITIKA"), FieldType::SmallInt, 0, false}});
    });
}
} // namespace

void prepareAnalyticAccounts(db::Session& s, console::Console& c)
{
    // Refreshed for the grids that show them.
    db::Query& accounts = nzr(s);
    accounts.open();
    accounts.fetchAll();
    openSubana(s, c);

    db::Query& stara = staraana(s);
    db::Query& nova = novaana(s);
    stara.openAll();
    nova.openAll();
    c.log(QStringLiteral("PRIPREMA ANALITICKIH KONTA***************************************"));

    db::Query& synthetic = sin2(s);
    synthetic.openAll();
    db::Query& created = ana3(s);
    created.open();

    Maps& m = maps(s);
    const QString Konto = QStringLiteral("KONTO");
    const auto keyOf = [](db::Query& q) {
        return Key{std::int32_t(q.field(QStringLiteral("ANA_BAZA")).asInteger()), std::int32_t(q.field(QStringLiteral("ANA_ID")).asInteger())};
    };
    while (!stara.atEnd()) {
        const QString konto = stara.field(Konto).asString();
        const Key source = keyOf(stara);
        if (nova.locate(Konto, db::Value(konto))) {
            m.dodajuniz(konto, keyOf(nova), source);
        } else if (synthetic.locate(QStringLiteral("SIN_KONTO"), db::Value(stara.field(QStringLiteral("SIN_KONTO")).asString()))) {
            created.append();
            created.field(QStringLiteral("ANA_BAZA")).setAsInteger(0);
            created.field(QStringLiteral("ANA_SINTETIKA_BAZA")).setValue(synthetic.field(QStringLiteral("SIN_BAZA")).value());
            created.field(QStringLiteral("ANA_SINTETIKA_ID")).setValue(synthetic.field(QStringLiteral("SIN_ID")).value());
            for (const char* copied : {"ANA_TIP_ANALITIKE", "ANA_KONTO", "ANA_OPIS", "ANA_SUBANALITIKA"}) {
                const QString name = QString::fromLatin1(copied);
                created.field(name).setValue(stara.field(name).value());
            }
            created.post();
            m.dodajuniz(konto, keyOf(created), source);
        } else {
            c.log(QStringLiteral("STARIID:") + QString::number(source.id) + QStringLiteral("        KONTO:") + konto);
        }
        stara.next();
    }
    c.log(QStringLiteral("**********************************************END."));
}

} // namespace prepare
