#include "accounts.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
void declareSin(db::Query& q) { q.setSelectSql(QStringLiteral("select * from SINTETIKA order by SIN_KONTO")); }

void declareAna(db::Query& q) { q.setSelectSql(QStringLiteral("select * from ANALITIKA order by ANA_KONTO")); }

void declareAna2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from ANALITIKA"));
    q.setInsertSql(sqlLines({"insert into ANALITIKA",
                             "  (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ",
                             "   ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA)",
                             "values",
                             "  (:ANA_BAZA, :ANA_ID, :ANA_SINTETIKA_BAZA, :ANA_SINTETIKA_ID, :ANA_TIP_ANALITIKE, ",
                             "   :ANA_KONTO, :ANA_OPIS, :ANA_SUBANALITIKA)"}));
    q.addFields({{QStringLiteral("ANA_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("ANA_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("ANA_SINTETIKA_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("ANA_SINTETIKA_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("ANA_TIP_ANALITIKE"), FieldType::Integer, 0, true},
                 {QStringLiteral("ANA_KONTO"), FieldType::String, 8, true},
                 {QStringLiteral("ANA_OPIS"), FieldType::String, 64, true},
                 {QStringLiteral("ANA_SUBANALITIKA"), FieldType::SmallInt, 0, false}});
}

void declareSta(db::Query& q) { q.setSelectSql(QStringLiteral("select * from statuskonta")); }

void declareSta2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from statuskonta"));
    q.setInsertSql(sqlLines({"insert into statuskonta", "  (STA_BAZA, STA_ID, STA_STATUS)", "values", "  (:STA_BAZA, :STA_ID, :STA_STATUS)"}));
    q.addFields({{QStringLiteral("STA_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("STA_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("STA_STATUS"), FieldType::String, 16, true}});
}

// System document types are the accounting system's own and already in every new year.
void declareTdo(db::Query& q) { q.setSelectSql(QStringLiteral("select * from tipovidokumenata where TDO_SISTEMSKI=0")); }

void declareTdo2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from tipovidokumenata"));
    q.setInsertSql(sqlLines({"insert into tipovidokumenata", "  (TDO_BAZA, TDO_ID, TDO_SISTEMSKI, TDO_NAZIV)", "values",
                             "  (:TDO_BAZA, :TDO_ID, :TDO_SISTEMSKI, :TDO_NAZIV)"}));
    q.addFields({{QStringLiteral("TDO_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("TDO_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("TDO_SISTEMSKI"), FieldType::SmallInt, 0, true},
                 {QStringLiteral("TDO_NAZIV"), FieldType::String, 32, true}});
}

void declareKdf(db::Query& q) { q.setSelectSql(QStringLiteral("select * from kontodef")); }

void declareKdf2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from kontodef"));
    q.setInsertSql(sqlLines({"insert into kontodef",
                             "  (KDF_BAZA, KDF_ID, KDF_ANALITIKA_BAZA, KDF_ANALITIKA_ID, KDF_TIP_PROMENE, ",
                             "   KDF_TIP_BAZA, KDF_TIP_ID, KDF_OPIS, KDF_RAJ_BAZA, KDF_RAJ_ID, KDF_STA_BAZA, ",
                             "   KDF_STA_ID, KDF_KEY)",
                             "values",
                             "  (:KDF_BAZA, :KDF_ID, :KDF_ANALITIKA_BAZA, :KDF_ANALITIKA_ID, :KDF_TIP_PROMENE, ",
                             "   :KDF_TIP_BAZA, :KDF_TIP_ID, :KDF_OPIS, :KDF_RAJ_BAZA, :KDF_RAJ_ID, :KDF_STA_BAZA, ",
                             "   :KDF_STA_ID, :KDF_KEY)"}));
    q.addFields({{QStringLiteral("KDF_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_ANALITIKA_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_ANALITIKA_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_TIP_PROMENE"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_TIP_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_TIP_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("KDF_OPIS"), FieldType::String, 32, true},
                 {QStringLiteral("KDF_RAJ_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("KDF_RAJ_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("KDF_STA_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("KDF_STA_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("KDF_KEY"), FieldType::Integer, 0, false}});
}
} // namespace

void transferAccounts(db::Session& s, console::Console& c)
{
    copyTable(s.definition(QStringLiteral("sin"), Side::Source, declareSin),
              {{prepare::sin2(s),
                {asInteger(QStringLiteral("SIN_BAZA")), asInteger(QStringLiteral("SIN_ID")), copy(QStringLiteral("SIN_SINTETIKA_BAZA")),
                 copy(QStringLiteral("SIN_SINTETIKA_ID")), copy(QStringLiteral("SIN_KONTO")), copy(QStringLiteral("SIN_OPIS")),
                 copy(QStringLiteral("SIN_JE_KONTO"))}}});
    copyTable(s.definition(QStringLiteral("ana"), Side::Source, declareAna),
              {{s.definition(QStringLiteral("ana2"), Side::Destination, declareAna2),
                {asInteger(QStringLiteral("ANA_BAZA")), asInteger(QStringLiteral("ANA_ID")), copy(QStringLiteral("ANA_SINTETIKA_BAZA")),
                 copy(QStringLiteral("ANA_SINTETIKA_ID")), copy(QStringLiteral("ANA_TIP_ANALITIKE")), copy(QStringLiteral("ANA_KONTO")),
                 copy(QStringLiteral("ANA_OPIS")), copy(QStringLiteral("ANA_SUBANALITIKA"))}}});
    c.message(QStringLiteral("Prebacio konta."));
    c.showDone(QStringLiteral("Panel2"));
}

void transferAccountDefinitions(db::Session& s, console::Console& c)
{
    // Statuses and document types first: the definitions refer to them.
    copyTable(s.definition(QStringLiteral("STA"), Side::Source, declareSta),
              {{s.definition(QStringLiteral("STA2"), Side::Destination, declareSta2),
                {asInteger(QStringLiteral("STA_BAZA")), asInteger(QStringLiteral("STA_ID")), copy(QStringLiteral("STA_STATUS"))}}});
    copyTable(s.definition(QStringLiteral("TDO"), Side::Source, declareTdo),
              {{s.definition(QStringLiteral("TDO2"), Side::Destination, declareTdo2),
                {asInteger(QStringLiteral("TDO_BAZA")), asInteger(QStringLiteral("TDO_ID")), asInteger(QStringLiteral("TDO_SISTEMSKI")),
                 copy(QStringLiteral("TDO_NAZIV"))}}});
    // A work unit or status reference counts as set by its database number:
    // without it both halves stay null, with it both are written.
    copyTable(s.definition(QStringLiteral("KDF"), Side::Source, declareKdf),
              {{s.definition(QStringLiteral("KDF2"), Side::Destination, declareKdf2),
                {asInteger(QStringLiteral("KDF_BAZA")), asInteger(QStringLiteral("KDF_ID")),
                 asInteger(QStringLiteral("KDF_ANALITIKA_BAZA")), asInteger(QStringLiteral("KDF_ANALITIKA_ID")),
                 asInteger(QStringLiteral("KDF_TIP_PROMENE")), asInteger(QStringLiteral("KDF_TIP_BAZA")),
                 asInteger(QStringLiteral("KDF_TIP_ID")), copy(QStringLiteral("KDF_OPIS")),
                 asIntegerIfSet(QStringLiteral("KDF_RAJ_BAZA"), QStringLiteral("KDF_RAJ_BAZA")),
                 asIntegerIfSet(QStringLiteral("KDF_RAJ_ID"), QStringLiteral("KDF_RAJ_BAZA")),
                 asIntegerIfSet(QStringLiteral("KDF_STA_BAZA"), QStringLiteral("KDF_STA_BAZA")),
                 asIntegerIfSet(QStringLiteral("KDF_STA_ID"), QStringLiteral("KDF_STA_BAZA")), copy(QStringLiteral("KDF_KEY"))}}});
    c.showDone(QStringLiteral("Panel15"));
}

} // namespace transfer
