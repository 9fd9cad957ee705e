// Appending and posting rows through a query definition with a generator
// field, against a bare isc loop that runs the same two statements per row
// (one generator draw, one insert), in the same run on fresh copies of one
// database. Prints the times and, as its last line, our time over the bare one.
//
//   bench_append TEMPLATE.fdb [ROWS] [ROUNDS]

#include "db/error.h"
#include "db/query.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ibase.h>

namespace {

constexpr const char* Insert =
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (?, ?, ?, ?, ?)";
constexpr const char* Draw = "SELECT GEN_ID(\"IDGEN\", 1) FROM RDB$DATABASE";

void ck(const ISC_STATUS* st)
{
    if (st[0] == 1 && st[1])
        throw db::DbError(db::statusText(st));
}

QString code(int i) { return QStringLiteral("R%1").arg(i); }
QString name(int i) { return QStringLiteral("Roba broj %1 šđč").arg(i); }

// The bare loop: hand-made XSQLDAs, nothing else.
double bare(const QString& path, int rows)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle dbh = 0;
    isc_tr_handle trh = 0;
    const QByteArray file = path.toUtf8();
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                        isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8', isc_dpb_sql_dialect, 1, 3};
    isc_attach_database(st, short(file.size()), file.constData(), &dbh, sizeof dpb, dpb);
    ck(st);
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(st, &trh, 1, &dbh, (unsigned short)sizeof tpb, tpb);
    ck(st);

    isc_stmt_handle gen = 0, ins = 0;
    alignas(8) char outda[XSQLDA_LENGTH(1)];
    XSQLDA* out = reinterpret_cast<XSQLDA*>(outda);
    std::memset(outda, 0, sizeof outda);
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    isc_dsql_allocate_statement(st, &dbh, &gen);
    ck(st);
    isc_dsql_prepare(st, &trh, &gen, 0, Draw, 3, out);
    ck(st);
    ISC_INT64 genValue = 0;
    short genInd = 0;
    out->sqlvar[0].sqltype = SQL_INT64 | 1;
    out->sqlvar[0].sqldata = reinterpret_cast<char*>(&genValue);
    out->sqlvar[0].sqlind = &genInd;

    alignas(8) char inda[XSQLDA_LENGTH(5)];
    XSQLDA* in = reinterpret_cast<XSQLDA*>(inda);
    std::memset(inda, 0, sizeof inda);
    in->version = SQLDA_VERSION1;
    in->sqln = 5;
    isc_dsql_allocate_statement(st, &dbh, &ins);
    ck(st);
    isc_dsql_prepare(st, &trh, &ins, 0, Insert, 3, nullptr);
    ck(st);
    isc_dsql_describe_bind(st, &ins, SQLDA_VERSION1, in);
    ck(st);
    ISC_LONG baza = 0, id = 0;
    short aktivna = 1;
    short ind[5] = {0, 0, 0, 0, 0};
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

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        isc_dsql_execute(st, &trh, &gen, SQLDA_VERSION1, nullptr);
        ck(st);
        if (isc_dsql_fetch(st, &gen, SQLDA_VERSION1, out) != 0)
            ck(st);
        isc_dsql_free_statement(st, &gen, DSQL_close);
        ck(st);
        baza = 1;
        id = ISC_LONG(genValue);
        const QByteArray c = code(i).toUtf8(), n = name(i).toUtf8();
        const auto cl = (unsigned short)c.size(), nl = (unsigned short)n.size();
        std::memcpy(codeBuf, &cl, 2);
        std::memcpy(codeBuf + 2, c.constData(), cl);
        std::memcpy(nameBuf, &nl, 2);
        std::memcpy(nameBuf + 2, n.constData(), nl);
        in->sqlvar[2].sqllen = short(cl);
        in->sqlvar[3].sqllen = short(nl);
        isc_dsql_execute(st, &trh, &ins, SQLDA_VERSION1, in);
        ck(st);
    }
    isc_commit_transaction(st, &trh);
    ck(st);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    conn.setDatabaseName(path);
    conn.attach();
    tr.start();
    db::Query sif(QStringLiteral("sif"), conn, tr);
    sif.setSelectSql(QStringLiteral("select * from SIFRE where 1 = 0"));
    sif.setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) "
                                    "values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)"));
    sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
    sif.addFields({{QStringLiteral("SIF_BAZA"), db::FieldType::Integer, 0, true},
                   {QStringLiteral("SIF_ID"), db::FieldType::Integer, 0, true},
                   {QStringLiteral("SIF_SIFRA"), db::FieldType::String, 16, true},
                   {QStringLiteral("SIF_NAZIV"), db::FieldType::String, 64, true},
                   {QStringLiteral("SIF_AKTIVNA"), db::FieldType::SmallInt, 0, false}});
    sif.open();
    db::Field fBaza = sif.field(QStringLiteral("SIF_BAZA")), fSifra = sif.field(QStringLiteral("SIF_SIFRA")),
              fNaziv = sif.field(QStringLiteral("SIF_NAZIV")), fAktivna = sif.field(QStringLiteral("SIF_AKTIVNA"));

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        sif.append();
        fBaza.setAsInteger(1);
        fSifra.setAsString(code(i));
        fNaziv.setAsString(name(i));
        fAktivna.setAsInteger(1);
        sif.post();
    }
    tr.commit();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    conn.detach();
    return secs;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_append TEMPLATE.fdb [ROWS] [ROUNDS]\n");
        return 2;
    }
    const QString tpl = QString::fromLocal8Bit(argv[1]);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir dir;
    try {
        double bestBare = 1e100, bestLayer = 1e100;
        for (int r = 0; r < rounds; ++r) {
            // Alternate, each on a fresh copy, and keep the best of each.
            for (int which = 0; which < 2; ++which) {
                // BENCH_ONLY=bare or layer runs one side alone, for profiling.
                const QByteArray only = qgetenv("BENCH_ONLY");
                if (!only.isEmpty() && only != (which == 0 ? "bare" : "layer"))
                    continue;
                const QString path = dir.filePath(QStringLiteral("b%1_%2.fdb").arg(r).arg(which));
                if (!QFile::copy(tpl, path))
                    throw db::DbError(QStringLiteral("cannot copy %1").arg(tpl));
                const double t = which == 0 ? bare(path, rows) : layer(path, rows);
                std::printf("round %d %-6s %d rows: %.3f s\n", r + 1, which == 0 ? "bare" : "layer", rows, t);
                std::fflush(stdout);
                (which == 0 ? bestBare : bestLayer) = std::min(which == 0 ? bestBare : bestLayer, t);
                QFile::remove(path);
            }
        }
        std::printf("best bare %.3f s, best layer %.3f s\n", bestBare, bestLayer);
        std::printf("ratio %.3f\n", bestLayer / bestBare);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
