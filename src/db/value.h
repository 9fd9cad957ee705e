#pragma once
// Typed values as the commands read and write them: null, integer, float,
// text, date-time. Conversions follow what the commands expect of a field:
// null reads as 0, the empty text or date-time 0.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

namespace db {

// A point in time counted in ten-thousandths of a second (the server's own
// resolution) from 30.12.1899 00:00, the zero of the system's date-time.
class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = 10000;
    static constexpr std::int64_t TicksPerDay = 86400 * TicksPerSecond;

    constexpr DateTime() = default;
    static constexpr DateTime fromTicks(std::int64_t ticks) { DateTime d; d.ticks_ = ticks; return d; }
    static DateTime fromDate(const QDate& date, int hour = 0, int minute = 0, int second = 0, int tenThousandths = 0);
    static DateTime fromQDateTime(const QDateTime& dt);

    constexpr std::int64_t ticks() const { return ticks_; }
    // Days since 30.12.1899 and the time of day; negative ticks floor to the earlier day.
    std::int64_t dayNumber() const;
    std::int64_t timeOfDay() const { return ticks_ - dayNumber() * TicksPerDay; }
    QDate date() const;
    QDateTime toQDateTime() const;
    // Only the day: the time of day cut off.
    DateTime dateOnly() const { return fromTicks(dayNumber() * TicksPerDay); }

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    std::int64_t ticks_ = 0;
};

// Day.month.year separated by ".", optionally a blank and H:mm:ss; the form
// every date field of the window uses. Throws AppError naming the text when it
// is not a valid date and time.
DateTime parseDateTime(const QString& text);
// dd.mm.yyyy, followed by " H:mm:ss" when the time of day is not 0.
QString formatDateTime(const DateTime& dt);

// Lengths in characters, as the database counts them over UTF8: a surrogate
// pair is one character.
int charLength(const QString& text);
// Whether a text compared with a column of `chars` characters fits it:
// trailing blanks do not count, as in the server's comparison. A longer text
// can match no row, and the server would refuse it as the parameter.
bool fitsChars(const QString& text, int chars);
// The first `chars` characters (all of them when `chars` is 0 or more than there are).
QString cutToChars(const QString& text, int chars);

class Value {
public:
    enum class Kind { Null, Integer, Float, String, DateTime };

    Value() = default;
    Value(std::int64_t v) : v_(v) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(DateTime v) : v_(v) {}
    static Value null() { return {}; }

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    // Conversions; null gives 0, the empty text, date-time 0. A text that is
    // not a number or date raises a conversion error naming the text.
    std::int64_t toInt() const;
    double toDouble() const;
    QString toString() const;
    DateTime toDateTime() const;

    // Exact equality of kind and value (null equals null).
    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, QString, DateTime> v_;
};

} // namespace db
