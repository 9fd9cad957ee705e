/*
 * Copies the work units, a table of bare key pairs whose code and name live in SIFRE. A single
 * pass over the joined source writes the code row first and the work unit second, both under the
 * source key pair.
 */
#include "workunits.h"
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
void declareRj(db::Query& q)
{
    // A work unit with no code row is not read, as the join is an inner one.
    q.setSelectSql(sqlLines({"select * from RADNEJEDINICE", "inner join SIFRE on (SIF_BAZA=RAJ_BAZA and SIF_ID=RAJ_ID)"}));
}

void declareRj2(db::Query& q)
{
    q.setSelectSql(u"select * from RADNEJEDINICE"_s);
    q.setInsertSql(sqlLines({"insert into RADNEJEDINICE", "  (RAJ_BAZA, RAJ_ID)", "values", "  (:RAJ_BAZA, :RAJ_ID)"}));
    q.addFields({integer(u"RAJ_BAZA"_s, Required), integer(u"RAJ_ID"_s, Required)});
}
} // namespace

void transferWorkUnits(db::Session& s, console::Console& c)
{
    copyTable(s.definition(QStringLiteral("rj"), Side::Source, declareRj),
              {{prepare::sif(s), codeRowAsIs()},
               {s.definition(QStringLiteral("rj2"), Side::Destination, declareRj2),
                {asInteger(QStringLiteral("RAJ_BAZA")), asInteger(QStringLiteral("RAJ_ID"))}}});
    c.message(QStringLiteral("prebacio radne jedinice."));
}

} // namespace transfer
