#include "console/controls.h"
#include "console/format.h"
#include "db/value.h"
#include "definitions.h"
#include "maps.h"
#include "tables.h"
#include "preparation.h"

#include <QHash>
#include <algorithm>
#include <QList>
#include <QSet>
#include <optional>

namespace prepare {

namespace {
using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

const QString Stars = u"**********************************************"_s;
const QString EndLine = Stars + u"END."_s;
// PZL_MAGACIN.MAGACIN of the customer's stock database.
constexpr int CustomerWarehouseCodeLength = 16;

db::Query& staraRoba(db::Session& s)
{
    return s.definition(u"StaraRoba"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select * from sifre, roba"_s,
                                 u"where rob_id=sif_id and rob_baza=sif_baza"_s,
                                 u"order by Sif_sifra"_s}));
        q.addFields(columns({u"SIF_BAZA", u"SIF_ID", u"SIF_SIFRA"}));
    });
}

void saldorobeCalcFields(db::Query& q)
{
    q.field(u"SALDO"_s).setAsFloat(q.field(u"ULAZ"_s).asFloat() - q.field(u"IZLAZ"_s).asFloat());
}

db::Query& saldorobe(db::Session& s)
{
    return s.definition(u"saldorobe"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {u"select sum(PZL_ULAZ) ULAZ, sum(PZL_IZLAZ) IZLAZ, PZL_MAG_ID, m.SIF_SIFRA, r.SIF_SIFRA, r.SIF_NAZIV, "
                            "r.SIF_BAZA, ROB_AMBALAZA, ROB_BARKOD, ROB_CARINA, ROB_IMA_PP, ROB_JM, ROB_KRATKI_NAZIV, "
                            "ROB_MINIMALNE_ZALIHE, ROB_MPC, ROB_PAKOVANJE, ROB_RESENJE, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, "
                            "ROB_TAR_ID"_s,
             u"from  promenezaliha"_s,
             u"inner join dokumenti on (pzl_dok_id=dok_id and pzl_dok_baza=dok_baza and dok_datum between :d1 and :d2)"_s,
             u"inner join sifre m on (PZL_MAG_ID=m.SIF_ID and PZL_MAG_BAZA=m.SIF_BAZA)"_s,
             u"inner join sifre r on (r.sif_id=pzl_roba_id and r.sif_baza=pzl_roba_baza)"_s,
             u"inner join roba on (rob_baza=r.sif_baza and rob_id=r.sif_id)"_s,
             u"where pzl_roba_id=:robid and pzl_roba_baza=:robbaza"_s,
             u"group by pzl_mag_id, m.sif_sifra, r.SIF_SIFRA, r.SIF_NAZIV, r.SIF_BAZA, ROB_AMBALAZA, ROB_BARKOD, "
                            "ROB_CARINA, ROB_IMA_PP, ROB_JM, ROB_KRATKI_NAZIV, ROB_MINIMALNE_ZALIHE, ROB_MPC, ROB_PAKOVANJE, "
                            "ROB_RESENJE, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, ROB_TAR_ID"_s}));
        q.addFields({floating(u"ULAZ"_s), floating(u"IZLAZ"_s)});
        // The warehouse's code, then the good's: the second join of SIFRE.
        q.addFields(optional(columns({u"PZL_MAG_ID", u"SIF_SIFRA", u"SIF_SIFRA1", u"SIF_NAZIV", u"SIF_BAZA"})));
        q.addField(calculated(floating(u"SALDO"_s)));
        q.setCalcFields(saldorobeCalcFields);
    });
}

// A new code row and good in the destination from the current saldorobe
// row; its key pair.
Key createGood(db::Query& saldo, db::Query& code, db::Query& good)
{
    code.append();
    code.field(QStringLiteral("SIF_BAZA")).setValue(saldo.field(QStringLiteral("SIF_BAZA")).value());
    code.field(QStringLiteral("SIF_SIFRA")).setValue(saldo.field(QStringLiteral("SIF_SIFRA1")).value());
    code.field(QStringLiteral("SIF_NAZIV")).setValue(saldo.field(QStringLiteral("SIF_NAZIV")).value());
    code.post();

    good.append();
    good.field(QStringLiteral("ROB_BAZA")).setValue(saldo.field(QStringLiteral("SIF_BAZA")).value());
    good.field(QStringLiteral("ROB_ID")).setValue(code.field(QStringLiteral("SIF_ID")).value());
    // Copied as they are: a null stays null, as if the column were not set.
    for (const char* copied : {"ROB_TAK_BAZA", "ROB_TAK_ID", "ROB_TAR_BAZA", "ROB_TAR_ID", "ROB_BARKOD", "ROB_JM", "ROB_IMA_PP",
                               "ROB_PAKOVANJE", "ROB_CARINA", "ROB_RESENJE", "ROB_MPC", "ROB_MINIMALNE_ZALIHE"}) {
        const QString name = QString::fromLatin1(copied);
        good.field(name).setValue(saldo.field(name).value());
    }
    const QString shortName = saldo.field(QStringLiteral("ROB_KRATKI_NAZIV")).asString();
    good.field(QStringLiteral("ROB_KRATKI_NAZIV")).setAsString(shortName.isEmpty() ? QStringLiteral(" ") : shortName);
    good.post();
    return Key{std::int32_t(good.field(QStringLiteral("ROB_BAZA")).asInteger()), std::int32_t(good.field(QStringLiteral("ROB_ID")).asInteger())};
}

// What the preparation reads of the NovaRoba row a code finds.
struct NewGood {
    Key key;
    QString name;
};

// NovaRoba's goods by code, each code to the rows of it, the code compared exactly (blanks and case count; a null code is
// found by no text). NovaRoba is walked once for it, so a large year holds
// its codes and keys, not its rows.
QHash<QString, QList<NewGood>> newGoodsByCode(db::Session& s, bool names)
{
    db::Query& nova = novaRoba(s);
    nova.openWalk();
    const db::Field code = nova.field(QStringLiteral("SIF_SIFRA")), base = nova.field(QStringLiteral("SIF_BAZA")),
                    id = nova.field(QStringLiteral("SIF_ID")), name = nova.field(QStringLiteral("SIF_NAZIV"));
    QHash<QString, QList<NewGood>> goods;
    for (; !nova.atEnd(); nova.next()) {
        if (code.isNull())
            continue;
        goods[code.asString()].push_back(
            {Key{std::int32_t(base.asInteger()), std::int32_t(id.asInteger())}, names ? name.asString() : QString()});
    }
    // Rows of one code in key order, which the select leaves open: the
    // same good is chosen on every run.
    for (QList<NewGood>& of : goods)
        std::sort(of.begin(), of.end(), [](const NewGood& a, const NewGood& b) {
            return std::pair(a.key.base, a.key.id) < std::pair(b.key.base, b.key.id);
        });
    return goods;
}

QString keyText(Key k) { return QString::number(k.base) + QLatin1Char('/') + QString::number(k.id); }

struct OldGood {
    QString code;
    Key key;
};

// Each source good to a destination good of its code, one to one where the
// new year holds as many: the good of its own key pair first (a year copied
// from last year keeps them), then one of its own database number (the goods
// transfer keeps it, and makes one good per source good), then any left.
// Goods of one code in several database numbers are distinct goods, each
// with its stock; the log names the choice where the new year holds several
// goods of the code and none of the good's own key pair. Only where the new year holds fewer goods of the code than
// the source do two source goods share one, and the log says so.
QHash<Key, Key> matchGoods(const QList<OldGood>& old, const QHash<QString, QList<NewGood>>& nova, console::Console& c)
{
    QHash<Key, Key> match;
    QSet<Key> taken;
    for (const OldGood& g : old)
        if (const auto found = nova.constFind(g.code); found != nova.cend())
            for (const NewGood& n : *found)
                if (n.key == g.key && !taken.contains(n.key)) {
                    match.insert(g.key, n.key);
                    taken.insert(n.key);
                }
    for (const bool ownBase : {true, false})
        for (const OldGood& g : old) {
            const auto found = nova.constFind(g.code);
            if (found == nova.cend() || match.contains(g.key))
                continue;
            for (const NewGood& n : *found)
                if ((!ownBase || n.key.base == g.key.base) && !taken.contains(n.key)) {
                    match.insert(g.key, n.key);
                    taken.insert(n.key);
                    break;
                }
        }
    for (const OldGood& g : old) {
        const auto found = nova.constFind(g.code);
        if (found == nova.cend())
            continue;
        if (!match.contains(g.key)) {
            // More source goods of the code than the new year holds: the
            // first of its own database number, else the first, takes it too.
            Key onto = found->front().key;
            for (const NewGood& n : *found)
                if (n.key.base == g.key.base) {
                    onto = n.key;
                    break;
                }
            match.insert(g.key, onto);
            c.log(QStringLiteral("ROBA ISTE SIFRE NA ISTOJ ROBI> ") + g.code + QStringLiteral("  STARI ID> ") + keyText(g.key) +
                  QStringLiteral("  NOVI ID> ") + keyText(onto) +
                  QStringLiteral("  (u novoj godini je manje robe te sifre nego u staroj: zalihe obe idu na nju)"));
        } else if (found->size() > 1 && match.value(g.key) != g.key) {
            c.log(QStringLiteral("ROBA ISTE SIFRE> ") + g.code + QStringLiteral("  STARI ID> ") + keyText(g.key) +
                  QStringLiteral("  NOVI ID> ") + keyText(match.value(g.key)) +
                  QStringLiteral("  (u novoj godini ima %1 robe te sifre)").arg(found->size()));
        }
    }
    return match;
}

void prepareStandard(db::Session& s, console::Console& c)
{
    db::Query& stara = staraRoba(s);
    stara.openWalk();
    const QString Sifra = QStringLiteral("SIF_SIFRA");
    const QString Id = QStringLiteral("SIF_ID");
    QList<OldGood> old;
    for (; !stara.atEnd(); stara.next())
        old.push_back({stara.field(Sifra).asString(),
                       Key{std::int32_t(stara.field(QStringLiteral("SIF_BAZA")).asInteger()), std::int32_t(stara.field(Id).asInteger())}});
    const QHash<QString, QList<NewGood>> nova = newGoodsByCode(s, false);
    c.log(QStringLiteral("PRIPREMA ROBE") + Stars);
    const QHash<Key, Key> matched = matchGoods(old, nova, c);

    Maps& m = maps(s);
    db::Query& saldo = saldorobe(s);
    db::Query& code = sif(s);
    db::Query& good = rob2(s);
    const bool create = c.checked(QStringLiteral("CheckBox5"));
    std::optional<console::Period> period; // read when the first missing good needs it
    for (const OldGood& g : old) {
        const QString& sourceCode = g.code;
        const Key source = g.key;
        const std::int32_t sourceId = source.id;
        if (const auto found = matched.constFind(source); found != matched.cend()) {
            m.dodajRob(sourceCode, *found, source);
        } else {
            if (!period)
                period = console::period(c);
            saldo.close();
            saldo.setParam(QStringLiteral("d1"), period->first);
            saldo.setParam(QStringLiteral("d2"), period->last);
            // The good's own base: its movements carry the key pair of its code row.
            saldo.setParam(QStringLiteral("robbaza"), source.base);
            saldo.setParam(QStringLiteral("robid"), sourceId);
            saldo.openAll();
            code.close();
            code.open();
            good.close();
            good.open();
            // A good with stock in several warehouses is made once; each
            // source good of a code its own, as the goods transfer does.
            bool made = false;
            while (!saldo.atEnd()) {
                const double balance = saldo.field(QStringLiteral("SALDO")).asFloat();
                if (format::roundCents(balance) != 0 && create && !made) {
                    // Mapped at once: the stock opening right after carries its stock.
                    m.dodajRob(sourceCode, createGood(saldo, code, good), source);
                    made = true;
                }
                c.log(QStringLiteral("STARIID:") + QString::number(sourceId) + QStringLiteral("        SIFRA:") + sourceCode +
                      QStringLiteral("        MAGACIN: ") + saldo.field(Sifra).asString() + QStringLiteral("        SALDO: ") +
                      format::amount(balance));
                saldo.next();
            }
        }
    }
    c.log(EndLine);
}

void prepareCustomer(db::Session& s, console::Console& c)
{
    const QString warehouse = c.text(QStringLiteral("Edit10"));
    if (warehouse.isEmpty()) {
        c.log(QStringLiteral("NISTE UNELI SIFRU MAGACINA za LIRSA ") + Stars);
        c.log(EndLine);
        return;
    }
    db::Query& stock = lirsaRoba(s);
    stock.close();
    const console::Period period = console::period(c);
    // A code longer than the customer's warehouse codes names no warehouse
    // (null matches none); the server would refuse it as the parameter.
    stock.setParam(QStringLiteral("magsifra"), db::fitsChars(warehouse, CustomerWarehouseCodeLength) ? db::Value(warehouse) : db::Value());
    stock.setParam(QStringLiteral("d1"), period.first);
    stock.setParam(QStringLiteral("d2"), period.last);
    stock.openAll();
    const QHash<QString, QList<NewGood>> nova = newGoodsByCode(s, true);
    c.log(QStringLiteral("PRIPREMA ROBE - LIRSA ") + Stars);

    Maps& m = maps(s);
    while (!stock.atEnd()) {
        const QString material = stock.field(QStringLiteral("MPO_SIFRA")).asString();
        const QString described = material + QLatin1Char(' ') + stock.field(QStringLiteral("MPO_NAZIV")).asString() +
                                  QStringLiteral("   Stanje kolicine: ") + format::general(stock.field(QStringLiteral("STANJE")).asFloat());
        if (const auto found = nova.constFind(material); found != nova.cend()) {
            // The customer's database numbers its materials by id alone.
            m.dodajRob(material, found->front().key, Key{0, std::int32_t(stock.field(QStringLiteral("PZL_MPO_ID")).asInteger())});
            // The code found is the code looked up, to the last character.
            c.log(QStringLiteral("OK roba u sifarniku - Lirsa: ") + described + QStringLiteral(" Zelta sifra: ") + material +
                  QLatin1Char(' ') + found->front().name);
        } else {
            c.log(QStringLiteral("fali roba u sifarniku: ") + described);
        }
        stock.next();
    }
    c.log(EndLine);
}
} // namespace

void prepareGoods(db::Session& s, console::Console& c)
{
    if (c.checked(QStringLiteral("CheckBoxLirsaRoba")))
        prepareCustomer(s, c);
    else
        prepareStandard(s, c);
}

} // namespace prepare
