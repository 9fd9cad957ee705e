/*
 * Moves values between Firebird's XSQLDA descriptor and the program's Value type, for result
 * columns and for parameters. Each bound descriptor entry has a slot that owns its buffer and null
 * indicator, and the entry only points into it. The order is resize, describe by the server,
 * bindOutput or bindInput, then read or write. Bound parameters can also be packed with saveBound
 * and put back, at another position if need be, with loadBound. Decoding and encoding use the
 * connection's character set, and a text that does not fit it raises an error instead of being
 * altered.
 */
#include "sqlda.h"
#include "connection.h"

#include <cmath>
#include <cstring>

namespace db {

namespace {
constexpr short CharsetUtf8 = 4;
constexpr short CharsetNone = 0;
constexpr short CharsetOctets = 1;

// Firebird's ISC_DATE counts days from 17.11.1858; ours from 30.12.1899.
constexpr std::int64_t IscDateOffset = 15018;

// Gives 1 for n of zero or less. 10^18 is the largest power that fits in 64 bits, so n must not
// exceed 18.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Day 1, 31.12.1899, becomes 15019. The time goes over unscaled, so DateTime's ticks have to be in
// ISC_TIME's unit, ten-thousandths of a second.
ISC_TIMESTAMP toIsc(const DateTime& dt)
{
    ISC_TIMESTAMP ts;
    ts.timestamp_date = ISC_DATE(dt.dayNumber() + IscDateOffset);
    ts.timestamp_time = ISC_TIME(dt.timeOfDay());
    return ts;
}

DateTime fromIsc(ISC_DATE d, ISC_TIME t)
{
    return DateTime::fromTicks((std::int64_t(d) - IscDateOffset) * DateTime::TicksPerDay + std::int64_t(t));
}

QByteArray readBlob(const ISC_QUAD& id, const BlobContext& ctx)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD quad = id;
    isc_open_blob2(st, ctx.db, ctx.tr, &blob, &quad, 0, nullptr);
    check(st);
    std::string data;
    char seg[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof seg, seg);
        if (rc == isc_segstr_eof)
            break;
        // isc_segment is no failure: the segment was longer than the buffer, and the next call
        // brings more of it. Both it and 0 append what came.
        if (rc != 0 && rc != isc_segment) {
            // The closing call gets a status array of its own so that check(st) still sees the
            // read error.
            ISC_STATUS_ARRAY st2;
            isc_close_blob(st2, &blob);
            check(st);
        }
        data.append(seg, got);
    }
    isc_close_blob(st, &blob);
    check(st);
    return QByteArray(data.data(), qsizetype(data.size()));
}

// Splits the data into pieces of at most 32768 bytes, since a segment's length is an unsigned
// short: 70000 bytes go as 32768, 32768 and 4464. Empty data makes an empty blob, not a null.
ISC_QUAD writeBlob(const QByteArray& data, const BlobContext& ctx)
{
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD quad{};
    isc_create_blob2(st, ctx.db, ctx.tr, &blob, &quad, 0, nullptr);
    check(st);
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const auto n = (unsigned short)std::min<qsizetype>(32768, data.size() - pos);
        if (isc_put_segment(st, &blob, n, data.constData() + pos)) {
            ISC_STATUS_ARRAY st2;
            // Cancelling drops the half-written blob, where closing would keep it.
            isc_cancel_blob(st2, &blob);
            check(st);
        }
    }
    isc_close_blob(st, &blob);
    check(st);
    return quad;
}

template <typename T> void store(std::string& buf, T v)
{
    buf.resize(sizeof(T));
    std::memcpy(buf.data(), &v, sizeof(T));
}

template <typename T> T load(const std::string& buf)
{
    T v;
    std::memcpy(&v, buf.data(), sizeof(T));
    return v;
}

// A float value stored in an integer column of `scale` (NUMERIC/DECIMAL).
std::int64_t scaled(const Value& v, short scale)
{
    if (scale == 0)
        return v.toInt();
    // Whole numbers are scaled as integers, because a double holds them all exactly only up to
    // 2^53: 5 at scale -2 becomes 500.
    if (v.kind() == Value::Kind::Integer)
        return v.toInt() * pow10(-scale);
    // Rounded, not truncated: 0.29 at scale -2 is 28.999999999999996 after the multiplication and
    // must be stored as 29.
    return std::int64_t(std::nearbyint(v.toDouble() * double(pow10(-scale))));
}
} // namespace

SqlDa::SqlDa(int capacity) { resize(capacity); }

// Replaces the descriptor with an empty one, so the server must describe into it and a bind must
// follow before any read or write. When memory runs out, the old descriptor and slots stay as they
// were.
void SqlDa::resize(int capacity)
{
    capacity = std::max(capacity, 1);
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(capacity)));
    if (!p)
        throw std::bad_alloc();
    p->version = SQLDA_VERSION1;
    p->sqln = short(capacity);
    da_.reset(p);
    slots_.clear();
}

QString SqlDa::name(int i) const
{
    const XSQLVAR& v = da_->sqlvar[i];
    return QString::fromUtf8(v.aliasname, v.aliasname_length);
}

QString SqlDa::table(int i) const
{
    const XSQLVAR& v = da_->sqlvar[i];
    return QString::fromUtf8(v.relname, v.relname_length);
}

QString SqlDa::column(int i) const
{
    const XSQLVAR& v = da_->sqlvar[i];
    return QString::fromUtf8(v.sqlname, v.sqlname_length);
}

// Finds the row's key for an error message by column naming: for AB_NAME it looks in the same
// table for AB_BAZA and AB_ID and gives "AB_BAZA 1, AB_ID 27". Both must be among the columns
// read, otherwise the result is empty.
QString SqlDa::rowKey(int i) const
{
    const QString rel = table(i), col = column(i);
    const qsizetype us = col.indexOf(QLatin1Char('_'));
    if (rel.isEmpty() || us <= 0)
        return {};
    const QString prefix = col.left(us + 1);
    QString parts[2];
    const QString names[2] = {prefix + QStringLiteral("BAZA"), prefix + QStringLiteral("ID")};
    for (int k = 0; k < int(slots_.size()); ++k) {
        const Slot& s = slots_[k];
        // Integer columns only: read() needs neither a blob nor a character set for them, so the
        // empty context will do and decodeText cannot end up calling itself through here.
        if (table(k) != rel || (s.type != SQL_SHORT && s.type != SQL_LONG && s.type != SQL_INT64))
            continue;
        for (int n = 0; n < 2; ++n)
            if (column(k) == names[n])
                parts[n] = names[n] + QLatin1Char(' ') + (s.ind < 0 ? QStringLiteral("null") : read(k, {}).toString());
    }
    if (parts[0].isEmpty() || parts[1].isEmpty())
        return {};
    return parts[0] + QStringLiteral(", ") + parts[1];
}

QString SqlDa::decodeText(int i, const char* data, qsizetype size, const BlobContext& ctx) const
{
    const Charset& set = ctx.connection ? ctx.connection->charset() : Charset::utf8();
    if (auto text = set.decode(data, size))
        return *std::move(text);
    // Never a replacement character: two codes that differ in one letter
    // would become one, and a name would lose its letters without a word.
    const QString rel = table(i);
    const QString where = rel.isEmpty() ? QStringLiteral("the column %1").arg(name(i)) : rel + QLatin1Char('.') + column(i);
    const QString key = rowKey(i);
    QString message = QStringLiteral("%1 of the row %2 holds bytes that are not %3 text: %4")
                          .arg(where, key.isEmpty() ? QStringLiteral("(its key pair is not read here)") : key, set.name(),
                               hexBytes(QByteArray(data, size)));
    if (ctx.connection) {
        message = ctx.connection->label() + QStringLiteral(": ") + message;
        if (!ctx.connection->configuredCharset().isEmpty())
            message += QStringLiteral(" (is %1 the set this database's texts were written in?)").arg(set.name());
    }
    throw AppError(message);
}

QByteArray SqlDa::encodeText(const QString& text, const BlobContext& ctx) const
{
    const Charset& set = ctx.connection ? ctx.connection->charset() : Charset::utf8();
    QString missing;
    if (auto bytes = set.encode(text, &missing))
        return *std::move(bytes);
    throw UnencodableText(QStringLiteral("The text \"%1\" has a character the character set %2 has no place for: \"%3\"")
                              .arg(text, set.name(), missing),
                          text, missing, set.name());
}

int SqlDa::charLength(int i) const
{
    const Slot& s = slots_[i];
    if (s.type != SQL_TEXT && s.type != SQL_VARYING)
        return 0;
    const short cs = s.subtype & 0xFF;
    // The length is in bytes and UTF8 reserves four for each character, so CHAR(10) has 40 and
    // gives 10.
    return cs == CharsetUtf8 ? s.len / 4 : s.len;
}

// The descriptor keeps raw addresses, so this must run again whenever a slot's buffer may have
// moved or the slots were rebuilt.
void SqlDa::point(int i)
{
    XSQLVAR& v = da_->sqlvar[i];
    Slot& s = slots_[i];
    v.sqldata = s.buf.data();
    v.sqlind = &s.ind;
}

// Needs a described descriptor whose sqld is within its capacity; with more columns than that,
// resize and describe again first.
void SqlDa::bindOutput()
{
    const int n = da_->sqld;
    slots_.assign(n, Slot{});
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = da_->sqlvar[i];
        Slot& s = slots_[i];
        s.type = short(v.sqltype & ~1);
        s.len = v.sqllen;
        s.scale = v.sqlscale;
        s.subtype = v.sqlsubtype;
        v.sqltype = short(s.type | 1); // always ask for the null indicator
        // VARCHAR data starts with a two-byte length that sqllen does not count.
        s.buf.assign(std::size_t(v.sqllen) + (s.type == SQL_VARYING ? 2 : 0), '\0');
        point(i);
    }
}

void SqlDa::bindInput()
{
    const int n = da_->sqld;
    slots_.assign(n, Slot{});
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = da_->sqlvar[i];
        Slot& s = slots_[i];
        s.type = short(v.sqltype & ~1);
        s.len = v.sqllen;
        s.scale = v.sqlscale;
        s.subtype = v.sqlsubtype;
        // A parameter that is never written goes to the server as null.
        s.ind = -1;
        v.sqltype = short(s.type | 1);
        s.buf.assign(std::size_t(std::max<short>(v.sqllen, 8)) + 2, '\0');
        point(i);
    }
}

void SqlDa::saveBound(Bound& into) const
{
    into.params.clear();
    into.data.clear();
    for (int i = 0; i < count(); ++i) {
        const XSQLVAR& v = da_->sqlvar[i];
        const Slot& s = slots_[i];
        // The offset is taken before the bytes are appended, and a null adds none: a 16-bit 7, a
        // null and the text abc give offsets 0, 2 and 2, and seven bytes in all.
        into.params.push_back({v.sqltype, v.sqllen, v.sqlsubtype, s.ind, int(into.data.size())});
        if (s.ind >= 0)
            into.data.append(s.buf.data(), (v.sqltype & ~1) == SQL_VARYING ? std::size_t(v.sqllen) + 2 : s.buf.size());
    }
}

// Puts saved values into the slots from `first` on, so with three parameters a row the second row
// starts at 3. Only the descriptor takes the saved type and length; the slot keeps the described
// ones, from which write() starts again.
void SqlDa::loadBound(int first, const Bound& from)
{
    for (std::size_t k = 0; k < from.params.size(); ++k) {
        const Bound::Param& p = from.params[k];
        const int i = first + int(k);
        XSQLVAR& v = da_->sqlvar[i];
        Slot& s = slots_[i];
        v.sqltype = p.type;
        v.sqllen = p.len;
        v.sqlsubtype = p.subtype;
        s.ind = p.ind;
        if (p.ind >= 0) {
            const std::size_t end = k + 1 < from.params.size() ? std::size_t(from.params[k + 1].offset) : from.data.size();
            s.buf.assign(from.data, std::size_t(p.offset), end - std::size_t(p.offset));
        }
        point(i);
    }
}

Value SqlDa::read(int i, const BlobContext& ctx) const
{
    const Slot& s = slots_[i];
    if (s.ind < 0)
        return {};
    const XSQLVAR& v = da_->sqlvar[i];
    switch (s.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        std::int64_t x = s.type == SQL_SHORT ? load<short>(s.buf) : s.type == SQL_LONG ? load<ISC_LONG>(s.buf) : load<ISC_INT64>(s.buf);
        if (s.scale == 0)
            return Value(x);
        return Value(double(x) / double(pow10(-s.scale)));
    }
    case SQL_FLOAT: return Value(double(load<float>(s.buf)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Value(load<double>(s.buf));
    case SQL_TEXT: {
        QString t = decodeText(i, s.buf.data(), v.sqllen, ctx);
        const int chars = charLength(i);
        // CHAR(3) holding abc arrives as 12 characters, nine of them padding. size() counts UTF-16
        // units, so it only preselects; the cut is made on whole code points and cannot split a
        // surrogate pair.
        if ((s.subtype & 0xFF) == CharsetUtf8 && t.size() > chars) {
            // A CHAR(n) column comes padded to 4n bytes; its value is n characters.
            const auto ucs = t.toUcs4();
            if (ucs.size() > chars)
                t = QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), chars);
        }
        return Value(t);
    }
    case SQL_VARYING: {
        const auto len = load<unsigned short>(s.buf);
        // Bytes asked for as OCTETS come as they are, one character per byte,
        // for a reader that decodes them itself.
        if ((s.subtype & 0xFF) == CharsetOctets)
            return Value(QString::fromLatin1(s.buf.data() + 2, len));
        return Value(decodeText(i, s.buf.data() + 2, len, ctx));
    }
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(s.buf);
        return Value(fromIsc(ts.timestamp_date, ts.timestamp_time));
    }
    case SQL_TYPE_DATE: return Value(fromIsc(load<ISC_DATE>(s.buf), 0));
    // A time alone falls on day 0, 30.12.1899.
    case SQL_TYPE_TIME: return Value(DateTime::fromTicks(std::int64_t(load<ISC_TIME>(s.buf))));
    case SQL_BOOLEAN: return Value(std::int64_t(s.buf[0] != 0));
    case SQL_BLOB: {
        const QByteArray data = readBlob(load<ISC_QUAD>(s.buf), ctx);
        if (s.subtype != isc_blob_text)
            return Value(QString::fromUtf8(data));
        return Value(decodeText(i, data.constData(), data.size(), ctx));
    }
    default:
        throw AppError(QStringLiteral("Column %1 has a type this program cannot read (%2)").arg(name(i)).arg(s.type));
    }
}

void SqlDa::write(int i, const Value& val, const BlobContext& ctx)
{
    XSQLVAR& v = da_->sqlvar[i];
    Slot& s = slots_[i];
    // An earlier text or loadBound() may have left another type and length here, so each write
    // starts from the described ones.
    v.sqltype = short(s.type | 1);
    v.sqllen = s.len;
    if (val.isNull()) {
        s.ind = -1;
        return;
    }
    s.ind = 0;
    switch (s.type) {
    case SQL_SHORT: {
        const std::int64_t x = scaled(val, s.scale);
        // The check is on the scaled number: 400 in a column of scale -2 becomes 40000 and is
        // refused.
        if (x < -32768 || x > 32767)
            throw AppError(QStringLiteral("Value %1 is out of range for a 16-bit integer").arg(val.toString()));
        store<short>(s.buf, short(x));
        break;
    }
    case SQL_LONG: {
        const std::int64_t x = scaled(val, s.scale);
        if (x < INT32_MIN || x > INT32_MAX)
            throw AppError(QStringLiteral("Value %1 is out of range for a 32-bit integer").arg(val.toString()));
        store<ISC_LONG>(s.buf, ISC_LONG(x));
        break;
    }
    case SQL_INT64: store<ISC_INT64>(s.buf, scaled(val, s.scale)); break;
    case SQL_FLOAT: store<float>(s.buf, float(val.toDouble())); break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: store<double>(s.buf, val.toDouble()); break;
    case SQL_TIMESTAMP: store<ISC_TIMESTAMP>(s.buf, toIsc(val.toDateTime())); break;
    case SQL_TYPE_DATE: store<ISC_DATE>(s.buf, toIsc(val.toDateTime()).timestamp_date); break;
    case SQL_TYPE_TIME: store<ISC_TIME>(s.buf, ISC_TIME(val.toDateTime().timeOfDay())); break;
    case SQL_BOOLEAN: store<char>(s.buf, char(val.toInt() != 0)); break;
    case SQL_BLOB:
        store<ISC_QUAD>(s.buf, writeBlob(s.subtype == isc_blob_text ? encodeText(val.toString(), ctx) : val.toString().toUtf8(), ctx));
        break;
    case SQL_TEXT:
    case SQL_VARYING:
    default: {
        // Texts go as VARCHAR of their own length; the server checks it against the column.
        const QByteArray bytes = encodeText(val.toString(), ctx);
        // With its two-byte length the largest text takes 32767 bytes, and its size still fits the
        // short sqllen.
        if (bytes.size() > 32765)
            throw AppError(QStringLiteral("Text of %1 bytes is too long for a parameter").arg(bytes.size()));
        s.buf.resize(std::size_t(bytes.size()) + 2);
        const auto len = (unsigned short)bytes.size();
        std::memcpy(s.buf.data(), &len, 2);
        std::memcpy(s.buf.data() + 2, bytes.constData(), std::size_t(bytes.size()));
        v.sqltype = SQL_VARYING | 1;
        v.sqllen = short(bytes.size());
        // Keep the parameter's character set so the server reads UTF8 as UTF8.
        if (s.type != SQL_TEXT && s.type != SQL_VARYING)
            v.sqlsubtype = CharsetNone;
        break;
    }
    }
    // Resizing may have moved the buffer. The null path can return without this, as it leaves the
    // buffer alone.
    point(i);
}

} // namespace db
