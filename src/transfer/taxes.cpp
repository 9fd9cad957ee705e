/*
 * Copies tariffs, rates and taxes, each joined to its code row, and the two dated tables
 * STOPENADAN and TAKSENADAN that refer to them. The three coded tables have the same shape, so
 * copyCoded builds their SQL from a table name and a column prefix, while the dated tables have
 * definitions of their own. Source key pairs are kept throughout, which is why the references in
 * the dated rows can be copied as they are. The results of the five copies are added up and
 * reported as one figure.
 */
#include "taxes.h"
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
// Tariffs, rates and taxes are code rows with a bare key pair beside them.
void declareCoded(db::Query& q, const char* table, const char* prefix)
{
    // With "TARIFE" and "TAR" the text becomes select * from TARIFE, joined to SIFRE on
    // SIF_BAZA=TAR_BAZA and SIF_ID=TAR_ID. The inner join means that a row without a code row is
    // not read.
    const QString t = QString::fromLatin1(table), p = QString::fromLatin1(prefix);
    q.setSelectSql(u"select * from %1\ninner join SIFRE on (SIF_BAZA=%2_BAZA and SIF_ID=%2_ID)"_s.arg(t, p));
}

void declareKeyOnly(db::Query& q, const char* table, const char* prefix)
{
    const QString t = QString::fromLatin1(table), p = QString::fromLatin1(prefix);
    q.setSelectSql(u"select * from %1"_s.arg(t));
    // Both arguments are put in by one arg() call, and %2 is replaced wherever it stands: for
    // "STP" the columns are STP_BAZA and STP_ID and the parameters :STP_BAZA and :STP_ID.
    q.setInsertSql(u"insert into %1\n  (%2_BAZA, %2_ID)\nvalues\n  (:%2_BAZA, :%2_ID)"_s.arg(t, p));
    // The names must match the parameters of the insert above, so they are built from the same
    // prefix.
    q.addFields({integer(p + u"_BAZA"_s, Required), integer(p + u"_ID"_s, Required)});
}

void declareSnd(db::Query& q) { q.setSelectSql(u"select * from STOPENADAN"_s); }

void declareSnd2(db::Query& q)
{
    q.setSelectSql(u"select * from STOPENADAN"_s);
    q.setInsertSql(sqlLines({"insert into STOPENADAN",
                             "  (SND_BAZA, SND_ID, SND_TAR_BAZA, SND_TAR_ID, SND_STOPA_BAZA, SND_STOPA_ID, ",
                             "   SND_SND_BAZA, SND_SND_ID, SND_VREME, SND_PROCENAT)",
                             "values",
                             "  (:SND_BAZA, :SND_ID, :SND_TAR_BAZA, :SND_TAR_ID, :SND_STOPA_BAZA, :SND_STOPA_ID, ",
                             "   :SND_SND_BAZA, :SND_SND_ID, :SND_VREME, :SND_PROCENAT)"}));
    // A dated rate must name its tariff, its rate, its moment and its percentage. The SND_SND pair
    // alone may be null.
    q.addFields({integer(u"SND_BAZA"_s, Required),
                 integer(u"SND_ID"_s, Required),
                 integer(u"SND_TAR_BAZA"_s, Required),
                 integer(u"SND_TAR_ID"_s, Required),
                 integer(u"SND_STOPA_BAZA"_s, Required),
                 integer(u"SND_STOPA_ID"_s, Required),
                 integer(u"SND_SND_BAZA"_s),
                 integer(u"SND_SND_ID"_s),
                 dateTime(u"SND_VREME"_s, Required),
                 floating(u"SND_PROCENAT"_s, Required)});
}

void declareTnd(db::Query& q) { q.setSelectSql(u"select * from TAKSENADAN"_s); }

void declareTnd2(db::Query& q)
{
    q.setSelectSql(u"select * from TAKSENADAN"_s);
    q.setInsertSql(sqlLines({"insert into TAKSENADAN",
                             "  (TND_BAZA, TND_ID, TND_TAKSA_BAZA, TND_TAKSA_ID, TND_TND_BAZA, TND_TND_ID, ",
                             "   TND_VREME, TND_IZNOS)",
                             "values",
                             "  (:TND_BAZA, :TND_ID, :TND_TAKSA_BAZA, :TND_TAKSA_ID, :TND_TND_BAZA, :TND_TND_ID, ",
                             "   :TND_VREME, :TND_IZNOS)"}));
    // As with the dated rates, the pair that carries the table's own prefix twice, TND_TND_BAZA
    // and TND_TND_ID, is the one part that may be null.
    q.addFields({integer(u"TND_BAZA"_s, Required),
                 integer(u"TND_ID"_s, Required),
                 integer(u"TND_TAKSA_BAZA"_s, Required),
                 integer(u"TND_TAKSA_ID"_s, Required),
                 integer(u"TND_TND_BAZA"_s),
                 integer(u"TND_TND_ID"_s),
                 dateTime(u"TND_VREME"_s, Required),
                 floating(u"TND_IZNOS"_s, Required)});
}

// One coded table: its code row first, then the entity row under the same key pair.
std::size_t copyCoded(db::Session& s, const char* source, const char* destination, const char* table, const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    // The lambdas capture table and prefix by reference, so they may run only while this call is
    // in progress; a definition that kept one for later would read dead parameters.
    return copyTable(s.definition(QString::fromLatin1(source), Side::Source, [&](db::Query& q) { declareCoded(q, table, prefix); }),
              {{prepare::sif(s), codeRowAsIs()},
               {s.definition(QString::fromLatin1(destination), Side::Destination, [&](db::Query& q) { declareKeyOnly(q, table, prefix); }),
                {asInteger(p + u"_BAZA"_s), asInteger(p + u"_ID"_s)}}});
}
} // namespace

void transferTaxes(db::Session& s, console::Console& c)
{
    // Tariffs and rates before the dated rates that pair them, taxes before their amounts.
    std::size_t there = copyCoded(s, "tar", "tar2", "TARIFE", "TAR");
    // The running sum covers all five copies. Results of 2, 0, 3, 1 and 0 would be reported as 6,
    // without saying which table they came from.
    there += copyCoded(s, "stp", "stp2", "STOPE", "STP");
    // The tariff and rate keys are copied unchanged and match the rows written by the two copies
    // above, which kept their keys.
    there += copyTable(s.definition(u"snd"_s, Side::Source, declareSnd),
              {{s.definition(u"snd2"_s, Side::Destination, declareSnd2),
                {asInteger(u"SND_BAZA"_s), asInteger(u"SND_ID"_s), copy(u"SND_TAR_BAZA"_s),
                 copy(u"SND_TAR_ID"_s), copy(u"SND_STOPA_BAZA"_s), copy(u"SND_STOPA_ID"_s),
                 copy(u"SND_SND_BAZA"_s), copy(u"SND_SND_ID"_s), copy(u"SND_VREME"_s),
                 copy(u"SND_PROCENAT"_s)}}});
    there += copyCoded(s, "tak", "tak2", "TAKSE", "TAK");
    there += copyTable(s.definition(u"tnd"_s, Side::Source, declareTnd),
              {{s.definition(u"tnd2"_s, Side::Destination, declareTnd2),
                {asInteger(u"TND_BAZA"_s), asInteger(u"TND_ID"_s), copy(u"TND_TAKSA_BAZA"_s),
                 copy(u"TND_TAKSA_ID"_s), copy(u"TND_TND_BAZA"_s), copy(u"TND_TND_ID"_s),
                 copy(u"TND_VREME"_s), copy(u"TND_IZNOS"_s)}}});
    // Called once at the end, so an exception in a later copy means that the sum of the earlier
    // ones is not reported.
    sayAlreadyThere(c, u"Tarife i takse"_s, there);
    c.message(u"prebacio tarife i takse."_s);
    c.showDone(u"Panel4"_s);
}

} // namespace transfer
