/*
 * Checks how db::DateTime and db::Value convert between text, dates and numbers, with no database
 * involved. Parsed text is compared with dates built from their parts, and formatting is checked
 * in the other direction. Text that cannot be converted must raise AppError with the offending
 * text in its message, while a null Value converts quietly to zero, empty text or the zero date.
 */
#include "db/error.h"
#include "db/value.h"

#include <gtest/gtest.h>

using db::DateTime;
using db::Value;

TEST(DateTimeConversion, AcceptsDayMonthYearWithOptionalTime)
{
    // Time parts left out of the text count as zero: "7:05" gives 7, 5, 0, and a bare date gives
    // midnight.
    struct Case {
        const char* text;
        QDate date;
        int h, m, s;
    } cases[] = {
        {"31.12.2021", {2021, 12, 31}, 0, 0, 0},
        {"1.1.2021 00:00:00", {2021, 1, 1}, 0, 0, 0},
        {"31.12.2021 23:59:59", {2021, 12, 31}, 23, 59, 59},
        {"01.01.2021 0:00:00", {2021, 1, 1}, 0, 0, 0},
        {"29.02.2024 7:05", {2024, 2, 29}, 7, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTime dt = db::parseDateTime(QString::fromUtf8(c.text));
        EXPECT_EQ(dt, DateTime::fromDate(c.date, c.h, c.m, c.s));
    }
}

TEST(DateTimeConversion, RejectsAnythingElseNamingTheText)
{
    // Some of these have the right shape but no such moment: 29.02.2021 is not in a leap year, and
    // hour 24 is past the last. The trailing x shows that the whole text must match, not just its
    // beginning.
    for (const char* text : {"", "31/12/2021", "__.__.2021", "31.12.21", "32.01.2021", "29.02.2021",
                             "31.12.2021 24:00:00", "2021-12-31", "31.12.2021x"}) {
        SCOPED_TRACE(text);
        try {
            db::parseDateTime(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted";
        } catch (const db::AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid date and time").arg(QString::fromUtf8(text)));
        }
    }
}

TEST(DateTimeConversion, ZeroIsTheSystemsEpochAndFormatsBack)
{
    EXPECT_EQ(DateTime().date(), QDate(1899, 12, 30));
    EXPECT_EQ(Value().toDateTime(), DateTime());
    // Midnight is written without a time, so a date alone comes back as a date alone.
    EXPECT_EQ(db::formatDateTime(DateTime::fromDate({2021, 12, 31})), QStringLiteral("31.12.2021"));
    EXPECT_EQ(db::formatDateTime(DateTime::fromDate({2021, 12, 31}, 23, 59, 59)), QStringLiteral("31.12.2021 23:59:59"));
    // Before the epoch the day still floors correctly.
    const DateTime before = DateTime::fromDate({1899, 12, 29}, 12);
    // Noon on 29.12.1899 lies half a day before zero. Cutting -0.5 towards zero would give the
    // 30th; flooring gives day -1 with twelve hours left over.
    EXPECT_EQ(before.date(), QDate(1899, 12, 29));
    EXPECT_EQ(before.timeOfDay(), 12 * 3600 * DateTime::TicksPerSecond);
}

TEST(ValueConversion, NullReadsAsZeroAndEmpty)
{
    const Value n;
    EXPECT_EQ(n.toInt(), 0);
    EXPECT_EQ(n.toDouble(), 0.0);
    EXPECT_EQ(n.toString(), QString());
    // Since null reads as 0 and as empty text, only isNull tells it from a real zero.
    EXPECT_TRUE(n.isNull());
}

TEST(ValueConversion, TextToNumberFailsWithTheText)
{
    EXPECT_EQ(Value("42").toInt(), 42);
    // Blanks around the digits are ignored, but other characters among them, as in the next line,
    // are an error.
    EXPECT_EQ(Value(" 7 ").toInt(), 7);
    EXPECT_THROW(Value("4x2").toInt(), db::AppError);
    try {
        Value("abc").toInt();
    } catch (const db::AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    // Floats to integers round half to even, as every amount does.
    EXPECT_EQ(Value(2.5).toInt(), 2);
    // Both values are ties: rounding half up would turn 2.5 into 3, and cutting off the fraction
    // would turn 3.5 into 3.
    EXPECT_EQ(Value(3.5).toInt(), 4);
}
