// "Komitenti" and "Vrste Robe && Roba" on a demo year, with "commit" between
// them as the operator presses it, against a bare isc loop that runs the same
// statements: the same selects, one generator draw and the same inserts per
// row, the same short-name update, resynchronisation and generator statement.
// Both run in the same process on fresh copies of the same two databases.
// Prints the times and, as its last line, our time over the bare one.
//
//   mkdemo --size medium DIR
//   bench_transfer DIR [ROUNDS]     (5 rounds unless told)

#include "console/batchconsole.h"
#include "db/error.h"
#include "db/generator.h"
#include "db/session.h"
#include "transfer/goods.h"
#include "transfer/partners.h"
#include "harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ibase.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// One status vector shared by all the helpers below. Every call overwrites it, destructors
// included, so ck() has to follow the call it checks directly.
ISC_STATUS_ARRAY st;

void ck() { bench::check(st); }

// An XSQLDA with its own buffers for what the server described.
struct Da {
    // mem holds the XSQLDA itself, bufs one value buffer per column and inds the null indicators.
    // The XSQLVARs point into the last two.
    std::vector<char> mem;
    std::vector<std::vector<char>> bufs;
    std::vector<short> inds;

    XSQLDA* da() { return reinterpret_cast<XSQLDA*>(mem.data()); }
    // Makes zeroed room for n columns. It wipes any pointers set before, so own() has to come
    // after the last alloc.
    void alloc(int n)
    {
        mem.assign(XSQLDA_LENGTH(n), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = short(n);
    }
    // Call it once, after a describe has filled in sqld and the lengths. Other statements bind to
    // these buffers by address, so they must stay where they are from then on.
    void own()
    {
        const int n = da()->sqld;
        bufs.resize(n);
        inds.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = da()->sqlvar[i];
            // The 8 spare bytes cover the two-byte length in front of a VARCHAR, which sqllen
            // leaves out: a sqllen of 40 gives 48 bytes, of which 42 are needed.
            bufs[i].assign(std::size_t(v.sqllen) + 8, 0);
            v.sqldata = bufs[i].data();
            v.sqlind = &inds[i];
            // Sets the nullable bit, so that the server reports nulls through the indicator.
            v.sqltype = short(v.sqltype | 1);
        }
    }
    // Finds a column by its alias. The comparison is exact and the server reports unquoted names
    // in capitals, so ask in capitals. If a join yields a name twice, the first one wins. The
    // search is linear, so look a column up once before a loop and keep the reference.
    XSQLVAR& col(const char* name)
    {
        for (int i = 0; i < da()->sqld; ++i) {
            XSQLVAR& v = da()->sqlvar[i];
            if (std::string(v.aliasname, std::size_t(v.aliasname_length)) == name)
                return v;
        }
        throw db::AppError(QStringLiteral("no column %1").arg(QString::fromLatin1(name)));
    }
};

// A select prepared once in the constructor, then used as open, fetch until false, and close
// before the next open. Each fetch refills the same buffers, so references from col() stay good
// for the cursor's whole life.
struct Cursor {
    isc_stmt_handle h = 0;
    Da out;

    Cursor(isc_db_handle* db, isc_tr_handle* tr, const char* sql)
    {
        isc_dsql_allocate_statement(st, db, &h);
        ck();
        out.alloc(1);
        isc_dsql_prepare(st, tr, &h, 0, sql, 3, out.da());
        ck();
        // The first prepare has room for one column, enough for the generator draw. A wider select
        // reports its true count in sqld, gets room for that many and is described again.
        if (out.da()->sqld > out.da()->sqln) {
            out.alloc(out.da()->sqld);
            isc_dsql_describe(st, &h, SQLDA_VERSION1, out.da());
            ck();
        }
        out.own();
    }
    ~Cursor() { isc_dsql_free_statement(st, &h, DSQL_drop); }
    void open(isc_tr_handle* tr)
    {
        isc_dsql_execute(st, tr, &h, SQLDA_VERSION1, nullptr);
        ck();
    }
    bool fetch()
    {
        // 100 means no more rows and must not reach ck().
        if (isc_dsql_fetch(st, &h, SQLDA_VERSION1, out.da()) == 100)
            return false;
        ck();
        return true;
    }
    void close() { isc_dsql_free_statement(st, &h, DSQL_close); }
};

// A statement with "?" places, each bound once to a buffer it reads at every run.
struct Exec {
    isc_stmt_handle h = 0;
    Da in;

    // places must be the number of "?" in sql: the descriptor is sized from it and not enlarged
    // afterwards.
    Exec(isc_db_handle* db, isc_tr_handle* tr, const char* sql, int places)
    {
        isc_dsql_allocate_statement(st, db, &h);
        ck();
        isc_dsql_prepare(st, tr, &h, 0, sql, 3, nullptr);
        ck();
        in.alloc(places);
        isc_dsql_describe_bind(st, &h, SQLDA_VERSION1, in.da());
        ck();
    }
    ~Exec() { isc_dsql_free_statement(st, &h, DSQL_drop); }
    // Copies the description and the pointers, not the value. When from is a cursor's column,
    // every fetch changes what the next run sends, with no copying per row. The cursor must
    // therefore outlive the last run.
    void bind(int i, const XSQLVAR& from)
    {
        XSQLVAR& v = in.da()->sqlvar[i];
        v.sqltype = from.sqltype;
        v.sqllen = from.sqllen;
        v.sqlscale = from.sqlscale;
        v.sqlsubtype = from.sqlsubtype;
        v.sqldata = from.sqldata;
        v.sqlind = from.sqlind;
    }
    // Columns of a source row, in the order of the places from `first` on.
    void bind(Da& row, std::initializer_list<const char*> names, int first = 0)
    {
        // Names go to consecutive places: three names with first 2 fill places 2, 3 and 4.
        for (const char* n : names)
            bind(first++, row.col(n));
    }
    void bindInt64(int i, ISC_INT64* p, short* ind)
    {
        XSQLVAR& v = in.da()->sqlvar[i];
        v.sqltype = SQL_INT64 | 1;
        v.sqllen = sizeof(ISC_INT64);
        v.sqlscale = 0;
        v.sqldata = reinterpret_cast<char*>(p);
        v.sqlind = ind;
    }
    // varying must be laid out as setText writes it: a two-byte length, then the bytes with no
    // terminator.
    void bindText(int i, char* varying, short* ind)
    {
        XSQLVAR& v = in.da()->sqlvar[i];
        v.sqltype = SQL_VARYING | 1;
        v.sqllen = 256;
        v.sqlsubtype = 4; // UTF8
        v.sqldata = varying;
        v.sqlind = ind;
    }
    void run(isc_tr_handle* tr)
    {
        isc_dsql_execute(st, tr, &h, SQLDA_VERSION1, in.da());
        ck();
    }
};

// For VARCHAR columns only, as it reads their two-byte length prefix. A null gives 0, the same as
// an empty text.
unsigned short textLength(const XSQLVAR& v)
{
    unsigned short n;
    std::memcpy(&n, v.sqldata, 2);
    return *v.sqlind < 0 ? 0 : n;
}

// The caller provides n + 2 bytes. memmove lets bytes lie inside the same buffer.
void setText(char* varying, const char* bytes, unsigned short n)
{
    std::memcpy(varying, &n, 2);
    std::memmove(varying + 2, bytes, n);
}

// Blanks and control characters off both ends; "?" when nothing is left.
void trimInto(const XSQLVAR& from, char* varying)
{
    const unsigned short n = textLength(from);
    // The bytes are read as unsigned so that those of 0x80 and above, which make up UTF-8 letters,
    // do not turn negative and pass for blanks.
    const auto* b = reinterpret_cast<const unsigned char*>(from.sqldata + 2);
    const unsigned char* e = b + n;
    auto blank = [](unsigned char c) { return c <= 0x20 || c == 0x7f; };
    while (b < e && blank(*b))
        ++b;
    while (e > b && blank(e[-1]))
        --e;
    // A text of blanks, an empty one and a null all arrive here with b equal to e and become "?";
    // " A1 " becomes "A1".
    if (b == e)
        setText(varying, "?", 1);
    else
        setText(varying, reinterpret_cast<const char*>(b), (unsigned short)(e - b));
}

// For four-byte integer columns; a null gives 0.
ISC_LONG longOf(const XSQLVAR& v)
{
    ISC_LONG x;
    std::memcpy(&x, v.sqldata, sizeof x);
    return *v.sqlind < 0 ? 0 : x;
}

// A destination definition's open: the select run and its first row read.
void openFirst(isc_db_handle* db, isc_tr_handle* tr, const char* sql)
{
    // The row is thrown away and the statement dropped on return. It is run only for its cost, so
    // that the bare loop makes the same selects.
    Cursor c(db, tr, sql);
    c.open(tr);
    c.fetch();
}

// The codes of destination entries that are partners, untrimmed as stored. A null code goes in as
// an empty string.
std::unordered_set<std::string> destinationCodes(isc_db_handle* db, isc_tr_handle* tr)
{
    Cursor c(db, tr, "select sif_sifra, sif_id, kom_grad\nfrom sifre\ninner join komitenti on kom_id=sif_id");
    c.open(tr);
    std::unordered_set<std::string> codes;
    XSQLVAR& code = c.out.col("SIF_SIFRA");
    while (c.fetch())
        codes.emplace(code.sqldata + 2, textLength(code));
    return codes;
}

// For statements without places or results; they are prepared, run and dropped in one call.
void immediate(isc_db_handle* db, isc_tr_handle* tr, const std::string& sql)
{
    isc_dsql_execute_immediate(st, db, tr, 0, sql.c_str(), 3, nullptr);
    ck();
}

using bench::attach;
using bench::start;

// Shared by partners and goods. The places are base, id, code, name and active flag, and the bind
// calls below depend on that order.
constexpr const char* InsertSifre = "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (?, ?, ?, ?, ?)";

// Partners, bank accounts, commit, goods types and goods follow in the order layer() runs them.
// The clock covers preparing the statements and both commits, but not attaching or detaching.
double bare(const QString& sourcePath, const QString& destinationPath)
{
    isc_db_handle src = attach(sourcePath), dst = attach(destinationPath);
    isc_tr_handle str = start(&src), dtr = start(&dst);
    const auto t0 = bench::Clock::now();
    {
        // Prepared once and reopened for every draw. It stays usable after the "commit" below
        // because that commit retains the transaction.
        Cursor gen(&dst, &dtr, "SELECT GEN_ID(\"IDGEN\", 1) FROM RDB$DATABASE");
        // Leaves the new number in gen.out, where the goods inserts are bound to read it.
        auto draw = [&] {
            gen.open(&dtr);
            if (!gen.fetch())
                throw db::AppError(QStringLiteral("no generator value"));
            gen.close();
        };

        // Partners with their code rows, unless the code is in the destination.
        {
            Cursor kom(&src, &str, "select * from KOMITENTI\ninner join SIFRE on (SIF_BAZA=KOM_BAZA and SIF_ID=KOM_ID)");
            kom.open(&str);
            openFirst(&dst, &dtr, "select * from KOMITENTI");
            openFirst(&dst, &dtr, "select * from SIFRE");
            // Taken once before the inserts and not added to in the loop, so only codes that were
            // in the destination beforehand are skipped.
            const std::unordered_set<std::string> codes = destinationCodes(&dst, &dtr);
            Exec sif(&dst, &dtr, InsertSifre, 5);
            char code[2 + 256], name[2 + 512];
            // An indicator of 0 means not null. Code and name can share it because trimInto writes
            // at least "?".
            short present = 0;
            sif.bind(kom.out, {"SIF_BAZA", "SIF_ID"});
            sif.bindText(2, code, &present);
            sif.bindText(3, name, &present);
            sif.bind(4, kom.out.col("SIF_AKTIVNA"));
            Exec ins(&dst, &dtr,
                     "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD, KOM_ADRESA, KOM_TELEFONI, KOM_PIB, KOM_PDV, KOM_STATUS, "
                     "KOM_NAZIV2, KOM_STAN, KOM_SPRAT, KOM_JMBG) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     12);
            // KOM_ID is fed from SIF_ID, which the join makes equal to it.
            ins.bind(kom.out, {"KOM_BAZA", "SIF_ID", "KOM_GRAD", "KOM_ADRESA", "KOM_TELEFONI", "KOM_PIB", "KOM_PDV", "KOM_STATUS",
                               "KOM_NAZIV2", "KOM_STAN", "KOM_SPRAT", "KOM_JMBG"});
            XSQLVAR& c = kom.out.col("SIF_SIFRA");
            XSQLVAR& n = kom.out.col("SIF_NAZIV");
            while (kom.fetch()) {
                // Compares the code as stored, before trimming, and before the draw, so a skipped
                // partner uses no generator number.
                if (codes.count(std::string(c.sqldata + 2, textLength(c))))
                    continue;
                // Partners keep their source id, so the number drawn is not used; the draw is made
                // to match the calls of the other side.
                draw();
                trimInto(c, code);
                trimInto(n, name);
                sif.run(&dtr);
                ins.run(&dtr);
            }
        }
        // Every bank account.
        {
            Cursor zir(&src, &str, "select * from ZIRORACUNI");
            zir.open(&str);
            openFirst(&dst, &dtr, "select * from ZIRORACUNI");
            // Run again for its select alone; the set it returns is dropped.
            destinationCodes(&dst, &dtr);
            Exec ins(&dst, &dtr, "insert into ZIRORACUNI (ZIR_BAZA, ZIR_ID, ZIR_KOM_BAZA, ZIR_KOM_ID, ZIR_RACUN) values (?, ?, ?, ?, ?)", 5);
            // The insert reads straight from the fetch buffers, so the loop only has to fetch and
            // run, and the accounts keep their ids.
            ins.bind(zir.out, {"ZIR_BAZA", "ZIR_ID", "ZIR_KOM_BAZA", "ZIR_KOM_ID", "ZIR_RACUN"});
            while (zir.fetch())
                ins.run(&dtr);
        }
        // "commit".
        {
            // Retaining keeps the transaction handle valid, so work goes on in it and gen need not
            // be prepared again.
            isc_commit_retaining(st, &dtr);
            ck();
            Cursor top(&dst, &dtr, "select * from identifikatori order by IDE_ID descending");
            top.open(&dtr);
            // The order is descending, so the first row has the highest id; an empty table gives
            // 0. With 5120 on top the generator is set to 5120 and the next draw returns 5121.
            const ISC_LONG id = top.fetch() ? longOf(top.out.col("IDE_ID")) : 0;
            top.close();
            immediate(&dst, &dtr, "set generator IDGEN to " + std::to_string(id));
            isc_commit_retaining(st, &dtr);
            ck();
        }
        // Goods types.
        {
            Cursor vro(&src, &str, "select * from VRSTAROBE");
            vro.open(&str);
            openFirst(&dst, &dtr, "select * from VRSTAROBE");
            Exec ins(&dst, &dtr, "insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA, VRO_NAZIV, VRO_VRSTA) values (?, ?, ?, ?, ?)", 5);
            ins.bind(vro.out, {"VRO_BAZA", "VRO_ID", "VRO_OZNAKA", "VRO_NAZIV", "VRO_VRSTA"});
            while (vro.fetch())
                ins.run(&dtr);
        }
        // Short names, then the goods under new identifiers.
        {
            Exec upd(&dst, &dtr, "update ROBA set ROB_KRATKI_NAZIV=? where ROB_KRATKI_NAZIV=?", 2);
            char blank[2 + 1], empty[2];
            short present = 0;
            setText(blank, " ", 1);
            setText(empty, "", 0);
            // Place 0 is the new short name, one blank, and place 1 the one looked for, an empty
            // text. blank and empty hold exactly the length prefix and their text.
            upd.bindText(0, blank, &present);
            upd.bindText(1, empty, &present);
            upd.run(&dtr);

            Cursor rob(&src, &str, "select * from ROBA\ninner join SIFRE on (SIF_BAZA=ROB_BAZA and SIF_ID=ROB_ID)");
            rob.open(&str);
            openFirst(&dst, &dtr, "select * from ROBA");
            openFirst(&dst, &dtr, "select * from SIFRE");
            // The output column of the generator cursor. Both inserts below are bound to it, so
            // one draw() gives the code row and the goods row the same new id.
            XSQLVAR& newId = gen.out.da()->sqlvar[0];
            Exec sif(&dst, &dtr, InsertSifre, 5);
            sif.bind(0, rob.out.col("SIF_BAZA"));
            sif.bind(1, newId);
            sif.bind(rob.out, {"SIF_SIFRA", "SIF_NAZIV", "SIF_AKTIVNA"}, 2);
            Exec ins(&dst, &dtr,
                     "insert into ROBA (ROB_BAZA, ROB_ID, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, ROB_TAR_ID, ROB_BARKOD, "
                     "ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID, ROB_ANA_BAZA, ROB_ANA_ID, ROB_IMA_PP, ROB_CARINA, "
                     "ROB_RESENJE, ROB_PAKOVANJE, ROB_MPC, ROB_MINIMALNE_ZALIHE) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     19);
            ins.bind(0, rob.out.col("ROB_BAZA"));
            ins.bind(1, newId);
            ins.bind(rob.out, {"ROB_TAK_BAZA", "ROB_TAK_ID", "ROB_TAR_BAZA", "ROB_TAR_ID", "ROB_BARKOD", "ROB_KRATKI_NAZIV", "ROB_JM",
                               "ROB_VRO_BAZA", "ROB_VRO_ID", "ROB_ANA_BAZA", "ROB_ANA_ID", "ROB_IMA_PP", "ROB_CARINA", "ROB_RESENJE",
                               "ROB_PAKOVANJE", "ROB_MPC", "ROB_MINIMALNE_ZALIHE"},
                     2);
            XSQLVAR& shortName = rob.out.col("ROB_KRATKI_NAZIV");
            XSQLVAR& sourceId = rob.out.col("ROB_ID");
            ISC_LONG last = 0;
            while (rob.fetch()) {
                draw();
                sif.run(&dtr);
                if (textLength(shortName) == 0) {
                    // An empty or null short name becomes one blank. It is written into the fetch
                    // buffer itself because the insert is bound to that buffer; the indicator must
                    // be cleared too, or a null would still be sent.
                    setText(shortName.sqldata, " ", 1);
                    *shortName.sqlind = 0;
                }
                ins.run(&dtr);
                // This is the id the good had in the source, not the number just drawn. The
                // generator is set to the one from the last row fetched, or to 0 when there were
                // no goods.
                last = longOf(sourceId);
            }
            immediate(&dst, &dtr, "set generator IDGEN to " + std::to_string(last) + ";");
        }
    }
    // The statements went with the block above, and the final commit is inside the measured time,
    // as it is in layer().
    isc_commit_transaction(st, &dtr);
    ck();
    const double secs = bench::secondsSince(t0);
    isc_commit_transaction(st, &str);
    isc_detach_database(st, &src);
    isc_detach_database(st, &dst);
    return secs;
}

double layer(const QString& sourcePath, const QString& destinationPath)
{
    const db::ConnectionSettings settings = bench::settingsFor(sourcePath, destinationPath);
    db::Session s(settings);
    bench::attachBoth(s, settings);
    console::BatchConsole out(bench::devnull(), bench::devnull());
    // The query is set up before the clock starts; the commit between the two transfers uses it to
    // reset the generator.
    db::Query& maxID = s.definition(QStringLiteral("maxID"), db::Side::Destination, db::declareMaxId);

    const auto t0 = bench::Clock::now();
    transfer::transferPartners(s, out);
    db::commitAndResyncGenerator(s.tr2, maxID, s.work2);
    transfer::transferGoods(s, out);
    s.tr2.commit();
    return bench::secondsSince(t0);
}

// What both sides leave in the destination, to see that they did the same.
std::string summary(const QString& path)
{
    // Opens a new connection after the side has finished, so it sees only what was committed.
    isc_db_handle dbh = attach(path);
    isc_tr_handle tr = start(&dbh);
    std::string s;
    {
        for (const char* table : {"SIFRE", "KOMITENTI", "ZIRORACUNI", "VRSTAROBE", "ROBA"}) {
            Cursor c(&dbh, &tr, (std::string("select count(*) from ") + table).c_str());
            c.open(&tr);
            c.fetch();
            ISC_INT64 n;
            std::memcpy(&n, c.out.da()->sqlvar[0].sqldata, sizeof n);
            s += std::string(table) + " " + std::to_string(n) + ", ";
        }
        // A step of 0 reads the generator without moving it.
        Cursor g(&dbh, &tr, "select gen_id(IDGEN, 0) from rdb$database");
        g.open(&tr);
        g.fetch();
        ISC_INT64 n;
        std::memcpy(&n, g.out.da()->sqlvar[0].sqldata, sizeof n);
        s += "IDGEN " + std::to_string(n);
    }
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &dbh);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, "bench_transfer DIR [ROUNDS]   (DIR made by: mkdemo --size medium DIR)", [&] {
        const QDir demo(QString::fromLocal8Bit(argv[1]));
        const int rounds = bench::intArg(argc, argv, 2, 5);
        QTemporaryDir dir;
        const bench::DemoYear year(demo, dir);
        bench::Written written;
        const bench::Best best = bench::runRounds(
            {rounds, true},
            [&](int r, int which) -> bench::Timing {
                // Both databases are copied afresh for each run, since every run commits its rows
                // for good.
                const bench::DemoYear::Copy c = year.fresh(r, which);
                return which == bench::Bare ? bare(c.source, c.destination) : layer(c.source, c.destination);
            },
            [&](int r, int which) {
                // The summary has to be taken before remove deletes the copy it reads.
                written.keep(which, [&] { return summary(year.names(r, which).destination); });
                year.remove(r, which);
            });
        if (!written.report())
            return 1;
        // With only one side run there is nothing to divide by, so its best time is printed alone.
        if (!written.ran(bench::Bare) || !written.ran(bench::Layer))
            std::printf("best %.3f s\n", written.ran(bench::Bare) ? best.bare : best.layer);
        else
            bench::printBest(best);
        return 0;
    });
}
