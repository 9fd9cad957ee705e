// "dnevnik (subanalitika)", "dnevnik (sintetika)" and "IOS" on a demo year,
// against a bare isc loop that runs the same statements: the same selects,
// the card balance once per card, one generator draw and one insert per row
// written, the destination's accounts and partners found through hashes.
// Both run in the same process on fresh copies of the same two databases,
// prepared once beforehand (accounts and partners copied, the maps filled,
// the opening document, order and link made). Prints the times and, as its
// last line, our time over the bare one.
//
//   mkdemo --size medium DIR
//   bench_journal DIR [ROUNDS]     (5 rounds unless told)
//
// The card balance asks the source once per card; its select starts from the
// partner's code (index SIFRE_SIFRA) and reads only that partner's journal
// rows. BENCH_SKIP_IOS=1 leaves "IOS" out on both sides.

#include "console/batchconsole.h"
#include "db/error.h"
#include "db/generator.h"
#include "db/session.h"
#include "opening/journal.h"
#include "opening/openitems.h"
#include "prepare/maps.h"
#include "prepare/preparation.h"
#include "transfer/accounts.h"
#include "transfer/partners.h"
#include "harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ibase.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Status vector shared by the isc calls below. Each checked call must be followed by ck() before
// another isc call overwrites the result.
ISC_STATUS_ARRAY st;

void ck() { bench::check(st); }

// An XSQLDA with room for n variables, kept in a byte vector because its length varies. alloc()
// clears it and may move it, so pointers into the old area must not be used afterwards.
struct Da {
    std::vector<char> mem;
    XSQLDA* da() { return reinterpret_cast<XSQLDA*>(mem.data()); }
    void alloc(int n)
    {
        mem.assign(XSQLDA_LENGTH(n), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = short(n);
    }
};

// A prepared statement with its own buffers for every column and parameter.
struct Stmt {
    isc_stmt_handle h = 0;
    Da out, in;
    // The descriptors hold raw pointers into these vectors, so they must not be resized after the
    // constructor. For the same reason, and because the destructor drops the handle, a Stmt must
    // not be copied.
    std::vector<std::vector<char>> outBuf, inBuf;
    std::vector<short> outInd, inInd;

    // Prepares the statement, binds a buffer to each output column and starts all parameters as
    // null. The output is first described with room for one column; when there are more, the area
    // is enlarged and described again. The Ios select has 11, so sqld 11 exceeds sqln 1 and takes
    // the second call.
    Stmt(isc_db_handle* db, isc_tr_handle* tr, const std::string& sql)
    {
        isc_dsql_allocate_statement(st, db, &h);
        ck();
        out.alloc(1);
        isc_dsql_prepare(st, tr, &h, 0, sql.c_str(), 3, out.da());
        ck();
        if (out.da()->sqld > out.da()->sqln) {
            out.alloc(out.da()->sqld);
            isc_dsql_describe(st, &h, SQLDA_VERSION1, out.da());
            ck();
        }
        const int n = out.da()->sqld;
        outBuf.resize(n);
        outInd.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = out.da()->sqlvar[i];
            // sqllen leaves out the two-byte length in front of a varying value, so the buffer
            // needs more than sqllen bytes.
            outBuf[i].assign(std::size_t(v.sqllen) + 8, 0);
            v.sqldata = outBuf[i].data();
            v.sqlind = &outInd[i];
            // The low bit tells the client library that a null indicator is supplied; isNull()
            // relies on it being there.
            v.sqltype = short(v.sqltype | 1);
        }
        in.alloc(1);
        isc_dsql_describe_bind(st, &h, SQLDA_VERSION1, in.da());
        ck();
        if (in.da()->sqld > in.da()->sqln) {
            in.alloc(in.da()->sqld);
            isc_dsql_describe_bind(st, &h, SQLDA_VERSION1, in.da());
            ck();
        }
        in.da()->sqln = in.da()->sqld;
        // The buffers have a fixed size whatever the column's type, since place() chooses the type
        // with each value. A text must fit in 1098 bytes, after its two-byte length.
        inBuf.assign(std::size_t(in.da()->sqld), std::vector<char>(1100));
        inInd.assign(std::size_t(in.da()->sqld), -1);
        // A parameter that is not set goes to the server as null. The inserts use this:
        // DNE_RAJ_BAZA and DNE_RAJ_ID, parameters 12 and 13 of InsertDne, are not set in any pass.
        for (int i = 0; i < in.da()->sqld; ++i)
            setNull(i);
    }
    // Dropping needs a live attachment, so the callers close the block that holds their statements
    // before they detach.
    ~Stmt() { isc_dsql_free_statement(st, &h, DSQL_drop); }

    // Describes parameter i as the given type in its own buffer and marks it as not null; the
    // server converts to the column's type. Pointing sqldata and sqlind back here also undoes an
    // earlier setFrom().
    XSQLVAR& place(int i, short type, short len)
    {
        XSQLVAR& v = in.da()->sqlvar[i];
        v.sqltype = short(type | 1);
        v.sqllen = len;
        v.sqlscale = 0;
        v.sqldata = inBuf[i].data();
        v.sqlind = &inInd[i];
        inInd[i] = 0;
        return v;
    }
    void setNull(int i)
    {
        // A null still needs a valid type in the descriptor; the indicator -1 makes the server
        // ignore the value.
        place(i, SQL_LONG, 4);
        inInd[i] = -1;
    }
    void setInt(int i, ISC_INT64 x) { std::memcpy(place(i, SQL_INT64, 8).sqldata, &x, 8); }
    void setDouble(int i, double x) { std::memcpy(place(i, SQL_DOUBLE, 8).sqldata, &x, 8); }
    void setTimestamp(int i, const ISC_TIMESTAMP& x) { std::memcpy(place(i, SQL_TIMESTAMP, sizeof x).sqldata, &x, sizeof x); }
    // Writes the varying layout: the byte count n, then the bytes without a terminator. n counts
    // bytes, not characters.
    void setText(int i, const char* bytes, unsigned short n)
    {
        XSQLVAR& v = place(i, SQL_VARYING, short(n));
        v.sqlsubtype = 4;
        std::memcpy(v.sqldata, &n, 2);
        std::memcpy(v.sqldata + 2, bytes, n);
    }
    // The value of a column of another statement's current row, as it stands.
    void setFrom(int i, const XSQLVAR& from)
    {
        // Nothing is copied: the parameter points at the other statement's column buffer and its
        // indicator, so a null is passed on as well. The value must be used by run() before that
        // statement fetches again or is destroyed.
        XSQLVAR& v = in.da()->sqlvar[i];
        v.sqltype = from.sqltype;
        v.sqllen = from.sqllen;
        v.sqlscale = from.sqlscale;
        v.sqlsubtype = from.sqlsubtype;
        v.sqldata = from.sqldata;
        v.sqlind = from.sqlind;
    }
    // Values stay set after a run, so a repeated insert has to replace only those that change. A
    // select must be closed before it is run again.
    void run(isc_tr_handle* tr)
    {
        isc_dsql_execute(st, tr, &h, SQLDA_VERSION1, in.da());
        ck();
    }
    bool fetch()
    {
        // 100 is the end of the rows and not an error; other failures are left to ck().
        if (isc_dsql_fetch(st, &h, SQLDA_VERSION1, out.da()) == 100)
            return false;
        ck();
        return true;
    }
    // Ends the cursor and keeps the prepared statement for the next run().
    void close() { isc_dsql_free_statement(st, &h, DSQL_close); }
    // Finds an output column by its alias, which is not zero-terminated and so is compared by its
    // length. Unquoted aliases come back in upper case: "konto" in the SQL is found as "KONTO".
    // The reference stays valid for the life of the statement and shows the row fetched last.
    XSQLVAR& col(const char* name)
    {
        for (int i = 0; i < out.da()->sqld; ++i) {
            XSQLVAR& v = out.da()->sqlvar[i];
            if (std::string(v.aliasname, std::size_t(v.aliasname_length)) == name)
                return v;
        }
        throw db::AppError(QStringLiteral("no column %1").arg(QString::fromLatin1(name)));
    }
};

bool isNull(const XSQLVAR& v) { return *v.sqlind < 0; }
// Null counts as 0, which is what a missing debit or credit means in the balances. The eight bytes
// are read as they are, so the column must be a double.
double dbl(const XSQLVAR& v)
{
    if (isNull(v))
        return 0;
    double d;
    std::memcpy(&d, v.sqldata, 8);
    return d;
}
ISC_INT64 integer(const XSQLVAR& v)
{
    if (isNull(v))
        return 0;
    // The null bit is masked off before comparing types. Types other than short and long are read
    // as eight bytes, and sqlscale is not applied.
    switch (v.sqltype & ~1) {
    case SQL_SHORT: { short x; std::memcpy(&x, v.sqldata, 2); return x; }
    case SQL_LONG: { ISC_LONG x; std::memcpy(&x, v.sqldata, 4); return x; }
    default: { ISC_INT64 x; std::memcpy(&x, v.sqldata, 8); return x; }
    }
}
std::string text(const XSQLVAR& v)
{
    if (isNull(v))
        return {};
    // A fixed-length column has no length prefix and comes back with its padding; a varying one
    // begins with its two-byte length.
    if ((v.sqltype & ~1) == SQL_TEXT)
        return std::string(v.sqldata, std::size_t(v.sqllen));
    unsigned short n;
    std::memcpy(&n, v.sqldata, 2);
    return std::string(v.sqldata + 2, n);
}
// The first `n` characters of UTF-8 text.
std::string firstChars(const std::string& s, int n)
{
    std::size_t i = 0;
    // Each round takes one lead byte and then the continuation bytes (10xxxxxx) that follow it, so
    // a character is not split. For "šđ" and n = 1, i moves to 1, then past the continuation byte
    // to 2, and two bytes are returned.
    for (int chars = 0; i < s.size() && chars < n; ++chars)
        do
            ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
    return s.substr(0, i);
}
ISC_TIMESTAMP timestamp(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 31 December 2021 becomes 121, 11, 31.
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = hh;
    t.tm_min = mm;
    t.tm_sec = ss;
    ISC_TIMESTAMP ts;
    isc_encode_timestamp(&t, &ts);
    return ts;
}

using bench::attach;
using bench::devnull;
using bench::settingsFor;
using bench::start;

// The preparation's maps, entry by entry.
struct MapCopy {
    std::vector<prepare::MapEntry> ana, kom;
};

// What the hand-over fields hold after "PS_DOK" and "NAL i DNN".
struct Opening {
    // prepareYear() replaces these values with freshly drawn keys before either side runs.
    ISC_INT64 document = 10, order = 20, link = 30;
};

// Balances of the subanalytic accounts, one row per account and partner. Parameters 0 and 1 are
// the date bounds, 2 an account to leave out, and -1 in 3 switches that exclusion off. The names
// inside the SQL comment are not parameters and do not shift the numbering.
const std::string Anakom =
    "select sum(abs(DNE_DUGUJE)*sign(DNE_DUGUJE)) DUGUJE, sum(abs(DNE_POTRAZUJE)*sign(DNE_POTRAZUJE)) POTRAZUJE, "
    "DNE_SIFRA_BAZA,DNE_SIFRA_ID,ANA_BAZA, ANA_ID, ANA_OPIS, SIN_KONTO||ANA_KONTO KONTO\n"
    "from DNEVNIK\n"
    "inner join ANALITIKA on (DNE_ANALITIKA_BAZA=ANA_BAZA and DNE_ANALITIKA_ID=ANA_ID and ANA_SUBANALITIKA=1)\n"
    "inner join SINTETIKA on (SIN_BAZA=ANA_SINTETIKA_BAZA and SIN_ID=ANA_SINTETIKA_ID)\n"
    "inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID)\n"
    "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID)\n"
    "inner join nalozi on (dnn_nalog_baza=nal_baza and dnn_nalog_id=nal_id and nal_datum >= ? and nal_datum <= ? "
    "/*and nal_nzr_baza=:nzrbaza and nal_nzr_id=:nzrid*/)\n"
    "where DNE_OBRADJENO=1 and ((dne_analitika_id<>?) or (-1=?))\n"
    "group by DNE_SIFRA_BAZA,DNE_SIFRA_ID,ANA_BAZA, ANA_ID, ANA_OPIS, SIN_KONTO, ANA_KONTO";
// Balances of the remaining accounts, summed per account with no partner. The only parameters are
// the two date bounds.
const std::string AnanosubNoRJ =
    "select sum(abs(DNE_DUGUJE)*sign(DNE_DUGUJE)) DUGUJE, sum(abs(DNE_POTRAZUJE)*sign(DNE_POTRAZUJE)) POTRAZUJE, ANA_BAZA, ANA_ID, "
    "ANA_OPIS, ANA_KONTO\n"
    "from DNEVNIK\n"
    "inner join ANALITIKA on (DNE_ANALITIKA_BAZA=ANA_BAZA and DNE_ANALITIKA_ID=ANA_ID and ANA_SUBANALITIKA <> 1)\n"
    "inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID)\n"
    "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID)\n"
    "inner join nalozi on (dnn_nalog_baza=nal_baza and dnn_nalog_id=nal_id and nal_datum >= ? and nal_datum <= ? "
    "/*and nal_nzr_baza=:nzrbaza and nal_nzr_id=:nzrid*/)\n"
    "where DNE_OBRADJENO=1\n"
    "group by ANA_BAZA, ANA_ID, ANA_OPIS, ANA_KONTO";
// Documents still open, with their remaining amounts. The order by account and partner puts the
// rows of one card next to each other, and the change-of-card test in bare() depends on that.
// Parameter 1 set to 1 switches off the account filter in parameter 0.
const std::string Ios =
    "select dok_datum, dok_tip_id, dok_broj, dok_valuta, dok_opis, dok_status, dok_preostalo, sin_konto||ana_konto konto, "
    "dne_sifra_id, dne_opis, sif_sifra\n"
    "from dnevnik\n"
    "inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza and (ana_id=? or 1=?))\n"
    "inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)\n"
    "inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)\n"
    "inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between ? and ?)\n"
    "inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)\n"
    "inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)\n"
    "inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)\n"
    "where ana_subanalitika=1 and dok_status<>1 and dok_preostalo is not null\n"
    "order by sin_konto, ana_konto, sif_sifra";
// The balance of one card: partner code in parameter 2, account code in 3. With no group by it
// returns one row even when nothing matches; the sums are then null and dbl() makes them 0.
const std::string Komsaldo =
    "select sum(dne_duguje) SUM_DUGUJE, sum(dne_potrazuje) SUM_POTRAZUJE\n"
    "from dnevnik\n"
    "inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza)\n"
    "inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)\n"
    "inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)\n"
    "inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between ? and ?)\n"
    "inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)\n"
    "inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza and sif_sifra=?)\n"
    "inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)\n"
    "where sin_konto||ana_konto=?\n";
const char* InsertDok =
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, "
    "DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS, DOK_VALUTA, DOK_PREOSTALO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* InsertDnn =
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) "
    "values (?, ?, ?, ?, ?, ?)";
// Parameter 8 is the debit and 9 the credit. The passes fill one of them and set the other to
// null.
const char* InsertDne =
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
    "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO, DNE_RAJ_BAZA, DNE_RAJ_ID) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Runs the three passes in the order used by layer(): subanalytic balances, synthetic balances,
// open items. Rows are read in the source's transaction and written in the destination's, which is
// committed once at the end. Returns the seconds taken.
double bare(const QString& sourcePath, const QString& destinationPath, const MapCopy& maps, const Opening& o)
{
    isc_db_handle src = attach(sourcePath), dst = attach(destinationPath);
    isc_tr_handle str = start(&src), dtr = start(&dst);
    // The clock starts before the hashes are filled and the statements prepared, so both are part
    // of the bare time.
    const auto t0 = bench::Clock::now();
    {
        // The first entry of each source key pair, to the destination pair.
        const auto pair = [](ISC_INT64 base, ISC_INT64 id) { return (std::uint64_t(std::uint32_t(base)) << 32) | std::uint32_t(id); };
        // pair() puts the base in the upper 32 bits and the id in the lower: base 2 and id 5 give
        // 8589934597. The casts to 32 bits keep a negative id from spilling into the base.
        // emplace() leaves an existing key alone, which is what makes the first entry win.
        std::unordered_map<std::uint64_t, prepare::Key> ana, kom;
        for (const auto& e : maps.ana)
            ana.emplace(pair(e.sourceBase, e.sourceId), e.destination());
        for (const auto& e : maps.kom)
            kom.emplace(pair(e.sourceBase, e.sourceId), e.destination());
        // The selects include both bounds, so the last one reaches the final second of the year.
        const ISC_TIMESTAMP first = timestamp(2021, 1, 1), last = timestamp(2021, 12, 31, 23, 59, 59);
        const ISC_TIMESTAMP openingDay = timestamp(2022, 1, 1);

        Stmt gen(&dst, &dtr, "SELECT GEN_ID(\"IDGEN\", 1) FROM RDB$DATABASE");
        // Draws one key from a statement prepared once; its cursor is closed so that the next draw
        // can run it again.
        auto draw = [&] {
            gen.run(&dtr);
            if (!gen.fetch())
                throw db::AppError(QStringLiteral("no generator value"));
            const ISC_INT64 v = integer(gen.out.da()->sqlvar[0]);
            gen.close();
            return v;
        };
        // Prepares and runs the select, fetches at most one row and drops it. The result is not
        // used: it stands for the cost of opening that table.
        auto openFirst = [&](const char* sql) {
            Stmt q(&dst, &dtr, sql);
            q.run(&dtr);
            q.fetch();
        };
        // The three inserts are shared by the passes and keep their values between runs. A pass
        // must therefore set or clear every parameter that an earlier pass has filled.
        Stmt dok(&dst, &dtr, InsertDok), dnn(&dst, &dtr, InsertDnn), dne(&dst, &dtr, InsertDne);
        // A positive balance is a debit, any other a credit with its sign turned: -12.5 gives
        // credit 12.5 and a null debit. The opposite side is cleared because the previous row may
        // have filled it.
        auto setAmount = [&](double b) {
            if (b > 0) {
                dne.setDouble(8, b);
                dne.setNull(9);
            } else {
                dne.setNull(8);
                dne.setDouble(9, -b);
            }
        };

        // Subanalytic balances.
        {
            Stmt q(&src, &str, Anakom);
            q.setTimestamp(0, first);
            q.setTimestamp(1, last);
            // With -1 in the last parameter the condition holds for all rows, so no account is
            // left out.
            q.setInt(2, 0);
            q.setInt(3, -1);
            q.run(&str);
            openFirst("select * from DNEVNIK");
            openFirst("select * from DOKUMENTI");
            openFirst("select * from DOKUMENTINANALOGU");
            XSQLVAR &d = q.col("DUGUJE"), &p = q.col("POTRAZUJE"), &sifra = q.col("DNE_SIFRA_ID"), &anaId = q.col("ANA_ID"),
                    &opis = q.col("ANA_OPIS"), &sifraBaza = q.col("DNE_SIFRA_BAZA"), &anaBaza = q.col("ANA_BAZA");
            while (q.fetch()) {
                const double debit = dbl(d), credit = dbl(p), b = debit - credit;
                // Amounts up to half a hundredth count as zero. Debit 100 and credit 100 give b =
                // 0 and the row is skipped; debit 0.02 with no credit is kept.
                if (!(std::fabs(debit) > 0.005 || std::fabs(credit) > 0.005) || std::fabs(b) <= 0.005)
                    continue;
                const auto a = ana.find(pair(integer(anaBaza), integer(anaId)));
                // Rows whose account has no destination are skipped before any key is drawn, so
                // they use up no generator values.
                if (a == ana.end())
                    continue;
                // Unlike a missing account, a missing partner does not drop the row: its two
                // partner columns are written as null.
                const auto k = kom.find(pair(integer(sifraBaza), integer(sifra)));
                // The journal key is drawn first although its row is inserted last. If the draws
                // give 101, 102 and 103, the journal row gets 101, the document 102 and the link
                // 103.
                const ISC_INT64 dneId = draw();
                const ISC_INT64 dokId = draw();
                dok.setInt(0, 0);
                dok.setInt(1, dokId);
                dok.setInt(4, 0);
                dok.setInt(5, 0);
                dok.setText(6, "00", 2);
                dok.setTimestamp(7, openingDay);
                dok.setTimestamp(11, openingDay);
                dok.setText(8, "PS", 2);
                dok.setInt(9, 1);
                // The document's remaining amount keeps the sign of the balance, while the journal
                // row splits it into debit or credit.
                dok.setDouble(12, b);
                dok.run(&dtr);
                const ISC_INT64 dnnId = draw();
                dnn.setInt(0, 0);
                dnn.setInt(1, dnnId);
                dnn.setInt(2, 0);
                // Each balance gets its own document and link, all under the one opening order.
                // The link carries the document's key and the journal row the link's, hence the
                // order of the inserts.
                dnn.setInt(3, o.order);
                dnn.setInt(4, 0);
                dnn.setInt(5, dokId);
                dnn.run(&dtr);
                dne.setInt(0, 0);
                dne.setInt(1, dneId);
                dne.setInt(2, 0);
                dne.setInt(3, dnnId);
                dne.setInt(4, a->second.base);
                dne.setInt(5, a->second.id);
                if (k != kom.end()) {
                    dne.setInt(6, k->second.base);
                    dne.setInt(7, k->second.id);
                } else {
                    dne.setNull(6);
                    dne.setNull(7);
                }
                setAmount(b);
                // The limit of 64 characters includes the "PS: " prefix, so at most 60 characters
                // of the account's description remain.
                const std::string t = firstChars("PS: " + text(opis), 64);
                dne.setText(10, t.data(), (unsigned short)t.size());
                dne.setInt(11, 0);
                dne.run(&dtr);
            }
            q.close();
        }
        // Synthetic balances on the opening link.
        {
            Stmt q(&src, &str, AnanosubNoRJ);
            q.setTimestamp(0, first);
            q.setTimestamp(1, last);
            q.run(&str);
            openFirst("select * from DNEVNIK");
            XSQLVAR &d = q.col("DUGUJE"), &p = q.col("POTRAZUJE"), &anaId = q.col("ANA_ID"), &opis = q.col("ANA_OPIS"),
                    &anaBaza = q.col("ANA_BAZA");
            // Clears the partner left by the last subanalytic row. Once is enough, since this loop
            // does not touch these parameters.
            dne.setNull(6);
            dne.setNull(7);
            while (q.fetch()) {
                const double b = dbl(d) - dbl(p);
                if (std::fabs(b) <= 0.005)
                    continue;
                const auto a = ana.find(pair(integer(anaBaza), integer(anaId)));
                if (a == ana.end())
                    continue;
                dne.setInt(0, 0);
                dne.setInt(1, draw());
                dne.setInt(2, 0);
                // No document or link is made here: all synthetic rows hang on the link from
                // prepareYear(), so each costs one draw instead of three.
                dne.setInt(3, o.link);
                dne.setInt(4, a->second.base);
                dne.setInt(5, a->second.id);
                setAmount(b);
                const std::string t = firstChars("PS: " + text(opis), 64);
                dne.setText(10, t.data(), (unsigned short)t.size());
                dne.setInt(11, 0);
                dne.run(&dtr);
            }
            q.close();
        }
        // Open items, with the card balance of every card.
        if (qgetenv("BENCH_SKIP_IOS").isEmpty()) {
            Stmt q(&src, &str, Ios);
            // 1 in the second parameter makes the account condition true for all rows, so the 0
            // before it selects nothing.
            q.setInt(0, 0);
            q.setInt(1, 1);
            q.setTimestamp(2, first);
            q.setTimestamp(3, last);
            q.run(&str);
            openFirst("select * from DOKUMENTI");
            openFirst("select * from DNEVNIK");
            openFirst("select * from DOKUMENTINANALOGU");
            // Accounts and partners are found here by their codes, not through the preparation's
            // maps. Both tables are read once, and the first row of a repeated code wins.
            std::unordered_map<std::string, ISC_INT64> konta, koms;
            {
                Stmt k(&dst, &dtr, "select sin_konto||ana_konto konto, ana_id\nfrom analitika\ninner join sintetika on ana_sintetika_id=sin_id");
                k.run(&dtr);
                while (k.fetch())
                    konta.emplace(text(k.col("KONTO")), integer(k.col("ANA_ID")));
                Stmt p(&dst, &dtr, "select sif_sifra, sif_id, kom_grad\nfrom sifre\ninner join komitenti on kom_id=sif_id");
                p.run(&dtr);
                while (p.fetch())
                    koms.emplace(text(p.col("SIF_SIFRA")), integer(p.col("SIF_ID")));
            }
            // One prepared statement serves all cards: the dates are bound once, the partner and
            // account at each check.
            Stmt card(&src, &str, Komsaldo);
            card.setTimestamp(0, first);
            card.setTimestamp(1, last);
            XSQLVAR &datum = q.col("DOK_DATUM"), &broj = q.col("DOK_BROJ"), &valuta = q.col("DOK_VALUTA"), &opis = q.col("DOK_OPIS"),
                    &status = q.col("DOK_STATUS"), &preostalo = q.col("DOK_PREOSTALO"), &konto = q.col("KONTO"),
                    &dneOpis = q.col("DNE_OPIS"), &sifra = q.col("SIF_SIFRA");
            // The card being added up: its account and partner codes and the signed sum of the
            // amounts written for it so far.
            std::string cardAccount, cardPartner;
            double carried = 0;
            int differ = 0;
            // Asks the source for the current card's balance and compares it with the sum carried
            // over. It must run before the card's codes and sum are replaced.
            auto check = [&] {
                card.setText(2, cardPartner.data(), (unsigned short)cardPartner.size());
                card.setText(3, cardAccount.data(), (unsigned short)cardAccount.size());
                card.run(&str);
                card.fetch();
                const double saldo = dbl(card.col("SUM_DUGUJE")) - dbl(card.col("SUM_POTRAZUJE"));
                card.close();
                // Both sums are rounded to whole hundredths first, so noise in the doubles is not
                // a difference: 0.1 + 0.2 and 0.3 both become 30.
                if (std::nearbyint(static_cast<long double>(saldo) * 100.0L) != std::nearbyint(static_cast<long double>(carried) * 100.0L))
                    ++differ;
            };
            bool any = false;
            while (q.fetch()) {
                const std::string k = text(konto), p = text(sifra);
                // The first row only opens a card, as there is nothing to check yet. After that a
                // change of account or partner closes the old card: with rows A/p1, A/p1, A/p2 the
                // check of A/p1 comes at the third row.
                if (!any) {
                    cardAccount = k;
                    cardPartner = p;
                    any = true;
                } else if (k != cardAccount || p != cardPartner) {
                    check();
                    cardAccount = k;
                    cardPartner = p;
                    carried = 0;
                }
                const auto a = konta.find(k);
                // The row is skipped after the change of card has been handled, so its card is
                // still checked, but with a sum that lacks this amount.
                if (a == konta.end())
                    continue;
                const auto partner = koms.find(p);
                const ISC_INT64 dokId = draw();
                dok.setInt(0, 0);
                dok.setInt(1, dokId);
                // These are cleared here, whereas the status, left null by the balances, is now
                // taken from the source document.
                dok.setNull(2);
                dok.setNull(3);
                dok.setInt(4, 0);
                dok.setInt(5, 0);
                // Number, date, status and remaining amount are bound straight from the fetched
                // row, which stays in place until the insert has run.
                dok.setFrom(6, broj);
                dok.setFrom(7, datum);
                const std::string t = firstChars(text(opis), 64);
                // A null and an empty description are both written as null.
                if (isNull(opis) || t.empty())
                    dok.setNull(8);
                else
                    dok.setText(8, t.data(), (unsigned short)t.size());
                dok.setInt(9, 1);
                dok.setFrom(10, status);
                // A document without a due date gets its own date instead.
                dok.setFrom(11, isNull(valuta) ? datum : valuta);
                dok.setFrom(12, preostalo);
                dok.run(&dtr);
                const ISC_INT64 dnnId = draw();
                dnn.setInt(0, 0);
                dnn.setInt(1, dnnId);
                dnn.setInt(2, 0);
                dnn.setInt(3, o.order);
                dnn.setInt(4, 0);
                dnn.setInt(5, dokId);
                dnn.run(&dtr);
                dne.setInt(0, 0);
                dne.setInt(1, draw());
                dne.setInt(2, 0);
                dne.setInt(3, dnnId);
                dne.setInt(4, 0);
                dne.setInt(5, a->second);
                dne.setInt(6, 0);
                if (partner != koms.end())
                    dne.setInt(7, partner->second);
                else
                    dne.setNull(7);
                // A remaining amount above zero goes to the debit, anything else to the credit as
                // its absolute value. carried adds the first and subtracts the second: 30 and then
                // -12 leave 18.
                const double remaining = dbl(preostalo);
                if (remaining > 0) {
                    dne.setDouble(8, remaining);
                    dne.setNull(9);
                    carried += remaining;
                } else {
                    dne.setNull(8);
                    dne.setDouble(9, std::fabs(remaining));
                    carried -= std::fabs(remaining);
                }
                dne.setFrom(10, dneOpis);
                dne.setInt(11, 0);
                dne.run(&dtr);
            }
            // The loop checks a card when the next one begins, so the last card is left for here.
            // With no rows there is no card to check.
            if (any)
                check();
            q.close();
            std::printf("bare: %d cards differ\n", differ);
        }
    }
    // The block above has ended, so the statements are already dropped. The destination's commit
    // is part of the time; ending the source's transaction and detaching are not.
    isc_commit_transaction(st, &dtr);
    ck();
    const double secs = bench::secondsSince(t0);
    isc_commit_transaction(st, &str);
    isc_detach_database(st, &src);
    isc_detach_database(st, &dst);
    return secs;
}

// Counts the debug lines, so both sides can be seen to find the same cards.
struct CountingConsole : console::BatchConsole {
    CountingConsole() : console::BatchConsole(devnull(), devnull()) {}
    int debugLines = 0;
    void debug(const QString&) override { ++debugLines; }
};

// The same three steps through the program's own functions. The session is new, so its maps must
// be refilled from the copy and the hand-over fields set before the steps run.
double layer(const QString& sourcePath, const QString& destinationPath, const MapCopy& maps, const Opening& o)
{
    const db::ConnectionSettings settings = settingsFor(sourcePath, destinationPath);
    db::Session s(settings);
    bench::attachBoth(s, settings);
    prepare::Maps& m = prepare::maps(s);
    for (std::size_t i = 1; i < maps.ana.size(); ++i) // the first is the empty entry every map starts with
        m.dodajuniz(QStringLiteral("-"), maps.ana[i].destination(), maps.ana[i].source());
    for (const auto& e : maps.kom)
        m.dodajkom(QStringLiteral("-"), e.destination(), e.source());
    CountingConsole out;
    // Edit3, Edit5 and Edit7 take the base, 0 as in the bare loop; Edit4, Edit6 and Edit8 take the
    // ids of the document, order and link.
    out.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
    out.setText(QStringLiteral("Edit4"), QString::number(o.document));
    out.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
    out.setText(QStringLiteral("Edit6"), QString::number(o.order));
    out.setText(QStringLiteral("Edit7"), QStringLiteral("0"));
    out.setText(QStringLiteral("Edit8"), QString::number(o.link));

    // Attaching and filling the maps are left out of the time; the commit below is included.
    const auto t0 = bench::Clock::now();
    opening::openSubanalyticJournal(s, out);
    opening::openSyntheticJournal(s, out);
    if (qgetenv("BENCH_SKIP_IOS").isEmpty())
        opening::transferOpenItems(s, out);
    s.tr2.commit();
    const double secs = bench::secondsSince(t0);
    std::printf("layer: %d cards differ\n", out.debugLines);
    return secs;
}

// Copies the accounts and partners, fills the maps as the preparations do,
// and makes the opening document, order and link; all committed.
MapCopy prepareYear(const QString& sourcePath, const QString& destinationPath, Opening& o)
{
    const db::ConnectionSettings settings = settingsFor(sourcePath, destinationPath);
    db::Session s(settings);
    s.attachDefaults(settings);
    console::BatchConsole out(devnull(), devnull());
    db::Query& maxID = s.definition(QStringLiteral("maxID"), db::Side::Destination, db::declareMaxId);
    transfer::transferAccounts(s, out);
    transfer::transferPartners(s, out);
    db::commitAndResyncGenerator(s.tr2, maxID, s.work2);
    // The maps pair source keys with destination keys, so the accounts and partners are copied
    // first.
    prepare::prepareAnalyticAccounts(s, out);
    prepare::preparePartners(s, out);
    db::commitAndResyncGenerator(s.tr2, maxID, s.work2);

    db::Query top(QStringLiteral("top"), s.db2, s.tr2);
    // One call with a step of 3 reserves three keys and returns the highest: from 100 it returns
    // 103, giving document 101, order 102 and link 103.
    top.setSelectSql(QStringLiteral("select gen_id(IDGEN, 3) from rdb$database"));
    top.open();
    const std::int64_t base = top.cell(0, 0).toInt();
    top.close();
    // The three values just drawn.
    o.document = base - 2;
    o.order = base - 1;
    o.link = base;
    // The link comes last because it names the other two. The inserts into NALOZI and
    // DOKUMENTINANALOGU list no columns, so their values must follow the tables' column order and
    // count.
    for (const QString& sql :
         {QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN) "
                         "values (0, %1, 0, 0, '00', '2022-01-01', 'PS', 1)")
              .arg(o.document),
          QStringLiteral("insert into NALOZI values (0, %1, 0, '00', '2022-01-01', 'PS', null, null)").arg(o.order),
          QStringLiteral("insert into DOKUMENTINANALOGU values (0, %1, 0, %2, 0, %3)").arg(o.link).arg(o.order).arg(o.document)}) {
        s.work2.setText(sql);
        s.work2.execute();
    }
    // Committed so that the copies made for the rounds contain the accounts, the partners and
    // these three rows.
    s.tr2.commit();

    // Takes the entries out of the session, which ends with this function, so that both sides can
    // work from the same maps.
    MapCopy copy;
    const prepare::Maps& m = prepare::maps(s);
    for (int i = 0; i < m.ana.size(); ++i)
        copy.ana.push_back(m.ana.at(i));
    for (int i = 0; i < m.kom.size(); ++i)
        copy.kom.push_back(m.kom.at(i));
    return copy;
}

// What both sides leave in the destination, to see that they did the same.
std::string summary(const QString& path)
{
    isc_db_handle dbh = attach(path);
    isc_tr_handle tr = start(&dbh);
    std::string s;
    {
        // All five statements return two columns, so that one loop can print them. The last reads
        // the generator with a step of 0, which does not advance it: the summaries match only if
        // both sides drew equally many keys.
        for (const char* sql : {"select count(*), 0 from DOKUMENTI", "select count(*), 0 from DOKUMENTINANALOGU",
                                "select count(*), sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) from DNEVNIK",
                                "select count(*), 0 from DNEVNIK where DNE_SIFRA_ID is null",
                                "select gen_id(IDGEN, 0), 0 from rdb$database"}) {
            Stmt c(&dbh, &tr, sql);
            c.run(&tr);
            c.fetch();
            char buf[64];
            // The second column is printed only when it is a double; the constant 0 is an integer
            // and appears as 0.0000, as in "12/0.0000 ".
            std::snprintf(buf, sizeof buf, "%lld/%.4f ", static_cast<long long>(integer(c.out.da()->sqlvar[0])),
                          (c.out.da()->sqlvar[1].sqltype & ~1) == SQL_DOUBLE ? dbl(c.out.da()->sqlvar[1]) : 0.0);
            s += buf;
            c.close();
        }
    }
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &dbh);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, "bench_journal DIR [ROUNDS]   (DIR made by: mkdemo --size medium DIR)", [&] {
        const QDir demo(QString::fromLocal8Bit(argv[1]));
        const int rounds = bench::intArg(argc, argv, 2, 5);
        QTemporaryDir dir;
        const bench::DemoYear year(demo, dir);
        Opening opening;
        // Done once for all rounds. The maps and the opening keys fit each run because its
        // databases are copies of these prepared ones.
        const MapCopy maps = prepareYear(year.source(), year.destination(), opening);
        std::printf("maps: %zu accounts, %zu partners\n", maps.ana.size(), maps.kom.size());

        // Both sides always run, so that what they wrote can be compared.
        bench::Written written;
        const bench::Best best = bench::runRounds(
            {rounds, true, false},
            [&](int r, int which) -> bench::Timing {
                const bench::DemoYear::Copy c = year.fresh(r, which);
                return which == bench::Bare ? bare(c.source, c.destination, maps, opening)
                                            : layer(c.source, c.destination, maps, opening);
            },
            [&](int r, int which) {
                // The summary has to be read before the copy is removed.
                written.keep(which, [&] { return summary(year.names(r, which).destination); });
                year.remove(r, which);
            });
        // If the two sides did not write the same, the program ends with 1 and prints no ratio,
        // since the times would not be comparable.
        if (!written.report())
            return 1;
        bench::printBest(best);
        return 0;
    });
}
