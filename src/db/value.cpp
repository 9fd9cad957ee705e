/*
 * Implements the date-time arithmetic, the conversions between the kinds of Value, and text
 * lengths counted in characters. DateTime holds a single tick count from which day and time of day
 * are derived, and Value converts numbers to dates through the same count, a whole number standing
 * for days. Input that cannot be converted ends in conversionError, which throws AppError with the
 * text in it.
 */
#include "value.h"
#include "error.h"

#include <QRegularExpression>
#include <cmath>

namespace db {

namespace {
// Julian day of 30.12.1899.
const std::int64_t ZeroJulianDay = QDate(1899, 12, 30).toJulianDay();

[[noreturn]] void conversionError(const QString& text, const char* what)
{
    throw AppError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}
} // namespace

DateTime DateTime::fromDate(const QDate& date, int hour, int minute, int second, int tenThousandths)
{
    // 31.12.1899 01:00 is one day, 864000000 ticks, plus 3600 * 10000 = 36000000, together
    // 900000000. Dates before 30.12.1899 give negative days.
    const std::int64_t days = date.toJulianDay() - ZeroJulianDay;
    return fromTicks(days * TicksPerDay + ((hour * 60 + minute) * 60 + second) * TicksPerSecond + tenThousandths);
}

DateTime DateTime::fromQDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    // A millisecond is ten ticks: 250 ms becomes 2500.
    return fromDate(dt.date(), t.hour(), t.minute(), t.second(), t.msec() * 10);
}

std::int64_t DateTime::dayNumber() const
{
    // Integer division truncates toward zero, so a negative remainder needs one day less: -1 tick
    // gives 0 here, then -1, and timeOfDay() comes to 863999999 instead of a negative time.
    std::int64_t d = ticks_ / TicksPerDay;
    if (ticks_ % TicksPerDay < 0)
        --d;
    return d;
}

QDate DateTime::date() const { return QDate::fromJulianDay(dayNumber() + ZeroJulianDay); }

QDateTime DateTime::toQDateTime() const
{
    const std::int64_t t = timeOfDay();
    // Ticks below a full millisecond are cut off, not rounded: 12345 ticks give 1234 ms.
    return QDateTime(date(), QTime::fromMSecsSinceStartOfDay(int(t / 10)));
}

DateTime parseDateTime(const QString& text)
{
    // The year needs four digits, and the seconds may be missing but not the minutes: "1.2.2024
    // 7:05" matches, "1.2.2024 7" does not. Blanks around the text are accepted.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        conversionError(text, "date and time");
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const int h = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int mi = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The pattern limits digits, not values: 31.2.2024 matches it and is refused here.
    if (!date.isValid() || h > 23 || mi > 59 || s > 59)
        conversionError(text, "date and time");
    return DateTime::fromDate(date, h, mi, s);
}

QString formatDateTime(const DateTime& dt)
{
    QString s = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    const std::int64_t t = dt.timeOfDay() / DateTime::TicksPerSecond;
    // The test is on ticks, not on whole seconds, so half a second past midnight still prints as "
    // 0:00:00".
    if (dt.timeOfDay() != 0)
        s += QStringLiteral(" %1:%2:%3")
                 .arg(t / 3600)
                 .arg((t / 60) % 60, 2, 10, QLatin1Char('0'))
                 .arg(t % 60, 2, 10, QLatin1Char('0'));
    return s;
}

std::int64_t Value::toInt() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return std::get<std::int64_t>(v_);
    case Kind::Float: {
        const double d = std::get<double>(v_);
        // 9.2e18 lies just below the 64-bit limit of about 9.223e18, which keeps the cast below in
        // range; NaN and the infinities have no integer value and are refused as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            conversionError(QString::number(d, 'g', 17), "integer value");
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        return std::int64_t(std::nearbyint(d));
    }
    case Kind::String: {
        const QString& s = std::get<QString>(v_);
        bool ok = false;
        const qlonglong v = s.trimmed().toLongLong(&ok);
        if (!ok)
            conversionError(s, "integer value");
        return v;
    }
    case Kind::DateTime: return std::get<DateTime>(v_).dayNumber();
    }
    return 0;
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return double(std::get<std::int64_t>(v_));
    case Kind::Float: return std::get<double>(v_);
    case Kind::String: {
        const QString& s = std::get<QString>(v_);
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        if (!ok)
            conversionError(s, "floating point value");
        return v;
    }
    case Kind::DateTime: return double(std::get<DateTime>(v_).ticks()) / double(DateTime::TicksPerDay);
    }
    return 0;
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(std::get<std::int64_t>(v_));
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    case Kind::Float: return QString::number(std::get<double>(v_), 'g', 15);
    case Kind::String: return std::get<QString>(v_);
    case Kind::DateTime: return formatDateTime(std::get<DateTime>(v_));
    }
    return {};
}

DateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return DateTime::fromTicks(std::get<std::int64_t>(v_) * DateTime::TicksPerDay);
    case Kind::Float:
        // The fraction is the time of day: 1.5 becomes 1296000000 ticks, 31.12.1899 12:00.
        // Rounding, unlike a plain cast, keeps a product just below a whole tick from losing that
        // tick.
        return DateTime::fromTicks(std::int64_t(std::llround(std::get<double>(v_) * double(DateTime::TicksPerDay))));
    case Kind::String: return parseDateTime(std::get<QString>(v_));
    case Kind::DateTime: return std::get<DateTime>(v_);
    }
    return {};
}

int charLength(const QString& text) { return int(text.toUcs4().size()); }

bool fitsChars(const QString& text, int chars)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    // "AB  " fits two characters, while leading blanks count: " AB" needs three.
    return charLength(text.left(end)) <= chars;
}

QString cutToChars(const QString& text, int chars)
{
    // A text never has more characters than UTF-16 units, so one of at most `chars` units needs no
    // cutting. A negative count returns the whole text, like 0.
    if (chars <= 0 || text.size() <= chars)
        return text;
    // Count characters, not UTF-16 units: a surrogate pair is one character.
    qsizetype i = 0;
    for (int n = 0; i < text.size() && n < chars; ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

} // namespace db
