/*
 * Copies accountable persons by reading each one joined to its code row, then giving copyTable two
 * destinations for that single source row: the shared code table and RACUNOPOLAGACI. Both keep the
 * source key pair, so person and code row still match afterwards.
 */
#include "accountablepersons.h"
#include "db/fields.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
void declareRp(db::Query& q)
{
    // The inner join uses both key halves, since an id alone may repeat under another database
    // number. A person without a code row is not read at all.
    q.setSelectSql(sqlLines({"select * from RACUNOPOLAGACI", "inner join SIFRE on (RAP_BAZA=SIF_BAZA and RAP_ID=SIF_ID)"}));
}

void declareRp2(db::Query& q)
{
    q.setSelectSql(u"select * from RACUNOPOLAGACI"_s);
    q.setInsertSql(sqlLines({"insert into RACUNOPOLAGACI", "  (RAP_BAZA, RAP_ID, RAP_PREZIME, RAP_IME)", "values",
                             "  (:RAP_BAZA, :RAP_ID, :RAP_PREZIME, :RAP_IME)"}));
    q.addFields({integer(u"RAP_BAZA"_s, Required),
                 integer(u"RAP_ID"_s, Required),
                 string(u"RAP_PREZIME"_s, 32, Required),
                 string(u"RAP_IME"_s, 16, Required)});
}
} // namespace

// The code row is listed ahead of the person row that shares its key.
void transferAccountablePersons(db::Session& s, console::Console& c)
{
    // Surname and first name are required: an empty one stops the transfer.
    copyTable(s.definition(QStringLiteral("rp"), Side::Source, declareRp),
              {{prepare::sif(s), codeRowAsIs()},
               {s.definition(QStringLiteral("rp2"), Side::Destination, declareRp2),
                {asInteger(QStringLiteral("RAP_BAZA")), asInteger(QStringLiteral("RAP_ID")), copy(QStringLiteral("RAP_PREZIME")),
                 copy(QStringLiteral("RAP_IME"))}}});
    c.message(QStringLiteral("Prebacio racunopolagace."));
    c.showDone(QStringLiteral("Panel6"));
}

} // namespace transfer
