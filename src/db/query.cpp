/*
 * Runs a named select and keeps its rows in memory, fetching from the server only when a move or
 * search needs more. Rows from the cursor come in through fetchRow, which places column values by
 * the mapping mapColumns made, runs the calculated-fields handler and notifies observers. New rows
 * take another path: append fills newRow_, field writes go through coerce, and post binds the
 * insert, then runs it or hands it to the connection's pending writes. A query must be open before
 * it is moved or searched, and append must precede post. Close resets rows, search indexes and
 * walk state together, because they all depend on the row positions in rows_.
 */
#include "query.h"
#include "batch.h"
#include "error.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace db {

namespace {
// A nonzero scale marks a decimal stored as a scaled integer: a NUMERIC(9,2) arrives as SQL_LONG
// with scale -2 and becomes Float, while the same SQL_LONG with scale 0 is Integer. Types without
// a case, the character types among them, become String.
FieldType typeOfColumn(short sqlType, short scale)
{
    switch (sqlType) {
    case SQL_SHORT: return scale ? FieldType::Float : FieldType::SmallInt;
    case SQL_LONG: return scale ? FieldType::Float : FieldType::Integer;
    case SQL_INT64: return scale ? FieldType::Float : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME: return FieldType::DateTime;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_BLOB: return FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::SmallInt;
    default: return FieldType::String;
    }
}

// The key under which a field value is compared with a located value, built
// so that two keys are equal exactly when the values match. False when the
// field's value cannot be converted to the located value's type.
bool locateKey(const Value& v, FieldType fieldType, Value::Kind given, QByteArray& key)
{
    key.clear();
    // Null gets a key of its own; every other key starts with T, D or F, so null matches null and
    // nothing else.
    if (v.isNull()) {
        key = QByteArrayLiteral("N");
        return true;
    }
    try {
        // Text on either side makes the comparison textual: an Integer field holding 12, located
        // with the string "12", is compared as the text 12.
        const bool textCompare = fieldType == FieldType::String || fieldType == FieldType::Blob ||
                                 given == Value::Kind::String;
        if (textCompare) {
            const QString s = v.toString();
            // One tag byte plus two bytes for each UTF-16 unit, so "AB" makes a key of 5 bytes.
            key.reserve(1 + s.size() * 2);
            key.append('T');
            key.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        } else if (given == Value::Kind::DateTime) {
            const std::int64_t t = v.toDateTime().ticks();
            key.append('D');
            key.append(reinterpret_cast<const char*>(&t), sizeof t);
        } else {
            double d = v.toDouble();
            if (d == 0)
                d = 0; // -0 and 0 are equal
            key.append('F');
            key.append(reinterpret_cast<const char*>(&d), sizeof d);
        }
    } catch (const AppError&) {
        // A failed conversion is an answer, not an error: locate takes it as "this row does not
        // match".
        return false;
    }
    return true;
}
// Rows a close lets go of are destroyed on a thread of their own when there
// are many: a hundred thousand rows of texts take a good part of a second to
// free, which the command closing them need not wait for. The thread starts
// with the first such close and finishes what is queued before the program ends.
class RowReleaser {
public:
    // Counted in cells, rows times fields: 10000 rows of 10 fields reach it, 9999 do not.
    static constexpr std::size_t BackgroundCells = 100000;

    // stop_ is set under the lock so that the thread cannot miss it between testing its condition
    // and going to sleep. The join then waits until run has emptied the queue.
    ~RowReleaser()
    {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    // Starting the thread under the lock keeps two simultaneous callers from starting two. The new
    // thread blocks on the same mutex until the rows are queued.
    void release(std::vector<Query::Row>&& rows)
    {
        {
            std::lock_guard lock(m_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
            pending_.push_back(std::move(rows));
        }
        cv_.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || !pending_.empty(); });
            // Reached with an empty queue only when stop_ is set, so a stop request does not
            // abandon rows still waiting.
            if (pending_.empty())
                return;
            std::vector<Query::Row> rows = std::move(pending_.back());
            pending_.pop_back();
            // The rows are destroyed with the mutex released; otherwise a close calling release
            // would wait for the very work this thread takes off it.
            lock.unlock();
            rows = {};
            lock.lock();
        }
    }

    // Guards pending_, stop_ and the start of thread_.
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::vector<Query::Row>> pending_;
    bool stop_ = false;
    std::thread thread_;
};

RowReleaser& rowReleaser()
{
    static RowReleaser r;
    return r;
}
} // namespace

// First row of every key of one field, for one kind of located value. Covers
// rows [0, covered); rows are never changed once read, so it only grows.
struct Query::LocateIndex {
    int field;
    // Part of the index's identity because the key format depends on it: the same integer field
    // gives F keys for a located number and T keys for a located string.
    Value::Kind given;
    // Holds the lowest row number of each key, so among duplicates locate finds the earliest row.
    QHash<QByteArray, int> first;
    int covered = 0;
};

// Registers with the connection, which can then reach the query through connectionClosing. The
// three statements share one connection and transaction.
Query::Query(QString name, Connection& db, Transaction& tr)
    : name_(std::move(name)), db_(db), tr_(tr), select_(db, tr), insert_(db, tr), generator_(db, tr)
{
    db_.addUser(this);
}

// Both the pending writes and the connection's user list are given this object by reference or
// pointer, so they must let go of it before its members are destroyed.
Query::~Query()
{
    db_.pendingWrites().forget(*this);
    db_.removeUser(this);
}

// Close notifies observers, and this function is noexcept: an observer that throws on Reset here
// ends the program.
void Query::connectionClosing() noexcept { close(); }

// Setting the same text again changes nothing, so an open query stays open and keeps its
// parameters.
void Query::setSelectSql(const QString& sql)
{
    // Parameters set for another text are not this one's.
    if (sql != selectSql_) {
        close();
        params_.clear();
    }
    selectSql_ = sql;
}

void Query::setGenerator(const QString& field, const QString& generator, int increment)
{
    generatorField_ = field;
    generatorName_ = generator;
    // Only the name is known here; append looks up the field's position when it first needs it.
    generatorIndex_ = -1;
    generatorIncrement_ = increment;
    // The generator name is a quoted dialect-3 identifier.
    QString quoted = generator;
    // A quote inside a quoted identifier is written twice: A"B becomes "A""B".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // RDB$DATABASE holds exactly one row, so GEN_ID is evaluated once per execution.
    generatorSql_ = QStringLiteral("SELECT GEN_ID(\"%1\", %2) FROM RDB$DATABASE").arg(quoted).arg(increment);
}

void Query::addField(const FieldDef& f)
{
    if (isOpen())
        throw AppError(QStringLiteral("%1: fields can only be declared while closed").arg(name_));
    FieldInfo info;
    info.def = f;
    info.declared = true;
    // Declared fields stay in front of those that only the select brings.
    fields_.resize(std::size_t(declaredCount_));
    fields_.push_back(info);
    ++declaredCount_;
    // Both caches depend on field positions, which the resize and the new field may have changed;
    // -1 makes append and bindInsert work them out again.
    generatorIndex_ = -1;
    insertGeneration_ = -1;
    byName_.clear();
    for (int i = 0; i < int(fields_.size()); ++i)
        byName_.insert(fields_[i].def.name.toUpper(), i);
}

void Query::addFields(const Columns& fs)
{
    for (const auto& f : fs)
        addField(f);
}

// Ids count up from 1 and are not reused, so unsubscribing an old id cannot remove a later
// observer.
int Query::subscribe(Observer o)
{
    observers_.emplace_back(nextObserver_, std::move(o));
    return nextObserver_++;
}

void Query::unsubscribe(int id)
{
    std::erase_if(observers_, [id](const auto& p) { return p.first == id; });
}

void Query::notify(Change c)
{
    if (observers_.empty())
        return;
    // Iterates over a copy, so an observer may subscribe or unsubscribe while it is being called.
    // One removed in the middle of a round is still called in that round.
    for (const auto& o : std::vector<std::pair<int, Observer>>(observers_))
        o.second(c);
}

// Names are stored in upper case, so "id" and "ID" are one parameter and the later value replaces
// the earlier.
void Query::setParam(const QString& name, const Value& v) { params_.insert(name.toUpper(), v); }

int Query::fieldIndex(const QString& name) const
{
    const auto it = byName_.constFind(name.toUpper());
    return it == byName_.cend() ? -1 : *it;
}

int Query::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return i;
}

// The Field keeps a position, not a row: each read or write goes to whatever row is current at
// that moment.
Field Query::field(const QString& name) { return Field(*this, requireField(name)); }

void Query::checkOpen() const
{
    if (state_ == State::Closed)
        throw AppError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
}

// Rebuilds fields_ for a newly prepared select. Positions of undeclared fields may change here, so
// the caches built on positions are dropped first.
void Query::mapColumns()
{
    generatorIndex_ = -1;
    insertGeneration_ = -1;
    // Declared fields first, then every other column of the select. A name the
    // select repeats (two joins of one table) gets 1, 2, ... appended.
    fields_.resize(std::size_t(declaredCount_));
    for (auto& f : fields_)
        f.column = -1;
    byName_.clear();
    for (int i = 0; i < int(fields_.size()); ++i)
        byName_.insert(fields_[i].def.name.toUpper(), i);
    QHash<QString, bool> taken;
    SqlDa& out = select_.out();
    for (int c = 0; c < out.count(); ++c) {
        QString name = out.name(c).toUpper();
        // A select bringing ID, NAME, ID, ID yields ID, NAME, ID1, ID2: the third column finds ID
        // taken and gets 1, the fourth finds ID1 taken as well and gets 2.
        if (taken.contains(name)) {
            for (int n = 1;; ++n) {
                const QString candidate = name + QString::number(n);
                if (!taken.contains(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        taken.insert(name, true);
        const auto it = byName_.constFind(name);
        if (it != byName_.cend()) {
            // A calculated field keeps column -1 even when the select has a column of its name, so
            // its value comes from the handler alone.
            if (fields_[*it].column < 0 && !fields_[*it].def.calculated)
                fields_[*it].column = c;
            continue;
        }
        FieldInfo info;
        info.def.name = name;
        info.def.type = typeOfColumn(out.baseType(c), out.scale(c));
        info.def.size = out.charLength(c);
        info.column = c;
        byName_.insert(name, int(fields_.size()));
        fields_.push_back(info);
    }
    // Checked after all columns are placed. A declared field the select does not bring is an
    // error, unless it is calculated.
    for (const auto& f : fields_)
        if (f.declared && !f.def.calculated && f.column < 0)
            throw AppError(QStringLiteral("%1: Field '%2' not found").arg(name_, f.def.name), selectSql_);
}

void Query::open()
{
    close();
    tr_.ensureActive();
    // The handler runs before the text is checked and the parameters are bound, so it may still
    // set either.
    if (beforeOpen_)
        beforeOpen_(*this);
    if (selectSql_.isEmpty())
        throw AppError(QStringLiteral("%1: no select text").arg(name_));
    // Must be worked out before prepare, which would make the two texts equal. The mapping is
    // rebuilt only for a new text and reused when the same one is opened again.
    const bool fresh = !select_.isPrepared() || select_.text() != selectSql_;
    select_.prepare(selectSql_);
    if (fresh)
        mapColumns();
    select_.bindAll(params_, name_);
    select_.execute();
    state_ = State::Browsing;
    exhausted_ = false;
    cur_ = 0;
    // The first row is read at once, so that isEmpty, atEnd and the current row are right as soon
    // as open returns.
    fetchRow();
    eof_ = rows_.empty();
    notify(Change::Reset);
}

void Query::openAll()
{
    open();
    fetchAll();
    first();
}

void Query::openWalk()
{
    open();
    // Set after open, because the close inside open clears it. The first row is already in rows_
    // by then, and fetchRow replaces it from here on.
    walkOnce_ = true;
    if (db_.holdsNoneText()) {
        // Texts decoded here may be refused at any row, and what the walk
        // writes must not begin before that is known: a first pass over the
        // same select reads every row, keeping none, and counts them.
        Prepared check(db_, tr_);
        check.prepare(selectSql_);
        check.bindAll(params_, name_);
        check.execute();
        const BlobContext ctx = check.blobs();
        int rows = 0;
        for (; check.fetch(); ++rows)
            for (const FieldInfo& f : fields_)
                if (f.column >= 0)
                    check.out().read(f.column, ctx);
        // With the count known already, walkedCount need not ask the server.
        walkCount_ = rows;
        return;
    }
    // The select as a derived table, its columns named anew: a select may
    // bring one name twice (two joins of one table), which a derived table
    // refuses.
    QStringList columns;
    for (int c = 1; c <= select_.out().count(); ++c)
        columns << QStringLiteral("C%1").arg(c);
    // For three columns the list reads (C1, C2, C3). The line breaks around the select keep a line
    // comment at its end from swallowing the closing parenthesis.
    walkCountSql_ = QStringLiteral("select count(*) from (\n%1\n) walked (%2)").arg(selectSql_, columns.join(QStringLiteral(", ")));
}

// Throws on every call, and callers rely on that by having no return after it. The text passed
// completes the sentence "it cannot ...".
void Query::refuseWalked(const char* what) const
{
    throw AppError(QStringLiteral("%1: read once from the first row to the last, it cannot %2").arg(name_, QLatin1String(what)));
}

// The rows the walk gives: those read once the cursor has ended, before that
// what the server counts over the same select in the same transaction (a
// round trip, not the whole result held to count it).
int Query::walkedCount() const
{
    // After a walk of 5 rows, passed_ is 4 and rows_ holds 1, giving 5; an empty result gives 0 +
    // 0.
    if (exhausted_)
        return passed_ + int(rows_.size());
    if (walkCount_ < 0) {
        Prepared count(db_, tr_);
        count.prepare(walkCountSql_);
        count.bindAll(params_, name_);
        count.execute();
        if (!count.fetch())
            throw AppError(QStringLiteral("%1: the count of the rows returned nothing").arg(name_), walkCountSql_);
        walkCount_ = int(count.out().read(0, count.blobs()).toInt());
        count.closeCursor();
    }
    return walkCount_;
}

// Turns a row number of the whole result into a position in rows_. On the third row passed_ is 2
// and cur_ is 0, so only row 2 is accepted, and it maps to 0.
int Query::walkedRow(int row) const
{
    if (row != passed_ + cur_)
        refuseWalked("show a row other than the current one");
    return cur_;
}

// Also drops a row being appended and not yet posted. Parameters and prepared statements survive,
// so the query can be opened again without setting them anew.
void Query::close()
{
    select_.closeCursor();
    if (rows_.size() * std::max<std::size_t>(1, fields_.size()) >= RowReleaser::BackgroundCells)
        rowReleaser().release(std::move(rows_));
    rows_.clear();
    lastRowPosted_ = false;
    newRow_.clear();
    indexes_.clear();
    walkOnce_ = false;
    passed_ = 0;
    walkCount_ = -1;
    cur_ = 0;
    eof_ = true;
    exhausted_ = true;
    // Remembered before the state changes, so that closing a closed query stays silent. Observers
    // are told last and find the query already closed and empty.
    const bool wasOpen = state_ != State::Closed;
    state_ = State::Closed;
    if (wasOpen)
        notify(Change::Reset);
}

void Query::calculate(Row& row)
{
    if (!calcFields_)
        return;
    // While this is set, currentRow and writeField work on the row given here, whichever row is
    // current. It is cleared on an exception too, since the row may later move or be freed.
    calcRow_ = &row;
    try {
        calcFields_(*this);
    } catch (...) {
        calcRow_ = nullptr;
        throw;
    }
    calcRow_ = nullptr;
}

bool Query::fetchRow()
{
    // Once the end has been seen, the cursor is not asked again until the next open.
    if (exhausted_)
        return false;
    if (!select_.fetch()) {
        exhausted_ = true;
        return false;
    }
    // Starts as all nulls; fields without a column, calculated ones among them, stay null unless
    // the handler fills them.
    Row row(fields_.size());
    SqlDa& out = select_.out();
    const BlobContext ctx = select_.blobs();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].column >= 0)
            row[i] = out.read(fields_[i].column, ctx);
    // In a walk the new row overwrites the old one and passed_ counts what was let go, so rows_
    // never grows beyond one row.
    if (walkOnce_ && !rows_.empty()) {
        rows_.front() = std::move(row);
        ++passed_;
    } else {
        rows_.push_back(std::move(row));
    }
    // The last row now comes from the cursor, so the next post must add a row instead of replacing
    // this one.
    lastRowPosted_ = false;
    calculate(rows_.back());
    notify(Change::RowsAdded);
    return true;
}

void Query::fetchAll()
{
    checkOpen();
    if (walkOnce_)
        refuseWalked("fetch all rows");
    while (fetchRow()) {
    }
}

void Query::first()
{
    checkOpen();
    // As long as nothing has been let go, the first row is still the one held, and the call is
    // harmless.
    if (walkOnce_ && passed_ > 0)
        refuseWalked("go back to the first row");
    cur_ = 0;
    eof_ = rows_.empty();
    notify(Change::Current);
}

void Query::next()
{
    checkOpen();
    // An ordinary query uses rows already read before it fetches. A walk has to fetch for each
    // step, and cur_ stays 0 because the row itself is replaced. At the end only eof_ changes: the
    // last row stays current and no Current notice goes out.
    if (walkOnce_ ? fetchRow() : (cur_ + 1 < int(rows_.size()) || fetchRow())) {
        if (!walkOnce_)
            ++cur_;
        eof_ = false;
        notify(Change::Current);
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    checkOpen();
    if (walkOnce_)
        refuseWalked("go back a row");
    if (cur_ > 0)
        --cur_;
    // Stepping back leaves the end state, even when the first row was already current; only an
    // empty result stays at its end.
    eof_ = rows_.empty();
    notify(Change::Current);
}

void Query::last()
{
    if (walkOnce_)
        refuseWalked("go to the last row");
    fetchAll();
    cur_ = rows_.empty() ? 0 : int(rows_.size()) - 1;
    eof_ = rows_.empty();
    notify(Change::Current);
}

bool Query::moveTo(int recNo)
{
    checkOpen();
    if (recNo < 1)
        return false;
    if (walkOnce_) {
        // Forward only; a row past the end leaves the walk at its end.
        if (recNo < this->recNo())
            refuseWalked("go back to an earlier row");
        // From row 2, moveTo(5) calls next three times. If the result ends at row 4, eof_ stops
        // the loop and the comparison below gives false.
        while (this->recNo() < recNo && !eof_)
            next();
        return this->recNo() == recNo && !rows_.empty();
    }
    // With 4 rows read, moveTo(10) fetches up to 6 more. If the result is shorter, those rows are
    // kept but the current row does not change.
    while (int(rows_.size()) < recNo && fetchRow()) {
    }
    if (recNo > int(rows_.size()))
        return false;
    cur_ = recNo - 1;
    eof_ = false;
    notify(Change::Current);
    return true;
}

// Searches the rows already read first, then reads on until a match or the end. When nothing
// matches, the current row stays as it was, though the whole result may have been read.
bool Query::locate(const QString& fieldNames, const std::vector<Value>& values)
{
    checkOpen();
    if (walkOnce_)
        refuseWalked("locate");
    if (state_ == State::Appending)
        throw AppError(QStringLiteral("%1: cannot locate while a row is being appended").arg(name_));
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Empty parts are skipped, so "ID;" counts as one name and needs one value.
    if (names.isEmpty() || names.size() != qsizetype(values.size()))
        throw AppError(QStringLiteral("%1: locate needs one value per field (%2)").arg(name_, fieldNames));

    if (names.size() == 1) {
        const int f = requireField(names[0].trimmed());
        const Value::Kind given = values[0].kind();
        LocateIndex* index = nullptr;
        for (auto& ix : indexes_)
            if (ix->field == f && ix->given == given)
                index = ix.get();
        if (!index) {
            indexes_.push_back(std::make_unique<LocateIndex>(LocateIndex{f, given, {}, 0}));
            index = indexes_.back().get();
        }
        QByteArray key;
        if (!locateKey(values[0], fields_[f].def.type, given, key))
            return false;
        // Indexes only rows not yet covered: with 40 covered and 41 read, just row 40 is added.
        // Rows whose value cannot be converted are left out but still count as covered.
        auto catchUp = [&] {
            QByteArray k;
            for (; index->covered < int(rows_.size()); ++index->covered)
                if (locateKey(rows_[index->covered][f], fields_[f].def.type, given, k) && !index->first.contains(k))
                    index->first.insert(k, index->covered);
        };
        catchUp();
        auto it = index->first.constFind(key);
        // Fetches one row at a time and stops at the first hit. The iterator is looked up again
        // each time, since inserting into the hash can invalidate it.
        while (it == index->first.cend() && fetchRow()) {
            catchUp();
            it = index->first.constFind(key);
        }
        if (it == index->first.cend())
            return false;
        cur_ = *it;
        eof_ = false;
        notify(Change::Current);
        return true;
    }

    // Several fields: a plain scan in row order.
    std::vector<int> idx;
    std::vector<QByteArray> keys(names.size());
    for (int i = 0; i < int(names.size()); ++i) {
        idx.push_back(requireField(names[i].trimmed()));
        if (!locateKey(values[i], fields_[idx[i]].def.type, values[i].kind(), keys[i]))
            return false;
    }
    QByteArray k;
    // When r reaches the end of rows_, fetchRow appends exactly the row that r then points to.
    for (int r = 0; r < int(rows_.size()) || fetchRow(); ++r) {
        bool match = true;
        for (int i = 0; i < int(idx.size()) && match; ++i)
            match = locateKey(rows_[r][idx[i]], fields_[idx[i]].def.type, values[i].kind(), k) && k == keys[i];
        if (match) {
            cur_ = r;
            eof_ = false;
            notify(Change::Current);
            return true;
        }
    }
    return false;
}

void Query::append()
{
    checkOpen();
    if (walkOnce_)
        refuseWalked("append");
    if (state_ == State::Appending)
        throw AppError(QStringLiteral("%1: a row is already being appended; post it first").arg(name_));
    // The new row lives outside rows_ until post, so cur_ still marks the previous row and cancel
    // can return to it.
    newRow_.assign(fields_.size(), Value());
    state_ = State::Appending;
    if (!generatorField_.isEmpty()) {
        if (generatorIndex_ < 0)
            generatorIndex_ = requireField(generatorField_);
        const int f = generatorIndex_;
        if (newRow_[f].isNull()) {
            try {
                PendingWrites& held = db_.pendingWrites();
                // While writes are held and the step is 1, the key comes from the pending writes
                // and the generator statement is not run; any other step asks the server for each
                // row.
                if (held.active() && generatorIncrement_ == 1) {
                    newRow_[f] = coerce(fields_[f], Value(held.nextKey(tr_, generatorName_)));
                    return;
                }
                generator_.prepare(generatorSql_);
                generator_.execute();
                if (!generator_.fetch())
                    throw AppError(QStringLiteral("%1: the generator returned no value").arg(name_), generatorSql_);
                newRow_[f] = coerce(fields_[f], generator_.out().read(0, generator_.blobs()));
                generator_.closeCursor();
            } catch (...) {
                // Without a key there is no row to append, so the query goes back to browsing as
                // if append had not been called.
                newRow_.clear();
                state_ = State::Browsing;
                throw;
            }
        }
    }
}

// A generator value already drawn for the row is not given back, so cancelling leaves a gap in the
// keys.
void Query::cancel()
{
    if (state_ != State::Appending)
        return;
    newRow_.clear();
    state_ = State::Browsing;
}

// Checks and binding come first, then the insert is run or room is made for it, and only then does
// rows_ change. A failure in the earlier steps therefore leaves no row in memory that was not
// accepted.
void Query::post()
{
    try {
        if (state_ != State::Appending)
            throw AppError(QStringLiteral("Not in edit mode"));
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].def.required && !fields_[i].def.calculated && newRow_[i].isNull())
                throw AppError(QStringLiteral("Field '%1' must have a value").arg(fields_[i].def.name));
        if (insertSql_.isEmpty())
            throw AppError(QStringLiteral("%1: no insert text, rows cannot be added").arg(name_));
        bindInsert();
    } catch (...) {
        // Refused before the server saw it: the rows held back go first, as
        // they would have row by row, and one of them may be the error told.
        db_.flushWrites();
        throw;
    }
    PendingWrites& held = db_.pendingWrites();
    const bool holding = held.active() && held.canHold(*this);
    if (holding)
        held.makeRoom(*this);
    else
        runInsert();
    const bool wasLastPosted = lastRowPosted_;
    std::optional<Row> replaced;
    // Only a row that was itself posted may be overwritten: after an empty open, three posts leave
    // one row, but a fetched last row is kept and the new one added after it.
    const bool replace = keepOnlyLastPosted_ && lastRowPosted_ && !rows_.empty();
    if (replace) {
        // Kept so that unpost or dropPosted can put it back if the held insert fails later.
        if (holding)
            replaced = std::move(rows_.back());
        // Copied instead of moved when the insert is held, so newRow_ is still filled when hold is
        // called below.
        rows_.back() = holding ? newRow_ : std::move(newRow_);
        indexes_.clear(); // they may hold the row just replaced
    } else {
        rows_.push_back(holding ? newRow_ : std::move(newRow_));
    }
    lastRowPosted_ = true;
    if (holding)
        held.hold(*this, std::move(replaced), wasLastPosted);
    newRow_.clear();
    state_ = State::Browsing;
    cur_ = int(rows_.size()) - 1;
    eof_ = false;
    calculate(rows_.back());
    // A replacement leaves the number of rows unchanged, so only the Current notice is sent.
    if (!replace)
        notify(Change::RowsAdded);
    notify(Change::Current);
    // Comes last because a failing flush may undo this very post, which needs rows_, cur_ and the
    // state to be settled.
    if (holding)
        held.flushIfFull();
}

void Query::bindInsert()
{
    insert_.prepare(insertSql_);
    // The mapping from places to fields is kept until the statement or the fields change. With
    // fields ID and NAME at 0 and 1, the places :ID, :NAME, :OLD_ID give 0, 1, -1.
    if (insertGeneration_ != insert_.generation()) {
        // Each place takes the field of its name; an OLD_ name, the value
        // before a change, is null for a new row. A name that is no field is
        // a misspelling: it would insert null without a word.
        static const QString Old = QStringLiteral("OLD_");
        insertFields_.clear();
        for (const QString& p : insert_.paramNames()) {
            const int f = p.startsWith(Old) ? -1 : fieldIndex(p);
            if (f < 0 && !p.startsWith(Old))
                throw AppError(QStringLiteral("%1: the insert text's parameter :%2 is no field of the definition").arg(name_, p), insertSql_);
            insertFields_.push_back(f);
        }
        // Recorded only after every name is resolved, so a misspelled name is reported again on
        // the next post.
        insertGeneration_ = insert_.generation();
    }
    static const Value Null;
    for (int place = 0; place < int(insertFields_.size()); ++place) {
        try {
            insert_.bindPlace(place, insertFields_[place] >= 0 ? newRow_[insertFields_[place]] : Null);
        } catch (const UnencodableText& e) {
            throw AppError(cannotHold(insertFields_[place], e.text, e.charset, e.missing), insertSql_);
        }
    }
}

void Query::runInsert()
{
    try {
        insert_.execute();
    } catch (const DbError& e) {
        // Only this error gets extra text, worked out from newRow_, which post has not yet
        // cleared; other errors pass through unchanged.
        if (!e.hasCode(isc_transliteration_failed))
            throw;
        throw DbError(e, untransliterable() + QLatin1Char('\n') + e.message(), e.sql());
    }
}

void Query::unpost(std::optional<Row> replaced, bool wasLastPosted)
{
    if (state_ == State::Closed)
        return;
    state_ = State::Browsing;
    newRow_.clear();
    // The held row is the last of rows_: nothing is fetched on this
    // connection while rows are held.
    dropPosted(0, std::move(replaced), wasLastPosted);
}

// With 5 rows and fromEnd 1 the row at index 3 is meant. It gets its former content back if it had
// replaced a row; otherwise it is erased.
void Query::dropPosted(std::size_t fromEnd, std::optional<Row> replaced, bool wasLastPosted)
{
    if (state_ == State::Closed)
        return;
    if (fromEnd < rows_.size()) {
        const auto at = rows_.end() - 1 - std::ptrdiff_t(fromEnd);
        if (replaced)
            *at = std::move(*replaced);
        else
            rows_.erase(at);
    }
    // The flag describes the last row alone, so it is restored only when that row is the one
    // undone.
    if (fromEnd == 0)
        lastRowPosted_ = wasLastPosted;
    // The indexes store row numbers and values, and both may be wrong after an erase or a restored
    // row.
    indexes_.clear();
    cur_ = rows_.empty() ? 0 : int(rows_.size()) - 1;
    eof_ = rows_.empty();
    notify(Change::Reset);
}

// A quoted name loses its quotes and keeps its case; an unquoted one is folded to upper case, as
// the server does: "insert into orders" gives ORDERS.
QString Query::insertTable() const
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*insert\s+into\s+("[^"]+"|[A-Za-z0-9_$]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(insertSql_);
    if (!m.hasMatch())
        return name_;
    const QString t = m.captured(1);
    return t.startsWith(QLatin1Char('"')) ? t.mid(1, t.size() - 2) : t.toUpper();
}

// The key pair is found by the prefix up to the first underscore: for CUST_NAME it reads CUST_BAZA
// and CUST_ID, giving for example "CUST_BAZA 1, CUST_ID 42". A column with no underscore, or one
// at its start, has no prefix to go by.
QString Query::newRowKey(const QString& column) const
{
    const qsizetype us = column.indexOf(QLatin1Char('_'));
    if (us <= 0)
        return QStringLiteral("(no key pair)");
    const QString prefix = column.left(us + 1).toUpper();
    QStringList parts;
    for (const QString& half : {prefix + QStringLiteral("BAZA"), prefix + QStringLiteral("ID")}) {
        const int f = fieldIndex(half);
        if (f < 0 || f >= int(newRow_.size()))
            return QStringLiteral("(no key pair)");
        parts << half + QLatin1Char(' ') + (newRow_[f].isNull() ? QStringLiteral("null") : newRow_[f].toString());
    }
    return parts.join(QStringLiteral(", "));
}

QString Query::cannotHold(int field, const QString& text, const QString& charset, const QString& missing) const
{
    const QString column = field >= 0 ? fields_[field].def.name.toUpper() : QStringLiteral("?");
    // All values go into one arg call, so a %1 inside the refused text is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2.%3 of the row %4 cannot hold the text \"%5\": the character set %6 has no place for \"%7\"")
        .arg(db_.label(), insertTable(), column, newRowKey(column), text, charset, missing);
}

QString Query::untransliterable() const
{
    // The server names no column: find the texts the columns' own sets cannot hold.
    const QString table = insertTable();
    QStringList found, unsure;
    for (int f : insertFields_) {
        if (f < 0 || newRow_[f].kind() != Value::Kind::String)
            continue;
        const QString text = newRow_[f].toString();
        // Texts made only of ASCII characters are not considered as the cause.
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            continue;
        const QString column = fields_[f].def.name.toUpper();
        const Charset* set = Charset::byId(db_.columnCharset(table, column));
        QString missing;
        if (set && !set->encode(text, &missing))
            found << cannotHold(f, text, set->name(), missing);
        else if (!set)
            unsure << QStringLiteral("%1: %2.%3 of the row %4 may not hold the text \"%5\"")
                          .arg(db_.label(), table, column, newRowKey(column), text);
    }
    // Texts proven not to fit are reported alone; columns whose character set is unknown are named
    // only when no such proof was found.
    return (found.isEmpty() ? unsure : found).join(QLatin1Char('\n'));
}

// The row being calculated goes before the one being appended, and that before the browsed one.
// The pointer leads into the query's own storage, so it must not be kept across a fetch, post or
// close.
const Query::Row* Query::currentRow() const
{
    if (calcRow_)
        return calcRow_;
    if (state_ == State::Appending)
        return &newRow_;
    if (cur_ < int(rows_.size()))
        return &rows_[cur_];
    return nullptr;
}

// Brings a value to the field's declared type before it is stored. Null passes through, a Date
// loses its time of day, and a text that ends up empty is stored as null, so a required field
// refuses it at post.
Value Query::coerce(const FieldInfo& f, const Value& v) const
{
    if (v.isNull())
        return v;
    switch (f.def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::BigInt: return Value(v.toInt());
    case FieldType::Float: return Value(v.toDouble());
    case FieldType::DateTime: return Value(v.toDateTime());
    case FieldType::Date: return Value(v.toDateTime().dateOnly());
    case FieldType::String:
    case FieldType::Blob: {
        const QString s = cutToChars(v.toString(), f.def.type == FieldType::String ? f.def.size : 0);
        return s.isEmpty() ? Value() : Value(s);
    }
    }
    return v;
}

void Query::writeField(int index, const Value& v)
{
    const FieldInfo& f = fields_[index];
    // While a row is calculated, only calculated fields can be written, and they go straight into
    // that row; writing any other field then is refused below.
    if (calcRow_ && f.def.calculated) {
        (*calcRow_)[index] = v.isNull() ? v : coerce(f, v);
        return;
    }
    if (state_ != State::Appending || calcRow_)
        throw AppError(QStringLiteral("Not in edit mode"));
    newRow_[index] = coerce(f, v);
}

const FieldDef& Field::def() const { return q_->fields_[index_].def; }

Value Field::value() const
{
    const Query::Row* row = q_->currentRow();
    // A row can be absent (nothing read) or shorter than the field list; both read as null.
    if (!row || index_ >= int(row->size()))
        return {};
    return (*row)[index_];
}

void Field::setValue(const Value& v) { q_->writeField(index_, v); }

} // namespace db
