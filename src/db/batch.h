#pragma once
// Writes a connection holds back to send them together: rows posted through
// query definitions inside batchedWrites(), sent as one EXECUTE BLOCK per
// many rows, and keys drawn from a generator in blocks (gen_id by n) and
// handed out in order. Over a server every statement is a round trip; a year
// opening writes hundreds of thousands of rows.
//
// What reaches the database is what row-by-row writing gives:
// - the block declares each row's parameters with the types the definition's
//   own insert is described with, so conversions, truncation and
//   transliteration are the single insert's;
// - before any other statement, fetch, commit or rollback on the connection
//   (and before the console shows a line or message, at a command's end) the
//   held rows go out (Connection::flushWrites) and the unused keys are given
//   back (Connection::settle);
// - a block that fails on a live connection left nothing (a statement is
//   atomic): its rows are written again one by one through the single insert,
//   so the error, its SQL and the failing row are the row-by-row ones, the
//   rows before it stay written and none after it is; the definitions that
//   had posted later rows are put back as they were before those posts, the
//   failing one appending its row. On a lost connection the error is told at
//   once, with the SQL of the first row held.
// - keys equal the row-by-row keys as long as nobody else draws from the
//   generator meanwhile; a draw by another attachment or by a trigger of our
//   own inserts gets a value above the block, and the give-back then leaves
//   the gap instead of handing a value out twice.
//
// A loop may batch only when nothing it keeps in memory from a posted row
// outlives a failure of a later flush: the rows after the failing one were
// handed back to it as posted. The keys drawn for them go back to the
// generator with the unused part of the block, so that it stands where row by
// row's would (nobody else drawing).
//
// A loop that goes on after some refusals (a copy finding its own earlier
// copy) judges a refused held row itself (RefusedRows): the replay asks it,
// leaves out the row and the rest of its group (the rows the loop posted for
// one source row) when it says so, and goes on; a flush that leaves out the
// group still being posted tells the loop so (GroupLeftOut).

#include "connection.h"
#include "sqlda.h"
#include "value.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Query;
class Prepared;
class Error;

// What a loop says about the rows it posts, for judging one refused later.
struct HeldStep {
    std::uint64_t group = 0; // rows of one group go in or are left out together; 0: none
    std::uint64_t seq = 0;   // the loop's own number of the post
    std::vector<Value> note; // what the loop needs to name the row's source
};

// A loop's own rule for a held row the server refuses when it is written
// again alone, as the row's post would have been refused row by row.
struct RefusedRows {
    // Called with `q` appending the refused row again: true leaves it out,
    // with the later held rows of its group, and writing goes on; false stops
    // with `e`; an error it throws stops with that error.
    std::function<bool(const Error& e, Query& q, const HeldStep& step)> passOver;
    // Each row so left out, the refused one first, `q` appending it again.
    std::function<void(Query& q, const HeldStep& step)> leftOut;
};

// Thrown by a flush that left out a row of the group still being posted
// (PendingWrites::openGroup), before the statement that flushed runs: row by
// row the loop never got this far with that group. It drops what it was doing
// for the group and goes on with the next.
struct GroupLeftOut {};

// Runs `loop` with the posts of definitions on `db` held back and sent in
// blocks, and their generator fields filled from key blocks. Everything held
// is written before it returns, also when `loop` throws: a row that fails
// then is the error told (row-by-row writing would have stopped there).
// Without batching switched on (Connection::setBatching) `loop` just runs.
void batchedWrites(Connection& db, const std::function<void()>& loop);
// The same for a loop that judges its refused rows itself (RefusedRows) and
// marks its posts (PendingWrites::setStep, openGroup).
void batchedWrites(Connection& db, const std::function<void()>& loop, const RefusedRows& refused);
// The definition whose held row the last failed flush on `db` stopped at
// (it is appending that row again), or null: for a loop that tells the
// operator which of its rows failed.
const Query* failedHeldRow(Connection& db);

class PendingWrites {
public:
    explicit PendingWrites(Connection& db);
    ~PendingWrites();
    PendingWrites(const PendingWrites&) = delete;
    PendingWrites& operator=(const PendingWrites&) = delete;

    bool empty() const { return rows_.empty() && !keysOut(); }
    bool holdsRows() const { return !rows_.empty(); }
    // Inside batchedWrites() with batching on, and not while flushing.
    bool active() const { return depth_ > 0 && enabled_ && !busy_; }

    // Whether `q`'s insert can go in a block (no blob, no returned values).
    bool canHold(Query& q) { return shapeOf(q).batchable; }
    // Sends what is held when `q`'s row would not fit in the block, before
    // the post changes anything.
    void makeRoom(Query& q);
    // Takes the row `q` has just posted (its post bound and checked it).
    void hold(Query& q, std::optional<std::vector<Value>> replaced, bool wasLastPosted);
    // Sends what is held once a block is full (once the open group is posted).
    void flushIfFull();
    // The loop's mark for the rows it posts next.
    void setStep(HeldStep step) { step_ = std::move(step); }
    // The group whose rows are being posted: a flush that leaves one of them
    // out throws GroupLeftOut. closeGroup sends a full block.
    void openGroup(std::uint64_t group) { openGroup_ = group; }
    void closeGroup();
    // Sends every held row.
    void flush();
    // flush(), then gives back the keys of the block not handed out.
    void settle();
    // The next key of `generator` (increment 1) for an append.
    std::int64_t nextKey(Transaction& tr, const QString& generator);
    // A definition going away: its held rows are written first.
    void forget(Query& q) noexcept;

    // The attachment ends: nothing held belongs to the next one.
    void reset() noexcept { dropAll(); }
    void setEnabled(bool on) { enabled_ = on; }
    const Query* failed() const { return failed_; }
    bool enabled() const { return enabled_; }

private:
    friend void batchedWrites(Connection&, const std::function<void()>&);
    friend void batchedWrites(Connection&, const std::function<void()>&, const RefusedRows&);

    // How one definition's insert goes into a block.
    struct Shape {
        int generation = -1;
        bool batchable = false;
        QStringList types;      // the declared type of each parameter place
        QStringList pieces;     // the insert text around its places
        int messageBytes = 0;   // what one row adds to the block's message
        int textChars = 0;      // and to its text, roughly
    };
    struct HeldRow {
        Query* q;
        std::vector<Value> row;                   // as posted
        SqlDa::Bound bound;                       // the insert's places, as bound at the post
        std::optional<std::vector<Value>> replaced; // the row a keep-only-last post replaced
        bool wasLastPosted;
        HeldStep step;
        std::vector<std::int64_t> keysNext; // each generator's next key when it was posted
        bool leftOut = false;
    };
    struct Keys {
        QString generator;
        std::int64_t next = 0, last = -1; // handed out next .. last still free
        std::int64_t first = 0;           // the first key of our blocks drawn one on top of the other
        std::int64_t grow = 0;            // the size of the last block drawn
        std::unique_ptr<Prepared> draw, giveBack;
    };
    struct Busy {
        explicit Busy(PendingWrites& pending) : w(pending), was(pending.busy_) { w.busy_ = true; }
        ~Busy() { w.busy_ = was; }
        PendingWrites& w;
        bool was;
    };

    const Shape& shapeOf(Query& q);
    QString typeText(int sqlType, int length, int scale, int subType) const;
    void send(std::size_t count);
    void replay(std::size_t count);
    void restore(std::size_t failing);
    bool passOver(std::size_t refused, const Error& e);
    void leaveOut(std::size_t r);
    void giveBackKeys();
    bool keysOut() const;
    void dropAll() noexcept;
    // A block for the first `count` rows held: prepared once for each
    // sequence of definitions, and whether its places are described as the
    // definitions' inserts are (so their bound bytes can go as they are).
    struct Block {
        std::vector<std::pair<const Query*, int>> shape; // definitions and their insert's generation
        Transaction* tr;
        std::unique_ptr<Prepared> statement;
        bool sameTypes = false;
    };
    Block& blockFor(std::size_t count);

    Connection& db_;
    bool enabled_ = true;
    int depth_ = 0;
    bool busy_ = false;
    int maxRows_ = 256;
    const Query* failed_ = nullptr;
    const RefusedRows* refused_ = nullptr;
    HeldStep step_;
    std::uint64_t openGroup_ = 0;
    bool openGroupLeftOut_ = false;
    std::vector<HeldRow> rows_;
    int heldBytes_ = 0, heldChars_ = 0;
    Transaction* tr_ = nullptr;
    QHash<const Query*, Shape> shapes_;
    std::vector<Keys> keys_;
    // Blocks prepared lately, the last used first.
    std::list<Block> blocks_;
};

} // namespace db
