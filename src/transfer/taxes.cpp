#include "taxes.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
// Tariffs, rates and taxes are code rows with a bare key pair beside them.
void declareCoded(db::Query& q, const char* table, const char* prefix)
{
    const QString t = QString::fromLatin1(table), p = QString::fromLatin1(prefix);
    q.setSelectSql(QStringLiteral("select * from %1\ninner join SIFRE on (SIF_BAZA=%2_BAZA and SIF_ID=%2_ID)").arg(t, p));
}

void declareKeyOnly(db::Query& q, const char* table, const char* prefix)
{
    const QString t = QString::fromLatin1(table), p = QString::fromLatin1(prefix);
    q.setSelectSql(QStringLiteral("select * from %1").arg(t));
    q.setInsertSql(QStringLiteral("insert into %1\n  (%2_BAZA, %2_ID)\nvalues\n  (:%2_BAZA, :%2_ID)").arg(t, p));
    q.addFields({{p + QStringLiteral("_BAZA"), FieldType::Integer, 0, true}, {p + QStringLiteral("_ID"), FieldType::Integer, 0, true}});
}

void declareSnd(db::Query& q) { q.setSelectSql(QStringLiteral("select * from STOPENADAN")); }

void declareSnd2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from STOPENADAN"));
    q.setInsertSql(sqlLines({"insert into STOPENADAN",
                             "  (SND_BAZA, SND_ID, SND_TAR_BAZA, SND_TAR_ID, SND_STOPA_BAZA, SND_STOPA_ID, ",
                             "   SND_SND_BAZA, SND_SND_ID, SND_VREME, SND_PROCENAT)",
                             "values",
                             "  (:SND_BAZA, :SND_ID, :SND_TAR_BAZA, :SND_TAR_ID, :SND_STOPA_BAZA, :SND_STOPA_ID, ",
                             "   :SND_SND_BAZA, :SND_SND_ID, :SND_VREME, :SND_PROCENAT)"}));
    q.addFields({{QStringLiteral("SND_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SND_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SND_TAR_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SND_TAR_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SND_STOPA_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("SND_STOPA_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("SND_SND_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("SND_SND_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("SND_VREME"), FieldType::DateTime, 0, true},
                 {QStringLiteral("SND_PROCENAT"), FieldType::Float, 0, true}});
}

void declareTnd(db::Query& q) { q.setSelectSql(QStringLiteral("select * from TAKSENADAN")); }

void declareTnd2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from TAKSENADAN"));
    q.setInsertSql(sqlLines({"insert into TAKSENADAN",
                             "  (TND_BAZA, TND_ID, TND_TAKSA_BAZA, TND_TAKSA_ID, TND_TND_BAZA, TND_TND_ID, ",
                             "   TND_VREME, TND_IZNOS)",
                             "values",
                             "  (:TND_BAZA, :TND_ID, :TND_TAKSA_BAZA, :TND_TAKSA_ID, :TND_TND_BAZA, :TND_TND_ID, ",
                             "   :TND_VREME, :TND_IZNOS)"}));
    q.addFields({{QStringLiteral("TND_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("TND_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("TND_TAKSA_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("TND_TAKSA_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("TND_TND_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("TND_TND_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("TND_VREME"), FieldType::DateTime, 0, true},
                 {QStringLiteral("TND_IZNOS"), FieldType::Float, 0, true}});
}

// One coded table: its code row first, then the entity row under the same key pair.
void copyCoded(db::Session& s, const char* source, const char* destination, const char* table, const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    copyTable(s.definition(QString::fromLatin1(source), Side::Source, [&](db::Query& q) { declareCoded(q, table, prefix); }),
              {{prepare::sif(s), codeRowAsIs()},
               {s.definition(QString::fromLatin1(destination), Side::Destination, [&](db::Query& q) { declareKeyOnly(q, table, prefix); }),
                {asInteger(p + QStringLiteral("_BAZA")), asInteger(p + QStringLiteral("_ID"))}}});
}
} // namespace

void transferTaxes(db::Session& s, console::Console& c)
{
    // Tariffs and rates before the dated rates that pair them, taxes before their amounts.
    copyCoded(s, "tar", "tar2", "TARIFE", "TAR");
    copyCoded(s, "stp", "stp2", "STOPE", "STP");
    copyTable(s.definition(QStringLiteral("snd"), Side::Source, declareSnd),
              {{s.definition(QStringLiteral("snd2"), Side::Destination, declareSnd2),
                {asInteger(QStringLiteral("SND_BAZA")), asInteger(QStringLiteral("SND_ID")), copy(QStringLiteral("SND_TAR_BAZA")),
                 copy(QStringLiteral("SND_TAR_ID")), copy(QStringLiteral("SND_STOPA_BAZA")), copy(QStringLiteral("SND_STOPA_ID")),
                 copy(QStringLiteral("SND_SND_BAZA")), copy(QStringLiteral("SND_SND_ID")), copy(QStringLiteral("SND_VREME")),
                 copy(QStringLiteral("SND_PROCENAT"))}}});
    copyCoded(s, "tak", "tak2", "TAKSE", "TAK");
    copyTable(s.definition(QStringLiteral("tnd"), Side::Source, declareTnd),
              {{s.definition(QStringLiteral("tnd2"), Side::Destination, declareTnd2),
                {asInteger(QStringLiteral("TND_BAZA")), asInteger(QStringLiteral("TND_ID")), copy(QStringLiteral("TND_TAKSA_BAZA")),
                 copy(QStringLiteral("TND_TAKSA_ID")), copy(QStringLiteral("TND_TND_BAZA")), copy(QStringLiteral("TND_TND_ID")),
                 copy(QStringLiteral("TND_VREME")), copy(QStringLiteral("TND_IZNOS"))}}});
    c.message(QStringLiteral("prebacio tarife i takse."));
    c.showDone(QStringLiteral("Panel4"));
}

} // namespace transfer
