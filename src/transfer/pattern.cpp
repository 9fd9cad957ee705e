#include "pattern.h"
#include "db/error.h"
#include "console/console.h"
#include "db/text.h"

#include <QRegularExpression>
#include <set>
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
        for (int k = 0; k < int(columns.size()); ++k) {
            const db::Value written = columns[k].to.value();
            const db::Value& held = there.cell(0, k);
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
        const QString t = db::trimBlanks(c.from->asString());
        c.to.setAsString(t.isEmpty() ? QStringLiteral("?") : t);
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
// mends, so it is named first.
[[noreturn]] void rethrowNamingSource(const db::Error& e, db::Query& source)
{
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    const bool charset = dbe ? dbe->hasCode(isc_transliteration_failed) : e.message().contains(QLatin1String(" cannot hold the text \""));
    const QString base = QStringLiteral("SIF_BAZA"), id = QStringLiteral("SIF_ID"), code = QStringLiteral("SIF_SIFRA");
    if (!charset || !source.hasField(base) || !source.hasField(id) || !source.hasField(code))
        throw;
    const QString line = QStringLiteral("The source row SIF_BAZA %1, SIF_ID %2, code '%3' holds a text the destination cannot hold:")
                             .arg(source.field(base).value().toString(), source.field(id).value().toString(),
                                  db::trimBlanks(source.field(code).asString()));
    if (dbe)
        throw db::DbError(*dbe, line + QLatin1Char('\n') + e.message(), e.sql());
    throw db::AppError(line + QLatin1Char('\n') + e.message(), e.sql());
}
} // namespace

void openAll(db::Query& source)
{
    source.openAll();
}

std::size_t copyRows(db::Query& source, const std::vector<Target>& targets, const std::function<bool(db::Query&)>& take)
{
    std::vector<BoundTarget> bound = bind(source, targets);
    std::size_t there = 0;
    // Key pairs this run posted: a row refused for one of them meets a row of
    // this run (two source rows under one pair), never an earlier copy.
    std::set<std::tuple<std::size_t, QString, QString>> posted;
    const auto keyOf = [](std::size_t target, const BoundTarget& t) {
        return t.columns.size() < 2 ? std::tuple(target, QString(), QString())
                                    : std::tuple(target, t.columns[0].to.value().toString(), t.columns[1].to.value().toString());
    };
    while (!source.atEnd()) {
        if (!take || take(source)) {
            bool wrote = false; // an earlier target of this row went in: a later one refused is no earlier copy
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
                const auto key = keyOf(i, t);
                try {
                    try {
                        d.post();
                    } catch (const db::Error& e) {
                        rethrowNamingSource(e, source);
                    }
                    wrote = true;
                    posted.insert(key);
                } catch (const db::DbError& e) {
                    if (wrote || posted.count(key))
                        throw;
                    if (!isCodeRow(d)) {
                        if (!sameRowThere(e, d, t.columns))
                            throw;
                        d.cancel();
                        ++there;
                        break;
                    }
                    refusedCodeRow(e, d, codeListOf(bound, t), d.field(QStringLiteral("SIF_BAZA")).value(),
                                   d.field(QStringLiteral("SIF_ID")).value(), d.field(QStringLiteral("SIF_SIFRA")).asString());
                    d.cancel();
                    ++there;
                    break;
                }
            }
        }
        source.next();
    }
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
