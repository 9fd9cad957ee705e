// "ZAL", the full stock opening with VAT and zero stock rows, on a demo year,
// against a bare isc loop that makes the same calls per stock row (the
// quantity, the price, the tax rate in wholesale warehouses, a generator
// draw and an insert for the movement and for the stock row) and runs
// deldup at the end, in the same run on fresh copies of the new year.
// Prints the times, the rows each wrote and, as its last line, our time over
// the bare one.
//
//   bench_stock DEMODIR [ROUNDS]
//
// DEMODIR holds source.fdb and destination.fdb as `mkdemo --size medium DEMODIR` writes them.

#include "console/batchconsole.h"
#include "db/error.h"
#include "db/session.h"
#include "opening/opening.h"
#include "prepare/maps.h"
#include "harness.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ibase.h>
#include <unordered_map>
#include <vector>

namespace {

using bench::check;
using bench::Clock;

// A statement whose parameters and columns have types fixed by hand, each in
// a slot of its own: the least a client can do.
class Raw {
public:
    // One cell of a statement: a value and its null indicator. 16 bytes aligned to 8 hold the
    // widest types used here, and the XSQLDA points straight into data and ind, so a Slot must not
    // move once make() has run.
    struct Slot {
        alignas(8) char data[16] = {};
        short ind = 0;
        // Each set clears the indicator, so a cell that was null for one row carries a value again
        // for the next.
        void set(ISC_LONG v) { std::memcpy(data, &v, sizeof v), ind = 0; }
        void set(double v) { std::memcpy(data, &v, sizeof v), ind = 0; }
        void set(const ISC_TIMESTAMP& v) { std::memcpy(data, &v, sizeof v), ind = 0; }
        void null() { ind = -1; }
        // A null reads as 0 in the as… getters; where null and zero must be told apart, ask isNull
        // as well.
        ISC_LONG asLong() const { ISC_LONG v; std::memcpy(&v, data, sizeof v); return ind ? 0 : v; }
        double asDouble() const { double v; std::memcpy(&v, data, sizeof v); return ind ? 0 : v; }
        ISC_INT64 asInt64() const { ISC_INT64 v; std::memcpy(&v, data, sizeof v); return ind ? 0 : v; }
        bool isNull() const { return ind != 0; }
    };

    // inTypes and outTypes must match the places and columns of sql in number and order, because
    // the server is not asked to describe them. Dialect 3 makes "IDGEN" in double quotes a name
    // and not a string. The transaction handle is kept by address, so it must outlive the object.
    Raw(isc_db_handle* db, isc_tr_handle* tr, const char* sql, std::vector<short> inTypes, std::vector<short> outTypes)
        : tr_(tr), in_(inTypes.size()), out_(outTypes.size())
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_allocate_statement(st, db, &h_);
        check(st);
        isc_dsql_prepare(st, tr_, &h_, 0, sql, 3, nullptr);
        check(st);
        // The cells already have their final size here. Growing in_ or out_ later would leave the
        // descriptors pointing at freed memory.
        inda_ = make(inTypes, in_);
        outda_ = make(outTypes, out_);
    }
    ~Raw()
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &h_, DSQL_drop);
    }
    Slot& in(int i) { return in_[std::size_t(i)]; }
    const Slot& out(int i) const { return out_[std::size_t(i)]; }
    // Sends whatever the input cells hold now. For a select this only opens the cursor; the output
    // cells are filled by fetch.
    void exec()
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_execute(st, tr_, &h_, SQLDA_VERSION1, in_.empty() ? nullptr : reinterpret_cast<XSQLDA*>(inda_.data()));
        check(st);
    }
    bool fetch()
    {
        ISC_STATUS_ARRAY st;
        const ISC_STATUS r = isc_dsql_fetch(st, &h_, SQLDA_VERSION1, reinterpret_cast<XSQLDA*>(outda_.data()));
        // 100 is the end of the rows and not an error, so it must be caught before check sees the
        // status.
        if (r == 100)
            return false;
        check(st);
        return true;
    }
    // Closes the cursor but keeps the statement prepared, so exec can open it again without a new
    // prepare.
    void close()
    {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &h_, DSQL_close);
        check(st);
    }
    // One row of a select: execute, fetch, close; false when there was none.
    bool one()
    {
        exec();
        const bool got = fetch();
        // The cursor has to be closed before the same statement runs again. The fetched values
        // stay in the output cells, so callers read them after one() returns.
        close();
        return got;
    }

private:
    // Builds the descriptor by hand in a zeroed byte buffer, with one XSQLVAR per type pointing at
    // the cell of the same index. With no types it returns an empty buffer, which exec passes as a
    // null descriptor.
    static std::vector<char> make(const std::vector<short>& types, std::vector<Slot>& cells)
    {
        if (types.empty())
            return {};
        std::vector<char> buf(XSQLDA_LENGTH(types.size()) + 8);
        auto* da = reinterpret_cast<XSQLDA*>(buf.data());
        da->version = SQLDA_VERSION1;
        da->sqln = da->sqld = short(types.size());
        for (std::size_t i = 0; i < types.size(); ++i) {
            XSQLVAR& v = da->sqlvar[i];
            // The low bit of sqltype says that the value may be null; only then does the indicator
            // count.
            v.sqltype = short(types[i] | 1);
            v.sqlscale = 0;
            // Everything but SQL_LONG and SQL_TIMESTAMP is taken as 8 bytes, which fits SQL_DOUBLE
            // and SQL_INT64. A type of another width needs its own case here and enough room in
            // Slot.
            v.sqllen = types[i] == SQL_LONG ? 4 : types[i] == SQL_TIMESTAMP ? short(sizeof(ISC_TIMESTAMP)) : 8;
            v.sqldata = cells[i].data;
            v.sqlind = &cells[i].ind;
        }
        return buf;
    }

    isc_tr_handle* tr_;
    isc_stmt_handle h_ = 0;
    std::vector<Slot> in_, out_;
    std::vector<char> inda_, outda_;
};

struct Counts {
    long movements = 0, stock = 0;
};

// Must run in the transaction that did the inserts and before its rollback, since the rows are not
// committed at that point.
Counts counted(isc_db_handle* db, isc_tr_handle* tr)
{
    Counts c;
    // 345 is the document number that bare() writes to PZL_DOK_ID and that layer() enters in
    // Edit4. Change it in all three places together.
    Raw m(db, tr, "select count(*) from PROMENEZALIHA where PZL_DOK_ID = 345", {}, {SQL_INT64});
    m.one();
    c.movements = long(m.out(0).asInt64());
    // The bare loop leaves ZAL_LAST_DOK_ID null in its stock rows, and that is how they are found.
    // Rows with a null there that came with the copy are counted too.
    Raw z(db, tr, "select count(*) from ZALIHE where ZAL_LAST_DOK_ID is null", {}, {SQL_INT64});
    z.one();
    c.stock = long(z.out(0).asInt64());
    return c;
}

// The day for which quantities, prices and rates are asked. std::tm counts years from 1900 and
// months from 0, so 121, 11 and 31 give 31 December 2021 at midnight.
ISC_TIMESTAMP lastDay()
{
    std::tm t{};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    ISC_TIMESTAMP ts;
    isc_encode_timestamp(&t, &ts);
    return ts;
}

// Identity maps: every source good and analytic account keeps its id.
void loadIds(isc_db_handle* db, isc_tr_handle* tr, const char* sql, std::vector<ISC_LONG>& ids)
{
    // No order is asked for, because the ids only serve as map keys.
    Raw q(db, tr, sql, {}, {SQL_LONG});
    q.exec();
    while (q.fetch())
        ids.push_back(q.out(0).asLong());
}

struct Year {
    std::vector<ISC_LONG> goods, accounts;
};

// Reads the ids once over a connection of its own, before any round, so that both sides get the
// same maps and neither is timed for reading them.
Year readYear(const QString& source)
{
    isc_db_handle db = bench::attach(source);
    isc_tr_handle tr = bench::start(&db);
    Year y;
    loadIds(&db, &tr, "select ROB_ID from ROBA", y.goods);
    loadIds(&db, &tr, "select ANA_ID from ANALITIKA", y.accounts);
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return y;
}

// The seconds stop before the counting starts, so the two count queries are not part of the time.
struct Result {
    double seconds;
    Counts counts;
};

Result bare(const QString& source, const QString& destination, const Year& year)
{
    isc_db_handle src = bench::attach(source), dst = bench::attach(destination);
    isc_tr_handle trs = bench::start(&src), trd = bench::start(&dst);
    std::unordered_map<ISC_LONG, ISC_LONG> goods, accounts;
    for (ISC_LONG g : year.goods)
        goods.emplace(g, g);
    for (ISC_LONG a : year.accounts)
        accounts.emplace(a, a);
    // A row whose account is 0, as opposed to null, must find an entry here; otherwise it would be
    // written with a null account. If 0 was among the ids already, emplace changes nothing.
    accounts.emplace(0, 0);
    const ISC_TIMESTAMP nadan = lastDay();
    Result r{};
    // Connections and maps are ready by now, but the statements are not: preparing them is part of
    // the bare time.
    const auto t0 = Clock::now();
    {
        // The statements live in this inner block so that they are dropped before their
        // transactions end and the databases are detached. The inner joins leave out stock whose
        // warehouse is missing from sifre or magacini.
        Raw zal(&src, &trs,
                "select zal_baza, zal_mag_baza, zal_mag_id, zal_roba_baza, zal_roba_id, zal_counter, zal_ana_baza, zal_ana_id, "
                "zal_nab_cena, mag_tip\nfrom ZALIHE\ninner join sifre on (sif_id=zal_mag_id and sif_baza=zal_mag_baza)\n"
                "inner join magacini on (sif_id=mag_id and sif_baza=mag_baza)",
                {}, {SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_DOUBLE, SQL_LONG});
        // The third argument is a literal 0, so the four places are the good's base and id, the
        // warehouse id and the day. Of the three results the loop uses the last.
        Raw quantity(&src, &trs, "select * from zalihenadan(?, ?, 0, ?, ?)", {SQL_LONG, SQL_LONG, SQL_LONG, SQL_TIMESTAMP},
                     {SQL_DOUBLE, SQL_DOUBLE, SQL_DOUBLE});
        Raw price(&src, &trs, "select * from cenanadan(?, ?, ?, ?, ?) ", {SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_TIMESTAMP},
                  {SQL_DOUBLE});
        Raw rate(&src, &trs, "select * from tarifanadan(?, ?, ?) ", {SQL_LONG, SQL_LONG, SQL_TIMESTAMP}, {SQL_DOUBLE});
        Raw draw(&dst, &trd, "SELECT GEN_ID(\"IDGEN\", 1) FROM RDB$DATABASE", {}, {SQL_INT64});
        Raw pzl(&dst, &trd,
                "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
                "PZL_ROBA_ID, PZL_ULAZ, PZL_IZLAZ, PZL_CENA, PZL_NAB_CENA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_DOUBLE, SQL_DOUBLE, SQL_DOUBLE,
                 SQL_DOUBLE},
                {});
        Raw stock(&dst, &trd,
                  "insert into ZALIHE (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA, "
                  "ZAL_COUNTER, ZAL_CENA, ZAL_LAST_DOK_BAZA, ZAL_LAST_DOK_ID, ZAL_ANA_BAZA, ZAL_ANA_ID, ZAL_NAB_CENA) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_LONG, SQL_DOUBLE, SQL_LONG, SQL_DOUBLE, SQL_LONG, SQL_LONG,
                   SQL_LONG, SQL_LONG, SQL_DOUBLE},
                  {});
        Raw deldup(&dst, &trd, "execute procedure deldup;", {}, {});

        // A copy of one source row. The null flags are kept apart because the numbers beside them
        // read as 0 for a null.
        struct Row {
            ISC_LONG zalBaza, magBaza, magId, robaBaza, robaId, counter, anaBaza, anaId, magTip;
            bool anaNull, nabNull;
            double nab;
        };
        std::vector<Row> rows;
        // All source rows are read into memory before the first lookup, as every fetch overwrites
        // the same cells.
        zal.exec();
        while (zal.fetch())
            rows.push_back({zal.out(0).asLong(), zal.out(1).asLong(), zal.out(2).asLong(), zal.out(3).asLong(), zal.out(4).asLong(),
                            zal.out(5).asLong(), zal.out(6).asLong(), zal.out(7).asLong(), zal.out(9).asLong(), zal.out(6).isNull(),
                            zal.out(8).isNull(), zal.out(8).asDouble()});
        // Each call takes a new number from the destination's generator. A stock row with a
        // movement calls it twice, one without a movement once.
        const auto newId = [&] {
            draw.one();
            return ISC_LONG(draw.out(0).asInt64());
        };
        for (const Row& z : rows) {
            quantity.in(0).set(z.robaBaza);
            quantity.in(1).set(z.robaId);
            quantity.in(2).set(z.magId);
            quantity.in(3).set(nadan);
            quantity.one();
            const double q = quantity.out(2).asDouble();
            // A null quantity reads as 0 and so is skipped here with the zero and negative ones.
            if (q <= 0)
                continue;
            // A movement is written only if the quantity is not zero when rounded to two decimals.
            // 0.004 gives 0.4, rounds to 0 and yields a stock row alone; 0.02 gives 2 and yields
            // both rows.
            const bool movement = std::nearbyint(q * 100) != 0;
            const auto good = goods.find(z.robaId);
            if (good == goods.end())
                continue;
            price.in(0).set(z.robaBaza);
            price.in(1).set(z.robaId);
            price.in(2).set(z.magBaza);
            price.in(3).set(z.magId);
            price.in(4).set(nadan);
            price.one();
            double c = price.out(0).asDouble();
            if (movement) {
                // Only warehouses of type 1 get the tax added: with a rate of 20 the factor is 1.2
                // and a price of 100 becomes 120. The raised c is also what the stock row below
                // falls back on.
                if (z.magTip == 1) {
                    rate.in(0).set(z.robaBaza);
                    rate.in(1).set(z.robaId);
                    rate.in(2).set(nadan);
                    rate.one();
                    c *= rate.out(0).asDouble() / 100 + 1;
                }
                pzl.in(0).set(ISC_LONG(0));
                pzl.in(1).set(newId());
                pzl.in(2).set(z.magBaza);
                pzl.in(3).set(z.magId);
                pzl.in(4).set(ISC_LONG(0));
                pzl.in(5).set(ISC_LONG(345));
                pzl.in(6).set(z.robaBaza);
                pzl.in(7).set(good->second);
                pzl.in(8).set(q);
                // An opening only brings goods in, so the outgoing quantity stays null.
                pzl.in(9).null();
                pzl.in(10).set(c);
                // Keeps a missing purchase price null instead of storing the 0 that asDouble gave
                // for it.
                if (z.nabNull)
                    pzl.in(11).null();
                else
                    pzl.in(11).set(z.nab);
                pzl.exec();
            }
            stock.in(0).set(z.zalBaza);
            stock.in(1).set(newId());
            stock.in(2).set(z.magBaza);
            stock.in(3).set(z.magId);
            stock.in(4).set(z.robaBaza);
            stock.in(5).set(good->second);
            stock.in(6).set(q);
            stock.in(7).set(z.counter);
            // The purchase price wins over the looked-up one: with nab 80 and c 120 the row gets
            // 80, and with a null nab it gets 120.
            stock.in(8).set(z.nabNull ? c : z.nab);
            stock.in(9).null();
            stock.in(10).null();
            // A null account must not be looked up, because it reads as 0 and would find the 0
            // entry. Null and unknown accounts both end with the two account columns null.
            const auto account = z.anaNull ? accounts.end() : accounts.find(z.anaId);
            if (account != accounts.end()) {
                stock.in(11).set(ISC_LONG(0));
                stock.in(12).set(account->second);
            } else {
                stock.in(11).null();
                stock.in(12).null();
            }
            // The last column, ZAL_NAB_CENA, is left null even when the source has a purchase
            // price; that price went into ZAL_CENA above.
            stock.in(13).null();
            stock.exec();
        }
        deldup.exec();
        r.seconds = bench::secondsSince(t0);
        r.counts = counted(&dst, &trd);
    }
    ISC_STATUS_ARRAY st;
    // The rows are counted by now, so the destination is rolled back, and the time holds no
    // commit.
    isc_rollback_transaction(st, &trd);
    isc_commit_transaction(st, &trs);
    isc_detach_database(st, &dst);
    isc_detach_database(st, &src);
    return r;
}

Result layer(const QString& source, const QString& destination, const Year& year)
{
    const db::ConnectionSettings settings = bench::settingsFor(source, destination);
    db::Session s(settings);
    bench::attachBoth(s, settings);
    // The maps are filled before the clock starts, as in bare().
    prepare::Maps& maps = prepare::maps(s);
    for (ISC_LONG g : year.goods)
        maps.dodajRob(QStringLiteral("r"), g, g);
    for (ISC_LONG a : year.accounts)
        maps.dodajuniz(QStringLiteral("a"), a, a);
    console::BatchConsole c(bench::devnull(), nullptr);
    c.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
    c.setText(QStringLiteral("Edit4"), QStringLiteral("345"));
    c.setText(QStringLiteral("CheckBox1"), QStringLiteral("1"));
    c.setText(QStringLiteral("CheckBox4"), QStringLiteral("1"));
    Result r{};
    const auto t0 = Clock::now();
    opening::createStockOpening(s, c);
    r.seconds = bench::secondsSince(t0);
    // Counts through the session's own connection and transaction, the only one that sees the
    // uncommitted rows.
    r.counts = counted(s.db2.handle(), s.tr2.handle());
    s.tr2.rollbackRetaining();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, "bench_stock DEMODIR [ROUNDS]", [&] {
        const QString demo = QString::fromLocal8Bit(argv[1]);
        const int rounds = bench::intArg(argc, argv, 2, 3);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.fdb"));
        // One copy of the source serves all rounds; only the new year is copied afresh for each
        // run.
        bench::copyFile(demo + QStringLiteral("/source.fdb"), source, QStringLiteral("no source.fdb in %1").arg(demo));
        bench::writeAsync(source);
        const Year year = readYear(source);
        // Each side on a fresh copy of the new year, the bare one first in every round.
        const auto destinationOf = [&](int round, int which) {
            return dir.filePath(QStringLiteral("d%1_%2.fdb").arg(round).arg(which));
        };
        const bench::Best best = bench::runRounds(
            {rounds},
            [&](int round, int which) -> bench::Timing {
                const QString destination = destinationOf(round, which);
                bench::copyFile(demo + QStringLiteral("/destination.fdb"), destination,
                                QStringLiteral("no destination.fdb in %1").arg(demo));
                bench::writeAsync(destination);
                const Result r = which == bench::Bare ? bare(source, destination, year) : layer(source, destination, year);
                // The counts go into the printed line so that a side which wrote fewer rows, and
                // was faster for it, can be noticed.
                return {r.seconds, std::to_string(r.counts.movements) + " movements, " + std::to_string(r.counts.stock) + " stock rows: "};
            },
            [&](int round, int which) { QFile::remove(destinationOf(round, which)); });
        bench::printBest(best);
        return 0;
    });
}
