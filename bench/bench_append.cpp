// Appending and posting rows through a query definition with a generator
// field, against a bare isc loop that runs the same two statements per row
// (one generator draw, one insert), in the same run on fresh copies of one
// database. Prints the times and, as its last line, our time over the bare one.
//
//   bench_append TEMPLATE.fdb [ROWS] [ROUNDS]

#include "db/fields.h"
#include "db/query.h"
#include "harness.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ibase.h>

namespace {

using namespace db::fields;
using namespace Qt::StringLiterals;

// The order of the columns fixes the parameter numbers: SIF_BAZA is in->sqlvar[0] and SIF_AKTIVNA
// is in->sqlvar[4]. layer() names the same five columns, so both sides insert the same row shape.
constexpr const char* Insert =
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (?, ?, ?, ?, ?)";
constexpr const char* Draw = "SELECT GEN_ID(\"IDGEN\", 1) FROM RDB$DATABASE";

using bench::check;

QString code(int i) { return QStringLiteral("R%1").arg(i); }
// The three accented letters take two bytes each in UTF-8: name(7) has 15 characters but 18 bytes.
// The bare loop therefore takes its lengths from the converted bytes.
QString name(int i) { return QStringLiteral("Roba broj %1 šđč").arg(i); }

// The bare loop: hand-made XSQLDAs, nothing else.
double bare(const QString& path, int rows)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle dbh = bench::attach(path);
    isc_tr_handle trh = bench::start(&dbh);

    // The handles must be zero before isc_dsql_allocate_statement fills them.
    isc_stmt_handle gen = 0, ins = 0;
    // An XSQLDA has a variable tail, so it is laid over raw bytes, aligned for the pointers it
    // holds.
    alignas(8) char outda[XSQLDA_LENGTH(1)];
    XSQLDA* out = reinterpret_cast<XSQLDA*>(outda);
    std::memset(outda, 0, sizeof outda);
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    isc_dsql_allocate_statement(st, &dbh, &gen);
    check(st);
    // Length 0 means that the text ends at its zero byte. Dialect 3 is needed for the quoted
    // generator name in Draw; the output column is described into out in the same call.
    isc_dsql_prepare(st, &trh, &gen, 0, Draw, 3, out);
    check(st);
    ISC_INT64 genValue = 0;
    short genInd = 0;
    // The type is forced to a 64-bit integer to match genValue. The low bit announces a null
    // indicator, so sqlind must point at one.
    out->sqlvar[0].sqltype = SQL_INT64 | 1;
    out->sqlvar[0].sqldata = reinterpret_cast<char*>(&genValue);
    out->sqlvar[0].sqlind = &genInd;

    alignas(8) char inda[XSQLDA_LENGTH(5)];
    XSQLDA* in = reinterpret_cast<XSQLDA*>(inda);
    std::memset(inda, 0, sizeof inda);
    in->version = SQLDA_VERSION1;
    in->sqln = 5;
    isc_dsql_allocate_statement(st, &dbh, &ins);
    check(st);
    isc_dsql_prepare(st, &trh, &ins, 0, Insert, 3, nullptr);
    check(st);
    // Describing sets the parameter count in sqld; the types and buffers it reports are replaced
    // below with our own.
    isc_dsql_describe_bind(st, &ins, SQLDA_VERSION1, in);
    check(st);
    ISC_LONG baza = 0, id = 0;
    short aktivna = 1;
    short ind[5] = {0, 0, 0, 0, 0};
    // A varying value is a two-byte length followed by the text. Here the text may take 64 and 256
    // bytes, and code() and name() must stay within that.
    char codeBuf[2 + 64], nameBuf[2 + 256];
    in->sqlvar[0].sqltype = SQL_LONG | 1;
    in->sqlvar[0].sqldata = reinterpret_cast<char*>(&baza);
    in->sqlvar[1].sqltype = SQL_LONG | 1;
    in->sqlvar[1].sqldata = reinterpret_cast<char*>(&id);
    in->sqlvar[2].sqltype = SQL_VARYING | 1;
    in->sqlvar[2].sqldata = codeBuf;
    in->sqlvar[3].sqltype = SQL_VARYING | 1;
    in->sqlvar[3].sqldata = nameBuf;
    in->sqlvar[4].sqltype = SQL_SHORT | 1;
    in->sqlvar[4].sqldata = reinterpret_cast<char*>(&aktivna);
    for (int i = 0; i < 5; ++i)
        in->sqlvar[i].sqlind = &ind[i];

    // Attaching and preparing are outside the time; the commit after the loop is inside it.
    const auto start = bench::Clock::now();
    for (int i = 0; i < rows; ++i) {
        isc_dsql_execute(st, &trh, &gen, SQLDA_VERSION1, nullptr);
        check(st);
        if (isc_dsql_fetch(st, &gen, SQLDA_VERSION1, out) != 0)
            check(st);
        // Closes the cursor but keeps the statement prepared. With the cursor still open, the next
        // execute would fail.
        isc_dsql_free_statement(st, &gen, DSQL_close);
        check(st);
        baza = 1;
        id = ISC_LONG(genValue);
        const QByteArray c = code(i).toUtf8(), n = name(i).toUtf8();
        const auto cl = (unsigned short)c.size(), nl = (unsigned short)n.size();
        std::memcpy(codeBuf, &cl, 2);
        std::memcpy(codeBuf + 2, c.constData(), cl);
        std::memcpy(nameBuf, &nl, 2);
        std::memcpy(nameBuf + 2, n.constData(), nl);
        // sqllen counts the text without its two-byte prefix: for "R42" both the prefix and sqllen
        // are 3.
        in->sqlvar[2].sqllen = short(cl);
        in->sqlvar[3].sqllen = short(nl);
        isc_dsql_execute(st, &trh, &ins, SQLDA_VERSION1, in);
        check(st);
    }
    isc_commit_transaction(st, &trh);
    check(st);
    const double secs = bench::secondsSince(start);
    isc_dsql_free_statement(st, &gen, DSQL_drop);
    isc_dsql_free_statement(st, &ins, DSQL_drop);
    isc_detach_database(st, &dbh);
    return secs;
}

// The same work through a query definition.
double layer(const QString& path, int rows)
{
    db::Connection conn(QStringLiteral("db2"), {QStringLiteral("SYSDBA"), QString()});
    db::Transaction tr(conn, QStringLiteral("tr2"));
    // The database name must be set before attach(), and the connection attached before the
    // transaction starts.
    conn.setDatabaseName(path);
    conn.attach();
    tr.start();
    db::Query sif(QStringLiteral("sif"), conn, tr);
    // The condition is false for all rows, so the query opens empty and the loop measures appended
    // rows without loading existing ones.
    sif.setSelectSql(QStringLiteral("select * from SIFRE where 1 = 0"));
    sif.setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) "
                                    "values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)"));
    // The loop leaves SIF_ID unset although it is required: its value comes from this generator,
    // the same one the bare loop draws from.
    sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
    sif.addFields({integer(u"SIF_BAZA"_s, Required),
                   integer(u"SIF_ID"_s, Required),
                   string(u"SIF_SIFRA"_s, 16, Required),
                   string(u"SIF_NAZIV"_s, 64, Required),
                   smallInt(u"SIF_AKTIVNA"_s)});
    sif.open();
    // The fields are looked up by name once, before the clock starts, and their handles then serve
    // whichever row is current.
    db::Field fBaza = sif.field(QStringLiteral("SIF_BAZA")), fSifra = sif.field(QStringLiteral("SIF_SIFRA")),
              fNaziv = sif.field(QStringLiteral("SIF_NAZIV")), fAktivna = sif.field(QStringLiteral("SIF_AKTIVNA"));

    const auto start = bench::Clock::now();
    for (int i = 0; i < rows; ++i) {
        // append() makes the new row current, the setters fill it and post() writes it, so the
        // order within the loop matters.
        sif.append();
        fBaza.setAsInteger(1);
        fSifra.setAsString(code(i));
        fNaziv.setAsString(name(i));
        fAktivna.setAsInteger(1);
        sif.post();
    }
    // The commit is inside the time here too, as in bare().
    tr.commit();
    const double secs = bench::secondsSince(start);
    conn.detach();
    return secs;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, "bench_append TEMPLATE.fdb [ROWS] [ROUNDS]", [&] {
        const QString tpl = QString::fromLocal8Bit(argv[1]);
        const int rows = bench::intArg(argc, argv, 2, 100000);
        const int rounds = bench::intArg(argc, argv, 3, 3);
        QTemporaryDir dir;
        // Each side on a fresh copy, the bare one first in every round.
        const auto copyOf = [&](int r, int which) { return dir.filePath(QStringLiteral("b%1_%2.fdb").arg(r).arg(which)); };
        // A new copy for each run keeps the rows written by one side out of the other's table; the
        // last callback removes it afterwards.
        const bench::Best best = bench::runRounds(
            {rounds},
            [&](int r, int which) -> bench::Timing {
                const QString path = copyOf(r, which);
                bench::copyFile(tpl, path);
                // Both functions time themselves, so copying the template is not counted.
                const double t = which == bench::Bare ? bare(path, rows) : layer(path, rows);
                return {t, std::to_string(rows) + " rows: "};
            },
            [&](int r, int which) { QFile::remove(copyOf(r, which)); });
        bench::printBest(best);
        return 0;
    });
}
