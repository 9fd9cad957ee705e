/*
 * Pairs the accounts of the source database with those of the destination and records the pairs in
 * the session's maps, which later steps use to translate keys. Accounts are compared by their full
 * number, synthetic part followed by analytic part. One that the destination lacks is created
 * there if its synthetic account exists, and is otherwise written to the log without a pair. The
 * destination's synthetic accounts must therefore be in place before this runs. Nothing is
 * committed here.
 */
#include "accountlist.h"
#include "definitions.h"
#include "tables.h"
#include "maps.h"
#include "preparation.h"

namespace prepare {

namespace {
using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

// With its database number: accounts of several numbers share ids.
const QString AccountSelect = u"select SIN_KONTO||ANA_KONTO KONTO, ANA_ID, ANA_BAZA"_s;
const QString AccountFrom = sqlLines({u"from ANALITIKA"_s,
                                      u"inner join SINTETIKA on (SIN_BAZA=ANA_SINTETIKA_BAZA and SIN_ID=ANA_SINTETIKA_ID)"_s,
                                      u"order by SIN_KONTO, ANA_KONTO"_s});

db::Query& staraana(db::Session& s)
{
    return s.definition(u"staraana"_s, Side::Source, [](db::Query& q) {
        // AccountSelect ends without a line break so that further columns can follow it; the break
        // comes just before AccountFrom.
        q.setSelectSql(AccountSelect + u", SIN_KONTO, ANA_KONTO, ANA_TIP_ANALITIKE, ANA_OPIS, ANA_SUBANALITIKA\n"_s + AccountFrom);
        q.addFields(columns({u"KONTO", u"ANA_ID", u"ANA_BAZA", u"SIN_KONTO", u"ANA_KONTO"}));
        q.addFields(optional(columns({u"ANA_TIP_ANALITIKE", u"ANA_OPIS", u"ANA_SUBANALITIKA"})));
    });
}

db::Query& novaana(db::Session& s)
{
    return s.definition(u"novaana"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(AccountSelect + QLatin1Char('\n') + AccountFrom);
        q.addFields(columns({u"KONTO", u"ANA_ID", u"ANA_BAZA"}));
    });
}

db::Query& ana3(db::Session& s)
{
    return s.definition(u"ana3"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from ANALITIKA"_s);
        q.setInsertSql(sqlLines({u"insert into ANALITIKA"_s,
                                 u"(ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE,"_s,
                                 u"ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA)"_s,
                                 u"values"_s,
                                 u"(:ANA_BAZA, :ANA_ID, :ANA_SINTETIKA_BAZA, :ANA_SINTETIKA_ID, :ANA_TIP_ANALITIKE,"_s,
                                 u":ANA_KONTO, :ANA_OPIS, :ANA_SUBANALITIKA)"_s}));
        // The id comes from the generator, so the loop below assigns ANA_BAZA but not ANA_ID.
        q.setGenerator(u"ANA_ID"_s, u"IDGEN"_s);
        // As the preparation has always declared them: a row without one of
        // these is refused by the database rather than by the post.
        q.addFields(optional(tables::analitika(), {u"ANA_TIP_ANALITIKE", u"ANA_KONTO", u"ANA_OPIS"}));
    });
}
} // namespace

void prepareAnalyticAccounts(db::Session& s, console::Console& c)
{
    // Refreshed for the grids that show them.
    db::Query& accounts = nzr(s);
    // bindBankAccount later reads the current row of this query, so it is opened here for more
    // than display.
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
    // Works on stara, nova and created alike, since all three carry ANA_BAZA and ANA_ID; it reads
    // the row each stands on.
    const auto keyOf = [](db::Query& q) {
        return Key{std::int32_t(q.field(QStringLiteral("ANA_BAZA")).asInteger()), std::int32_t(q.field(QStringLiteral("ANA_ID")).asInteger())};
    };
    while (!stara.atEnd()) {
        const QString konto = stara.field(Konto).asString();
        const Key source = keyOf(stara);
        // A hit leaves nova on the matching row, and keyOf(nova) depends on that position.
        if (nova.locate(Konto, db::Value(konto))) {
            m.dodajuniz(konto, keyOf(nova), source);
        } else if (synthetic.locate(QStringLiteral("SIN_KONTO"), db::Value(stara.field(QStringLiteral("SIN_KONTO")).asString()))) {
            created.append();
            // A created account gets database number 0 whatever number its source account has, so
            // the pair in the map can differ in both halves.
            created.field(QStringLiteral("ANA_BAZA")).setAsInteger(0);
            // The parent key is that of the destination row which locate has just found. The
            // source's own synthetic key would point to a row of another database.
            created.field(QStringLiteral("ANA_SINTETIKA_BAZA")).setValue(synthetic.field(QStringLiteral("SIN_BAZA")).value());
            created.field(QStringLiteral("ANA_SINTETIKA_ID")).setValue(synthetic.field(QStringLiteral("SIN_ID")).value());
            for (const char* copied : {"ANA_TIP_ANALITIKE", "ANA_KONTO", "ANA_OPIS", "ANA_SUBANALITIKA"}) {
                const QString name = QString::fromLatin1(copied);
                created.field(name).setValue(stara.field(name).value());
            }
            created.post();
            // The key is read after the post, when the generated id is part of the row.
            m.dodajuniz(konto, keyOf(created), source);
        } else {
            // No pair is recorded for such an account, so a later translation of its key finds
            // nothing from this loop.
            c.log(QStringLiteral("STARIID:") + QString::number(source.id) + QStringLiteral("        KONTO:") + konto);
        }
        stara.next();
    }
    c.log(QStringLiteral("**********************************************END."));
}

} // namespace prepare
