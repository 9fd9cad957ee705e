/*
 * Turns numbers and dates into text for the operator and back. Amounts and general numbers take
 * their separators from one locale shared by the whole program, so setLocale changes what later
 * calls print; dates keep a fixed pattern. Reading rests on the db conversions, to which parseDate
 * and parseInt32 add limits of their own.
 */
#include "format.h"
#include "db/error.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <limits>

namespace format {

namespace {
QLocale& current()
{
    static QLocale l;
    return l;
}
} // namespace

QLocale locale() { return current(); }
void setLocale(const QLocale& l) { current() = l; }

// In the default rounding mode a half goes to the even cent: 0.125 gives 0.12 and 0.375 gives
// 0.38.
double roundCents(double v) { return std::nearbyint(v * 100.0) / 100.0; }

QString amount(double v)
{
    const double r = roundCents(v);
    const QLocale& l = current();
    // Whole cents as an integer, so nothing is rounded twice.
    const long double cents = std::fabs(std::nearbyint(static_cast<long double>(r) * 100.0L));
    // For -1234567.891, cents is 123456789, whole 1234567 and frac 89; fabs dropped the sign,
    // which comes back at the end.
    const auto whole = static_cast<unsigned long long>(cents / 100.0L);
    const int frac = int(cents - static_cast<long double>(whole) * 100.0L);
    QString digits = QString::number(whole);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: 1234567 gets one before
        // the 2 and one before the 5, 123 none.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += l.groupSeparator();
        grouped += digits[i];
    }
    // A value that rounds to zero, such as -0.001, gets no minus.
    QString s = (r < 0 && cents > 0 ? QStringLiteral("-") : QString()) + grouped + l.decimalPoint() +
                QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
    return s;
}

QString general(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v); // 15 significant digits
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const int exponent = s.mid(e + 1).toInt();
    QString mantissa = s.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const QString dp = current().decimalPoint();
    QString out;
    // 1234.5 has exponent 3 and digits 12345, split after the fourth; 1500 has digits 15 and gets
    // two zeros back; 0.05 has exponent -2 and one zero after the point. Outside this range the E
    // form is used: 1e15 prints as 1E15.
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out = QStringLiteral("0") + dp + QString(-exponent - 1, QLatin1Char('0')) + digits;
        } else if (digits.size() <= exponent + 1) {
            out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        } else {
            out = digits.left(exponent + 1) + dp + digits.mid(exponent + 1);
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += dp + digits.mid(1);
        out += QStringLiteral("E") + QString::number(exponent);
    }
    return negative ? QStringLiteral("-") + out : out;
}

QString date(const db::DateTime& dt) { return dt.date().toString(QStringLiteral("dd.MM.yyyy")); }

db::DateTime parseDateTime(const QString& text) { return db::parseDateTime(text); }

db::DateTime parseDate(const QString& text)
{
    static const QRegularExpression day(QStringLiteral(R"(^\s*\d{1,2}\.\d{1,2}\.\d{4}\s*$)"));
    const db::DateTime dt = db::parseDateTime(text); // what is no date at all fails here
    // The pattern also wants a four-digit year; blanks around the day are allowed.
    if (!day.match(text).hasMatch())
        throw db::AppError(QStringLiteral("'%1' is not a valid date: a day alone is taken, without a time of day").arg(text));
    return dt;
}

std::int64_t parseInteger(const QString& text) { return db::Value(text).toInt(); }

std::int32_t parseInt32(const QString& text)
{
    // Checked in 64 bits, before narrowing could change the value: 2147483648 is refused,
    // -2147483648 accepted.
    const std::int64_t v = parseInteger(text);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw db::AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return std::int32_t(v);
}

} // namespace format
