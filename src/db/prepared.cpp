/*
 * Runs SQL with named parameters over the isc API. prepare() has parseNamedSql() turn the names
 * into question marks, notes the places of each name and sizes the two descriptor areas; the bind
 * methods fill the input area, and fetch() reads rows into the output one. The order is prepare,
 * bind, execute, then fetch until it returns false. Preparing another text drops the old statement
 * and its cursor, as does the closing of the connection.
 */
#include "prepared.h"
#include "error.h"

#include <QStringList>

namespace db {

// For example, "A = :x and B = ':y' or C = :X" becomes "A = ? and B = ':y' or C = ?" with the
// names X and X: a repeated name is listed once for each place.
NamedSql parseNamedSql(const QString& text)
{
    NamedSql r;
    r.sql.reserve(text.size());
    const qsizetype n = text.size();
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted name; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Takes in the closing quote; a literal that is never closed ends at the end of the
            // text.
            j = std::min(j + 1, n);
            r.sql += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            r.sql += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.sql += QStringView(text).mid(i, j - i);
            // A colon with no letter or underscore after it is copied as it stands by the last
            // branch.
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            r.params.push_back(text.mid(i + 1, j - i - 1).toUpper());
            r.sql += QLatin1Char('?');
            i = j;
        } else {
            r.sql += c;
            ++i;
        }
    }
    return r;
}

Prepared::Prepared(Connection& db, Transaction& tr) : db_(db), tr_(tr), in_(1), out_(16) { db_.addUser(this); }

Prepared::~Prepared()
{
    release();
    db_.removeUser(this);
}

void Prepared::release() noexcept
{
    cursorOpen_ = false;
    if (handle_) {
        ISC_STATUS_ARRAY st;
        if (db_.isAttached()) {
            isc_dsql_free_statement(st, &handle_, DSQL_drop);
            if (Observer* o = Observer::current)
                o->dropped(*this);
        }
        // Once the connection is detached the server's statement is gone with it, so the handle is
        // only forgotten.
        handle_ = 0;
    }
    text_.clear();
}

void Prepared::prepare(const QString& text)
{
    if (handle_ && text == text_)
        return;
    db_.settle();
    release();
    // This may attach the connection, so it comes before the refusal and the character set are
    // read: both are settled by the attach.
    tr_.ensureActive();
    // A NONE database whose set nobody named: no statement reads or writes its texts.
    if (!db_.refusal().isEmpty())
        throw AppError(db_.refusal());
    named_ = parseNamedSql(text);
    positions_.clear();
    // The names X, Y, X give X the places 0 and 2, and Y the place 1.
    for (int i = 0; i < int(named_.params.size()); ++i)
        positions_[named_.params[i]].push_back(i);

    // The server reads the text in the connection's set.
    QString missing;
    const auto encoded = db_.charset().encode(named_.sql, &missing);
    if (!encoded)
        throw AppError(QStringLiteral("The SQL text has a character the character set %1 has no place for: \"%2\"")
                          .arg(db_.charset().name(), missing), text);
    const QByteArray& sql = *encoded;
    ISC_STATUS_ARRAY st;
    isc_dsql_allocate_statement(st, db_.handle(), &handle_);
    check(st, text);
    out_.resize(16);
    // The length 0 says that the text ends at its null byte; 3 is the SQL dialect.
    isc_dsql_prepare(st, tr_.handle(), &handle_, 0, sql.constData(), 3, out_.get());
    if (st[0] == 1 && st[1]) {
        // The drop gets a status vector of its own, so that st keeps the prepare's error for
        // check().
        ISC_STATUS_ARRAY st2;
        isc_dsql_free_statement(st2, &handle_, DSQL_drop);
        handle_ = 0;
        check(st, text);
    }
    // The 16 places are a first guess. A select of 20 columns reports its count but does not fit,
    // so the area grows to 20 and is described again.
    if (out_.needsResize()) {
        out_.resize(out_.described());
        isc_dsql_describe(st, &handle_, SQLDA_VERSION1, out_.get());
        check(st, text);
    }
    out_.bindOutput();

    // A text without parameters still gets an area of one place for the describe.
    in_.resize(std::max<int>(1, int(named_.params.size())));
    isc_dsql_describe_bind(st, &handle_, SQLDA_VERSION1, in_.get());
    check(st, text);
    if (in_.needsResize()) {
        in_.resize(in_.described());
        isc_dsql_describe_bind(st, &handle_, SQLDA_VERSION1, in_.get());
        check(st, text);
    }
    in_.bindInput();

    static const char items[] = {isc_info_sql_stmt_type};
    char info[16];
    isc_dsql_sql_info(st, &handle_, sizeof items, items, sizeof info, info);
    check(st, text);
    type_ = 0;
    if (info[0] == isc_info_sql_stmt_type) {
        // The answer is the item byte, a two-byte length and the value, low byte first: 4 0 then 1
        // 0 0 0 reads as length 4 and type 1, a select.
        const short len = short(isc_vax_integer(info + 1, 2));
        type_ = int(isc_vax_integer(info + 3, len));
    }
    // Set only after every step went through: if a describe fails, text_ is still empty, and the
    // next prepare() of the same text starts afresh.
    text_ = text;
    ++generation_;
    if (Observer* o = Observer::current)
        o->prepared(*this, tr_, sql, type_);
}

void Prepared::bind(const QString& name, const Value& v)
{
    const auto it = positions_.constFind(name.toUpper());
    if (it == positions_.cend())
        throw AppError(QStringLiteral("Parameter '%1' not found").arg(name), text_);
    for (int pos : *it)
        in_.write(pos, v, blobs());
}

void Prepared::bindAll(const QHash<QString, Value>& values, const QString& owner)
{
    QStringList unknown;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!positions_.contains(it.key()))
            unknown << it.key();
    if (!unknown.isEmpty()) {
        // A hash has no fixed order; sorting makes the message name the same parameter on each
        // run.
        unknown.sort();
        throw AppError(QStringLiteral("%1: the parameter %2 was set, but the text has no :%2").arg(owner, unknown.first()), text_);
    }
    for (const QString& p : named_.params)
        if (!values.contains(p))
            throw AppError(QStringLiteral("%1: the parameter :%2 of the text was never set (set it to null where null is meant)").arg(owner, p),
                           text_);
    // Both checks come before the first write, so a wrong set of names leaves the input area
    // untouched.
    for (auto it = positions_.cbegin(); it != positions_.cend(); ++it)
        for (int pos : *it)
            in_.write(pos, values.value(it.key()), blobs());
}

void Prepared::bindNulls()
{
    for (int i = 0; i < in_.count(); ++i)
        in_.write(i, Value(), blobs());
}

void Prepared::execute()
{
    if (!handle_)
        throw AppError(QStringLiteral("Statement is not prepared"));
    db_.settle();
    // The server refuses to execute a statement whose cursor is still open.
    closeCursor();
    // Unlike prepare(), this does not start a transaction: one that ended since then is an error
    // here.
    tr_.requireActive(text_);
    ISC_STATUS_ARRAY st;
    XSQLDA* in = in_.count() ? in_.get() : nullptr;
    if (isSelect()) {
        isc_dsql_execute(st, tr_.handle(), &handle_, SQLDA_VERSION1, in);
        // The observer is told before check() can throw, so it sees failed runs too.
        if (Observer* o = Observer::current)
            o->executed(*this, in, st);
        check(st, text_);
        cursorOpen_ = true;
    } else {
        // A procedure call returns its single row at once into the output area. No cursor opens,
        // so the row is read from out() without fetch().
        XSQLDA* out = (type_ == isc_info_sql_stmt_exec_procedure && out_.count()) ? out_.get() : nullptr;
        isc_dsql_execute2(st, tr_.handle(), &handle_, SQLDA_VERSION1, in, out);
        if (Observer* o = Observer::current)
            o->executed(*this, in, st);
        check(st, text_);
    }
}

bool Prepared::fetch()
{
    if (!cursorOpen_)
        return false;
    db_.settle();
    ISC_STATUS_ARRAY st;
    const ISC_STATUS rc = isc_dsql_fetch(st, &handle_, SQLDA_VERSION1, out_.get());
    if (Observer* o = Observer::current)
        o->fetched(*this, rc);
    if (rc == 100) {
        closeCursor();
        return false;
    }
    if (rc != 0) {
        // closeCursor() uses a status vector of its own, so st still holds the fetch's error.
        closeCursor();
        check(st, text_);
    }
    return true;
}

void Prepared::closeCursor() noexcept
{
    if (cursorOpen_ && handle_ && db_.isAttached()) {
        ISC_STATUS_ARRAY st;
        // DSQL_close ends the cursor but keeps the statement prepared for another execute();
        // release() drops it altogether.
        isc_dsql_free_statement(st, &handle_, DSQL_close);
        if (Observer* o = Observer::current)
            o->cursorClosed(*this);
    }
    cursorOpen_ = false;
}

} // namespace db
