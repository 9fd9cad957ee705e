#include "pattern.h"
#include "db/batch.h"
#include "db/error.h"
#include "console/console.h"
#include "db/text.h"

#include <variant>
#include <QRegularExpression>
#include <map>
#include <tuple>

namespace transfer {

Column::Column(Rule how, QString destination, QString source)
    : rule(how), column(std::move(destination)), from(source.isEmpty() ? column : std::move(source))
{
}

Column copy(const QString& column, const QString& from) { return {Column::Rule::Copy, column, from}; }
Column asInteger(const QString& column, const QString& from) { return {Column::Rule::Integer, column, from}; }
Column asText(const QString& column, const QString& from) { return {Column::Rule::Text, column, from}; }
Column ifNotNull(const QString& column, const QString& from) { return {Column::Rule::IfNotNull, column, from}; }
Column trimmed(const QString& column, const QString& from) { return {Column::Rule::Trimmed, column, from}; }
Column blankIfEmpty(const QString& column, const QString& from) { return {Column::Rule::BlankIfEmpty, column, from}; }

Column asIntegerIfSet(const QString& column, const QString& guard, const QString& from)
{
    Column c(Column::Rule::IntegerIfSet, column, from);
    c.guard = guard;
    return c;
}

Column fixed(const QString& column, const db::Value& value)
{
    Column c(Column::Rule::Fixed, column);
    c.value = value;
    return c;
}

Column drawn(const QString& column) { return {Column::Rule::Drawn, column}; }

Column fromCurrent(const QString& column, db::Query& other, const QString& field)
{
    Column c(Column::Rule::FromCurrent, column, field);
    c.other = &other;
    return c;
}

Column computed(const QString& column, Column::Compute compute)
{
    Column c(Column::Rule::Computed, column);
    c.compute = std::move(compute);
    return c;
}

namespace {
// A column rule with its fields looked up.
struct BoundColumn {
    const Column* def;
    db::Field to;
    std::optional<db::Field> from;
    std::optional<db::Field> guard;
};

struct BoundTarget {
    const Target* target;
    std::vector<BoundColumn> columns;
};

std::vector<BoundTarget> bind(db::Query& source, const std::vector<Target>& targets)
{
    std::vector<BoundTarget> bound;
    bound.reserve(targets.size());
    for (const Target& t : targets) {
        BoundTarget b{&t, {}};
        if (t.destination) {
            t.destination->setKeepOnlyLastPosted(true);
            for (const Column& c : t.columns) {
                BoundColumn col{&c, t.destination->field(c.column), std::nullopt, std::nullopt};
                switch (c.rule) {
                case Column::Rule::Fixed:
                case Column::Rule::Drawn:
                case Column::Rule::Computed: break;
                case Column::Rule::FromCurrent: col.from = c.other->field(c.from); break;
                case Column::Rule::IntegerIfSet:
                    col.from = source.field(c.from);
                    col.guard = source.field(c.guard);
                    break;
                default: col.from = source.field(c.from); break;
                }
                b.columns.push_back(std::move(col));
            }
        }
        bound.push_back(std::move(b));
    }
    return bound;
}

// The code list a code row belongs to, by the entity row that follows it, in
// the words the pre-flight check uses.
QString codeListOf(const std::vector<BoundTarget>& targets, const BoundTarget& codeRow)
{
    QString table;
    for (auto t = &codeRow + 1; t != targets.data() + targets.size() && table.isEmpty(); ++t)
        if (t->target->destination) {
            static const QRegularExpression From(QStringLiteral("\\bfrom\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
            table = From.match(t->target->destination->selectSql()).captured(1).toUpper();
        }
    static const std::pair<const char*, const char*> Words[] = {{"KOMITENTI", "partner"}, {"ROBA", "good"}, {"MAGACINI", "warehouse"}};
    for (const auto& [t, word] : Words)
        if (table == QLatin1String(t))
            return QString::fromLatin1(word);
    return table.isEmpty() ? QStringLiteral("code") : QStringLiteral("code list ") + table;
}

} // namespace

// Looked up only after the failure, so rows that go in cost nothing.
void refusedCodeRow(const db::DbError& e, db::Query& destination, const QString& list, const db::Value& base, const db::Value& id,
                    const QString& code)
{
    if (!e.hasCode(isc_unique_key_violation))
        throw e;
    QString taken;
    try {
        db::Query there(QStringLiteral("keyPairTaken"), destination.connection(), destination.transaction());
        there.setSelectSql(QStringLiteral("select SIF_SIFRA from SIFRE where SIF_BAZA=:baza and SIF_ID=:id"));
        there.setParam(QStringLiteral("baza"), base);
        there.setParam(QStringLiteral("id"), id);
        there.open();
        there.fetchAll();
        if (there.isEmpty())
            throw e;
        taken = there.cell(0, 0).toString();
    } catch (const db::Error&) {
        throw e; // the server's own message is all there is to say
    }
    // Exact, blanks and case included: the code as this transfer writes it.
    if (taken == code)
        return;
    const QString line =
        QStringLiteral("%1 %2 (%3/%4): the destination gives this key pair to '%5'").arg(list, code, base.toString(), id.toString(), taken);
    throw db::DbError(e, line + QLatin1Char('\n') + e.message(), e.sql());
}

void sayAlreadyThere(console::Console& c, const QString& list, std::size_t rows)
{
    if (rows > 0)
        c.log(QStringLiteral("%1 vec u novoj godini (preneto ranije), ostavljeno kako jeste> %2").arg(list).arg(rows));
}

namespace {
// A row refused for its key pair: whether the destination holds under that
// pair a row equal to it in every column written (the transfer's own earlier
// copy). Only for targets keyed by their first two columns, *_BAZA and *_ID
// copied as integers; anything else, or a value that differs, is a clash.
bool sameRowThere(const db::DbError& e, db::Query& d, const std::vector<BoundColumn>& columns)
{
    if (!e.hasCode(isc_unique_key_violation) || columns.size() < 2)
        return false;
    for (int k = 0; k < 2; ++k)
        if (columns[k].def->rule != Column::Rule::Integer ||
            !columns[k].def->column.endsWith(k == 0 ? QLatin1String("_BAZA") : QLatin1String("_ID"), Qt::CaseInsensitive))
            return false;
    // The names are the definition's own, never text from outside.
    QStringList names;
    for (const BoundColumn& c : columns)
        names << c.def->column;
    try {
        db::Query there(QStringLiteral("sameRowThere"), d.connection(), d.transaction());
        there.setSelectSql(QStringLiteral("select %1 from %2 where %3=:baza and %4=:id")
                               .arg(names.join(QStringLiteral(", ")), d.insertTable(), names[0], names[1]));
        there.setParam(QStringLiteral("baza"), columns[0].to.value());
        there.setParam(QStringLiteral("id"), columns[1].to.value());
        there.open();
        there.fetchAll();
        if (there.recordCount() != 1)
            return false;
        using K = db::Value::Kind;
        const auto number = [](const db::Value& v) { return v.kind() == K::Integer || v.kind() == K::Float; };
        // A reference pair the destination holds half set (a copy of last
        // year keeps it as it was) is taken as this transfer writes it.
        const auto heldAsWritten = [&](int k) {
            const db::Value& held = there.cell(0, k);
            if (columns[k].def->rule != Column::Rule::IntegerIfSet)
                return held;
            for (int g = 0; g < int(columns.size()); ++g)
                if (columns[g].def->from.compare(columns[k].def->guard, Qt::CaseInsensitive) == 0)
                    return there.cell(0, g).isNull() ? db::Value() : held.isNull() ? db::Value(std::int64_t(0)) : held;
            return held;
        };
        for (int k = 0; k < int(columns.size()); ++k) {
            const db::Value written = columns[k].to.value();
            const db::Value held = heldAsWritten(k);
            // Exact; a number only as a number (an integer column read as a double).
            if (!(written == held) && !(number(written) && number(held) && written.toDouble() == held.toDouble()))
                return false;
        }
        return true;
    } catch (const db::Error&) {
        return false; // the server's own message is all there is to say
    }
}

bool isCodeRow(db::Query& d)
{
    return d.hasField(QStringLiteral("SIF_BAZA")) && d.hasField(QStringLiteral("SIF_ID")) && d.hasField(QStringLiteral("SIF_SIFRA"));
}

void fill(BoundColumn& c, db::Query& source)
{
    using R = Column::Rule;
    switch (c.def->rule) {
    case R::Copy: c.to.setValue(c.from->value()); break;
    case R::Integer:
    case R::FromCurrent: c.to.setAsInteger(c.from->asInteger()); break;
    case R::Text: c.to.setAsString(c.from->asString()); break;
    case R::IfNotNull:
        if (!c.from->isNull())
            c.to.setValue(c.from->value());
        break;
    case R::IntegerIfSet:
        if (!c.guard->isNull())
            c.to.setAsInteger(c.from->asInteger());
        break;
    case R::Trimmed: {
        c.to.setAsString(db::writtenCode(c.from->asString()));
        break;
    }
    case R::BlankIfEmpty: {
        const QString t = c.from->asString();
        c.to.setAsString(t.isEmpty() ? QStringLiteral(" ") : t);
        break;
    }
    case R::Fixed: c.to.setValue(c.def->value); break;
    case R::Drawn: break;
    case R::Computed: c.to.setValue(c.def->compute(source)); break;
    }
}
// A text the destination's set cannot hold names the row being written,
// whose id may be one just drawn there; the source row is what the operator
// mends, so it is named first. `source` is SIF_BAZA, SIF_ID and the code of
// the source row, empty for a source without them.
void throwIfCharset(const db::Error& e, const std::vector<db::Value>& source)
{
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    const bool charset = dbe ? dbe->hasCode(isc_transliteration_failed) : e.message().contains(QLatin1String(" cannot hold the text \""));
    if (!charset || source.size() != 3)
        return;
    const QString line = QStringLiteral("The source row SIF_BAZA %1, SIF_ID %2, code '%3' holds a text the destination cannot hold:")
                             .arg(source[0].toString(), source[1].toString(), source[2].toString());
    if (dbe)
        throw db::DbError(*dbe, line + QLatin1Char('\n') + e.message(), e.sql());
    throw db::AppError(line + QLatin1Char('\n') + e.message(), e.sql());
}

// The source row as throwIfCharset names it.
class SourceName {
public:
    explicit SourceName(db::Query& source)
    {
        const QString base = QStringLiteral("SIF_BAZA"), id = QStringLiteral("SIF_ID"), code = QStringLiteral("SIF_SIFRA");
        if (source.hasField(base) && source.hasField(id) && source.hasField(code))
            fields_ = {source.field(base), source.field(id), source.field(code)};
    }
    std::vector<db::Value> operator()() const
    {
        if (fields_.empty())
            return {};
        return {fields_[0].value(), fields_[1].value(), db::Value(db::trimBlanks(fields_[2].asString()))};
    }

private:
    std::vector<db::Field> fields_;
};
} // namespace

void openAll(db::Query& source)
{
    source.openAll();
}

std::size_t copyRows(db::Query& source, const std::vector<Target>& targets, const std::function<bool(db::Query&)>& take)
{
    std::vector<BoundTarget> bound = bind(source, targets);
    const SourceName sourceName(source);
    std::size_t there = 0;
    // Key pairs this run posted, each with the numbers of its posts in order:
    // a row refused for a pair posted before it meets a row of this run (two
    // source rows under one pair), never an earlier copy. A held post left
    // out as an earlier copy is taken off again.
    // A large year posts hundreds of thousands of rows: a key pair is kept as
    // its numbers (text only where a column is no number), and a pair's
    // first post inline, so that an entry costs no allocations of its own.
    using Part = std::variant<std::int64_t, QString>;
    using Key = std::tuple<std::size_t, Part, Part>;
    struct Posts {
        std::uint64_t first = 0; // posts are numbered from 1
        std::vector<std::uint64_t> later;
        void add(std::uint64_t n) { first ? later.push_back(n) : void(first = n); }
        void remove(std::uint64_t n)
        {
            if (first != n) {
                std::erase(later, n);
            } else if (later.empty()) {
                first = 0;
            } else {
                first = later.front();
                later.erase(later.begin());
            }
        }
    };
    std::map<Key, Posts> posted;
    std::uint64_t seq = 0, group = 0;
    const auto part = [](const db::Value& v) {
        return v.kind() == db::Value::Kind::Integer ? Part(v.toInt()) : Part(v.toString());
    };
    const auto keyOf = [&part](std::size_t target, const BoundTarget& t) {
        return t.columns.size() < 2 ? Key(target, Part(), Part())
                                    : Key(target, part(t.columns[0].to.value()), part(t.columns[1].to.value()));
    };
    // A target after another one writing: refused, it is no earlier copy (a
    // work unit row left without its code row), as that one went in.
    std::vector<bool> afterWrite(bound.size());
    db::Connection* db = nullptr;
    bool oneEach = true, drawsFirstOnly = true;
    for (std::size_t i = 0, writing = 0; i < bound.size(); ++i) {
        db::Query* d = bound[i].target->destination;
        afterWrite[i] = writing > 0;
        if (!d)
            continue;
        for (std::size_t j = 0; j < i; ++j)
            oneEach = oneEach && bound[j].target->destination != d;
        drawsFirstOnly = drawsFirstOnly && (writing == 0 || !d->drawsKeys());
        if (!db)
            db = &d->connection();
        oneEach = oneEach && db == &d->connection();
        ++writing;
    }
    // Whether the refused post of target i meets the transfer's own earlier
    // copy; a clash of codes throws naming both.
    const auto earlierCopy = [&](const db::DbError& e, std::size_t i, bool postedBefore) {
        BoundTarget& t = bound[i];
        db::Query& d = *t.target->destination;
        if (afterWrite[i] || postedBefore)
            return false;
        if (!isCodeRow(d))
            return sameRowThere(e, d, t.columns);
        refusedCodeRow(e, d, codeListOf(bound, t), d.field(QStringLiteral("SIF_BAZA")).value(), d.field(QStringLiteral("SIF_ID")).value(),
                       d.field(QStringLiteral("SIF_SIFRA")).asString());
        return true;
    };
    const auto targetOf = [&](const db::Query& q) {
        std::size_t i = 0;
        while (i < bound.size() && bound[i].target->destination != &q)
            ++i;
        return i;
    };
    // Posts held back (db/batch.h) are refused only when they go out, after
    // later rows were posted: the same rule then judges each, in order.
    db::RefusedRows judge;
    judge.passOver = [&](const db::Error& e, db::Query& q, const db::HeldStep& step) {
        throwIfCharset(e, step.note);
        const auto* dbe = dynamic_cast<const db::DbError*>(&e);
        const std::size_t i = targetOf(q);
        if (!dbe || i == bound.size())
            return false;
        const auto p = posted.find(keyOf(i, bound[i]));
        if (!earlierCopy(*dbe, i, p != posted.end() && p->second.first < step.seq))
            return false;
        ++there;
        return true;
    };
    judge.leftOut = [&](db::Query& q, const db::HeldStep& step) {
        const std::size_t i = targetOf(q);
        if (i == bound.size())
            return;
        const auto p = posted.find(keyOf(i, bound[i]));
        if (p == posted.end())
            return;
        p->second.remove(step.seq);
        if (!p->second.first)
            posted.erase(p);
    };

    const auto copyRow = [&](db::PendingWrites* held) {
        for (std::size_t i = 0; i < bound.size(); ++i) {
            BoundTarget& t = bound[i];
            if (t.target->action) {
                if (t.target->action(source))
                    continue;
                ++there;
                break;
            }
            db::Query& d = *t.target->destination;
            d.append();
            for (BoundColumn& c : t.columns)
                fill(c, source);
            const Key key = keyOf(i, t);
            ++seq;
            if (held)
                held->setStep({group, seq, sourceName()});
            try {
                d.post();
            } catch (const db::Error& e) {
                // A held row's failure met here was judged as that row's.
                if (held && db::failedHeldRow(*db))
                    throw;
                throwIfCharset(e, sourceName());
                const auto* refused = dynamic_cast<const db::DbError*>(&e);
                if (!refused || !earlierCopy(*refused, i, posted.count(key) != 0))
                    throw;
                d.cancel();
                ++there;
                break;
            }
            posted[key].add(seq);
        }
    };
    const auto cancelAll = [&] {
        for (const BoundTarget& t : bound)
            if (t.target->destination)
                t.target->destination->cancel();
    };
    const auto loop = [&](bool judged) {
        db::PendingWrites* held = judged && db->pendingWrites().active() ? &db->pendingWrites() : nullptr;
        while (!source.atEnd()) {
            if (!take || take(source)) {
                ++group;
                if (!held) {
                    copyRow(nullptr);
                    source.next();
                    continue;
                }
                struct Open {
                    db::PendingWrites& w;
                    ~Open() { w.openGroup(0); }
                } open{*held};
                held->openGroup(group);
                try {
                    copyRow(held);
                } catch (const db::GroupLeftOut&) {
                    // An earlier row of this source row, sent meanwhile, was
                    // its earlier copy: row by row it stopped there.
                    cancelAll();
                } catch (const db::Error&) {
                    // The same may hold for an error met after such a row.
                    try {
                        db->flushWrites();
                    } catch (const db::GroupLeftOut&) {
                        cancelAll();
                        held->closeGroup();
                        source.next();
                        continue;
                    }
                    throw;
                }
                held->closeGroup();
            }
            source.next();
        }
    };
    if (db && oneEach && drawsFirstOnly)
        db::batchedWrites(*db, [&] { loop(true); }, judge);
    else
        loop(false);
    return there;
}

std::size_t copyTable(db::Query& source, const std::vector<Target>& targets, SourceRows rows)
{
    if (rows == SourceRows::Kept)
        openAll(source);
    else
        source.openWalk();
    for (const Target& t : targets)
        if (t.destination)
            t.destination->open();
    return copyRows(source, targets);
}

std::vector<Column> codeRowAsIs()
{
    return {asInteger(QStringLiteral("SIF_BAZA")), asInteger(QStringLiteral("SIF_ID")), asText(QStringLiteral("SIF_SIFRA")),
            asText(QStringLiteral("SIF_NAZIV")), copy(QStringLiteral("SIF_AKTIVNA"))};
}

} // namespace transfer
