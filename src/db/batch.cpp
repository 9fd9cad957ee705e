#include "batch.h"
#include "charset.h"
#include "error.h"
#include "prepared.h"
#include "query.h"

namespace db {

namespace {
// Below the engine's limits of 64 KiB for a statement's text and for its
// input message, with room for the text's encoding and the message's alignment.
constexpr int MaxBlockText = 48000;
constexpr int MaxBlockMessage = 48000;
// Keys drawn at once at most; what is not handed out goes back.
constexpr std::int64_t MaxKeyBlock = 256;

QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The text around the ? places of a parsed statement, skipping literals,
// quoted names and comments as parseNamedSql does.
QStringList splitAtPlaces(const QString& sql)
{
    QStringList pieces;
    QString cur;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        qsizetype j = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            j = std::min(j + 1, n);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('?')) {
            pieces << cur;
            cur.clear();
            i = j;
            continue;
        }
        cur += QStringView(sql).mid(i, j - i);
        i = j;
    }
    // The statement ends where the block's next one begins.
    while (!cur.isEmpty() && (cur.back().isSpace() || cur.back() == QLatin1Char(';')))
        cur.chop(1);
    pieces << cur;
    return pieces;
}
} // namespace

void batchedWrites(Connection& db, const std::function<void()>& loop)
{
    PendingWrites& w = db.pendingWrites();
    if (!w.enabled()) {
        loop();
        return;
    }
    ++w.depth_;
    w.failed_ = nullptr;
    try {
        loop();
    } catch (const Error& e) {
        --w.depth_;
        // Row by row, a held row that fails would have stopped the loop
        // first: then it is the error told. With the server gone for the
        // loop too, what it met first is told.
        try {
            db.settle();
        } catch (const Error& held) {
            if (!(held.connectionLost() && e.connectionLost()))
                throw;
        }
        throw;
    } catch (...) {
        --w.depth_;
        db.settle();
        throw;
    }
    --w.depth_;
    db.settle();
}

void batchedWrites(Connection& db, const std::function<void()>& loop, const RefusedRows& refused)
{
    PendingWrites& w = db.pendingWrites();
    if (!w.enabled()) {
        loop();
        return;
    }
    // What is held already was posted under no such rule.
    db.flushWrites();
    struct Judging {
        PendingWrites& w;
        const RefusedRows* was;
        ~Judging()
        {
            w.refused_ = was;
            w.step_ = {};
            w.openGroup_ = 0;
            w.openGroupLeftOut_ = false;
        }
    } judging{w, w.refused_};
    w.refused_ = &refused;
    batchedWrites(db, loop);
}

const Query* failedHeldRow(Connection& db) { return db.pendingWrites().failed(); }

PendingWrites::PendingWrites(Connection& db) : db_(db) {}

PendingWrites::~PendingWrites() = default;

bool PendingWrites::keysOut() const
{
    for (const Keys& k : keys_)
        if (k.grow > 0)
            return true;
    return false;
}

QString PendingWrites::typeText(int sqlType, int length, int scale, int subType) const
{
    const QString s = QString::number(-scale);
    switch (sqlType) {
    case SQL_SHORT: return scale ? QStringLiteral("numeric(4,%1)").arg(s) : QStringLiteral("smallint");
    case SQL_LONG: return scale ? QStringLiteral("numeric(9,%1)").arg(s) : QStringLiteral("integer");
    case SQL_INT64: return scale ? QStringLiteral("numeric(18,%1)").arg(s) : QStringLiteral("bigint");
    case SQL_FLOAT: return QStringLiteral("float");
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QStringLiteral("double precision");
    case SQL_TIMESTAMP: return QStringLiteral("timestamp");
    case SQL_TYPE_DATE: return QStringLiteral("date");
    case SQL_TYPE_TIME: return QStringLiteral("time");
    case SQL_BOOLEAN: return QStringLiteral("boolean");
    case SQL_TEXT:
    case SQL_VARYING: {
        const short id = short(subType & 0xFF);
        QString name;
        int bytes = 1;
        if (id == 0)
            name = QStringLiteral("NONE");
        else if (id == 1)
            name = QStringLiteral("OCTETS");
        else if (const Charset* set = Charset::byId(id)) {
            name = set->name();
            bytes = set->maxBytes();
        } else {
            return {};
        }
        if (length <= 0 || length % bytes)
            return {};
        return QStringLiteral("%1(%2) character set %3")
            .arg(sqlType == SQL_TEXT ? QStringLiteral("char") : QStringLiteral("varchar"))
            .arg(length / bytes)
            .arg(name);
    }
    default: return {}; // blobs and the rest go one by one
    }
}

const PendingWrites::Shape& PendingWrites::shapeOf(Query& q)
{
    Shape& shape = shapes_[&q];
    Prepared& insert = q.insert_;
    if (shape.generation == insert.generation())
        return shape;
    shape = Shape{};
    shape.generation = insert.generation();
    if (insert.statementType() != isc_info_sql_stmt_insert || insert.out().count() > 0)
        return shape;
    const SqlDa& in = insert.in();
    const int places = int(insert.paramNames().size());
    if (in.count() != places)
        return shape;
    for (int i = 0; i < places; ++i) {
        const QString type = typeText(in.baseType(i), in.length(i), in.scale(i), in.subType(i));
        if (type.isEmpty())
            return shape;
        shape.types << type;
        const int len = in.length(i) + (in.baseType(i) == SQL_VARYING || in.baseType(i) == SQL_TEXT ? 2 : 0);
        shape.messageBytes += ((len + 7) & ~7) + 8;
        shape.textChars += int(type.size()) + 16;
    }
    shape.pieces = splitAtPlaces(parseNamedSql(q.insertSql_).sql);
    if (shape.pieces.size() != places + 1) {
        shape.types.clear();
        return shape;
    }
    for (const QString& p : shape.pieces)
        shape.textChars += int(p.size());
    shape.batchable = shape.messageBytes < MaxBlockMessage / 2 && shape.textChars < MaxBlockText / 2;
    return shape;
}

void PendingWrites::makeRoom(Query& q)
{
    if (rows_.empty())
        return;
    const Shape& shape = shapeOf(q);
    if (tr_ != &q.tr_ || heldBytes_ + shape.messageBytes > MaxBlockMessage || heldChars_ + shape.textChars > MaxBlockText)
        flush();
}

void PendingWrites::hold(Query& q, std::optional<std::vector<Value>> replaced, bool wasLastPosted)
{
    const Shape& shape = shapeOf(q);
    tr_ = &q.tr_;
    HeldRow h{&q, q.rows_.back(), {}, std::move(replaced), wasLastPosted, step_, {}, false};
    q.insert_.in().saveBound(h.bound);
    for (const Keys& k : keys_)
        h.keysNext.push_back(k.next);
    rows_.push_back(std::move(h));
    heldBytes_ += shape.messageBytes;
    heldChars_ += shape.textChars;
}

void PendingWrites::flushIfFull()
{
    // A group goes out whole when it can: then a row of it left out leaves
    // the loop nothing to undo.
    if (int(rows_.size()) >= maxRows_ && !openGroup_)
        flush();
}

void PendingWrites::closeGroup()
{
    openGroup_ = 0;
    flushIfFull();
}

void PendingWrites::flush()
{
    if (rows_.empty() || busy_)
        return;
    send(rows_.size());
    rows_.clear();
    heldBytes_ = heldChars_ = 0;
    if (openGroupLeftOut_) {
        openGroupLeftOut_ = false;
        throw GroupLeftOut{};
    }
}

void PendingWrites::settle()
{
    if (busy_)
        return;
    flush();
    giveBackKeys();
}

PendingWrites::Block& PendingWrites::blockFor(std::size_t count)
{
    std::vector<std::pair<const Query*, int>> shape;
    shape.reserve(count);
    for (std::size_t r = 0; r < count; ++r)
        shape.emplace_back(rows_[r].q, shapes_[rows_[r].q].generation);
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
        if (it->tr == tr_ && it->shape == shape) {
            blocks_.splice(blocks_.begin(), blocks_, it);
            return blocks_.front();
        }
    QString decl, body;
    int place = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const Shape& s = shapes_[rows_[r].q];
        for (int i = 0; i < int(s.types.size()); ++i) {
            // Quoted, so that the text is not read for :NAME parameters itself.
            const QString name = QStringLiteral("\"P") + QString::number(place + i) + QLatin1Char('"');
            decl += (place + i ? QStringLiteral(",") : QString()) + name + QLatin1Char(' ') + s.types[i] + QStringLiteral("=?");
            body += s.pieces[i] + QLatin1Char(':') + name;
        }
        body += s.pieces.back() + QStringLiteral(";\n");
        place += int(s.types.size());
    }
    auto statement = std::make_unique<Prepared>(db_, *tr_);
    statement->prepare(QStringLiteral("execute block (") + decl + QStringLiteral(")\nas begin\n") + body + QStringLiteral("end"));
    Block b{std::move(shape), tr_, std::move(statement), true};
    const SqlDa& in = b.statement->in();
    int k = 0;
    for (std::size_t r = 0; r < count && b.sameTypes; ++r) {
        const SqlDa& one = rows_[r].q->insert_.in();
        for (int i = 0; i < one.count() && b.sameTypes; ++i, ++k)
            b.sameTypes = k < in.count() && in.baseType(k) == one.baseType(i) && in.length(k) == one.length(i) &&
                          in.scale(k) == one.scale(i) && in.subType(k) == one.subType(i);
    }
    b.sameTypes = b.sameTypes && k == in.count();
    blocks_.push_front(std::move(b));
    // A handful of shapes repeat in a loop; older ones are let go.
    while (blocks_.size() > 8)
        blocks_.pop_back();
    return blocks_.front();
}

void PendingWrites::send(std::size_t count)
{
    Busy busy(*this);
    failed_ = nullptr;
    if (count == 1) { // the single insert is one round trip as well
        replay(1);
        return;
    }
    Prepared* block = nullptr;
    try {
        Block& b = blockFor(count);
        block = b.statement.get();
        int k = 0;
        for (std::size_t r = 0; r < count; ++r) {
            const HeldRow& h = rows_[r];
            if (b.sameTypes) {
                block->in().loadBound(k, h.bound);
                k += int(h.bound.params.size());
            } else {
                for (int f : h.q->insertFields_)
                    block->bindPlace(k++, f >= 0 ? h.row[std::size_t(f)] : Value());
            }
        }
        block->execute();
    } catch (const Error& e) {
        if (e.connectionLost()) {
            // Told as row by row: with the statement of the first row held.
            const QString sql = rows_.front().q->insertSql_;
            dropAll();
            if (const auto* server = dynamic_cast<const DbError*>(&e))
                throw DbError(*server, server->message(), sql);
            throw;
        }
        if (!block) // the engine would not take a block this size
            maxRows_ = std::max(2, int(count) / 2);
        replay(count);
    }
}

void PendingWrites::replay(std::size_t count)
{
    for (std::size_t r = 0; r < count; ++r) {
        if (rows_[r].leftOut)
            continue;
        Query& q = *rows_[r].q;
        std::vector<Value> appending = std::move(q.newRow_);
        q.newRow_ = rows_[r].row;
        try {
            q.bindInsert();
            q.runInsert();
        } catch (const Error& e) {
            q.newRow_ = std::move(appending);
            if (e.connectionLost()) {
                dropAll();
                throw;
            }
            if (passOver(r, e))
                continue;
            restore(r);
            throw;
        }
        q.newRow_ = std::move(appending);
    }
}

namespace {
// The definition appending a held row again while its loop looks at it, as
// after the row's own post failed; put back as it was afterwards.
class AppendingAgain {
public:
    AppendingAgain(Query::State& state, std::vector<Value>& newRow, const std::vector<Value>& row)
        : state_(state), newRow_(newRow), was_(state), appending_(std::move(newRow))
    {
        state_ = Query::State::Appending;
        newRow_ = row;
    }
    ~AppendingAgain()
    {
        state_ = was_;
        newRow_ = std::move(appending_);
    }

private:
    Query::State& state_;
    std::vector<Value>& newRow_;
    Query::State was_;
    std::vector<Value> appending_;
};
} // namespace

bool PendingWrites::passOver(std::size_t refused, const Error& e)
{
    HeldRow& h = rows_[refused];
    if (!refused_ || !refused_->passOver || h.step.group == 0 || h.q->state_ == Query::State::Closed)
        return false;
    bool pass = false;
    try {
        AppendingAgain again(h.q->state_, h.q->newRow_, h.row);
        pass = refused_->passOver(e, *h.q, h.step);
    } catch (...) {
        restore(refused);
        throw;
    }
    if (!pass)
        return false;
    const std::uint64_t group = h.step.group;
    for (std::size_t r = refused; r < rows_.size() && rows_[r].step.group == group; ++r)
        leaveOut(r);
    if (group == openGroup_)
        openGroupLeftOut_ = true;
    return true;
}

void PendingWrites::leaveOut(std::size_t r)
{
    HeldRow& h = rows_[r];
    Query& q = *h.q;
    h.leftOut = true;
    if (q.state_ == Query::State::Closed)
        return;
    if (refused_->leftOut) {
        AppendingAgain again(q.state_, q.newRow_, h.row);
        refused_->leftOut(q, h.step);
    }
    // The definition's rows as if the post had never been: a later held post
    // of it that replaced this row replaces what this one replaced.
    bool next = true;
    std::size_t pushedLater = 0;
    for (std::size_t m = r + 1; m < rows_.size(); ++m) {
        HeldRow& later = rows_[m];
        if (later.q != &q || later.leftOut)
            continue;
        if (next && later.replaced) {
            later.replaced = std::move(h.replaced);
            later.wasLastPosted = h.wasLastPosted;
            return;
        }
        next = false;
        if (!later.replaced)
            ++pushedLater;
    }
    q.dropPosted(pushedLater, std::move(h.replaced), h.wasLastPosted);
}

void PendingWrites::restore(std::size_t failing)
{
    for (std::size_t r = rows_.size(); r-- > failing;) {
        HeldRow& h = rows_[r];
        h.q->unpost(std::move(h.replaced), h.wasLastPosted);
    }
    // The keys drawn after the failing row's own were never drawn row by
    // row: they go back with the block's unused ones (within our own run of
    // blocks: below it another attachment may have drawn).
    const std::vector<std::int64_t>& marks = rows_[failing].keysNext;
    for (std::size_t g = 0; g < keys_.size(); ++g) {
        Keys& k = keys_[g];
        if (k.grow > 0)
            k.next = std::max(g < marks.size() ? marks[g] : 0, k.first);
    }
    openGroupLeftOut_ = false;
    // As row by row: the failing row is still being appended.
    Query& q = *rows_[failing].q;
    failed_ = &q;
    if (q.state_ != Query::State::Closed) {
        q.newRow_ = std::move(rows_[failing].row);
        q.state_ = Query::State::Appending;
    }
    rows_.clear();
    heldBytes_ = heldChars_ = 0;
}

std::int64_t PendingWrites::nextKey(Transaction& tr, const QString& generator)
{
    Keys* k = nullptr;
    for (Keys& each : keys_)
        if (each.generator == generator)
            k = &each;
    if (!k) {
        keys_.emplace_back();
        k = &keys_.back();
        k->generator = generator;
    }
    if (k->next <= k->last)
        return k->next++;
    const std::int64_t n = std::min(MaxKeyBlock, k->grow ? k->grow * 2 : 1);
    Busy busy(*this);
    if (!k->draw) {
        k->draw = std::make_unique<Prepared>(db_, tr);
        k->giveBack = std::make_unique<Prepared>(db_, tr);
    }
    k->draw->prepare(QStringLiteral("execute block (n bigint = ?) returns (v bigint) as begin v = gen_id(%1, :\"N\"); suspend; end")
                         .arg(quotedName(generator)));
    k->draw->bindPlace(0, Value(n));
    k->draw->execute();
    if (!k->draw->fetch())
        throw AppError(QStringLiteral("The generator %1 returned no value").arg(generator), k->draw->text());
    const std::int64_t top = k->draw->out().read(0, k->draw->blobs()).toInt();
    k->draw->closeCursor();
    const bool onTop = k->grow > 0 && top - n == k->last;
    k->grow = n;
    k->next = top - n + 1;
    if (!onTop)
        k->first = k->next;
    k->last = top;
    return k->next++;
}

void PendingWrites::giveBackKeys()
{
    for (Keys& k : keys_) {
        const std::int64_t unused = k.last - k.next + 1;
        const std::int64_t handed = k.next - 1;
        k.grow = 0;
        k.next = 0;
        k.last = -1;
        if (unused <= 0)
            continue;
        Busy busy(*this);
        // Back by the unused count; if that is not the last key handed out,
        // somebody drew meanwhile and the values stay drawn (a gap, never a
        // value twice).
        k.giveBack->prepare(QStringLiteral("execute block (u bigint = ?, h bigint = ?) as declare v bigint; begin "
                                           "v = gen_id(%1, -:\"U\"); if (v <> :\"H\") then v = gen_id(%1, :\"U\"); end")
                                .arg(quotedName(k.generator)));
        k.giveBack->bindPlace(0, Value(unused));
        k.giveBack->bindPlace(1, Value(handed));
        k.giveBack->execute();
    }
}

void PendingWrites::dropAll() noexcept
{
    openGroupLeftOut_ = false;
    rows_.clear();
    heldBytes_ = heldChars_ = 0;
    for (Keys& k : keys_) {
        k.grow = 0;
        k.next = 0;
        k.last = -1;
    }
}

void PendingWrites::forget(Query& q) noexcept
{
    for (const HeldRow& h : rows_)
        if (h.q == &q) {
            try {
                flush();
            } catch (...) {
                // The definition goes away with the program or its window; its rows were tried.
                rows_.clear();
            }
            break;
        }
    shapes_.remove(&q);
}

} // namespace db
