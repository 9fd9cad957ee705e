/*
 * Copies the chart of accounts and the tables around it in two separate commands. Each table has a
 * source query that reads it and a destination query with its own insert, and copyTable joins the
 * two through a list of field rules. Key pairs are carried over unchanged, so references between
 * the tables hold without any renumbering, provided the rows they name are in the destination. The
 * counts copyTable returns are added up and reported once per command.
 */
#include "accounts.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
// The sort fixes the order in which accounts are read; the status, document type and definition
// queries below have none.
void declareSin(db::Query& q) { q.setSelectSql(u"select * from SINTETIKA order by SIN_KONTO"_s); }

void declareAna(db::Query& q) { q.setSelectSql(u"select * from ANALITIKA order by ANA_KONTO"_s); }

// Only the insert and the field list are spelled out, with the fields taken from the shared
// analitika table description. The insert's eight columns are the same eight that transferAccounts
// maps, so a new column has to be added to the column list, the values, the shared fields and the
// mapping together.
void declareAna2(db::Query& q)
{
    q.setSelectSql(u"select * from ANALITIKA"_s);
    q.setInsertSql(sqlLines({"insert into ANALITIKA",
                             "  (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ",
                             "   ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA)",
                             "values",
                             "  (:ANA_BAZA, :ANA_ID, :ANA_SINTETIKA_BAZA, :ANA_SINTETIKA_ID, :ANA_TIP_ANALITIKE, ",
                             "   :ANA_KONTO, :ANA_OPIS, :ANA_SUBANALITIKA)"}));
    q.addFields(prepare::tables::analitika());
}

void declareSta(db::Query& q) { q.setSelectSql(u"select * from statuskonta"_s); }

// A status is just a key pair and a text; kontodef points to it through KDF_STA_BAZA and
// KDF_STA_ID.
void declareSta2(db::Query& q)
{
    q.setSelectSql(u"select * from statuskonta"_s);
    q.setInsertSql(sqlLines({"insert into statuskonta", "  (STA_BAZA, STA_ID, STA_STATUS)", "values", "  (:STA_BAZA, :STA_ID, :STA_STATUS)"}));
    q.addFields({integer(u"STA_BAZA"_s, Required),
                 integer(u"STA_ID"_s, Required),
                 string(u"STA_STATUS"_s, 16, Required)});
}

// System document types are the accounting system's own and already in every new year.
void declareTdo(db::Query& q) { q.setSelectSql(u"select * from tipovidokumenata where TDO_SISTEMSKI=0"_s); }

// TDO_SISTEMSKI is written although the source query lets only 0 through, because the column is
// required here.
void declareTdo2(db::Query& q)
{
    q.setSelectSql(u"select * from tipovidokumenata"_s);
    q.setInsertSql(sqlLines({"insert into tipovidokumenata", "  (TDO_BAZA, TDO_ID, TDO_SISTEMSKI, TDO_NAZIV)", "values",
                             "  (:TDO_BAZA, :TDO_ID, :TDO_SISTEMSKI, :TDO_NAZIV)"}));
    q.addFields({integer(u"TDO_BAZA"_s, Required),
                 integer(u"TDO_ID"_s, Required),
                 smallInt(u"TDO_SISTEMSKI"_s, Required),
                 string(u"TDO_NAZIV"_s, 32, Required)});
}

void declareKdf(db::Query& q) { q.setSelectSql(u"select * from kontodef"_s); }

// The thirteen columns appear in the insert, in the field list and in the mapping of
// transferAccountDefinitions, and the three must stay in step.
void declareKdf2(db::Query& q)
{
    q.setSelectSql(u"select * from kontodef"_s);
    q.setInsertSql(sqlLines({"insert into kontodef",
                             "  (KDF_BAZA, KDF_ID, KDF_ANALITIKA_BAZA, KDF_ANALITIKA_ID, KDF_TIP_PROMENE, ",
                             "   KDF_TIP_BAZA, KDF_TIP_ID, KDF_OPIS, KDF_RAJ_BAZA, KDF_RAJ_ID, KDF_STA_BAZA, ",
                             "   KDF_STA_ID, KDF_KEY)",
                             "values",
                             "  (:KDF_BAZA, :KDF_ID, :KDF_ANALITIKA_BAZA, :KDF_ANALITIKA_ID, :KDF_TIP_PROMENE, ",
                             "   :KDF_TIP_BAZA, :KDF_TIP_ID, :KDF_OPIS, :KDF_RAJ_BAZA, :KDF_RAJ_ID, :KDF_STA_BAZA, ",
                             "   :KDF_STA_ID, :KDF_KEY)"}));
    // The analytic account and document type pairs are required, while the work unit pair, the
    // status pair and KDF_KEY may be null. For example, a source row with KDF_RAJ_BAZA null and
    // KDF_RAJ_ID 7 arrives with both null, since the base decides for the pair.
    q.addFields({integer(u"KDF_BAZA"_s, Required),
                 integer(u"KDF_ID"_s, Required),
                 integer(u"KDF_ANALITIKA_BAZA"_s, Required),
                 integer(u"KDF_ANALITIKA_ID"_s, Required),
                 integer(u"KDF_TIP_PROMENE"_s, Required),
                 integer(u"KDF_TIP_BAZA"_s, Required),
                 integer(u"KDF_TIP_ID"_s, Required),
                 string(u"KDF_OPIS"_s, 32, Required),
                 integer(u"KDF_RAJ_BAZA"_s),
                 integer(u"KDF_RAJ_ID"_s),
                 integer(u"KDF_STA_BAZA"_s),
                 integer(u"KDF_STA_ID"_s),
                 integer(u"KDF_KEY"_s)});
}
} // namespace

// Synthetic accounts go first because each analytic row carries the key pair of its synthetic
// account in ANA_SINTETIKA_BAZA and ANA_SINTETIKA_ID.
void transferAccounts(db::Session& s, console::Console& c)
{
    std::size_t there = copyTable(s.definition(QStringLiteral("sin"), Side::Source, declareSin),
              {{prepare::sin2(s),
                {asInteger(QStringLiteral("SIN_BAZA")), asInteger(QStringLiteral("SIN_ID")), copy(QStringLiteral("SIN_SINTETIKA_BAZA")),
                 copy(QStringLiteral("SIN_SINTETIKA_ID")), copy(QStringLiteral("SIN_KONTO")), copy(QStringLiteral("SIN_OPIS")),
                 copy(QStringLiteral("SIN_JE_KONTO"))}}});
    there += copyTable(s.definition(QStringLiteral("ana"), Side::Source, declareAna),
              {{s.definition(QStringLiteral("ana2"), Side::Destination, declareAna2),
                {asInteger(QStringLiteral("ANA_BAZA")), asInteger(QStringLiteral("ANA_ID")), copy(QStringLiteral("ANA_SINTETIKA_BAZA")),
                 copy(QStringLiteral("ANA_SINTETIKA_ID")), copy(QStringLiteral("ANA_TIP_ANALITIKE")), copy(QStringLiteral("ANA_KONTO")),
                 copy(QStringLiteral("ANA_OPIS")), copy(QStringLiteral("ANA_SUBANALITIKA"))}}});
    // One note covers both tables: counts of 3 and 5 would be reported as 8 under the same name.
    sayAlreadyThere(c, QStringLiteral("Konta"), there);
    c.message(QStringLiteral("Prebacio konta."));
    c.showDone(QStringLiteral("Panel2"));
}

// Definitions also carry an analytic account pair, which this command does not copy; those
// accounts come from transferAccounts, so that one belongs before it.
void transferAccountDefinitions(db::Session& s, console::Console& c)
{
    // Statuses and document types first: the definitions refer to them.
    std::size_t there = copyTable(s.definition(QStringLiteral("STA"), Side::Source, declareSta),
              {{s.definition(QStringLiteral("STA2"), Side::Destination, declareSta2),
                {asInteger(QStringLiteral("STA_BAZA")), asInteger(QStringLiteral("STA_ID")), copy(QStringLiteral("STA_STATUS"))}}});
    // Definitions keep their document type pair unchanged, so one that names a skipped system type
    // relies on the destination holding that type under the same key.
    there += copyTable(s.definition(QStringLiteral("TDO"), Side::Source, declareTdo),
              {{s.definition(QStringLiteral("TDO2"), Side::Destination, declareTdo2),
                {asInteger(QStringLiteral("TDO_BAZA")), asInteger(QStringLiteral("TDO_ID")), asInteger(QStringLiteral("TDO_SISTEMSKI")),
                 copy(QStringLiteral("TDO_NAZIV"))}}});
    // A work unit or status reference counts as set by its database number:
    // without it both halves stay null, with it both are written.
    there += copyTable(s.definition(QStringLiteral("KDF"), Side::Source, declareKdf),
              {{s.definition(QStringLiteral("KDF2"), Side::Destination, declareKdf2),
                {asInteger(QStringLiteral("KDF_BAZA")), asInteger(QStringLiteral("KDF_ID")),
                 asInteger(QStringLiteral("KDF_ANALITIKA_BAZA")), asInteger(QStringLiteral("KDF_ANALITIKA_ID")),
                 asInteger(QStringLiteral("KDF_TIP_PROMENE")), asInteger(QStringLiteral("KDF_TIP_BAZA")),
                 asInteger(QStringLiteral("KDF_TIP_ID")), copy(QStringLiteral("KDF_OPIS")),
                 asIntegerIfSet(QStringLiteral("KDF_RAJ_BAZA"), QStringLiteral("KDF_RAJ_BAZA")),
                 asIntegerIfSet(QStringLiteral("KDF_RAJ_ID"), QStringLiteral("KDF_RAJ_BAZA")),
                 asIntegerIfSet(QStringLiteral("KDF_STA_BAZA"), QStringLiteral("KDF_STA_BAZA")),
                 asIntegerIfSet(QStringLiteral("KDF_STA_ID"), QStringLiteral("KDF_STA_BAZA")), copy(QStringLiteral("KDF_KEY"))}}});
    sayAlreadyThere(c, QStringLiteral("Definicije konta"), there);
    c.showDone(QStringLiteral("Panel15"));
}

} // namespace transfer
