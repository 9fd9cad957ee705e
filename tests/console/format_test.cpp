/*
 * Checks how numbers and dates become text and how text is read back, by comparing against tables
 * of expected strings. The locale is state shared by the formatting functions: the fixture sets
 * Serbian in Latin script before each of its tests and puts the C locale back afterwards. A test
 * that expects decimal commas therefore has to use the fixture.
 */
#include "console/format.h"
#include "db/error.h"

#include <gtest/gtest.h>

namespace {
struct SerbianLocale : ::testing::Test {
    SerbianLocale() { format::setLocale(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)); }
    ~SerbianLocale() override { format::setLocale(QLocale::c()); }
};
} // namespace

TEST_F(SerbianLocale, AmountsGroupThousandsWithTwoDecimals)
{
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0, "0,00"},
        {1234567.891, "1.234.567,89"},
        {-1234.5, "-1.234,50"},
        {999.995, "1.000,00"},   // 999.995 is stored a hair above: rounds up
        {0.125, "0,12"},         // a true half goes to the even cent
        {0.375, "0,38"},
        {-0.001, "0,00"},        // no negative zero
        {100, "100,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format::amount(c.v), QString::fromUtf8(c.text)) << c.v;
}

TEST_F(SerbianLocale, GeneralFormShowsFifteenSignificantDigitsAndNoMore)
{
    // 0.1 + 0.2 is stored as 0.30000000000000004, and fifteen digits leave 0,3. 123456789012345
    // just fits; 1e15 would need a sixteenth digit and turns to the exponent form.
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {12.5, "12,5"},
        {-3, "-3"},
        {1234567.25, "1234567,25"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {0.00001, "0,00001"},
        {0.0000015, "1,5E-6"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {2.0000000000000004, "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format::general(c.v), QString::fromUtf8(c.text)) << c.v;
}

TEST(Format, CentsRoundHalfToEven)
{
    EXPECT_EQ(format::roundCents(0.125), 0.12);
    EXPECT_EQ(format::roundCents(0.135), 0.14); // 0.135 is stored above the half
    // The rule is the same below zero: -0.025 goes to the even cent, -0.02, not to -0.03.
    EXPECT_EQ(format::roundCents(-2.5 / 100), -0.02);
    EXPECT_EQ(format::roundCents(10.004), 10.0);
}

TEST(Format, DatesAndIntegersFromText)
{
    // One-digit days and months are read, and date pads them and drops the time without rounding
    // up to the next day.
    EXPECT_EQ(format::date(format::parseDateTime(QStringLiteral("5.1.2021 23:59:59"))), QStringLiteral("05.01.2021"));
    EXPECT_EQ(format::parseInteger(QStringLiteral("42")), 42);
    EXPECT_THROW(format::parseInteger(QString()), db::AppError);
    EXPECT_THROW(format::parseInteger(QStringLiteral("4 2")), db::AppError);
}
