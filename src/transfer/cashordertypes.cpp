/*
 * Copies the cash order types from source to destination in one pass, each field taken over as it
 * stands. The four account columns form two key pairs pointing to accounts by their source keys,
 * so they still fit only where the accounts kept those keys, as transferAccounts does.
 */
#include "cashordertypes.h"
#include "db/text.h"
#include "pattern.h"
#include "db/fields.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
void declareTnb(db::Query& q) { q.setSelectSql(u"select * from tipovinalogablagajne"_s); }

// TNB_ID and TNB_NAZIV are required; the two account pairs are not, which lets a type without
// accounts through.
void declareTnb2(db::Query& q)
{
    q.setSelectSql(u"select *  from TIPOVINALOGABLAGAJNE"_s);
    q.setInsertSql(sqlLines({"insert into TIPOVINALOGABLAGAJNE", "  (TNB_ID, TNB_ANA_TROSAK_BAZA, TNB_ANA_TROSAK_ID, ",
                             "TNB_ANA_GLAVNI_BAZA, ", "   TNB_ANA_GLAVNI_ID, TNB_NAZIV)", "values",
                             "  (:TNB_ID, :TNB_ANA_TROSAK_BAZA, :TNB_ANA_TROSAK_ID, ", ":TNB_ANA_GLAVNI_BAZA, ",
                             "   :TNB_ANA_GLAVNI_ID, :TNB_NAZIV)"}));
    q.addFields({integer(u"TNB_ID"_s, Required),
                 integer(u"TNB_ANA_TROSAK_BAZA"_s),
                 integer(u"TNB_ANA_TROSAK_ID"_s),
                 integer(u"TNB_ANA_GLAVNI_BAZA"_s),
                 integer(u"TNB_ANA_GLAVNI_ID"_s),
                 string(u"TNB_NAZIV"_s, 64, Required)});
}
} // namespace

// The console parameter is unnamed because nothing is reported: copyTable's count is dropped, and
// neither a message nor a finished panel follows, unlike in transferAccounts.
void transferCashOrderTypes(db::Session& s, console::Console&)
{
    // An order type has one identifier and no database number; the accounts
    // it names stay null where the source has none.
    copyTable(s.definition(QStringLiteral("TNB"), Side::Source, declareTnb),
              {{s.definition(QStringLiteral("TNB2"), Side::Destination, declareTnb2),
                {copy(QStringLiteral("TNB_ID")), copy(QStringLiteral("TNB_ANA_TROSAK_BAZA")), copy(QStringLiteral("TNB_ANA_TROSAK_ID")),
                 copy(QStringLiteral("TNB_ANA_GLAVNI_BAZA")), copy(QStringLiteral("TNB_ANA_GLAVNI_ID")),
                 copy(QStringLiteral("TNB_NAZIV"))}}});
}

} // namespace transfer
