#pragma once
// The opening-balance commands that lay the ground of the new year: the
// opening document, the stock opening booked on it, and the opening order
// that contains it. They write into the destination's open transaction and
// commit nothing.

#include "console/console.h"
#include "db/session.h"

namespace opening {

// "PS_DOK" (Button16Click): asks for number, description and date in
// dokform and appends the opening document; Edit3/Edit4 get its key pair.
void createOpeningDocument(db::Session& s, console::Console& c);
// SpeedButton1Click: puts the key pair of a document of type 0 dated 1
// January of the current year into Edit3/Edit4; silent when there is none.
void findOpeningDocument(db::Session& s, console::Console& c);

// "ZAL" (Button17Click): a stock movement and a stock row on the opening
// document for every good and warehouse with stock on the period's last day.
// Customer variant with CheckBoxLirsaRoba, one warehouse when Edit10 names
// one, every warehouse otherwise.
void createStockOpening(db::Session& s, console::Console& c);

// "NAL i DNN" (Button18Click): asks for the order's header in nalform,
// appends the opening order and the link that puts the opening document into
// it; Edit5/Edit6 get the order's key pair, Edit7/Edit8 the link's.
void createOpeningOrder(db::Session& s, console::Console& c);

} // namespace opening
