#pragma once
// The columns of the accounting database's tables that definitions in more
// than one place read or write, each declared once here and as the database
// declares it: a column that is `not null` there is Required, a string has
// the column's length. A definition takes its table's whole list or the
// columns its select brings, by name; where it declares a column otherwise
// (optional where it only reads, a shorter length) db::fields says so there.
// Only the columns some definition declares are listed: the others come
// with `select *`, typed as the select gives them.

#include "db/fields.h"

#include <initializer_list>

namespace prepare {

namespace tables {
const db::Columns& analitika();
const db::Columns& dnevnik();
const db::Columns& dokumenti();
const db::Columns& komitenti();
const db::Columns& magacini();
const db::Columns& nasiziroracuni();
const db::Columns& promenezaliha();
const db::Columns& roba();
const db::Columns& sifre();
const db::Columns& sintetika();
const db::Columns& vrstarobe();
const db::Columns& zalihe();
} // namespace tables

// The named columns of the tables above, in the order named. A name with a
// number after it is the column as a select with a later join of its table
// names it: SIF_SIFRA1 is SIF_SIFRA of the second join of SIFRE. KONTO is an
// account's full number as the selects make it, SIN_KONTO||ANA_KONTO.
db::Columns columns(std::initializer_list<QStringView> names);

} // namespace prepare
