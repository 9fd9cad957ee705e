#include "pattern.h"
#include "db/text.h"

namespace transfer {

Column::Column(Rule rule, QString column, QString from)
    : rule(rule), column(std::move(column)), from(from.isEmpty() ? this->column : std::move(from))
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
} // namespace

void openAll(db::Query& source)
{
    source.open();
    source.fetchAll();
    source.first();
}

void copyRows(db::Query& source, const std::vector<Target>& targets, const std::function<bool(db::Query&)>& take)
{
    std::vector<BoundTarget> bound = bind(source, targets);
    while (!source.atEnd()) {
        if (!take || take(source)) {
            for (BoundTarget& t : bound) {
                if (t.target->action) {
                    t.target->action(source);
                    continue;
                }
                db::Query& d = *t.target->destination;
                d.append();
                for (BoundColumn& c : t.columns)
                    fill(c, source);
                d.post();
            }
        }
        source.next();
    }
}

void copyTable(db::Query& source, const std::vector<Target>& targets)
{
    openAll(source);
    for (const Target& t : targets)
        if (t.destination)
            t.destination->open();
    copyRows(source, targets);
}

std::vector<Column> codeRowAsIs()
{
    return {asInteger(QStringLiteral("SIF_BAZA")), asInteger(QStringLiteral("SIF_ID")), asText(QStringLiteral("SIF_SIFRA")),
            asText(QStringLiteral("SIF_NAZIV")), copy(QStringLiteral("SIF_AKTIVNA"))};
}

} // namespace transfer
