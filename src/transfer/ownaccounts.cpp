#include "ownaccounts.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

namespace transfer {

using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
void declareNzr2(db::Query& q)
{
    q.setSelectSql(u"select * from NASIZIRORACUNI"_s);
    q.setInsertSql(sqlLines({"insert into NASIZIRORACUNI", "  (NZR_BAZA, NZR_ID, NZR_RACUN, NZR_DEVIZNI)", "values",
                             "  (:NZR_BAZA, :NZR_ID, :NZR_RACUN, :NZR_DEVIZNI)"}));
    q.addFields(prepare::tables::nasiziroracuni());
}
} // namespace

void transferOwnAccounts(db::Session& s, console::Console& c)
{
    db::Query& source = prepare::nzr(s);
    db::Query& nzr2 = s.definition(QStringLiteral("nzr2"), db::Side::Destination, declareNzr2);
    // Every account is written, codes and names as they are. The source is
    // left on its last row: that is the account the grid then shows as
    // current, among all of them.
    const std::size_t there = copyTable(source,
                                        {{prepare::sif(s), codeRowAsIs()},
                                         {nzr2,
                                          {asInteger(QStringLiteral("NZR_BAZA")), asInteger(QStringLiteral("NZR_ID")),
                                           copy(QStringLiteral("NZR_RACUN")), copy(QStringLiteral("NZR_DEVIZNI"))}}},
                                        SourceRows::Kept);
    sayAlreadyThere(c, QStringLiteral("Nasi ziro racuni"), there);
    c.message(QStringLiteral("gotovi NZR"));
    c.showDone(QStringLiteral("Panel1"));
}

} // namespace transfer
