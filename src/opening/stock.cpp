// "ZAL": the stock opening. For every source stock row the quantity and price
// on the period's last day come from the source's procedures (zalihenadan,
// cenanadan, and tarifanadan for VAT), asked in the select that brings the
// rows; the good and the stock account go through the identifier maps; a
// movement on the opening document and a stock row go into the destination.
#include "console/controls.h"
#include "console/format.h"
#include "db/error.h"
#include "definitions.h"
#include "opening.h"
#include "db/batch.h"
#include "prepare/definitions.h"
#include "prepare/keptdocuments.h"
#include "prepare/maps.h"
#include "prepare/tables.h"

#include <array>
#include <map>
#include <optional>
#include <set>

namespace opening {

namespace {
using db::Field;
using db::Query;
using db::Side;
using db::Value;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

const QString Bar = QStringLiteral("ProgressBar1");
const QString Counter = QStringLiteral("Label11");

// The length of a warehouse code, SIF_SIFRA.
const int CodeLength = prepare::columns({u"SIF_SIFRA"}).front().size;

// The stock rows of the full variant: every one, with its warehouse's code row and type.
const QStringList ZalFrom{u"from ZALIHE"_s, u"inner join sifre on (sif_id=zal_mag_id and sif_baza=zal_mag_baza)"_s,
                          u"inner join magacini on (sif_id=mag_id and sif_baza=mag_baza)"_s};
// The stock rows of the one warehouse whose code is :msifra, with their good,
// its code row (the second join of SIFRE) and its type's mark.
const QStringList ZalMagFrom{u"from ZALIHE"_s,
                             u"inner join sifre m on (m.sif_id=zal_mag_id and m.sif_baza=zal_mag_baza and m.sif_sifra=:msifra)"_s,
                             u"inner join magacini on (sif_id=mag_id and sif_baza=mag_baza)"_s,
                             u"inner join roba on (zal_roba_id=rob_id and zal_roba_baza=rob_baza)"_s,
                             u"inner join sifre r on (rob_baza=r.sif_baza and rob_id=r.sif_id)"_s,
                             u"left outer join vrstarobe on (rob_vro_baza=vro_baza and rob_vro_id=vro_id)"_s};
// The columns of those joins a run reads, named as "select *" names them:
// each row holds no more than the run needs.
const QString ZalColumns = u"ZALIHE.*, SIFRE.SIF_SIFRA, MAGACINI.MAG_TIP"_s;
const QString ZalMagColumns = u"ZALIHE.*, m.SIF_SIFRA, MAGACINI.MAG_TIP, ROBA.*, r.SIF_BAZA SIF_BAZA1, r.SIF_ID SIF_ID1, "
                              "r.SIF_SIFRA SIF_SIFRA1, r.SIF_NAZIV SIF_NAZIV1, r.SIF_AKTIVNA SIF_AKTIVNA1, VRSTAROBE.VRO_OZNAKA"_s;

// What the source's procedures answer for a stock row on the last day is
// asked in the select that brings the rows, one select for the whole run in
// place of one per procedure and row (each a round trip through a server). A
// subquery of the select list takes the row's columns as the procedure's
// inputs and, by "first 1", the first row it gives, as a call of its own
// read it; no row is null, read as 0 where a quantity or a rate is meant.
// LAGER: the quantity; CENA: the price, always the source warehouse's, also
// where the stock goes to another one; STOPA (with VAT): the tax rate, asked
// in wholesale warehouses only; LAGER_n: the quantity the n-th of
// `otherBases` holds in a warehouse of the row's id (zalihenadan reads a
// warehouse base 0 as any base); SALDO (with the stock check): the value of
// the period's movements of the good and warehouse, each sum 0 without rows
// to add, so a good only received in the period (its issues null) still has
// the value of its receipts.
QString onTheDay(const QString& columns, const QStringList& from, bool vat, bool check, std::size_t otherBases)
{
    QStringList items{columns,
                      u"(select first 1 LAGER from zalihenadan(ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, :NADAN)) LAGER"_s,
                      u"(select first 1 CENA from cenanadan(ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, :NADAN)) CENA"_s};
    if (vat)
        items << u"case when MAG_TIP = 1 then (select first 1 STOPA from tarifanadan(ZAL_ROBA_BAZA, ZAL_ROBA_ID, :NADAN)) end STOPA"_s;
    for (std::size_t n = 1; n <= otherBases; ++n)
        items << QStringLiteral("case when ZAL_MAG_BAZA = 0 and exists (select 1 from MAGACINI O where O.MAG_BAZA = :BAZA%1 and "
                                "O.MAG_ID = ZAL_MAG_ID)\n"
                                "    then (select first 1 LAGER from zalihenadan(ZAL_ROBA_BAZA, ZAL_ROBA_ID, :BAZA%1, ZAL_MAG_ID, :NADAN)) end LAGER_%1")
                     .arg(n);
    if (check)
        items << sqlLines({u"(select coalesce(sum(abs(pzl_ulaz*pzl_cena)*sign(pzl_ulaz*pzl_cena)), 0)- "
                           "coalesce(sum(abs(pzl_izlaz*pzl_cena)*sign(pzl_izlaz*pzl_cena)), 0) from"_s,
                           u"    promenezaliha"_s,
                           u"    inner join dokumenti on (pzl_dok_id=dok_id and pzl_dok_baza=dok_baza and dok_datum between :D1 and :D2)"_s,
                           u"    where pzl_mag_baza=ZAL_MAG_BAZA and pzl_mag_id=ZAL_MAG_ID and pzl_roba_baza=ZAL_ROBA_BAZA and "
                           "pzl_roba_id=ZAL_ROBA_ID) SALDO"_s});
    return sqlLines(QStringList{u"select "_s + items.join(u",\n  "_s)} + from);
}

// The ZAL_ columns of a source stock row, as every select of them brings them.
void addStockColumns(Query& q)
{
    q.addFields(prepare::columns({u"ZAL_BAZA", u"ZAL_ID"}));
    q.addFields(optional(prepare::columns({u"ZAL_MAG_BAZA", u"ZAL_MAG_ID", u"ZAL_ROBA_BAZA", u"ZAL_ROBA_ID", u"ZAL_KOLICINA", u"ZAL_COUNTER",
                                           u"ZAL_CENA", u"ZAL_ANA_BAZA", u"ZAL_ANA_ID", u"ZAL_NAB_CENA", u"MAG_TIP", u"SIF_SIFRA"})));
}

// The good of a row of one warehouse, without its id, then its type's mark and its code row.
void addGoodColumns(Query& q)
{
    q.addFields(optional(without(prepare::tables::roba(), {u"ROB_ID"})));
    q.addFields(optional(prepare::columns({u"VRO_OZNAKA", u"SIF_BAZA1", u"SIF_ID1", u"SIF_SIFRA1", u"SIF_NAZIV1", u"SIF_AKTIVNA1"})));
}

// The answers of onTheDay every select has; the others come as it names them.
void addAnswerColumns(Query& q) { q.addFields({floating(u"LAGER"_s), floating(u"CENA"_s)}); }

// The stock rows alone: how many there are, and on a database of NONE texts
// whether every text decodes, before the procedures are asked anything.
Query& zal(db::Session& s)
{
    return s.definition(u"zal"_s, Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines(QStringList{u"select *"_s} + ZalFrom));
        addStockColumns(q);
    });
}

Query& zalMag(db::Session& s)
{
    return s.definition(u"ZalMag"_s, Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines(QStringList{u"select *"_s} + ZalMagFrom));
        addStockColumns(q);
        addGoodColumns(q);
    });
}

// The same rows with the answers on the last day; the select text is set by
// each run, as its options ask.
Query& zalNaDan(db::Session& s)
{
    return s.definition(u"ZalNaDan"_s, Side::Source, [](Query& q) {
        addStockColumns(q);
        addAnswerColumns(q);
    });
}

Query& zalMagNaDan(db::Session& s)
{
    return s.definition(u"ZalMagNaDan"_s, Side::Source, [](Query& q) {
        addStockColumns(q);
        addGoodColumns(q);
        addAnswerColumns(q);
    });
}

Query& vrste2(db::Session& s)
{
    return s.definition(u"vrste2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(u"select * from vrstarobe where vro_oznaka=:oznaka"_s);
        q.addFields(prepare::columns({u"VRO_ID"}));
    });
}

Query& zal2(db::Session& s)
{
    return s.definition(u"zal2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(u"select * from ZALIHE"_s);
        q.setInsertSql(sqlLines({u"insert into ZALIHE"_s,
                              u"  (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, "_s,
                              u"   ZAL_KOLICINA, ZAL_COUNTER, ZAL_CENA, ZAL_LAST_DOK_BAZA, ZAL_LAST_DOK_ID, "_s,
                              u"   ZAL_ANA_BAZA, ZAL_ANA_ID, ZAL_NAB_CENA)"_s,
                              u"values"_s,
                              u"  (:ZAL_BAZA, :ZAL_ID, :ZAL_MAG_BAZA, :ZAL_MAG_ID, :ZAL_ROBA_BAZA, :ZAL_ROBA_ID, "_s,
                              u"   :ZAL_KOLICINA, :ZAL_COUNTER, :ZAL_CENA, :ZAL_LAST_DOK_BAZA, :ZAL_LAST_DOK_ID, "_s,
                              u"   :ZAL_ANA_BAZA, :ZAL_ANA_ID, :ZAL_NAB_CENA)"_s}));
        q.setGenerator(u"ZAL_ID"_s, u"IDGEN"_s);
        q.addFields(prepare::tables::zalihe());
    });
}

Query& pzl2(db::Session& s)
{
    return s.definition(u"pzl2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(u"select * from PROMENEZALIHA"_s);
        q.setInsertSql(sqlLines({u"insert into PROMENEZALIHA"_s,
                              u"  (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, "_s,
                              u"   PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_IZLAZ, PZL_CENA, PZL_NAB_CENA)"_s,
                              u"values"_s,
                              u"  (:PZL_BAZA, :PZL_ID, :PZL_MAG_BAZA, :PZL_MAG_ID, :PZL_DOK_BAZA, :PZL_DOK_ID, "_s,
                              u"   :PZL_ROBA_BAZA, :PZL_ROBA_ID, :PZL_ULAZ, :PZL_IZLAZ, :PZL_CENA, :PZL_NAB_CENA)"_s}));
        q.setGenerator(u"PZL_ID"_s, u"IDGEN"_s);
        q.addFields(prepare::tables::promenezaliha());
    });
}

// The source's warehouses, for the ids that more than one base gives out.
Query& mag(db::Session& s)
{
    return s.definition(u"mag"_s, Side::Source, [](Query& q) {
        q.setSelectSql(u"select MAG_BAZA, MAG_ID from MAGACINI"_s);
        q.addFields(prepare::columns({u"MAG_BAZA", u"MAG_ID"}));
    });
}

// The destination's warehouses, to tell the operator of stock going to one it lacks.
Query& mag2(db::Session& s)
{
    return s.definition(u"mag2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(u"select MAG_BAZA, MAG_ID from MAGACINI"_s);
        q.addFields(prepare::columns({u"MAG_BAZA", u"MAG_ID"}));
    });
}

// The destination's stock rows, with their good's and warehouse's codes for
// the log. Any of them may be last year's: a year copied from last year holds
// last year's rows, and the deletion run clears the last document of every
// one, so neither the last document nor its date tells them apart.
Query& zalNadjene2(db::Session& s)
{
    return s.definition(u"ZalNadjene2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(sqlLines({u"select ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA,"_s,
                              u"  R.SIF_SIFRA ROBA_SIFRA, M.SIF_SIFRA MAG_SIFRA from ZALIHE"_s,
                              u"left join SIFRE R on (R.SIF_BAZA=ZAL_ROBA_BAZA and R.SIF_ID=ZAL_ROBA_ID)"_s,
                              u"left join SIFRE M on (M.SIF_BAZA=ZAL_MAG_BAZA and M.SIF_ID=ZAL_MAG_ID)"_s,
                              u"order by ZAL_BAZA, ZAL_ID"_s}));
        q.addFields(prepare::columns({u"ZAL_BAZA", u"ZAL_ID", u"ZAL_MAG_BAZA", u"ZAL_MAG_ID", u"ZAL_ROBA_BAZA", u"ZAL_ROBA_ID"}));
        q.addFields({floating(u"ZAL_KOLICINA"_s), string(u"ROBA_SIFRA"_s, CodeLength), string(u"MAG_SIFRA"_s, CodeLength)});
    });
}

// The new year's own movements by good and warehouse: those of the
// documents the deletion run keeps, other than this opening's. They are the
// documents dated from the day after the period on (a type-0 stock count the
// clerk typed in January too) and last year's it keeps, such as a late
// receipt booked in a January order. A stock row of the new year holds the
// opening plus these.
Query& promeneNoveGodine2(db::Session& s)
{
    return s.definition(u"PromeneNoveGodine2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(sqlLines({u"select PZL_MAG_BAZA, PZL_MAG_ID, PZL_ROBA_BAZA, PZL_ROBA_ID,"_s,
                              u"  sum(coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) KOLICINA from PROMENEZALIHA"_s,
                              u"inner join DOKUMENTI D on (D.DOK_BAZA=PZL_DOK_BAZA and D.DOK_ID=PZL_DOK_ID)"_s,
                              u"where not (D.DOK_BAZA=:dokbaza and D.DOK_ID=:dokid) and "_s + prepare::documentStays(u"D"_s, u"dodana"_s),
                              u"group by PZL_MAG_BAZA, PZL_MAG_ID, PZL_ROBA_BAZA, PZL_ROBA_ID"_s}));
        q.addFields(prepare::columns({u"PZL_MAG_BAZA", u"PZL_MAG_ID", u"PZL_ROBA_BAZA", u"PZL_ROBA_ID"}));
        q.addField(floating(u"KOLICINA"_s));
    });
}

// The goods and warehouses this opening's document holds movements of: an
// earlier run onto the same document wrote their rows.
Query& promeneOtvaranja2(db::Session& s)
{
    return s.definition(u"PromeneOtvaranja2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(sqlLines({u"select distinct PZL_MAG_BAZA, PZL_MAG_ID, PZL_ROBA_BAZA, PZL_ROBA_ID from PROMENEZALIHA"_s,
                              u"where PZL_DOK_BAZA=:dokbaza and PZL_DOK_ID=:dokid"_s}));
        q.addFields(prepare::columns({u"PZL_MAG_BAZA", u"PZL_MAG_ID", u"PZL_ROBA_BAZA", u"PZL_ROBA_ID"}));
    });
}

// A good's code in the source, to name it in the log.
Query& sifRobe(db::Session& s)
{
    return s.definition(u"SifRobe"_s, Side::Source, [](Query& q) {
        q.setSelectSql(u"select SIF_SIFRA from SIFRE where SIF_BAZA=:baza and SIF_ID=:id"_s);
        q.addFields(optional(prepare::columns({u"SIF_SIFRA"})));
    });
}

// A found stock row takes the values the opening would have appended; its key
// stays, and so does a last document of the new year.
const QString ReplaceStockRow = sqlLines(
    {QStringLiteral("update ZALIHE set ZAL_KOLICINA=:kolicina, ZAL_COUNTER=:counter, ZAL_CENA=:cena,"),
     QStringLiteral("  ZAL_LAST_DOK_ID=(select DOK_ID from DOKUMENTI where DOK_BAZA=ZAL_LAST_DOK_BAZA and DOK_ID=ZAL_LAST_DOK_ID "
                    "and DOK_DATUM >= :dodana),"),
     QStringLiteral("  ZAL_LAST_DOK_BAZA=(select DOK_BAZA from DOKUMENTI where DOK_BAZA=ZAL_LAST_DOK_BAZA and DOK_ID=ZAL_LAST_DOK_ID "
                    "and DOK_DATUM >= :dodana),"),
     QStringLiteral("  ZAL_ANA_BAZA=:anabaza, ZAL_ANA_ID=:anaid, ZAL_NAB_CENA=null where ZAL_BAZA=:baza and ZAL_ID=:id")});

// A row the opening gives nothing keeps only the new year's movements.
const QString SettleStockRow = QStringLiteral("update ZALIHE set ZAL_KOLICINA=:kolicina where ZAL_BAZA=:baza and ZAL_ID=:id");

// The columns of the current source stock row that the rows written from it take.
struct SourceRow {
    explicit SourceRow(Query& q)
        : zalBaza(q.field(QStringLiteral("ZAL_BAZA"))), magBaza(q.field(QStringLiteral("ZAL_MAG_BAZA"))),
          magId(q.field(QStringLiteral("ZAL_MAG_ID"))), robaBaza(q.field(QStringLiteral("ZAL_ROBA_BAZA"))),
          robaId(q.field(QStringLiteral("ZAL_ROBA_ID"))), counter(q.field(QStringLiteral("ZAL_COUNTER"))),
          anaBaza(q.field(QStringLiteral("ZAL_ANA_BAZA"))), anaId(q.field(QStringLiteral("ZAL_ANA_ID"))),
          nabCena(q.field(QStringLiteral("ZAL_NAB_CENA"))), magTip(q.field(QStringLiteral("MAG_TIP"))),
          magCode(q.field(QStringLiteral("SIF_SIFRA")))
    {
        if (q.hasField(QStringLiteral("SIF_SIFRA1")))
            goodCode.emplace(q.field(QStringLiteral("SIF_SIFRA1")));
    }
    // The good as the log names it: its code where the row brings it, else its id.
    QString good() const { return goodCode ? goodCode->asString() : QStringLiteral("ID>") + QString::number(robaId.asInteger()); }
    Field zalBaza, magBaza, magId, robaBaza, robaId, counter, anaBaza, anaId, nabCena, magTip;
    Field magCode; // the warehouse's code row, the first join of SIFRE
    std::optional<Field> goodCode;
};

// The fields of a movement on the opening document (PROMENEZALIHA) that the opening writes.
struct MovementRow {
    explicit MovementRow(Query& q)
        : baza(q.field(u"PZL_BAZA"_s)), magBaza(q.field(u"PZL_MAG_BAZA"_s)), magId(q.field(u"PZL_MAG_ID"_s)),
          dokBaza(q.field(u"PZL_DOK_BAZA"_s)), dokId(q.field(u"PZL_DOK_ID"_s)), robaBaza(q.field(u"PZL_ROBA_BAZA"_s)),
          robaId(q.field(u"PZL_ROBA_ID"_s)), ulaz(q.field(u"PZL_ULAZ"_s)), izlaz(q.field(u"PZL_IZLAZ"_s)), cena(q.field(u"PZL_CENA"_s)),
          nabCena(q.field(u"PZL_NAB_CENA"_s))
    {
    }
    Field baza, magBaza, magId, dokBaza, dokId, robaBaza, robaId, ulaz, izlaz, cena, nabCena;
};

// The fields of a destination stock row (ZALIHE) that the opening writes.
struct StockRow {
    explicit StockRow(Query& q)
        : baza(q.field(u"ZAL_BAZA"_s)), magBaza(q.field(u"ZAL_MAG_BAZA"_s)), magId(q.field(u"ZAL_MAG_ID"_s)),
          robaBaza(q.field(u"ZAL_ROBA_BAZA"_s)), robaId(q.field(u"ZAL_ROBA_ID"_s)), kolicina(q.field(u"ZAL_KOLICINA"_s)),
          counter(q.field(u"ZAL_COUNTER"_s)), cena(q.field(u"ZAL_CENA"_s)), anaBaza(q.field(u"ZAL_ANA_BAZA"_s)), anaId(q.field(u"ZAL_ANA_ID"_s))
    {
    }
    Field baza, magBaza, magId, robaBaza, robaId, kolicina, counter, cena, anaBaza, anaId;
};

// Warehouse and good of a stock row, both as key pairs.
using StockKey = std::array<std::int64_t, 4>;

// The good's key pair in the source, as the goods map holds it.
prepare::Key goodKey(const SourceRow& r) { return {std::int32_t(r.robaBaza.asInteger()), std::int32_t(r.robaId.asInteger())}; }

// One run of the command: the opening document, the options and the
// definitions it works through, and the stock check's totals.
class StockOpening {
public:
    StockOpening(db::Session& s, console::Console& c, std::int32_t documentBase, std::int32_t documentId)
        : s_(s), c_(c), maps_(prepare::maps(s)), documentBase_(documentBase), documentId_(documentId),
          zeroToo_(c.checked(QStringLiteral("CheckBox1"))), vat_(c.checked(QStringLiteral("CheckBox4"))), zal2_(zal2(s)), pzl2_(pzl2(s)),
          movement_(pzl2_), stock_(zal2_)
    {
    }

    void customerVariant();
    void singleWarehouseVariant(const QString& warehouseCode);
    void fullVariant();
    void end();

private:
    // The period's last day at midnight; the texts are converted when first needed.
    const db::DateTime& lastDay()
    {
        if (!lastDay_)
            lastDay_ = console::period(c_, QStringLiteral(" 0:00:00"), QString()).last;
        return *lastDay_;
    }
    // The period of the stock check, from the first day's midnight to the last day's end.
    const std::pair<db::DateTime, db::DateTime>& period()
    {
        if (!period_) {
            const console::Period p = console::period(c_, QStringLiteral(" 0:00:00"));
            period_.emplace(p.first, p.last);
        }
        return *period_;
    }
    // The new year's first day: the day after the period's last.
    db::DateTime dayAfter() { return db::DateTime::fromTicks(lastDay().dateOnly().ticks() + db::DateTime::TicksPerDay); }
    // Edit11, the destination warehouse of the customer and single-warehouse variants.
    std::int32_t typedWarehouse()
    {
        if (!typedWarehouse_)
            typedWarehouse_ = integerField(c_, QStringLiteral("Edit11"));
        return *typedWarehouse_;
    }

    int countRows(Query& rows);
    void openOnTheDay(Query& q, const QString& columns, const QStringList& from, bool check, const QString& warehouseCode = {});
    double quantity(const SourceRow& r);
    Value price() const { return answers_->cena.value(); }
    double vatFactor(const SourceRow& r);
    void carry(const SourceRow& r, std::int32_t warehouse, double q, bool check);
    void carryZero(const SourceRow& r, std::int32_t warehouse, double q);
    void carryRow(const SourceRow& r, std::int32_t warehouse, double q, bool check);
    void writeStockRow(const SourceRow& r, std::int32_t warehouse, prepare::Key good, double q, const Value& price);
    void checkStock(const SourceRow& r);
    void ensureGood(Query& source);
    void readFoundRows();
    double withNewYear(const StockKey& key, double q);
    bool replaceFoundRow(const StockKey& key, const Value& kolicina, const Value& counter, const Value& cena, const Value& anaBaza,
                         const Value& anaId);
    void settleFoundRows();
    void reportNegative(const SourceRow& r, double q);
    void checkWarehouse(std::int64_t base, std::int64_t id, const QString& sourceCode);

    db::Session& s_;
    console::Console& c_;
    prepare::Maps& maps_;
    const std::int32_t documentBase_, documentId_;
    const bool zeroToo_, vat_;
    std::optional<db::DateTime> lastDay_;
    std::optional<std::pair<db::DateTime, db::DateTime>> period_;
    std::optional<std::int32_t> typedWarehouse_;
    double s1_ = 0, s2_ = 0;
    // The destination's stock rows by good and warehouse, and the new year's
    // movements, read before the first row is written. The first row written
    // to a pair replaces one found there, taking the new year's movements
    // with it; the rows left are settled at the end.
    struct FoundRow {
        std::int64_t baza, id;
        double kolicina;
    };
    struct FoundRows {
        std::vector<FoundRow> rows;
        QString good, warehouse; // codes, for the log
    };
    std::optional<std::map<StockKey, FoundRows>> found_;
    std::map<StockKey, double> newYear_;
    std::set<StockKey> written_;
    // The destination warehouses this run carries stock into; none: all of them.
    std::optional<std::set<std::pair<std::int64_t, std::int64_t>>> scope_;
    int replaced_ = 0, settled_ = 0;
    std::optional<std::set<std::pair<std::int64_t, std::int64_t>>> warehouses_;
    std::set<std::pair<std::int64_t, std::int64_t>> reportedWarehouses_;
    // Source warehouse id -> the bases other than 0 that give out a
    // warehouse of that id beside base 0, in the order MAGACINI holds them.
    std::multimap<std::int64_t, std::int64_t> sharedWarehouseIds_;

    // The current source row's answers on the last day (onTheDay), once its walk is open.
    struct Answers {
        Field lager, cena;
        std::optional<Field> stopa, saldo; // where asked
        std::map<std::int64_t, Field> others; // LAGER_n by base
    };
    std::optional<Answers> answers_;
    // The rows written, each kind through its definition.
    Query &zal2_, &pzl2_;
    MovementRow movement_;
    StockRow stock_;
};

// The rows a walk of `rows` (its parameters set) will give; on a database
// of NONE texts the walk's first pass has found every text decodable.
int StockOpening::countRows(Query& rows)
{
    rows.close();
    rows.openWalk();
    const int count = rows.recordCount();
    rows.close();
    return count;
}

// Opens the walk of the stock rows of `from` with their answers on the last
// day. The period's fields are read here, before the first row.
void StockOpening::openOnTheDay(Query& q, const QString& columns, const QStringList& from, bool check, const QString& warehouseCode)
{
    Query& m = mag(s_);
    m.close();
    m.open();
    m.fetchAll();
    const Field base = m.field(QStringLiteral("MAG_BAZA")), id = m.field(QStringLiteral("MAG_ID"));
    std::set<std::int64_t> ofBase0;
    for (m.first(); !m.atEnd(); m.next())
        if (base.asInteger() == 0)
            ofBase0.insert(id.asInteger());
    std::set<std::int64_t> bases;
    for (m.first(); !m.atEnd(); m.next())
        if (base.asInteger() != 0 && ofBase0.count(id.asInteger())) {
            sharedWarehouseIds_.emplace(id.asInteger(), base.asInteger());
            bases.insert(base.asInteger());
        }
    m.close();

    q.setSelectSql(onTheDay(columns, from, vat_, check, bases.size()));
    q.setParam(QStringLiteral("NADAN"), lastDay());
    if (check) {
        q.setParam(QStringLiteral("D1"), period().first);
        q.setParam(QStringLiteral("D2"), period().second);
    }
    int n = 0;
    for (const std::int64_t b : bases)
        q.setParam(QStringLiteral("BAZA%1").arg(++n), Value(b));
    if (!warehouseCode.isNull())
        q.setParam(QStringLiteral("msifra"), warehouseCode);
    q.openWalk();
    answers_.emplace(Answers{q.field(QStringLiteral("LAGER")), q.field(QStringLiteral("CENA")), {}, {}, {}});
    if (vat_)
        answers_->stopa.emplace(q.field(QStringLiteral("STOPA")));
    if (check)
        answers_->saldo.emplace(q.field(QStringLiteral("SALDO")));
    n = 0;
    for (const std::int64_t b : bases)
        answers_->others.emplace(b, q.field(QStringLiteral("LAGER_%1").arg(++n)));
}

// zalihenadan reads warehouse base 0 as any base: a base-0 warehouse whose id
// another base gives out too has the others' stock taken back out, one by one.
double StockOpening::quantity(const SourceRow& r)
{
    double q = answers_->lager.asFloat();
    const Value magBaza = r.magBaza.value();
    if (magBaza.isNull() || magBaza.toInt() != 0)
        return q;
    const auto [from, to] = sharedWarehouseIds_.equal_range(r.magId.asInteger());
    for (auto it = from; it != to; ++it)
        q -= answers_->others.at(it->second).asFloat();
    return q;
}

double StockOpening::vatFactor(const SourceRow& r)
{
    // VAT is added in wholesale warehouses only.
    if (!vat_ || r.magTip.asInteger() != 1)
        return 1;
    return answers_->stopa->asFloat() / 100 + 1;
}

// A quantity that shows as whole hundredths (halves to even) is carried with
// a movement; a smaller one only as a stock row, and only when asked to.
void StockOpening::carryRow(const SourceRow& r, std::int32_t warehouse, double q, bool check)
{
    if (format::roundCents(q) != 0)
        carry(r, warehouse, q, check);
    else if (zeroToo_)
        carryZero(r, warehouse, q);
}

void StockOpening::carry(const SourceRow& r, std::int32_t warehouse, double q, bool check)
{
    const std::optional<prepare::Key> good = maps_.rob.translate(goodKey(r));
    if (!good)
        return;
    readFoundRows();
    pzl2_.append();
    movement_.baza.setAsInteger(0);
    movement_.magBaza.setValue(r.magBaza.value());
    movement_.magId.setAsInteger(warehouse);
    movement_.dokBaza.setAsInteger(documentBase_);
    movement_.dokId.setAsInteger(documentId_);
    try {
        movement_.robaBaza.setAsInteger(good->base);
        movement_.robaId.setAsInteger(good->id);
    } catch (const std::exception&) {
        c_.message(QStringLiteral("greska!!!"));
        throw;
    }
    const Value c = price();
    const double f = vatFactor(r);
    if (q > 0)
        movement_.ulaz.setAsFloat(q);
    else if (q < 0)
        movement_.izlaz.setAsFloat(-q);
    movement_.cena.setAsFloat(c.toDouble() * f);
    if (!r.nabCena.isNull())
        movement_.nabCena.setValue(r.nabCena.value());
    if (check)
        checkStock(r);
    pzl2_.post();
    writeStockRow(r, warehouse, *good, q, c.isNull() ? Value() : Value(c.toDouble() * f));
}

void StockOpening::carryZero(const SourceRow& r, std::int32_t warehouse, double q)
{
    const std::optional<prepare::Key> good = maps_.rob.translate(goodKey(r));
    if (!good) {
        c_.message(QStringLiteral("Nije pronadjena SIFRA ARTIKLA!"));
        return;
    }
    readFoundRows();
    Value c = price();
    // A good first received after the last day has no price on it yet: its
    // row is carried at 0 all the same, and the operator is told.
    if (c.isNull() && r.nabCena.isNull()) {
        c_.log(QStringLiteral("NEMA CENE NA DAN> ") + c_.text(QStringLiteral("MaskEdit2")) + QStringLiteral("  ROBA> ") + r.good() +
               QStringLiteral("  U MAGACINU> ") + r.magCode.asString() + QStringLiteral("  ZALIHA 0 PO CENI 0"));
        c = Value(0.0);
        q = 0;
    }
    writeStockRow(r, warehouse, *good, q, c);
}

// `price` is null when the source has no price for the good on that day.
void StockOpening::writeStockRow(const SourceRow& r, std::int32_t warehouse, prepare::Key good, double q, const Value& price)
{
    const Value magBaza = r.magBaza.value();
    const Value robaBaza = r.robaBaza.isNull() ? Value() : Value(good.base);
    const Value magId = r.magId.isNull() ? Value() : Value(warehouse);
    const Value robaId = r.robaId.isNull() ? Value() : Value(good.id);
    Value kolicina(q > 0 ? q : 0);
    const Value counter = r.counter.value();
    // The stock row carries the purchase price where the source knows one.
    const Value cena = !r.nabCena.isNull() ? r.nabCena.value() : price;
    Value anaBaza, anaId;
    if (!r.anaBaza.isNull()) {
        const std::optional<prepare::Key> account =
            maps_.ana.translate({std::int32_t(r.anaBaza.asInteger()), std::int32_t(r.anaId.asInteger())});
        if (account) {
            anaBaza = Value(account->base);
            anaId = Value(account->id);
        } else {
            // The row goes without a stock account rather than with a wrong one.
            c_.message(QStringLiteral("Nije pronadjen KONTO!"));
        }
    }
    checkWarehouse(magBaza.toInt(), magId.toInt(), r.magCode.asString());
    // A row that lacks a required value goes the way of the post, which names it.
    const bool complete = !magBaza.isNull() && !magId.isNull() && !robaBaza.isNull() && !robaId.isNull() && !counter.isNull() && !cena.isNull();
    if (complete) {
        const StockKey key{magBaza.toInt(), magId.toInt(), robaBaza.toInt(), robaId.toInt()};
        // A second source row of one good and warehouse carries its stock again, in a row of its own.
        if (!written_.insert(key).second)
            c_.log(QStringLiteral("DRUGI RED ZALIHA> ROBA> ") + r.good() + QStringLiteral("  U MAGACINU> ") + r.magCode.asString() +
                   QStringLiteral("  KOLICINA> ") + format::general(kolicina.toDouble()));
        kolicina = Value(withNewYear(key, kolicina.toDouble()));
        if (replaceFoundRow(key, kolicina, counter, cena, anaBaza, anaId))
            return;
    }
    zal2_.append();
    stock_.baza.setValue(r.zalBaza.value());
    stock_.magBaza.setValue(magBaza);
    stock_.magId.setValue(magId);
    stock_.robaBaza.setValue(robaBaza);
    stock_.robaId.setValue(robaId);
    stock_.kolicina.setValue(kolicina);
    stock_.counter.setValue(counter);
    stock_.cena.setValue(cena);
    stock_.anaBaza.setValue(anaBaza);
    stock_.anaId.setValue(anaId);
    zal2_.post();
}

void StockOpening::readFoundRows()
{
    if (found_)
        return;
    Query& q = zalNadjene2(s_);
    q.close();
    q.open();
    q.fetchAll();
    found_.emplace();
    const Field baza = q.field(QStringLiteral("ZAL_BAZA")), id = q.field(QStringLiteral("ZAL_ID")),
                magBaza = q.field(QStringLiteral("ZAL_MAG_BAZA")), magId = q.field(QStringLiteral("ZAL_MAG_ID")),
                robaBaza = q.field(QStringLiteral("ZAL_ROBA_BAZA")), robaId = q.field(QStringLiteral("ZAL_ROBA_ID")),
                kolicina = q.field(QStringLiteral("ZAL_KOLICINA")), good = q.field(QStringLiteral("ROBA_SIFRA")),
                warehouse = q.field(QStringLiteral("MAG_SIFRA"));
    for (q.first(); !q.atEnd(); q.next()) {
        FoundRows& f = (*found_)[{magBaza.asInteger(), magId.asInteger(), robaBaza.asInteger(), robaId.asInteger()}];
        f.rows.push_back({baza.asInteger(), id.asInteger(), kolicina.asFloat()});
        // A code row the destination lacks: the id names it.
        f.good = good.isNull() ? QStringLiteral("ID>") + QString::number(robaId.asInteger()) : good.asString();
        f.warehouse = warehouse.isNull() ? QStringLiteral("ID>") + QString::number(magId.asInteger()) : warehouse.asString();
    }
    q.close();

    Query& m = promeneNoveGodine2(s_);
    m.close();
    m.setParam(QStringLiteral("dodana"), dayAfter());
    m.setParam(QStringLiteral("dokbaza"), Value(documentBase_));
    m.setParam(QStringLiteral("dokid"), Value(documentId_));
    m.open();
    m.fetchAll();
    const Field mb = m.field(QStringLiteral("PZL_MAG_BAZA")), mi = m.field(QStringLiteral("PZL_MAG_ID")),
                rb = m.field(QStringLiteral("PZL_ROBA_BAZA")), ri = m.field(QStringLiteral("PZL_ROBA_ID")),
                moved = m.field(QStringLiteral("KOLICINA"));
    for (m.first(); !m.atEnd(); m.next())
        newYear_[{mb.asInteger(), mi.asInteger(), rb.asInteger(), ri.asInteger()}] = moved.asFloat();
    m.close();
    // Of last year's documents the copy keeps, those the source holds too
    // are in its closing, the opening's quantity, already.
    for (const prepare::KeptDocument& d : prepare::keptLastYearsDocuments(s_.db1, s_.tr1, s_.db2, s_.tr2, dayAfter()))
        if (d.inSource)
            for (const prepare::KeptMovement& k : d.movements)
                newYear_[{k.magBaza, k.magId, k.robaBaza, k.robaId}] -= k.quantity;

    // Rows an earlier run onto this opening's document wrote are not last
    // year's: they are neither replaced nor settled, and already hold the new
    // year's movements. This run appends its own rows beside them.
    Query& o = promeneOtvaranja2(s_);
    o.close();
    o.setParam(QStringLiteral("dokbaza"), Value(documentBase_));
    o.setParam(QStringLiteral("dokid"), Value(documentId_));
    o.open();
    o.fetchAll();
    const Field ob = o.field(QStringLiteral("PZL_MAG_BAZA")), oi = o.field(QStringLiteral("PZL_MAG_ID")),
                orb = o.field(QStringLiteral("PZL_ROBA_BAZA")), ori = o.field(QStringLiteral("PZL_ROBA_ID"));
    for (o.first(); !o.atEnd(); o.next()) {
        const StockKey key{ob.asInteger(), oi.asInteger(), orb.asInteger(), ori.asInteger()};
        found_->erase(key);
        newYear_.erase(key);
    }
    o.close();
}

// The new year's movements go into the first row written to a good and
// warehouse, and into that one only.
double StockOpening::withNewYear(const StockKey& key, double q)
{
    const auto it = newYear_.find(key);
    if (it == newYear_.end())
        return q;
    q += it->second;
    newYear_.erase(it);
    return q;
}

// On a year copied from last year the copy's row of a good and warehouse
// takes the opening's values instead of a second row beside it: one row per
// good and warehouse, as a new year opened from scratch has.
bool StockOpening::replaceFoundRow(const StockKey& key, const Value& kolicina, const Value& counter, const Value& cena,
                                   const Value& anaBaza, const Value& anaId)
{
    readFoundRows();
    const auto it = found_->find(key);
    if (it == found_->end() || it->second.rows.empty())
        return false;
    const FoundRow row = it->second.rows.front();
    it->second.rows.erase(it->second.rows.begin());
    s_.work1.setText(ReplaceStockRow);
    s_.work1.setParam(QStringLiteral("kolicina"), kolicina);
    s_.work1.setParam(QStringLiteral("counter"), counter);
    s_.work1.setParam(QStringLiteral("cena"), cena);
    s_.work1.setParam(QStringLiteral("dodana"), dayAfter());
    s_.work1.setParam(QStringLiteral("anabaza"), anaBaza);
    s_.work1.setParam(QStringLiteral("anaid"), anaId);
    s_.work1.setParam(QStringLiteral("baza"), Value(row.baza));
    s_.work1.setParam(QStringLiteral("id"), Value(row.id));
    s_.work1.execute();
    ++replaced_;
    return true;
}

// The found rows the opening did not replace, in the warehouses it carried
// stock into: last year's stock where last year ended at zero or below, of a
// good the opening could not carry, or a second row of a pair. Left as they
// are they would hold stock the new year does not have; each keeps only the
// new year's movements (the first row of a pair nothing was written to) or
// nothing, and every one that changes is named.
void StockOpening::settleFoundRows()
{
    if (scope_ && scope_->empty())
        return;
    readFoundRows();
    for (auto& [key, found] : *found_) {
        if (scope_ && !scope_->count({key[0], key[1]}))
            continue;
        for (const FoundRow& row : found.rows) {
            const double kolicina = withNewYear(key, 0);
            if (row.kolicina == kolicina)
                continue;
            s_.work1.setText(SettleStockRow);
            s_.work1.setParam(QStringLiteral("kolicina"), Value(kolicina));
            s_.work1.setParam(QStringLiteral("baza"), Value(row.baza));
            s_.work1.setParam(QStringLiteral("id"), Value(row.id));
            s_.work1.execute();
            ++settled_;
            if (format::roundCents(row.kolicina - kolicina) != 0)
                c_.log(QStringLiteral("ZALIHA BEZ PRENOSA> ROBA> ") + found.good + QStringLiteral("  U MAGACINU> ") + found.warehouse +
                       QStringLiteral("  BILO> ") + format::general(row.kolicina) + QStringLiteral("  SADA> ") + format::general(kolicina));
        }
        found.rows.clear();
    }
}

// Negative stock on the last day is not carried by the full variant; the
// operator hears of each, with what it is worth at the last day's price.
void StockOpening::reportNegative(const SourceRow& r, double q)
{
    Query& code = sifRobe(s_);
    code.close();
    code.setParam(QStringLiteral("baza"), r.robaBaza.value());
    code.setParam(QStringLiteral("id"), r.robaId.value());
    code.open();
    const QString good = code.isEmpty() ? r.good() : code.field(QStringLiteral("SIF_SIFRA")).asString();
    code.close();
    const Value c = price();
    c_.log(QStringLiteral("NEGATIVNA ZALIHA NA DAN> ") + c_.text(QStringLiteral("MaskEdit2")) + QStringLiteral("  ROBA> ") + good +
           QStringLiteral("  U MAGACINU> ") + r.magCode.asString() + QStringLiteral("  KOLICINA> ") + format::general(q) +
           QStringLiteral("  VREDNOST> ") + (c.isNull() ? QStringLiteral("BEZ CENE") : format::general(q * c.toDouble())) +
           QStringLiteral("  NIJE PRENETA"));
}

// Stock goes where it is told even when the destination lacks that
// warehouse; the operator hears of it once per warehouse.
void StockOpening::checkWarehouse(std::int64_t base, std::int64_t id, const QString& sourceCode)
{
    if (!warehouses_) {
        Query& q = mag2(s_);
        q.close();
        q.open();
        q.fetchAll();
        warehouses_.emplace();
        const Field magBaza = q.field(QStringLiteral("MAG_BAZA")), magId = q.field(QStringLiteral("MAG_ID"));
        for (q.first(); !q.atEnd(); q.next())
            warehouses_->emplace(magBaza.asInteger(), magId.asInteger());
    }
    if (warehouses_->count({base, id}) || !reportedWarehouses_.emplace(base, id).second)
        return;
    c_.log(QStringLiteral("NEMA MAGACINA U NOVOJ GODINI> ") + QString::number(base) + QLatin1Char('/') + QString::number(id) +
           QStringLiteral("  ZA MAGACIN> ") + sourceCode);
}

void StockOpening::checkStock(const SourceRow& r)
{
    const double v1 = answers_->saldo->asFloat();
    const double v2 = movement_.ulaz.asFloat() * movement_.cena.asFloat();
    s1_ += v1;
    s2_ += v2;
    if (format::roundCents(v1 - v2) != 0)
        c_.log(QStringLiteral("SALDO ZALIHA ROBE ID>") + QString::number(r.robaId.asInteger()) + QStringLiteral("  U MAGACINU>") +
               QString::number(r.magId.asInteger()) + QStringLiteral("  IZNOSI>") + format::general(v1) +
               QStringLiteral("   NOVI SALDO>") + format::general(v2));
}

void StockOpening::customerVariant()
{
    // What the customer variant of the goods preparation left open.
    Query& q = prepare::lirsaRoba(s_);
    q.first();
    c_.progressMaximum(Bar, q.recordCount());
    const Field material = q.field(QStringLiteral("PZL_MPO_ID"));
    const Field balance = q.field(QStringLiteral("STANJE"));
    const Field received = q.field(QStringLiteral("ULAZ_VRED"));
    const Field issued = q.field(QStringLiteral("IZLAZ_VRED"));
    scope_.emplace();
    while (!q.atEnd()) {
        const std::int32_t warehouse = typedWarehouse();
        scope_->emplace(0, warehouse);
        // The customer's database numbers its materials by id alone.
        const std::optional<prepare::Key> good = maps_.rob.translate({0, std::int32_t(material.asInteger())});
        const double qty = balance.asFloat();
        if (good && qty > 0.004) {
            checkWarehouse(0, warehouse, c_.text(QStringLiteral("Edit10")));
            readFoundRows();
            const double unitPrice = (received.asFloat() - issued.asFloat()) / qty;
            pzl2_.append();
            movement_.baza.setAsInteger(0);
            movement_.magBaza.setAsInteger(0);
            movement_.magId.setAsInteger(warehouse);
            movement_.dokBaza.setAsInteger(documentBase_);
            movement_.dokId.setAsInteger(documentId_);
            try {
                movement_.robaBaza.setAsInteger(good->base);
                movement_.robaId.setAsInteger(good->id);
            } catch (const std::exception&) {
                c_.message(QStringLiteral("greska!!!"));
                throw;
            }
            movement_.ulaz.setAsFloat(qty);
            movement_.cena.setAsFloat(unitPrice);
            pzl2_.post();

            const StockKey key{0, warehouse, good->base, good->id};
            const Value kolicina(withNewYear(key, qty));
            if (!replaceFoundRow(key, kolicina, Value(1), Value(unitPrice), Value(), Value())) {
                zal2_.append();
                stock_.baza.setAsInteger(0);
                stock_.magBaza.setAsInteger(0);
                stock_.magId.setAsInteger(warehouse);
                stock_.robaBaza.setAsInteger(good->base);
                stock_.robaId.setAsInteger(good->id);
                stock_.counter.setAsInteger(1);
                stock_.kolicina.setValue(kolicina);
                stock_.cena.setAsFloat(unitPrice);
                zal2_.post();
            }
        }
        q.next();
    }
}

// Creates a good of the source warehouse that the destination lacks: its code
// row, the good, and the goods map entry that the stock rows then use.
void StockOpening::ensureGood(Query& source)
{
    const QString code = source.field(QStringLiteral("SIF_SIFRA1")).asString();
    Query& exist = prepare::robExist(s_);
    exist.close();
    exist.setParam(QStringLiteral("sifrarobe"), code);
    exist.open();
    exist.fetchAll();
    // The database compares codes without their trailing blanks; a good is
    // the same only when its code is the same to the last character.
    if (exist.locate(QStringLiteral("SIF_SIFRA"), Value(code)))
        return;

    Query& codeRow = prepare::sif(s_);
    Query& good = prepare::rob2(s_);
    good.close();
    good.open();
    codeRow.close();
    codeRow.open();
    codeRow.append();
    codeRow.field(QStringLiteral("SIF_BAZA")).setValue(source.field(QStringLiteral("SIF_BAZA1")).value());
    codeRow.field(QStringLiteral("SIF_SIFRA")).setValue(source.field(QStringLiteral("SIF_SIFRA1")).value());
    codeRow.field(QStringLiteral("SIF_NAZIV")).setValue(source.field(QStringLiteral("SIF_NAZIV1")).value());
    codeRow.field(QStringLiteral("SIF_AKTIVNA")).setValue(source.field(QStringLiteral("SIF_AKTIVNA1")).value());
    codeRow.post();
    const std::int64_t newId = codeRow.field(QStringLiteral("SIF_ID")).asInteger();

    good.append();
    good.field(QStringLiteral("ROB_BAZA")).setValue(source.field(QStringLiteral("ROB_BAZA")).value());
    good.field(QStringLiteral("ROB_ID")).setAsInteger(newId);
    // Copied as they are: a null stays null.
    auto copy = [&](const char* column) {
        const QString name = QString::fromLatin1(column);
        good.field(name).setValue(source.field(name).value());
    };
    for (const char* column : {"ROB_TAK_BAZA", "ROB_TAK_ID", "ROB_TAR_BAZA", "ROB_TAR_ID", "ROB_BARKOD", "ROB_JM", "ROB_VRO_BAZA"})
        copy(column);
    const QString shortName = source.field(QStringLiteral("ROB_KRATKI_NAZIV")).asString();
    good.field(QStringLiteral("ROB_KRATKI_NAZIV")).setAsString(shortName.isEmpty() ? QStringLiteral(" ") : shortName);
    if (!source.field(QStringLiteral("ROB_VRO_ID")).isNull()) {
        // The goods type by its mark: the destination numbers its types itself.
        Query& type = vrste2(s_);
        type.close();
        type.setParam(QStringLiteral("oznaka"), source.field(QStringLiteral("VRO_OZNAKA")).value());
        type.open();
        if (!type.isEmpty())
            good.field(QStringLiteral("ROB_VRO_ID")).setValue(type.field(QStringLiteral("VRO_ID")).value());
        else
            c_.message(QStringLiteral("Greska: vrsta robe nije poznata"));
    }
    for (const char* column : {"ROB_ANA_BAZA", "ROB_ANA_ID", "ROB_IMA_PP", "ROB_PAKOVANJE", "ROB_CARINA", "ROB_RESENJE", "ROB_MPC",
                               "ROB_MINIMALNE_ZALIHE"})
        copy(column);
    good.post();
    maps_.dodajRob(code, {std::int32_t(source.field(QStringLiteral("ROB_BAZA")).asInteger()), std::int32_t(newId)},
                   {std::int32_t(source.field(QStringLiteral("SIF_BAZA1")).asInteger()), std::int32_t(source.field(QStringLiteral("SIF_ID1")).asInteger())});
}

void StockOpening::singleWarehouseVariant(const QString& warehouseCode)
{
    Query& rows = zalMag(s_);
    rows.close();
    rows.setParam(QStringLiteral("msifra"), warehouseCode);
    // A code longer than a code can be names no warehouse; the server would
    // refuse it as the parameter compared with the code.
    const int count = db::fitsChars(warehouseCode, CodeLength) ? countRows(rows) : 0;
    c_.progressMaximum(Bar, count);
    scope_.emplace();
    if (count == 0)
        return;
    // The answers need the last day. Fields that do not convert stop the run
    // at the first row of the warehouse, as ever; the rows of the warehouses
    // it leaves out before that need no answers.
    bool fieldsConvert = true;
    try {
        typedWarehouse();
        lastDay();
    } catch (const db::AppError&) {
        fieldsConvert = false;
    }
    Query& q = fieldsConvert ? zalMagNaDan(s_) : rows;
    if (fieldsConvert)
        openOnTheDay(q, ZalMagColumns, ZalMagFrom, false, warehouseCode);
    else
        q.openWalk();
    const SourceRow r(q);
    std::set<std::pair<std::int64_t, std::int64_t>> otherWarehouses;
    while (!q.atEnd()) {
        // The server compares the code without its trailing blanks: '01 ' is
        // another warehouse than 01, and stays out.
        if (r.magCode.asString() != warehouseCode) {
            if (otherWarehouses.emplace(r.magBaza.asInteger(), r.magId.asInteger()).second)
                c_.log(QStringLiteral("Nije izabrani magacin> '") + r.magCode.asString() + QStringLiteral("'  (izabran je '") + warehouseCode +
                       QStringLiteral("')"));
            q.next();
            c_.progressStep(Bar, Counter, q.recNo(), count);
            continue;
        }
        // The fields first: a bad one stops the run before a good is made.
        const std::int32_t warehouse = typedWarehouse();
        scope_->emplace(r.magBaza.asInteger(), warehouse);
        lastDay();
        ensureGood(q);
        // Negative stock is carried here, as an issue on the opening document.
        carryRow(r, warehouse, quantity(r), false);
        q.next();
        c_.progressStep(Bar, Counter, q.recNo(), count);
    }
}

void StockOpening::fullVariant()
{
    c_.log(QStringLiteral("Prenos PS - kompletne zalihe"));
    const int count = countRows(zal(s_));
    s1_ = s2_ = 0;
    c_.progressMaximum(Bar, count);
    if (count == 0)
        return;
    const bool check = c_.checked(QStringLiteral("CheckBox6"));
    Query& q = zalNaDan(s_);
    openOnTheDay(q, ZalColumns, ZalFrom, check);
    const SourceRow r(q);
    while (!q.atEnd()) {
        const auto warehouse = std::int32_t(r.magId.asInteger());
        const double qty = quantity(r);
        // Only stock above zero goes into the new year here.
        if (qty > 0) {
            carryRow(r, warehouse, qty, check);
        } else if (format::roundCents(qty) != 0) {
            reportNegative(r, qty);
        }
        q.next();
        c_.progressStep(Bar, Counter, q.recNo(), count);
    }
}

void StockOpening::end()
{
    settleFoundRows();
    s_.work1.setText(QStringLiteral("execute procedure deldup;"));
    s_.work1.execute();
    if (replaced_ > 0)
        c_.log(QStringLiteral("Zalihe: zamenjeno redova koje je nova godina vec imala> ") + QString::number(replaced_));
    if (settled_ > 0)
        c_.log(QStringLiteral("Zalihe: redova bez prenosa svedeno na promet nove godine> ") + QString::number(settled_));
    c_.log(QStringLiteral("Gotovo: zalihe robe."));
    c_.log(QStringLiteral("UK SALDO1> ") + format::general(s1_) + QStringLiteral("   UK SALDO2> ") + format::general(s2_));
    c_.showDone(QStringLiteral("Panel10"));
}
} // namespace

void createStockOpening(db::Session& s, console::Console& c)
{
    c.progressReset(Bar);
    std::int32_t documentBase = 0, documentId = 0;
    try {
        documentBase = integerField(c, QStringLiteral("Edit3"));
        documentId = integerField(c, QStringLiteral("Edit4"));
    } catch (const db::AppError&) {
        c.refuse(QStringLiteral("morate imati dokument pocetnog stanja."));
        return;
    }
    Query& stock = zal2(s);
    Query& movements = pzl2(s);
    // Rows are only appended through them: a large year's stock need not stay.
    stock.setKeepOnlyLastPosted(true);
    movements.setKeepOnlyLastPosted(true);
    stock.close();
    stock.open();
    movements.close();
    movements.open();

    StockOpening run(s, c, documentBase, documentId);
    const QString warehouseCode = c.text(QStringLiteral("Edit10"));
    // What the run keeps of the rows it writes lives only as long as the
    // command, so its rows may go to the destination in blocks.
    db::batchedWrites(s.db2, [&] {
        if (c.checked(QStringLiteral("CheckBoxLirsaRoba")))
            run.customerVariant();
        else if (!warehouseCode.isEmpty())
            run.singleWarehouseVariant(warehouseCode);
        else
            run.fullVariant();
    });
    run.end();
}

} // namespace opening
