#pragma once
// How numbers and dates are shown to the operator and read back: one place
// for the whole program.

#include "db/value.h"

#include <QLocale>
#include <QString>

namespace format {

// The locale whose separators the program uses (the system's unless set).
QLocale locale();
void setLocale(const QLocale& l);

// Amounts to cents: times 100, nearest integer with halves to even, over 100.
double roundCents(double v);

// "#,##0.00": thousands grouped, two decimals, the locale's separators.
QString amount(double v);
// The general number form: up to 15 significant digits, no grouping, no
// trailing zeros, the locale's decimal separator; exponent form ("1.5E-7")
// outside the range where fixed digits show it exactly.
QString general(double v);
// dd.mm.yyyy.
QString date(const db::DateTime& dt);
// Day.month.year separated by ".", optionally a blank and H:mm:ss; a
// conversion error naming the text otherwise.
db::DateTime parseDateTime(const QString& text);
// A day alone (day.month.year), midnight; a time of day is refused, and what
// is no date at all fails as in parseDateTime.
db::DateTime parseDate(const QString& text);
// The text of an integer field ("12", " 12 "); a conversion error naming the text otherwise.
std::int64_t parseInteger(const QString& text);
// The same as a 32-bit integer (the database's INTEGER); out of range, the
// error "'<text>' is not a valid integer value".
std::int32_t parseInt32(const QString& text);

} // namespace format
