#pragma once
// The opening-order editor Form2: its difference shown by "UREDI NALOG", the
// split of documents that carry several partner lines on one source order,
// and the fix of a small debit-credit difference of the opening order.

#include "console/console.h"
#include "db/session.h"

namespace review {

// The control the difference stands in.
inline const QString Form2Saldo = QStringLiteral("Form2.Edit1");

// dupladok (source): every pair of order and document with at least two
// journal rows on subanalytic accounts; the window's grid shows it.
db::Query& dupladok(db::Session& s);

// "UREDI NALOG" (Button24Click): the opening order's (Edit5, Edit6) debit
// minus credit into Form2's Edit1, the list re-read, Form2 shown modally; the
// source transaction is committed (retaining) only when it closes with OK.
void editOpeningOrder(db::Session& s, console::Console& c);

// "uredi" (Form2.Button2Click): from the current dupladok row on, every
// further partner line of a document on the order moves to a copy of the
// document (its number with "." appended) with a link of its own. Ends with "KRAJ.".
void splitDocuments(db::Session& s, console::Console& c);

// "fix" (Form2.Button3Click): the difference in Edit1 as n thousandths
// (halves to even), 0.001 added to the opposite side of n lines of the
// opening order, the last line taking the rest when there are fewer.
void fixOrderBalance(db::Session& s, console::Console& c);

// The difference as "0.0000000" with the locale's decimal separator.
QString sevenDecimals(double v);
// A decimal number in the locale's form; a conversion error naming the text otherwise.
double parseDecimal(const QString& text);
// |s| in thousandths, to the nearest whole number with halves to even; an
// error when there are more than a 32-bit count holds.
std::int64_t thousandths(double s);

} // namespace review
