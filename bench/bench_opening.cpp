// The whole scripted year opening, command by command, in the order of
// scripts/year-opening (the transfers each followed by "commit", the three
// preparations, "PS_DOK", "ZAL", "NAL i DNN", the partner balances, the
// account balances, "fix PS", "commit"), run through the command table as
// psbatch runs it, against a bare isc replay of the very same statements.
//
// The bare side is made from the layer itself: an untimed run with a
// db::Observer set records, per command, every prepare (text and
// transaction), every execute with its parameters as they were sent, every
// fetch, cursor close and drop, and every start and end of a transaction.
// The replay makes those calls with nothing between them: its statements are
// prepared once per text and kept (a prepare of a text it already holds costs
// nothing), its parameters point into the recording. A replay is faithful or
// the benchmark fails: every fetch must give a row or the end where the
// recorded one did, every execute must succeed or fail as it did, and, in an
// untimed pass, every command must insert, update and delete on each table as
// many rows as it did and leave the destination with the same row count in
// every table.
//
// Both sides run the whole opening in one session on fresh copies of the demo
// year, so command k starts from what commands 1..k-1 left, the preparations'
// maps included; each command is timed by itself, best of the rounds.
// Prints per command our time over the bare one and, given two years (a
// medium and a large one), the growth of our time over the growth of the
// records the command read and wrote on both databases (the attachments'
// own counters in the recording run).
//
//   mkdemo --size medium --seed 3 M; mkdemo --size large --seed 3 L
//   bench_opening M [L] [ROUNDS]       (3 rounds unless told)
//
// BENCH_OPEN_ITEMS=1 runs "IOS" in place of the partner balances, as
// year-opening --open-items does.
//
// BENCH_SERVER=127.0.0.1/3050 adds a third side, the layer through that
// server (both databases), timed in the same rounds; the sides take turns in
// going first. Every run reports its peak memory (VmHWM, reset before it),
// and the closing lines the round trips the opening costs through a server per
// row written: counted on the server side's own calls when it runs (it batches
// its writes), else on the recording (in-process, row by row under `auto`).
// BENCH_TRIPS=N lists, per command, the N statements costing most round trips.

#include "app/commands.h"
#include "app/shell.h"
#include "console/batchconsole.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/prepared.h"
#include "db/session.h"
#include "harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ibase.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using bench::check;
using db::AppError;

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// ---------------------------------------------------------------- the steps

std::vector<QString> openingSteps(bool openItems)
{
    std::vector<QString> steps;
    for (const char* t : {"Button7Click", "Button8Click", "Button9Click", "Button10Click", "Button5Click", "Button11Click",
                          "Button12Click", "Button13Click", "Button14Click", "Button30Click", "Button31Click",
                          "Button26Click", "ZeltaButton1Click", "Button21Click"}) {
        steps.push_back(QString::fromLatin1(t));
        steps.push_back(QStringLiteral("BitBtn3Click"));
    }
    for (const char* t : {"prepanaClick", "Button23Click", "Button27Click", "Button16Click", "Button17Click", "Button18Click"})
        steps.push_back(QString::fromLatin1(t));
    steps.push_back(openItems ? QStringLiteral("Button6Click") : QStringLiteral("Button19Click"));
    steps.push_back(QStringLiteral("Button20Click"));
    steps.push_back(QStringLiteral("Button25Click"));
    steps.push_back(QStringLiteral("BitBtn3Click"));
    return steps;
}

const app::Command& command(const QString& handler)
{
    const app::Command* c = app::findCommand(handler);
    if (!c)
        throw AppError(QStringLiteral("no command %1").arg(handler));
    return *c;
}

std::string caption(const QString& handler)
{
    QString c = command(handler).caption;
    c.replace(QLatin1String("&&"), QLatin1String("&"));
    return c.left(24).toStdString();
}

// psbatch's console with its defaults, quiet; keeps the error a failed command showed.
struct QuietConsole : console::BatchConsole {
    QuietConsole() : console::BatchConsole(bench::devnull(), bench::devnull()) {}
    QString lastError;
    void error(const QString& text) override { lastError = text; }
};

// ---------------------------------------------------------------- bare isc helpers

struct Da {
    std::vector<char> mem;
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(mem.data()); }
    void alloc(int n)
    {
        mem.assign(XSQLDA_LENGTH(std::max(n, 1)), 0);
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(std::max(n, 1));
    }
    int capacity() const { return mem.empty() ? 0 : reinterpret_cast<const XSQLDA*>(mem.data())->sqln; }
};

bool failed(const ISC_STATUS* s) { return s[0] == 1 && s[1] != 0; }

// Output buffers for every column a prepared statement describes.
struct Columns {
    Da da;
    std::vector<std::vector<char>> buf;
    std::vector<short> ind;
    std::vector<int> blobs; // columns of type blob, read on every row as the layer reads them

    void describe(isc_stmt_handle* h)
    {
        ISC_STATUS_ARRAY st;
        if (da.get()->sqld > da.get()->sqln) {
            da.alloc(da.get()->sqld);
            isc_dsql_describe(st, h, SQLDA_VERSION1, da.get());
            check(st);
        }
        const int n = da.get()->sqld;
        buf.resize(std::size_t(n));
        ind.assign(std::size_t(n), 0);
        blobs.clear();
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = da.get()->sqlvar[i];
            buf[std::size_t(i)].assign(std::size_t(v.sqllen) + 2, 0);
            v.sqldata = buf[std::size_t(i)].data();
            v.sqlind = &ind[std::size_t(i)];
            if ((v.sqltype & ~1) == SQL_BLOB)
                blobs.push_back(i);
            v.sqltype = short(v.sqltype | 1);
        }
    }
};

// A select on a bare attachment: every row's first column as an integer or text.
std::vector<std::string> selectColumn(isc_db_handle* db, isc_tr_handle* tr, const std::string& sql)
{
    ISC_STATUS_ARRAY st;
    isc_stmt_handle h = 0;
    isc_dsql_allocate_statement(st, db, &h);
    check(st);
    Columns out;
    out.da.alloc(4);
    isc_dsql_prepare(st, tr, &h, 0, sql.c_str(), 3, out.da.get());
    check(st);
    out.describe(&h);
    isc_dsql_execute(st, tr, &h, SQLDA_VERSION1, nullptr);
    check(st);
    std::vector<std::string> rows;
    while (isc_dsql_fetch(st, &h, SQLDA_VERSION1, out.da.get()) == 0) {
        const XSQLVAR& v = out.da.get()->sqlvar[0];
        std::string s;
        if (*v.sqlind >= 0) {
            switch (v.sqltype & ~1) {
            case SQL_TEXT: s.assign(v.sqldata, std::size_t(v.sqllen)); break;
            case SQL_VARYING: {
                unsigned short n;
                std::memcpy(&n, v.sqldata, 2);
                s.assign(v.sqldata + 2, n);
                break;
            }
            case SQL_LONG: { ISC_LONG x; std::memcpy(&x, v.sqldata, 4); s = std::to_string(x); break; }
            case SQL_INT64: { ISC_INT64 x; std::memcpy(&x, v.sqldata, 8); s = std::to_string(x); break; }
            default: s = "?";
            }
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        rows.push_back(s);
    }
    isc_dsql_free_statement(st, &h, DSQL_drop);
    return rows;
}

// Row counts of every table, and the generator: "TABLE=N ..." in name order.
std::string tableCounts(isc_db_handle* db, isc_tr_handle* tr)
{
    std::string s;
    for (const std::string& t : selectColumn(db, tr,
                                             "select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                                             "and rdb$view_blr is null order by 1"))
        s += t + "=" + selectColumn(db, tr, "select count(*) from \"" + t + "\"").at(0) + " ";
    return s + "IDGEN=" + selectColumn(db, tr, "select gen_id(IDGEN, 0) from rdb$database").at(0);
}

// The attachment's own record counters, per table: sequential and indexed
// reads, inserts, updates, deletes.
enum { SeqReads, IdxReads, Inserts, Updates, Deletes, CounterKinds };
using Counters = std::map<int, std::array<std::int64_t, CounterKinds>>;

Counters counters(isc_db_handle* db)
{
    static const char items[] = {isc_info_read_seq_count, isc_info_read_idx_count, isc_info_insert_count,
                                 isc_info_update_count, isc_info_delete_count, isc_info_end};
    std::vector<char> buf(1 << 20);
    ISC_STATUS_ARRAY st;
    isc_database_info(st, db, short(sizeof items), items, short(std::min<std::size_t>(buf.size(), 32767)), buf.data());
    check(st);
    Counters c;
    const char* p = buf.data();
    const char* end = buf.data() + 32767;
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        if (item == isc_info_truncated)
            throw AppError(QStringLiteral("the record counters do not fit"));
        const int len = int(isc_vax_integer(p, 2));
        p += 2;
        const int kind = std::find(items, items + CounterKinds, item) - items;
        if (kind >= CounterKinds)
            throw AppError(QStringLiteral("unexpected database information item %1").arg(int(item)));
        // Each table: its id in two bytes, the count in four.
        for (int i = 0; i + 6 <= len; i += 6)
            c[int(isc_vax_integer(p + i, 2))][std::size_t(kind)] += isc_vax_integer(p + i + 2, 4);
        p += len;
    }
    return c;
}

Counters difference(const Counters& after, const Counters& before)
{
    Counters d;
    for (const auto& [rel, a] : after) {
        const auto b = before.find(rel);
        std::array<std::int64_t, CounterKinds> x{};
        for (std::size_t k = 0; k < CounterKinds; ++k)
            x[k] = a[k] - (b == before.end() ? 0 : b->second[k]);
        if (std::any_of(x.begin(), x.end(), [](std::int64_t v) { return v != 0; }))
            d[rel] = x;
    }
    return d;
}

// The rows inserted, updated and deleted in the tables of both databases
// (the destination's ids are offset by 100000 in a step's counters).
std::int64_t tableWrites(const Counters& c)
{
    std::int64_t n = 0;
    for (const auto& [rel, x] : c)
        if (rel % 100000 >= 128)
            n += x[Inserts] + x[Updates] + x[Deletes];
    return n;
}

std::int64_t total(const Counters& c, int from, int to)
{
    std::int64_t n = 0;
    for (const auto& [rel, x] : c)
        for (int k = from; k < to; ++k)
            n += x[std::size_t(k)];
    return n;
}

// The writes on the tables of the database (ids from 128), as a line to compare.
std::string writes(const Counters& c)
{
    std::string s;
    for (const auto& [rel, x] : c)
        if (rel >= 128 && (x[Inserts] || x[Updates] || x[Deletes]))
            s += std::to_string(rel) + ":" + std::to_string(x[Inserts]) + "/" + std::to_string(x[Updates]) + "/" +
                 std::to_string(x[Deletes]) + " ";
    return s;
}

// ---------------------------------------------------------------- the recording

struct Event {
    enum Kind : std::uint8_t { Start, End, Prepare, Execute, Fetch, Close, Drop };
    Kind kind;
    std::uint8_t how;     // End: db::Observer::End; Execute: 1 when it failed; Fetch: 1 a row, 0 the end, 2 an error
    std::uint16_t params; // Execute: how many
    std::int32_t who;     // the transaction (Start, End) or the statement
    std::uint64_t arg;    // Prepare: index in `prepares`; Execute: offset of its parameters in `words`; Fetch: the row's bytes on the wire
};

struct PrepareText {
    int transaction;
    std::string sql;
    int type;
    int messageBytes; // a row's message as the client lays it out, which sizes the rows it asks for
    bool generator; // a draw from a generator (SELECT GEN_ID ...), or a block of keys drawn or given back
};

bool isGeneratorCall(const QString& sql)
{
    const QString s = sql.trimmed().toUpper();
    return s.startsWith(QLatin1String("SELECT GEN_ID(")) ||
           (s.startsWith(QLatin1String("EXECUTE BLOCK")) && s.contains(QLatin1String("GEN_ID(")) && !s.contains(QLatin1String("INSERT")));
}

// A row's message as the client lays it out (XSQLDA order, each value at its
// alignment followed by a two-byte null flag): the client asks for as many rows
// as a 1 MiB cache holds of it.
int messageBytes(const XSQLDA* out)
{
    int n = 0;
    for (int i = 0; out && i < out->sqld; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        int align = 1, len = v.sqllen;
        switch (v.sqltype & ~1) {
        case SQL_VARYING: align = 2; len += 2; break;
        case SQL_SHORT: align = 2; break;
        case SQL_INT64:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: align = 8; break;
        case SQL_TEXT:
        case SQL_BOOLEAN: break;
        default: align = 4;
        }
        n = (n + align - 1) / align * align + len;
        n = (n + 1) / 2 * 2 + 2;
    }
    return n;
}

// A fetched row's bytes on the wire (XDR of protocol 13+): its null bitmap,
// every value that is not null padded to four bytes (a varying one as long as
// it is, with its length word), and the response's own twelve bytes.
int fetchedRowWireBytes(const XSQLDA* out)
{
    if (!out)
        return 12;
    int n = 12 + (out->sqld + 31) / 32 * 4;
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        if ((v.sqltype & 1) && v.sqlind && *v.sqlind < 0)
            continue;
        switch (v.sqltype & ~1) {
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, v.sqldata, 2);
            n += 4 + (len + 3) / 4 * 4;
            break;
        }
        case SQL_TEXT: n += (v.sqllen + 3) / 4 * 4; break;
        case SQL_INT64:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
        case SQL_TIMESTAMP:
        case SQL_BLOB:
        case SQL_ARRAY: n += 8; break;
        default: n += 4;
        }
    }
    return n;
}

// One parameter as sent, followed in `words` by its bytes.
struct ParamHead {
    short type, len, scale, subtype, ind;
    unsigned short bytes;
};
constexpr std::size_t HeadWords = (sizeof(ParamHead) + 7) / 8;

struct Recording {
    std::vector<Event> events;
    std::vector<std::size_t> stepBegin; // events of step k: [stepBegin[k], stepBegin[k + 1]); before stepBegin[0]: attaching
    std::vector<PrepareText> prepares;
    std::vector<std::uint64_t> words; // the parameters, 8-byte aligned
    std::vector<int> transactionDb;   // 0 the source, 1 the destination
    int statements = 0;
    int destinationTransaction = -1;

    // Per step, from the recording run: the records read and written on both
    // databases, the writes per table, and the destination's row counts after it.
    std::vector<Counters> records;
    std::vector<std::string> written, rowsAfter;
    std::vector<int> layerPrepares, layerExecutes, layerFetches;
};

class Recorder : public db::Observer {
public:
    Recorder(Recording& r, db::Session& s) : r_(r), s_(s) {}

    void started(db::Transaction& tr) override { push(Event::Start, 0, transaction(tr), 0); }
    void ended(db::Transaction& tr, End how) override { push(Event::End, std::uint8_t(how), transaction(tr), 0); }
    void prepared(const db::Prepared& p, db::Transaction& tr, const QByteArray& sql, int type) override
    {
        if (const auto it = slots_.find(&p); it != slots_.end()) {
            // Its handle went without a drop (the connection was gone): nothing to replay but the new slot.
            slots_.erase(it);
        }
        const int slot = r_.statements++;
        slots_[&p] = slot;
        push(Event::Prepare, 0, slot, r_.prepares.size());
        const XSQLDA* out = const_cast<db::Prepared&>(p).out().get();
        r_.prepares.push_back({transaction(tr), sql.toStdString(), type, messageBytes(out), isGeneratorCall(sql)});
    }
    void executed(const db::Prepared& p, const XSQLDA* in, const ISC_STATUS* status) override
    {
        const std::uint64_t at = r_.words.size();
        const int n = in ? in->sqld : 0;
        for (int i = 0; i < n; ++i) {
            const XSQLVAR& v = in->sqlvar[i];
            ParamHead h{v.sqltype, v.sqllen, v.sqlscale, v.sqlsubtype, short(v.sqlind ? *v.sqlind : 0), 0};
            if (h.ind >= 0) {
                const short type = short(v.sqltype & ~1);
                if (type == SQL_BLOB || type == SQL_ARRAY)
                    throw AppError(QStringLiteral("a blob parameter cannot be replayed"));
                if (type == SQL_VARYING) {
                    unsigned short len;
                    std::memcpy(&len, v.sqldata, 2);
                    h.bytes = (unsigned short)(len + 2);
                } else {
                    h.bytes = (unsigned short)v.sqllen;
                }
            }
            const std::size_t pos = r_.words.size();
            r_.words.resize(pos + HeadWords + (h.bytes + 7) / 8, 0);
            std::memcpy(&r_.words[pos], &h, sizeof h);
            if (h.bytes)
                std::memcpy(&r_.words[pos + HeadWords], v.sqldata, h.bytes);
        }
        push(Event::Execute, failed(status) ? 1 : 0, slot(p), at, std::uint16_t(n));
    }
    void fetched(const db::Prepared& p, ISC_STATUS rc) override
    {
        push(Event::Fetch, rc == 0 ? 1 : rc == 100 ? 0 : 2, slot(p),
             rc == 0 ? std::uint64_t(fetchedRowWireBytes(const_cast<db::Prepared&>(p).out().get())) : 0);
    }
    void cursorClosed(const db::Prepared& p) override { push(Event::Close, 0, slot(p), 0); }
    void dropped(const db::Prepared& p) override
    {
        const auto it = slots_.find(&p);
        if (it == slots_.end())
            return;
        push(Event::Drop, 0, it->second, 0);
        slots_.erase(it);
    }

private:
    void push(Event::Kind k, std::uint8_t how, int who, std::uint64_t arg, std::uint16_t params = 0)
    {
        r_.events.push_back({k, how, params, who, arg});
    }
    int slot(const db::Prepared& p)
    {
        const auto it = slots_.find(&p);
        if (it == slots_.end())
            std::abort(); // a statement prepared before the recording began: cannot happen, it starts before the attach
        return it->second;
    }
    int transaction(db::Transaction& tr)
    {
        const auto it = transactions_.find(&tr);
        if (it != transactions_.end())
            return it->second;
        const int i = int(r_.transactionDb.size());
        r_.transactionDb.push_back(&tr.connection() == &s_.db1 ? 0 : 1);
        if (&tr == &s_.tr2)
            r_.destinationTransaction = i;
        transactions_[&tr] = i;
        return i;
    }

    Recording& r_;
    db::Session& s_;
    std::unordered_map<const db::Prepared*, int> slots_;
    std::unordered_map<db::Transaction*, int> transactions_;
};

// ---------------------------------------------------------------- round trips

// The client-server round trips a stretch of calls costs through a server, as
// Firebird 3's remote client and server make them: a prepare asks for the
// statement and its description in one exchange and for its type in a second;
// an execute that writes is one; a select's execute waits to go with its first
// fetch; a cursor's rows come in batches, the client asking for the next batch
// when it has handed out the last: it asks for as many rows as its 1 MiB cache
// holds of the row's message (10 to 1000), and the server ends a batch early
// once it has sent 128 KiB of rows (so a batch holds what a row really takes on
// the wire: a varying text as long as it is); a cursor's end comes with its last
// batch unless that one was full. Every start, commit and rollback is one;
// closing a cursor and dropping a statement are deferred to the next exchange
// and cost none. A generator draw (its execute and its one fetch) is counted
// apart. Measured at the socket (strace -f -e trace=sendto on a small program
// selecting 5,000 rows of char(n) or varchar(n), UTF8, n = 10 to 4000): the
// batches are these, whatever the buffer size TcpRemoteBufferSize, in
// firebird.conf or in isc_dpb_config.
struct RoundTrips {
    std::int64_t prepares = 0, executes = 0, fetchBatches = 0, generatorDraws = 0, transactionCalls = 0;
    std::int64_t total() const { return prepares + executes + fetchBatches + generatorDraws + transactionCalls; }
    RoundTrips& operator+=(const RoundTrips& o)
    {
        prepares += o.prepares;
        executes += o.executes;
        fetchBatches += o.fetchBatches;
        generatorDraws += o.generatorDraws;
        transactionCalls += o.transactionCalls;
        return *this;
    }
};

int rowsAskedFor(int messageBytes)
{
    constexpr int ClientCacheBytes = 1 << 20;
    return std::clamp(ClientCacheBytes / std::max(messageBytes, 1), 10, 1000);
}
constexpr std::int64_t ServerBatchBytes = 128 * 1024;

// One statement's share of a command's round trips.
struct StatementTrips {
    std::string key; // '0' the source or '1' the destination, then the text
    std::int64_t prepares = 0, executes = 0, fetchBatches = 0, rows = 0, generatorDraws = 0;
    std::int64_t total() const { return prepares + executes + fetchBatches + generatorDraws; }
};

// The model, fed call by call (from the recording, or live from a run through
// a server); per command its totals and its statements.
class TripModel {
public:
    void transactionCall() { ++now_.transactionCalls; }
    void prepare(int slot, std::string key, int type, int messageBytes, bool generator)
    {
        Slot& s = at(slot);
        s = Slot{};
        s.key = std::move(key);
        s.select = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        s.asked = rowsAskedFor(messageBytes);
        s.generator = generator;
        now_.prepares += 2;
        stats(s).prepares += 2;
    }
    void execute(int slot)
    {
        Slot& s = at(slot);
        s.inBatch = false;
        if (s.select)
            return;
        ++(s.generator ? now_.generatorDraws : now_.executes);
        ++(s.generator ? stats(s).generatorDraws : stats(s).executes);
    }
    // `row`: a row came (of `wireBytes`), else the end or an error.
    void fetch(int slot, bool row, std::int64_t wireBytes)
    {
        Slot& s = at(slot);
        StatementTrips& st = stats(s);
        if (!s.inBatch) {
            ++(s.generator ? now_.generatorDraws : now_.fetchBatches);
            ++(s.generator ? st.generatorDraws : st.fetchBatches);
            s.inBatch = true;
            s.rows = 0;
            s.bytes = 0;
        }
        if (!row) {
            s.inBatch = false;
            return;
        }
        ++st.rows;
        s.bytes += wireBytes;
        if (++s.rows >= s.asked || s.bytes >= ServerBatchBytes)
            s.inBatch = false;
    }
    void close(int slot) { at(slot).inBatch = false; }

    // What the calls since the last take cost; `statements` gets their statements, the costliest first.
    RoundTrips take(std::vector<StatementTrips>* statements = nullptr)
    {
        const RoundTrips t = now_;
        if (statements) {
            *statements = std::move(stats_);
            std::sort(statements->begin(), statements->end(),
                      [](const StatementTrips& a, const StatementTrips& b) { return a.total() > b.total(); });
        }
        now_ = {};
        stats_.clear();
        index_.clear();
        ++generation_;
        return t;
    }

private:
    struct Slot {
        std::string key;
        bool select = false, generator = false, inBatch = false;
        int asked = 10, rows = 0;
        std::int64_t bytes = 0;
        int stats = -1, generation = -1;
    };
    Slot& at(int slot)
    {
        if (std::size_t(slot) >= slots_.size())
            slots_.resize(std::size_t(slot) + 1);
        return slots_[std::size_t(slot)];
    }
    StatementTrips& stats(Slot& s)
    {
        if (s.generation != generation_) {
            const auto [it, added] = index_.try_emplace(s.key, int(stats_.size()));
            if (added)
                stats_.push_back({s.key});
            s.stats = it->second;
            s.generation = generation_;
        }
        return stats_[std::size_t(s.stats)];
    }

    RoundTrips now_;
    std::vector<Slot> slots_;
    std::vector<StatementTrips> stats_;
    std::unordered_map<std::string, int> index_;
    int generation_ = 0;
};

// The recorded calls of step k through the model; the statements' state carries over from the steps before.
RoundTrips recordedTrips(const Recording& r, int k, TripModel& m, std::vector<StatementTrips>* statements)
{
    for (std::size_t e = r.stepBegin[std::size_t(k)]; e < r.stepBegin[std::size_t(k) + 1]; ++e) {
        const Event& ev = r.events[e];
        switch (ev.kind) {
        case Event::Start:
        case Event::End: m.transactionCall(); break;
        case Event::Prepare: {
            const PrepareText& p = r.prepares[std::size_t(ev.arg)];
            m.prepare(ev.who, char('0' + r.transactionDb[std::size_t(p.transaction)]) + p.sql, p.type, p.messageBytes, p.generator);
            break;
        }
        case Event::Execute: m.execute(ev.who); break;
        case Event::Fetch: m.fetch(ev.who, ev.how == 1, std::int64_t(ev.arg)); break;
        case Event::Close:
        case Event::Drop: m.close(ev.who); break;
        }
    }
    return m.take(statements);
}

// The model fed live by a run's own calls (the run through the server, which
// batches its writes where the in-process recording does not).
class LiveTrips : public db::Observer {
public:
    LiveTrips(TripModel& m, db::Session& s) : m_(m), s_(s) {}
    void started(db::Transaction&) override { m_.transactionCall(); }
    void ended(db::Transaction&, End) override { m_.transactionCall(); }
    void prepared(const db::Prepared& p, db::Transaction& tr, const QByteArray& sql, int type) override
    {
        auto it = slots_.find(&p);
        if (it == slots_.end()) {
            int slot = next_;
            if (free_.empty())
                ++next_;
            else {
                slot = free_.back();
                free_.pop_back();
            }
            it = slots_.emplace(&p, slot).first;
        }
        m_.prepare(it->second, (&tr.connection() == &s_.db1 ? '0' : '1') + sql.toStdString(), type,
                   messageBytes(const_cast<db::Prepared&>(p).out().get()), isGeneratorCall(sql));
    }
    void executed(const db::Prepared& p, const XSQLDA*, const ISC_STATUS*) override
    {
        if (const int s = slot(p); s >= 0)
            m_.execute(s);
    }
    void fetched(const db::Prepared& p, ISC_STATUS rc) override
    {
        if (const int s = slot(p); s >= 0)
            m_.fetch(s, rc == 0, rc == 0 ? fetchedRowWireBytes(const_cast<db::Prepared&>(p).out().get()) : 0);
    }
    void cursorClosed(const db::Prepared& p) override
    {
        if (const int s = slot(p); s >= 0)
            m_.close(s);
    }
    void dropped(const db::Prepared& p) override
    {
        if (const auto it = slots_.find(&p); it != slots_.end()) {
            m_.close(it->second);
            free_.push_back(it->second);
            slots_.erase(it);
        }
    }

private:
    int slot(const db::Prepared& p)
    {
        const auto it = slots_.find(&p);
        return it == slots_.end() ? -1 : it->second;
    }
    TripModel& m_;
    db::Session& s_;
    std::unordered_map<const db::Prepared*, int> slots_;
    std::vector<int> free_;
    int next_ = 0;
};

// The round trips of a run, per command, and its statements.
struct StepTrips {
    std::vector<RoundTrips> steps;
    std::vector<std::vector<StatementTrips>> statements;
};

// ---------------------------------------------------------------- peak memory

// The peak resident size starts again from the current one (Linux 4.0 and later).
void resetPeakMemory()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// A line of /proc/self/status in MiB: VmHWM the peak, VmRSS the current size.
double statusMiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray k = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').at(0).toDouble() / 1024.0;
    return 0;
}

// The destination's row counts through the session's own transaction, which
// sees the work still pending.
std::string layerRows(db::Session& s)
{
    if (!s.tr2.isActive())
        throw AppError(QStringLiteral("the destination's transaction is not active between commands"));
    return tableCounts(s.db2.handle(), s.tr2.handle());
}

Recording record(const bench::DemoYear::Copy& c, const std::vector<QString>& steps)
{
    Recording r;
    const db::ConnectionSettings settings = bench::settingsFor(c.source, c.destination);
    db::Session s(settings);
    Recorder rec(r, s);
    db::Observer::current = &rec;
    struct Unset {
        ~Unset() { db::Observer::current = nullptr; }
    } unset;
    bench::attachBoth(s, settings);
    QuietConsole out;
    for (const QString& h : steps) {
        r.stepBegin.push_back(r.events.size());
        const Counters before1 = counters(s.db1.handle()), before2 = counters(s.db2.handle());
        const std::size_t e0 = r.events.size();
        if (!app::runCommand(command(h), s, out))
            throw AppError(QStringLiteral("%1 failed: %2").arg(h, out.lastError));
        int prepares = 0, executes = 0, fetches = 0;
        for (std::size_t e = e0; e < r.events.size(); ++e) {
            prepares += r.events[e].kind == Event::Prepare;
            executes += r.events[e].kind == Event::Execute;
            fetches += r.events[e].kind == Event::Fetch && r.events[e].how == 1;
        }
        const Counters d1 = difference(counters(s.db1.handle()), before1), d2 = difference(counters(s.db2.handle()), before2);
        db::Observer::current = nullptr;
        Counters both = d1;
        for (const auto& [rel, x] : d2)
            for (std::size_t k = 0; k < CounterKinds; ++k)
                both[rel + 100000][k] += x[k];
        r.records.push_back(both);
        r.written.push_back("source " + writes(d1) + "| destination " + writes(d2));
        r.rowsAfter.push_back(layerRows(s));
        r.layerPrepares.push_back(prepares);
        r.layerExecutes.push_back(executes);
        r.layerFetches.push_back(fetches);
        db::Observer::current = &rec;
    }
    r.stepBegin.push_back(r.events.size());
    db::Observer::current = nullptr;
    app::endSession(s);
    return r;
}

// ---------------------------------------------------------------- the replay

class Replay {
public:
    Replay(const Recording& r, const bench::DemoYear::Copy& c) : r_(r)
    {
        db_[0] = bench::attach(c.source);
        db_[1] = bench::attach(c.destination);
        tr_.assign(r.transactionDb.size(), 0);
        bound_.assign(std::size_t(r.statements), nullptr);
        run(0, r.stepBegin.at(0)); // the transactions the attach started
    }
    ~Replay()
    {
        ISC_STATUS_ARRAY st;
        for (auto& b : all_)
            isc_dsql_free_statement(st, &b->h, DSQL_drop);
        for (isc_tr_handle& t : tr_)
            if (t)
                isc_commit_transaction(st, &t);
        for (isc_db_handle& d : db_)
            isc_detach_database(st, &d);
    }

    // The events of step k.
    [[gnu::noinline]] void step(int k) { run(r_.stepBegin[std::size_t(k)], r_.stepBegin[std::size_t(k) + 1]); }
    int prepares() const { return prepares_; }
    isc_db_handle* db(int i) { return &db_[i]; }
    isc_tr_handle* destinationTransaction() { return &tr_.at(std::size_t(r_.destinationTransaction)); }

private:
    struct Stmt {
        isc_stmt_handle h = 0;
        int transaction = 0;
        int type = 0;
        std::string key;
        Da in;
        Columns out;
        bool open = false;
    };

    [[noreturn]] void unfaithful(const Stmt& s, const char* what)
    {
        throw AppError(QStringLiteral("the replay is not faithful: %1 of\n%2").arg(QString::fromLatin1(what), fromStd(s.key.substr(1))));
    }

    void run(std::size_t from, std::size_t to)
    {
        ISC_STATUS_ARRAY st;
        for (std::size_t e = from; e < to; ++e) {
            const Event& ev = r_.events[e];
            switch (ev.kind) {
            case Event::Start: {
                static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                           isc_tpb_nowait};
                isc_start_transaction(st, &tr_[std::size_t(ev.who)], 1, &db_[r_.transactionDb[std::size_t(ev.who)]],
                                      (unsigned short)sizeof tpb, tpb);
                check(st);
                break;
            }
            case Event::End: {
                isc_tr_handle* t = &tr_[std::size_t(ev.who)];
                switch (db::Observer::End(ev.how)) {
                case db::Observer::End::Commit: isc_commit_transaction(st, t); break;
                case db::Observer::End::CommitRetaining: isc_commit_retaining(st, t); break;
                case db::Observer::End::Rollback: isc_rollback_transaction(st, t); break;
                case db::Observer::End::RollbackRetaining: isc_rollback_retaining(st, t); break;
                }
                check(st);
                break;
            }
            case Event::Prepare: prepare(ev.who, r_.prepares[ev.arg]); break;
            case Event::Execute: execute(*bound_[std::size_t(ev.who)], ev); break;
            case Event::Fetch: {
                Stmt& s = *bound_[std::size_t(ev.who)];
                const ISC_STATUS rc = isc_dsql_fetch(st, &s.h, SQLDA_VERSION1, s.out.da.get());
                if ((ev.how == 1) != (rc == 0) || (ev.how == 0) != (rc == 100))
                    unfaithful(s, ev.how == 1 ? "a row missing from the fetch" : "a row more in the fetch");
                if (rc == 0)
                    for (int i : s.out.blobs)
                        readBlob(s, i);
                break;
            }
            case Event::Close: {
                Stmt& s = *bound_[std::size_t(ev.who)];
                isc_dsql_free_statement(st, &s.h, DSQL_close);
                s.open = false;
                break;
            }
            case Event::Drop: release(ev.who); break;
            }
        }
    }

    void prepare(int slot, const PrepareText& p)
    {
        release(slot);
        const int db = r_.transactionDb[std::size_t(p.transaction)];
        std::string key = char('0' + db) + p.sql;
        std::vector<Stmt*>& idle = idle_[key];
        if (!idle.empty()) {
            bound_[std::size_t(slot)] = idle.back();
            idle.pop_back();
            bound_[std::size_t(slot)]->transaction = p.transaction;
            return;
        }
        auto s = std::make_unique<Stmt>();
        ISC_STATUS_ARRAY st;
        isc_dsql_allocate_statement(st, &db_[db], &s->h);
        check(st);
        s->out.da.alloc(16);
        isc_dsql_prepare(st, &tr_[std::size_t(p.transaction)], &s->h, 0, p.sql.c_str(), 3, s->out.da.get());
        check(st);
        s->out.describe(&s->h);
        s->transaction = p.transaction;
        s->type = p.type;
        s->key = std::move(key);
        ++prepares_;
        bound_[std::size_t(slot)] = s.get();
        all_.push_back(std::move(s));
    }

    // The layer let go of the statement: ours waits for the next prepare of its text.
    void release(int slot)
    {
        Stmt* s = bound_[std::size_t(slot)];
        if (!s)
            return;
        if (s->open) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &s->h, DSQL_close);
            s->open = false;
        }
        idle_[s->key].push_back(s);
        bound_[std::size_t(slot)] = nullptr;
    }

    void execute(Stmt& s, const Event& ev)
    {
        XSQLDA* in = nullptr;
        if (ev.params) {
            if (s.in.capacity() < ev.params)
                s.in.alloc(ev.params);
            in = s.in.get();
            in->sqld = short(ev.params);
            std::uint64_t* w = const_cast<std::uint64_t*>(r_.words.data()) + ev.arg;
            for (int i = 0; i < ev.params; ++i) {
                ParamHead* h = reinterpret_cast<ParamHead*>(w);
                XSQLVAR& v = in->sqlvar[i];
                v.sqltype = h->type;
                v.sqllen = h->len;
                v.sqlscale = h->scale;
                v.sqlsubtype = h->subtype;
                v.sqlind = &h->ind;
                v.sqldata = reinterpret_cast<char*>(w + HeadWords);
                w += HeadWords + (h->bytes + 7) / 8;
            }
        }
        ISC_STATUS_ARRAY st;
        isc_tr_handle* tr = &tr_[std::size_t(s.transaction)];
        const bool select = s.type == isc_info_sql_stmt_select || s.type == isc_info_sql_stmt_select_for_upd;
        if (select) {
            isc_dsql_execute(st, tr, &s.h, SQLDA_VERSION1, in);
            s.open = !failed(st);
        } else {
            XSQLDA* out = s.type == isc_info_sql_stmt_exec_procedure && s.out.da.get()->sqld ? s.out.da.get() : nullptr;
            isc_dsql_execute2(st, tr, &s.h, SQLDA_VERSION1, in, out);
        }
        if (failed(st) != (ev.how == 1))
            unfaithful(s, failed(st) ? "an execute that failed here" : "an execute that failed there");
    }

    void readBlob(Stmt& s, int column)
    {
        const XSQLVAR& v = s.out.da.get()->sqlvar[column];
        if (*v.sqlind < 0)
            return;
        ISC_STATUS_ARRAY st;
        isc_blob_handle blob = 0;
        ISC_QUAD id;
        std::memcpy(&id, v.sqldata, sizeof id);
        isc_open_blob2(st, &db_[r_.transactionDb[std::size_t(s.transaction)]], &tr_[std::size_t(s.transaction)], &blob, &id, 0, nullptr);
        check(st);
        char seg[32768];
        unsigned short got = 0;
        for (;;) {
            const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof seg, seg);
            if (rc != 0 && rc != isc_segment)
                break;
        }
        isc_close_blob(st, &blob);
    }

    const Recording& r_;
    isc_db_handle db_[2] = {0, 0};
    std::vector<isc_tr_handle> tr_;
    std::vector<Stmt*> bound_;
    std::vector<std::unique_ptr<Stmt>> all_;
    std::unordered_map<std::string, std::vector<Stmt*>> idle_;
    int prepares_ = 0;
};

// The replay step by step, untimed, checked against the recording run after
// every step. Returns the prepares the replay made in each.
std::vector<int> verify(const Recording& r, const bench::DemoYear::Copy& c, const std::vector<QString>& steps)
{
    Replay rep(r, c);
    std::vector<int> prepares;
    for (int k = 0; k < int(steps.size()); ++k) {
        const Counters b1 = counters(rep.db(0)), b2 = counters(rep.db(1));
        const int p0 = rep.prepares();
        rep.step(k);
        prepares.push_back(rep.prepares() - p0);
        const std::string w =
            "source " + writes(difference(counters(rep.db(0)), b1)) + "| destination " + writes(difference(counters(rep.db(1)), b2));
        const std::string rows = tableCounts(rep.db(1), rep.destinationTransaction());
        if (w != r.written[std::size_t(k)] || rows != r.rowsAfter[std::size_t(k)]) {
            std::fprintf(stderr, "the replay of %s is not faithful\n  layer writes %s\n  bare  writes %s\n  layer rows %s\n  bare  rows %s\n",
                         steps[std::size_t(k)].toUtf8().constData(), r.written[std::size_t(k)].c_str(), w.c_str(),
                         r.rowsAfter[std::size_t(k)].c_str(), rows.c_str());
            throw AppError(QStringLiteral("unfaithful replay"));
        }
    }
    return prepares;
}

// ---------------------------------------------------------------- the timed runs

// Both runs stay out of line, so that a profiler can collect one side by its name
// (valgrind --tool=callgrind --toggle-collect='*bareRun*').
// BENCH_SERVER=HOST[/PORT] adds a side that runs the layer through that
// server ("server"), as SYSDBA with the password of PS_TEST_PASSWORD or
// ISC_PASSWORD (tulipnora unless told).
QString serverPrefix()
{
    const QString host = qEnvironmentVariable("BENCH_SERVER");
    return host.isEmpty() ? QString() : host + QLatin1Char(':');
}

QString serverPassword()
{
    for (const char* name : {"PS_TEST_PASSWORD", "ISC_PASSWORD"})
        if (const QString p = qEnvironmentVariable(name); !p.isEmpty())
            return p;
    return QStringLiteral("tulipnora");
}

constexpr int Server = 2, Sides = 3;

const char* sideName(int which) { return which == Server ? "server" : bench::sideName(which); }

// `prefix` empty: in-process; otherwise the server's "HOST[/PORT]:".
// `trips` given: the run's own calls go through the round-trip model, per command.
[[gnu::noinline]] std::vector<double> layerRun(const bench::DemoYear::Copy& c, const std::vector<QString>& steps, std::string& rows,
                                               const QString& prefix = {}, StepTrips* trips = nullptr)
{
    db::ConnectionSettings settings = bench::settingsFor(prefix + c.source, prefix + c.destination);
    if (!prefix.isEmpty())
        settings.password = serverPassword();
    db::Session s(settings);
    TripModel model;
    LiveTrips live(model, s);
    struct Unset {
        ~Unset() { db::Observer::current = nullptr; }
    } unset;
    if (trips)
        db::Observer::current = &live;
    bench::attachBoth(s, settings);
    model.take(); // the attach's own
    QuietConsole out;
    std::vector<double> t;
    // BENCH_MEMORY=1: the peak of every command, over what the process held when it began.
    const bool perCommand = !qgetenv("BENCH_MEMORY").isEmpty();
    for (const QString& h : steps) {
        const app::Command& cmd = command(h);
        const double before = perCommand ? statusMiB("VmRSS") : 0;
        if (perCommand)
            resetPeakMemory();
        const auto t0 = bench::Clock::now();
        const bool ok = app::runCommand(cmd, s, out);
        t.push_back(bench::secondsSince(t0));
        if (trips) {
            trips->statements.emplace_back();
            trips->steps.push_back(model.take(&trips->statements.back()));
        }
        if (perCommand)
            std::printf("  memory %-18s %-24s peak %6.0f MiB, %+6.0f MiB over its start, %6.0f MiB at its end\n",
                        h.toUtf8().constData(), caption(h).c_str(), statusMiB("VmHWM"), statusMiB("VmHWM") - before,
                        statusMiB("VmRSS"));
        if (!ok)
            throw AppError(QStringLiteral("%1 failed: %2").arg(h, out.lastError));
    }
    db::Observer::current = nullptr;
    rows = layerRows(s);
    // BENCH_DEFINITIONS=1: what the definitions still hold after the opening, the largest first.
    if (!qgetenv("BENCH_DEFINITIONS").isEmpty()) {
        std::vector<std::pair<std::int64_t, QString>> held;
        for (const QString& name : s.definitionNames()) {
            const db::Query* q = s.findDefinition(name);
            held.push_back({std::int64_t(q->recordCount()) * q->fieldCount(),
                            QStringLiteral("%1: %2 rows of %3 fields").arg(name).arg(q->recordCount()).arg(q->fieldCount())});
        }
        std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < held.size() && i < 25; ++i)
            std::printf("  held %s\n", held[i].second.toUtf8().constData());
    }
    app::endSession(s);
    return t;
}

[[gnu::noinline]] std::vector<double> bareRun(const Recording& r, const bench::DemoYear::Copy& c, int steps, std::string& rows)
{
    Replay rep(r, c);
    std::vector<double> t;
    for (int k = 0; k < steps; ++k) {
        const auto t0 = bench::Clock::now();
        rep.step(k);
        t.push_back(bench::secondsSince(t0));
    }
    rows = tableCounts(rep.db(1), rep.destinationTransaction());
    return t;
}

struct YearResult {
    QString name;
    std::vector<double> bare, layer, server;
    std::vector<std::int64_t> reads, writes;
    std::int64_t demoRows = 0;
};

std::int64_t demoRows(const QString& source)
{
    isc_db_handle db = bench::attach(source);
    isc_tr_handle tr = bench::start(&db);
    std::int64_t n = 0;
    {
        const std::string counts = tableCounts(&db, &tr);
        for (std::size_t at = counts.find('='); at != std::string::npos; at = counts.find('=', at + 1))
            n += std::atoll(counts.c_str() + at + 1);
    }
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    return n;
}

// BENCH_TRIPS=N: per command, the N statements costing most round trips.
void printStatements(const std::vector<QString>& steps, const StepTrips& trips)
{
    const int top = qEnvironmentVariableIntValue("BENCH_TRIPS");
    if (top <= 0)
        return;
    std::printf("\nstatements costing most round trips, per command: trips = prepares + executes + fetch batches + "
                "generator draws; db 0 the source, 1 the destination\n");
    for (std::size_t k = 0; k < trips.statements.size() && k < steps.size(); ++k) {
        const std::vector<StatementTrips>& st = trips.statements[k];
        if (st.empty())
            continue;
        std::printf("%-3zu %s %s: %lld\n", k + 1, steps[k].toUtf8().constData(), caption(steps[k]).c_str(),
                    static_cast<long long>(trips.steps[k].total()));
        for (std::size_t i = 0; i < st.size() && int(i) < top; ++i) {
            std::string head = st[i].key.substr(1, 110);
            std::replace(head.begin(), head.end(), '\n', ' ');
            std::printf("    %8lld %6lld %8lld %8lld %9lld %5lld  %c  %s\n", static_cast<long long>(st[i].total()),
                        static_cast<long long>(st[i].prepares), static_cast<long long>(st[i].executes),
                        static_cast<long long>(st[i].fetchBatches), static_cast<long long>(st[i].rows),
                        static_cast<long long>(st[i].generatorDraws), st[i].key[0], head.c_str());
        }
    }
    std::printf("    (columns: trips, prepares, executes, fetch batches, rows fetched, generator draws, db, text)\n");
}

YearResult runYear(const QString& dirName, const std::vector<QString>& steps, int rounds)
{
    const QDir demo(dirName);
    QTemporaryDir dir;
    const QString prefix = serverPrefix();
    // The server may run as another user: let it in.
    if (!prefix.isEmpty())
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup | QFile::WriteGroup |
                                              QFile::ExeGroup);
    const bench::DemoYear year(demo, dir);
    YearResult y;
    y.name = dirName;
    y.demoRows = demoRows(year.source());

    // BENCH_ONLY=bare or layer runs one side alone, for profiling; our side alone
    // is neither recorded nor checked.
    const QByteArray only = qgetenv("BENCH_ONLY");
    const bool layerOnly = only == "layer" || only == "server";
    const auto t0 = bench::Clock::now();
    std::vector<int> barePrepares;
    const Recording r = layerOnly ? Recording{} : record(year.fresh(0, 0), steps);
    if (!layerOnly) {
        year.remove(0, 0);
        std::printf("%s: recorded %zu calls, %d statements, %zu KiB of parameters in %.1f s\n", dirName.toUtf8().constData(),
                    r.events.size(), r.statements, r.words.size() / 128, bench::secondsSince(t0));
        barePrepares = verify(r, year.fresh(0, 1), steps);
        year.remove(0, 1);
        std::printf("%s: the replay wrote what the layer wrote, command by command\n", dirName.toUtf8().constData());
        std::fflush(stdout);
    }

    const int n = int(steps.size());
    y.bare.assign(std::size_t(n), 1e100);
    y.layer.assign(std::size_t(n), 1e100);
    y.server.assign(std::size_t(n), 1e100);
    const int sides = prefix.isEmpty() ? 2 : Sides;
    double peak[Sides] = {0, 0, 0};
    StepTrips serverTrips;
    for (int round = 0; round < rounds; ++round) {
        // Each side in turn goes first, so the machine's other load falls on all of them alike.
        for (int k = 0; k < sides; ++k) {
            const int which = (k + round) % sides;
            if (!only.isEmpty() && only != sideName(which))
                continue;
            const bench::DemoYear::Copy c = year.fresh(round, which);
            if (which == Server)
                for (const QString& f : {c.source, c.destination})
                    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                                 QFile::ReadOther | QFile::WriteOther);
            std::string rows;
            const double before = statusMiB("VmRSS");
            resetPeakMemory();
            // The server side's first run counts its own round trips.
            StepTrips* counting = which == Server && serverTrips.steps.empty() ? &serverTrips : nullptr;
            const std::vector<double> t = which == bench::Bare    ? bareRun(r, c, n, rows)
                                          : which == bench::Layer ? layerRun(c, steps, rows)
                                                                  : layerRun(c, steps, rows, prefix, counting);
            const double high = statusMiB("VmHWM");
            peak[which] = std::max(peak[which], high);
            year.remove(round, which);
            std::vector<double>& best = which == bench::Bare ? y.bare : which == bench::Layer ? y.layer : y.server;
            double sum = 0;
            for (int i = 0; i < n; ++i) {
                best[std::size_t(i)] = std::min(best[std::size_t(i)], t[std::size_t(i)]);
                sum += t[std::size_t(i)];
            }
            std::printf("round %d %-6s %.3f s, peak memory %.0f MiB (%.0f MiB before the run)\n", round + 1, sideName(which), sum,
                        high, before);
            std::fflush(stdout);
            if (layerOnly)
                continue;
            if (rows != r.rowsAfter.back()) {
                std::fprintf(stderr, "%s left other rows than the recording run:\n  %s\n  %s\n", sideName(which),
                             rows.c_str(), r.rowsAfter.back().c_str());
                throw AppError(QStringLiteral("the runs differ"));
            }
        }
    }

    if (!only.isEmpty()) {
        if (!serverTrips.steps.empty()) {
            RoundTrips all;
            for (const RoundTrips& t : serverTrips.steps)
                all += t;
            std::printf("round trips through the server, counted on its own calls: %lld (prepares %lld, executes %lld, fetch "
                        "batches %lld, generator draws %lld, transaction calls %lld)\n",
                        static_cast<long long>(all.total()), static_cast<long long>(all.prepares),
                        static_cast<long long>(all.executes), static_cast<long long>(all.fetchBatches),
                        static_cast<long long>(all.generatorDraws), static_cast<long long>(all.transactionCalls));
            printStatements(steps, serverTrips);
        }
        return y;
    }
    for (int k = 0; k < n; ++k) {
        y.reads.push_back(total(r.records[std::size_t(k)], SeqReads, Inserts));
        y.writes.push_back(total(r.records[std::size_t(k)], Inserts, CounterKinds));
    }
    std::printf("\n%s (%lld rows in the source): best of %d rounds; calls are the layer's prepares/executes/rows "
                "fetched and the bare side's prepares\n",
                dirName.toUtf8().constData(), static_cast<long long>(y.demoRows), rounds);
    std::printf("%-3s %-18s %-24s %9s %9s %6s %10s %9s %20s %9s%s\n", "#", "handler", "caption", "bare ms", "layer ms", "ratio",
                "read", "written", "calls", "trips", sides == Sides ? "  server ms  /layer" : "");
    double bareSum = 0, layerSum = 0, serverSum = 0;
    // The round trips: the server side's own when it ran, else the recording's
    // (in-process, where writes go row by row under the default `auto`).
    const bool ownTrips = !serverTrips.steps.empty();
    if (!ownTrips) {
        TripModel model;
        for (int k = 0; k < n; ++k) {
            serverTrips.statements.emplace_back();
            serverTrips.steps.push_back(recordedTrips(r, k, model, &serverTrips.statements.back()));
        }
    }
    RoundTrips allTrips;
    std::int64_t written = 0;
    for (int k = 0; k < n; ++k) {
        const double b = y.bare[std::size_t(k)], l = y.layer[std::size_t(k)];
        bareSum += b;
        layerSum += l;
        const RoundTrips& rt = serverTrips.steps[std::size_t(k)];
        allTrips += rt;
        written += tableWrites(r.records[std::size_t(k)]);
        char server[40] = "";
        if (sides == Sides) {
            serverSum += y.server[std::size_t(k)];
            std::snprintf(server, sizeof server, " %10.2f %6.2f", y.server[std::size_t(k)] * 1e3, y.server[std::size_t(k)] / l);
        }
        char calls[64];
        std::snprintf(calls, sizeof calls, "%d/%d/%d %d", r.layerPrepares[std::size_t(k)], r.layerExecutes[std::size_t(k)],
                      r.layerFetches[std::size_t(k)], barePrepares[std::size_t(k)]);
        std::printf("%-3d %-18s %-24s %9.2f %9.2f %6.3f %10lld %9lld %20s %9lld%s%s\n", k + 1, steps[std::size_t(k)].toUtf8().constData(),
                    caption(steps[std::size_t(k)]).c_str(), b * 1e3, l * 1e3, l / b, static_cast<long long>(y.reads[std::size_t(k)]),
                    static_cast<long long>(y.writes[std::size_t(k)]), calls, static_cast<long long>(rt.total()), server,
                    l / b > 1.15 ? "  > 1.15" : "");
    }
    std::printf("%-3s %-18s %-24s %9.2f %9.2f %6.3f\n", "", "all", "", bareSum * 1e3, layerSum * 1e3, layerSum / bareSum);
    std::printf("round trips through a server (%s): %lld (prepares %lld, executes %lld, fetch batches %lld, generator draws %lld, "
                "transaction calls %lld) for %lld rows written: %.3f a row\n",
                ownTrips ? "counted on the server side's own calls, which batch their writes"
                         : "modelled on the in-process recording, whose writes go row by row under batch_writes=auto",
                static_cast<long long>(allTrips.total()), static_cast<long long>(allTrips.prepares),
                static_cast<long long>(allTrips.executes), static_cast<long long>(allTrips.fetchBatches),
                static_cast<long long>(allTrips.generatorDraws), static_cast<long long>(allTrips.transactionCalls),
                static_cast<long long>(written), written ? double(allTrips.total()) / double(written) : 0.0);
    printStatements(steps, serverTrips);
    std::printf("peak memory of a whole opening: bare %.0f MiB, layer %.0f MiB", peak[bench::Bare], peak[bench::Layer]);
    if (sides == Sides)
        std::printf(", server %.0f MiB (the process, the recording included; BENCH_ONLY=layer or server measures one side alone)\n"
                    "through the server %.3f s: %.2f times in-process\n",
                    peak[Server], serverSum, serverSum / layerSum);
    else
        std::printf(" (the process, the recording included)\n");
    std::fflush(stdout);
    return y;
}

void printGrowth(const YearResult& m, const YearResult& l, const std::vector<QString>& steps)
{
    std::printf("\ngrowth %s -> %s: time growth over the growth of the records the command read and wrote "
                "(both databases, the attachments' counters; a commit also counts the records written since the "
                "previous one, which it makes durable); the source's rows grew %.2f times\n",
                m.name.toUtf8().constData(), l.name.toUtf8().constData(), double(l.demoRows) / double(m.demoRows));
    std::printf("%-3s %-18s %-24s %12s %12s %8s %9s %9s\n", "#", "handler", "caption", "records M", "records L", "records",
                "layer", "bare");
    double ml = 0, ll = 0;
    double pendingM = 0, pendingL = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        double rm = double(m.reads[k] + m.writes[k]), rl = double(l.reads[k] + l.writes[k]);
        if (steps[k] == QLatin1String("BitBtn3Click")) {
            rm += pendingM;
            rl += pendingL;
            pendingM = pendingL = 0;
        } else {
            pendingM += double(m.writes[k]);
            pendingL += double(l.writes[k]);
        }
        // A command that touches no record is measured against no growth.
        const double rows = rm > 0 && rl > 0 ? rl / rm : 1.0;
        const double layer = (l.layer[k] / m.layer[k]) / rows, bare = (l.bare[k] / m.bare[k]) / rows;
        ml += m.layer[k];
        ll += l.layer[k];
        std::printf("%-3zu %-18s %-24s %12.0f %12.0f %8.2f %9.3f %9.3f%s\n", k + 1, steps[k].toUtf8().constData(), caption(steps[k]).c_str(),
                    rm, rl, rows, layer, bare, layer > 1.2 ? "  > 1.2" : "");
    }
    std::printf("%-3s %-18s %-24s %12s %12s %8.2f %9.3f\n", "", "all", "", "", "", double(l.demoRows) / double(m.demoRows),
                (ll / ml) / (double(l.demoRows) / double(m.demoRows)));
}

} // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, "bench_opening MEDIUM_DIR [LARGE_DIR] [ROUNDS]   (DIRs made by: mkdemo --size medium|large --seed 3 DIR)", [&] {
        const bool two = argc > 2 && QDir(QString::fromLocal8Bit(argv[2])).exists(QStringLiteral("source.fdb"));
        const int rounds = bench::intArg(argc, argv, two ? 3 : 2, 3);
        const std::vector<QString> steps = openingSteps(!qgetenv("BENCH_OPEN_ITEMS").isEmpty());
        const YearResult m = runYear(QString::fromLocal8Bit(argv[1]), steps, rounds);
        if (two && qgetenv("BENCH_ONLY").isEmpty()) {
            const YearResult l = runYear(QString::fromLocal8Bit(argv[2]), steps, rounds);
            printGrowth(m, l, steps);
        }
        return 0;
    });
}
