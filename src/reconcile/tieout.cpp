#include "tieout.h"

#include "console/format.h"
#include "db/query.h"
#include "db/text.h"
#include "prepare/keptdocuments.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <map>

namespace reconcile {

db::DateTime Period::lastSecond() const
{
    return db::DateTime::fromTicks(last.ticks() + (db::DateTime::TicksPerDay - db::DateTime::TicksPerSecond));
}

db::DateTime Period::dayAfter() const { return db::DateTime::fromTicks(last.ticks() + db::DateTime::TicksPerDay); }

QString kindName(Kind k)
{
    switch (k) {
    case Kind::Account: return QStringLiteral("accounts");
    case Kind::Partner: return QStringLiteral("partners");
    case Kind::Stock: return QStringLiteral("stock");
    case Kind::StockValue: return QStringLiteral("stock value");
    case Kind::OpeningOrder: return QStringLiteral("opening orders");
    case Kind::Code: return QStringLiteral("code lists");
    }
    return {};
}

int TieOut::differences() const
{
    int n = 0;
    for (const Total& t : totals)
        n += t.differ;
    return n;
}

namespace {

using Key = std::vector<QString>;
struct Pair {
    double source = 0;
    double destination = 0;
};
using Figures = std::map<Key, Pair>;

// The text of a code column as the transfers carry it: goods, warehouses and
// accounts keep their blanks, so codes differing by them are other rows;
// partners are written trimmed ("?" for a code of blanks only), so theirs are
// compared so. A row with no code reads "(none)".
QString code(const db::Value& v, bool trimmed = false)
{
    if (v.isNull())
        return QStringLiteral("(none)");
    return trimmed ? db::writtenCode(v.toString()) : v.toString();
}

bool differs(double a, double b) { return std::fabs(a - b) >= Tolerance; }

// Adds the rows of a grouped select: the first `keys` columns name the key,
// the next one is the figure; the column `trimmedKey` (a partner's code) is
// compared trimmed.
void read(db::Connection& c, db::Transaction& t, const QString& sql, int keys, const QHash<QString, db::Value>& params,
          Figures& into, bool source, int trimmedKey = -1)
{
    db::Query q(QStringLiteral("tieout"), c, t);
    q.setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r) {
        Key k;
        for (int i = 0; i < keys; ++i)
            k.push_back(code(q.cell(r, i), i == trimmedKey));
        Pair& p = into[k];
        (source ? p.source : p.destination) += q.cell(r, keys).toDouble();
    }
    q.close();
}

// One row per key, in key order, and the kind's totals; `names` gives an
// account row its name.
void compare(Kind kind, const Figures& f, TieOut& into, const std::map<Key, QString>& names = {})
{
    Total total{kind};
    for (const auto& [k, p] : f) {
        Row row{kind};
        row.key = k;
        switch (kind) {
        case Kind::Account:
            row.code = k[0] + k[1];
            if (const auto n = names.find(k); n != names.end())
                row.name = n->second;
            break;
        case Kind::Partner:
            row.code = k[2];
            row.name = QStringLiteral("on account %1").arg(k[0] + k[1]);
            break;
        default:
            row.code = k[0];
            row.name = QStringLiteral("in warehouse %1").arg(k[1]);
            break;
        }
        row.source = p.source;
        row.destination = p.destination;
        row.difference = p.destination - p.source;
        row.differs = differs(p.source, p.destination);
        ++total.compared;
        total.source += p.source;
        total.destination += p.destination;
        if (row.differs)
            ++total.differ;
        into.rows.push_back(std::move(row));
    }
    into.totals.push_back(total);
}

const QString SourceJournalFrom = QStringLiteral(
    "from DNEVNIK "
    "inner join ANALITIKA on (ANA_BAZA = DNE_ANALITIKA_BAZA and ANA_ID = DNE_ANALITIKA_ID) "
    "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
    "inner join DOKUMENTINANALOGU on (DNN_BAZA = DNE_DNN_BAZA and DNN_ID = DNE_DNN_ID) "
    "inner join DOKUMENTI on (DOK_BAZA = DNN_DOKUMENT_BAZA and DOK_ID = DNN_DOKUMENT_ID) "
    "inner join NALOZI on (NAL_BAZA = DNN_NALOG_BAZA and NAL_ID = DNN_NALOG_ID "
    "  and NAL_DATUM >= :PRVI and NAL_DATUM <= :DRUGI) "
    "left join SIFRE on (SIF_BAZA = DNE_SIFRA_BAZA and SIF_ID = DNE_SIFRA_ID) ");

// The journal of the source over the period, as the opening reads it:
// processed rows on orders dated in the period, on documents that exist.
const QString SourceJournal = SourceJournalFrom + QStringLiteral("where DNE_OBRADJENO = 1 ");

// The journal rows of the destination's opening orders.
const QString OpeningJournal = QStringLiteral(
    "from DNEVNIK "
    "inner join ANALITIKA on (ANA_BAZA = DNE_ANALITIKA_BAZA and ANA_ID = DNE_ANALITIKA_ID) "
    "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
    "inner join DOKUMENTINANALOGU on (DNN_BAZA = DNE_DNN_BAZA and DNN_ID = DNE_DNN_ID) "
    "inner join NALOZI on (NAL_BAZA = DNN_NALOG_BAZA and NAL_ID = DNN_NALOG_ID and NAL_TIP_NALOGA = 0) "
    "left join SIFRE on (SIF_BAZA = DNE_SIFRA_BAZA and SIF_ID = DNE_SIFRA_ID) "
    "where 1 = 1 ");

const QString Balance = QStringLiteral("sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) SALDO ");

// The server compares texts with trailing blanks ignored, so a group of a
// code would take in its twin with a trailing blank: the lengths keep them
// apart.
const QString ExactCodes = QStringLiteral(", char_length(SIN_KONTO), char_length(ANA_KONTO)");
const QString ExactStockCodes = QStringLiteral(", char_length(R.SIF_SIFRA), char_length(M.SIF_SIFRA)");

QString accountsSql(const QString& journal)
{
    return QStringLiteral("select SIN_KONTO, ANA_KONTO, ") + Balance + journal + QStringLiteral("group by SIN_KONTO, ANA_KONTO") + ExactCodes;
}

QString partnersSql(const QString& journal)
{
    return QStringLiteral("select SIN_KONTO, ANA_KONTO, SIF_SIFRA, ") + Balance + journal +
           QStringLiteral("and ANA_SUBANALITIKA = 1 group by SIN_KONTO, ANA_KONTO, SIF_SIFRA") + ExactCodes;
}

// The accounts the destination keeps per partner, as keys of (synthetic, analytic) code.
const QString PerPartnerAccounts = QStringLiteral(
    "select SIN_KONTO, ANA_KONTO, count(*) from ANALITIKA "
    "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
    "where ANA_SUBANALITIKA = 1 group by SIN_KONTO, ANA_KONTO") + ExactCodes;

// Quantity of every good in every warehouse at the end of the last day:
// the movements on documents dated up to and including it.
const QString SourceStock = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, PZL_ROBA_BAZA, sum(coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) KOLICINA "
    "from PROMENEZALIHA "
    "inner join DOKUMENTI on (DOK_BAZA = PZL_DOK_BAZA and DOK_ID = PZL_DOK_ID) "
    "left join SIFRE R on (R.SIF_BAZA = PZL_ROBA_BAZA and R.SIF_ID = PZL_ROBA_ID) "
    "left join SIFRE M on (M.SIF_BAZA = PZL_MAG_BAZA and M.SIF_ID = PZL_MAG_ID) "
    "where DOK_DATUM < :DODANA "
    "group by R.SIF_SIFRA, M.SIF_SIFRA, PZL_ROBA_BAZA") + ExactStockCodes;

// What the stock rows hold less the new year's own movements of their good
// and warehouse (those of the documents the deletion run keeps, before it or
// after it, other than openings, which are type 0 on the new year's first
// day; a type-0 document of a later day, such as a stock count, and a late
// receipt of last year booked in a January order are the new year's own):
// the opening's part of them, also on a year copied from last year that is
// in use already. A movement with no stock row to hold it has no such part.
// The stock row is looked up by its good (ZALIHE_ROBA): "+ 0" keeps the
// optimizer, whose index statistics a year just written leaves stale, off
// the warehouse index, under which one warehouse holds thousands of rows
// (89 s instead of 0.3 s on a large year).
const QString OpeningStock = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, S.RB, sum(S.KOLICINA) KOLICINA "
    "from (select ZAL_ROBA_BAZA RB, ZAL_ROBA_ID RI, ZAL_MAG_BAZA MB, ZAL_MAG_ID MI, ZAL_KOLICINA KOLICINA from ZALIHE "
    "      union all "
    "      select PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_MAG_BAZA, PZL_MAG_ID, coalesce(PZL_IZLAZ, 0) - coalesce(PZL_ULAZ, 0) "
    "      from PROMENEZALIHA "
    "      inner join DOKUMENTI D on (D.DOK_BAZA = PZL_DOK_BAZA and D.DOK_ID = PZL_DOK_ID) "
    "      where not (D.DOK_TIP_BAZA = 0 and D.DOK_TIP_ID = 0 and D.DOK_DATUM = :DODANA) and ") +
    prepare::documentStays(QStringLiteral("D"), QStringLiteral("DODANA")) + QStringLiteral(
    "        and exists (select * from ZALIHE where ZAL_ROBA_ID = PZL_ROBA_ID and ZAL_MAG_ID + 0 = PZL_MAG_ID "
    "                    and ZAL_ROBA_BAZA = PZL_ROBA_BAZA and ZAL_MAG_BAZA + 0 = PZL_MAG_BAZA)) S "
    "left join SIFRE R on (R.SIF_BAZA = S.RB and R.SIF_ID = S.RI) "
    "left join SIFRE M on (M.SIF_BAZA = S.MB and M.SIF_ID = S.MI) "
    "group by R.SIF_SIFRA, M.SIF_SIFRA, S.RB") + ExactStockCodes;

const QString StockOnLastDay = QStringLiteral(
    "from (select PZL_ROBA_BAZA RB, PZL_ROBA_ID RI, PZL_MAG_BAZA MB, PZL_MAG_ID MI, "
    "        sum(coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) KOLICINA "
    "      from PROMENEZALIHA "
    "      inner join DOKUMENTI on (DOK_BAZA = PZL_DOK_BAZA and DOK_ID = PZL_DOK_ID) "
    "      where DOK_DATUM < :DODANA "
    "      group by PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_MAG_BAZA, PZL_MAG_ID) S "
    "left join SIFRE R on (R.SIF_BAZA = S.RB and R.SIF_ID = S.RI) "
    "left join SIFRE M on (M.SIF_BAZA = S.MB and M.SIF_ID = S.MI) ");

// Value of every good in every warehouse at the end of the last day: its
// quantity at the price the source's cenanadan gives for that day.
const QString SourceStockValue = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, S.RB, "
    "  S.KOLICINA * coalesce((select CENA from CENANADAN(S.RB, S.RI, S.MB, S.MI, :POSLEDNJI)), 0) VREDNOST ") + StockOnLastDay;

// The value the opening's stock movements carry into the new year: the
// movements on the opening documents (document type 0/0 of the new year's
// first day).
const QString OpeningStockValue = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, PZL_ROBA_BAZA, sum((coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) * coalesce(PZL_CENA, 0)) VREDNOST "
    "from PROMENEZALIHA "
    "inner join DOKUMENTI on (DOK_BAZA = PZL_DOK_BAZA and DOK_ID = PZL_DOK_ID and DOK_TIP_BAZA = 0 and DOK_TIP_ID = 0 "
    "  and DOK_DATUM = :DODANA) "
    "left join SIFRE R on (R.SIF_BAZA = PZL_ROBA_BAZA and R.SIF_ID = PZL_ROBA_ID) "
    "left join SIFRE M on (M.SIF_BAZA = PZL_MAG_BAZA and M.SIF_ID = PZL_MAG_ID) "
    "group by R.SIF_SIFRA, M.SIF_SIFRA, PZL_ROBA_BAZA") + ExactStockCodes;

// Goods of (code, warehouse, database number of the good) to (code,
// warehouse): a code held in several database numbers names several goods,
// each compared by itself as "code (base N)"; any other code is one good,
// whichever number it has on either side.
Figures byGood(const Figures& read)
{
    QHash<QString, QSet<QString>> bases;
    for (const auto& [k, p] : read)
        bases[k[0]].insert(k[2]);
    Figures goods;
    for (const auto& [k, p] : read) {
        const QString good = bases.value(k[0]).size() > 1 ? QStringLiteral("%1 (base %2)").arg(k[0], k[2]) : k[0];
        Pair& into = goods[{good, k[1]}];
        into.source += p.source;
        into.destination += p.destination;
    }
    return goods;
}

// Debit and credit of each opening order of the destination.
const QString OpeningOrders = QStringLiteral(
    "select NAL_BAZA, NAL_ID, NAL_BROJ, sum(coalesce(DNE_DUGUJE, 0)) DUGUJE, sum(coalesce(DNE_POTRAZUJE, 0)) POTRAZUJE "
    "from NALOZI "
    "left join DOKUMENTINANALOGU on (DNN_NALOG_BAZA = NAL_BAZA and DNN_NALOG_ID = NAL_ID) "
    "left join DNEVNIK on (DNE_DNN_BAZA = DNN_BAZA and DNE_DNN_ID = DNN_ID) "
    "where NAL_TIP_NALOGA = 0 "
    "group by NAL_BAZA, NAL_ID, NAL_BROJ order by NAL_BAZA, NAL_ID");

// Each opening order must balance on its own; a destination without one has not been opened.
void checkOrders(db::Connection& c, db::Transaction& t, TieOut& into)
{
    db::Query q(QStringLiteral("tieout"), c, t);
    q.setSelectSql(OpeningOrders);
    q.open();
    q.fetchAll();
    Total total{Kind::OpeningOrder};
    for (int r = 0; r < q.recordCount(); ++r) {
        Row row{Kind::OpeningOrder};
        row.code = q.cell(r, 2).toString();
        row.detail = q.cell(r, 0).toString() + QLatin1Char('/') + q.cell(r, 1).toString();
        row.name = row.detail;
        row.source = q.cell(r, 3).toDouble();
        row.destination = q.cell(r, 4).toDouble();
        row.difference = row.source - row.destination;
        row.differs = differs(row.source, row.destination);
        total.source += row.source;
        total.destination += row.destination;
        if (row.differs)
            ++total.differ;
        into.rows.push_back(std::move(row));
    }
    total.compared = q.recordCount();
    q.close();
    if (total.compared == 0) {
        Row none{Kind::OpeningOrder};
        none.name = QStringLiteral("none in the destination");
        none.differs = true;
        into.rows.push_back(none);
        ++total.differ;
    }
    into.totals.push_back(total);
}

// The code lists the opening's maps translate, each as a select of (code, id).
struct CodeList {
    const char* kind;
    const char* sql;
    bool trimmed = false;
};
const CodeList CodeLists[] = {
    {"account", "select SIN_KONTO || ANA_KONTO, ANA_ID from ANALITIKA "
                "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID)"},
    {"partner", "select SIF_SIFRA, SIF_ID from SIFRE inner join KOMITENTI on (KOM_BAZA = SIF_BAZA and KOM_ID = SIF_ID)", true},
    {"good", "select SIF_SIFRA, SIF_ID from SIFRE inner join ROBA on (ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID)"},
    {"warehouse", "select SIF_SIFRA, SIF_ID from SIFRE inner join MAGACINI on (MAG_BAZA = SIF_BAZA and MAG_ID = SIF_ID)"},
};

// Every source account, partner, good and warehouse whose code (as the
// transfers carry it: a partner's trimmed) the destination lacks: no map can translate it, so
// nothing of it reaches the opening.
void checkCodes(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2, TieOut& into)
{
    Total total{Kind::Code};
    for (const CodeList& list : CodeLists) {
        const QString sql = QString::fromLatin1(list.sql);
        db::Query there(QStringLiteral("tieout"), dst, tr2);
        there.setSelectSql(sql);
        there.open();
        there.fetchAll();
        QSet<QString> codes;
        for (int r = 0; r < there.recordCount(); ++r)
            codes.insert(code(there.cell(r, 0), list.trimmed));
        there.close();

        db::Query here(QStringLiteral("tieout"), src, tr1);
        here.setSelectSql(sql + QStringLiteral(" order by 2"));
        here.open();
        here.fetchAll();
        for (int r = 0; r < here.recordCount(); ++r) {
            ++total.compared;
            const QString c = code(here.cell(r, 0), list.trimmed);
            if (codes.contains(c))
                continue;
            ++total.differ;
            Row row{Kind::Code};
            row.code = c;
            row.name = QString::fromLatin1(list.kind);
            row.detail = here.cell(r, 1).toString();
            row.source = 1;
            row.difference = -1;
            row.differs = true;
            into.rows.push_back(std::move(row));
        }
        here.close();
    }
    into.totals.push_back(total);
}

QString figureLine(const Row& r)
{
    QString what;
    switch (r.kind) {
    case Kind::Account: what = QStringLiteral("account %1").arg(r.code); break;
    case Kind::Partner: what = QStringLiteral("partner %1 on account %2").arg(r.key[2], r.key[0] + r.key[1]); break;
    case Kind::Stock: what = QStringLiteral("stock of good %1 in warehouse %2").arg(r.key[0], r.key[1]); break;
    default: what = QStringLiteral("value of good %1 in warehouse %2").arg(r.key[0], r.key[1]); break;
    }
    return what + QStringLiteral(": source ") + format::amount(r.source) + QStringLiteral(", destination ") +
           format::amount(r.destination) + QStringLiteral(", differs by ") + format::amount(r.difference);
}

} // namespace

QString sourceJournalFrom() { return SourceJournalFrom + QStringLiteral("where 1 = 1 "); }

QString stockOnLastDayFrom() { return StockOnLastDay; }

TieOut tieOut(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2, const Period& period)
{
    const QHash<QString, db::Value> inPeriod{{QStringLiteral("PRVI"), period.first}, {QStringLiteral("DRUGI"), period.lastSecond()}};
    const QHash<QString, db::Value> none;
    const QHash<QString, db::Value> upTo{{QStringLiteral("DODANA"), period.dayAfter()}};
    const QHash<QString, db::Value> valued{{QStringLiteral("DODANA"), period.dayAfter()}, {QStringLiteral("POSLEDNJI"), period.last}};

    Figures accounts;
    read(src, tr1, accountsSql(SourceJournal), 2, inPeriod, accounts, true);
    read(dst, tr2, accountsSql(OpeningJournal), 2, none, accounts, false);
    // An account row is named as last year's chart names it (the new year's
    // where last year lacks the account), under the same exact codes.
    std::map<Key, QString> accountNames;
    for (auto* side : {&src, &dst}) {
        db::Query q(QStringLiteral("tieout"), *side, side == &src ? tr1 : tr2);
        q.setSelectSql(QStringLiteral("select SIN_KONTO, ANA_KONTO, ANA_OPIS from ANALITIKA "
                                      "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
                                      "order by ANA_BAZA, ANA_ID"));
        q.openAll();
        for (int r = 0; r < q.recordCount(); ++r)
            accountNames.emplace(Key{code(q.cell(r, 0)), code(q.cell(r, 1))}, db::trimBlanks(q.cell(r, 2).toString()));
    }
    Figures partners;
    {
        // A source account whose flag was never set is carried per partner
        // onto one the new year keeps so: its partners' cards are those. One
        // pass over the year's journal reads both kinds, by the flag.
        Figures flagged, perPartner;
        read(src, tr1,
             QStringLiteral("select SIN_KONTO, ANA_KONTO, SIF_SIFRA, coalesce(ANA_SUBANALITIKA, -1), ") + Balance + SourceJournal +
                 QStringLiteral("and (ANA_SUBANALITIKA = 1 or ANA_SUBANALITIKA is null) group by 1, 2, 3, 4") + ExactCodes,
             4, inPeriod, flagged, true, 2);
        read(dst, tr2, PerPartnerAccounts, 2, none, perPartner, false);
        for (const auto& [k, p] : flagged)
            if (k[3] == QLatin1String("1") || perPartner.count({k[0], k[1]}))
                partners[{k[0], k[1], k[2]}].source += p.source;
    }
    read(dst, tr2, partnersSql(OpeningJournal), 3, none, partners, false, 2);
    Figures stock;
    read(src, tr1, SourceStock, 3, upTo, stock, true);
    read(dst, tr2, OpeningStock, 3, upTo, stock, false);
    // Last year's documents the copy keeps and the source holds too: the
    // source's closing counts their movements, so the opening's part of the
    // row does as well.
    for (const prepare::KeptDocument& d : prepare::keptLastYearsDocuments(src, tr1, dst, tr2, period.dayAfter()))
        if (d.inSource)
            for (const prepare::KeptMovement& k : d.movements)
                if (k.hasRow)
                    stock[{code(k.good), code(k.warehouse), QString::number(k.robaBaza)}].destination += k.quantity;
    stock = byGood(stock);
    Figures value;
    read(src, tr1, SourceStockValue, 3, valued, value, true);
    read(dst, tr2, OpeningStockValue, 3, upTo, value, false);
    value = byGood(value);

    TieOut t;
    compare(Kind::Account, accounts, t, accountNames);
    compare(Kind::Partner, partners, t);
    compare(Kind::Stock, stock, t);
    compare(Kind::StockValue, value, t);
    checkOrders(dst, tr2, t);
    checkCodes(src, tr1, dst, tr2, t);
    return t;
}

QStringList tieOutLines(const TieOut& t)
{
    QStringList lines;
    for (const Total& total : t.totals) {
        for (const Row& r : t.rows) {
            if (r.kind != total.kind || !r.differs)
                continue;
            switch (r.kind) {
            case Kind::OpeningOrder:
                if (r.detail.isEmpty())
                    lines << QStringLiteral("opening order: none in the destination");
                else
                    lines << QStringLiteral("opening order %1 (%2): debit %3, credit %4, differs by %5")
                                 .arg(r.code, r.detail, format::amount(r.source), format::amount(r.destination),
                                      format::amount(r.difference));
                break;
            case Kind::Code:
                lines << QStringLiteral("%1 %2 (source id %3): not in the destination").arg(r.name, r.code, r.detail);
                break;
            default: lines << figureLine(r); break;
            }
        }
        const QString name = kindName(total.kind);
        switch (total.kind) {
        case Kind::OpeningOrder:
            lines << QStringLiteral("total opening orders: %1, %2 differ; debit %3, credit %4")
                         .arg(total.compared)
                         .arg(total.differ)
                         .arg(format::amount(total.source), format::amount(total.destination));
            break;
        case Kind::Code:
            lines << QStringLiteral("total code lists: %1 compared, %2 not in the destination").arg(total.compared).arg(total.differ);
            break;
        default:
            lines << QStringLiteral("total %1: %2 compared, %3 differ; source %4, destination %5")
                         .arg(name)
                         .arg(total.compared)
                         .arg(total.differ)
                         .arg(format::amount(total.source), format::amount(total.destination));
            break;
        }
    }
    return lines;
}

} // namespace reconcile
