// Single columns and small side tables carried from the source after the main transfer.
#include "maintenance.h"

#include "db/fields.h"
#include "db/text.h"
#include "prepare/definitions.h"

namespace utilities {

using db::Query;
using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
Query& tipoviStavkiRN(db::Session& s)
{
    return s.definition(QStringLiteral("TipovistavkiRN"), Side::Source,
                        [](Query& q) { q.setSelectSql(QStringLiteral("select * from tipovistavki_rn")); });
}

Query& tipoviStavkiRN2(db::Session& s)
{
    return s.definition(u"TipovistavkiRN2"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(u"select * from tipovistavki_rn"_s);
        q.setInsertSql(sqlLines({"insert into tipovistavki_rn", "(TSR_BAZA, TSR_ID, TSR_NAZIV)", "values",
                                 "(:TSR_BAZA, :TSR_ID, :TSR_NAZIV)"}));
        // Names the column and the generator that numbers it, so copyWorkOrderItemTypes appends
        // without setting TSR_ID.
        q.setGenerator(u"TSR_ID"_s, u"IDGEN"_s);
        q.addFields({integer(u"TSR_BAZA"_s, Required),
                     integer(u"TSR_ID"_s, Required),
                     string(u"TSR_NAZIV"_s, 128, Required)});
    });
}

Query& tk(db::Session& s)
{
    return s.definition(u"TK"_s, Side::Source, [](Query& q) { q.setSelectSql(u"select * from tkunos"_s); });
}

Query& kepu(db::Session& s)
{
    return s.definition(u"KEpu"_s, Side::Destination, [](Query& q) {
        q.setSelectSql(u"select * from kepuunos"_s);
        q.setInsertSql(sqlLines({"insert into kepuunos", "(KEP_BAZA, KEP_ID, KEP_MAG_BAZA, KEP_MAG_ID, KEP_DATUM, KEP_OPIS,",
                                 "KEP_ZADUZENJE,", "KEP_RAZDUZENJE, KEP_UPLATA, KEP_TIP)", "values",
                                 "(:KEP_BAZA, :KEP_ID, :KEP_MAG_BAZA, :KEP_MAG_ID, :KEP_DATUM,", ":KEP_OPIS,",
                                 ":KEP_ZADUZENJE, :KEP_RAZDUZENJE, :KEP_UPLATA, :KEP_TIP)"}));
        // KEP_ID draws on the same generator as TSR_ID, so the new ids of the two tables come from
        // one sequence.
        q.setGenerator(u"KEP_ID"_s, u"IDGEN"_s);
        q.addFields({integer(u"KEP_BAZA"_s, Required),
                     integer(u"KEP_ID"_s, Required)});
    });
}
} // namespace

// Matches partners by SIF_SIFRA and not by id, as the ids of the two databases need not agree. A
// source code that occurs twice updates the destination twice, and the later city stays.
void updatePartnerCities(db::Session& s, console::Console& c)
{
    Query& source = prepare::kom(s);
    Query& destination = prepare::koms(s);
    source.openAll();
    destination.open();
    // The whole key pair: partners of several database numbers share ids.
    s.work2.setText(QStringLiteral("update komitenti set kom_grad=:grad where kom_baza=:baza and kom_id=:id"));

    db::Field code = source.field(QStringLiteral("SIF_SIFRA"));
    db::Field city = source.field(QStringLiteral("KOM_GRAD"));
    db::Field base = destination.field(QStringLiteral("SIF_BAZA")), id = destination.field(QStringLiteral("SIF_ID"));
    while (!source.atEnd()) {
        // locate moves the destination to the partner it finds, so base and id below read that
        // partner's key. Without a match the code is logged and the run goes on.
        if (destination.locate(QStringLiteral("SIF_SIFRA"), code.value())) {
            s.work2.setParam(QStringLiteral("grad"), city.asString());
            s.work2.setParam(QStringLiteral("baza"), base.asInteger());
            s.work2.setParam(QStringLiteral("id"), id.asInteger());
            s.work2.execute();
        } else {
            c.log(QStringLiteral("nije lociran ") + code.asString());
        }
        source.next();
    }
    // One commit after the loop: an exception on the way leaves the updates of this run
    // uncommitted. The retaining form keeps the transaction usable afterwards.
    s.tr2.commitRetaining();
}

// Meant for one run per destination: the types are appended under new ids with no look-up of
// existing ones, so a second run would add them again.
void copyWorkOrderItemTypes(db::Session& s, console::Console& c)
{
    Query& source = tipoviStavkiRN(s);
    Query& destination = tipoviStavkiRN2(s);
    source.openAll();
    // Closed first, so that a result left open by an earlier run is read anew.
    destination.close();
    destination.open();

    db::Field base = source.field(QStringLiteral("TSR_BAZA"));
    db::Field name = source.field(QStringLiteral("TSR_NAZIV"));
    db::Field newBase = destination.field(QStringLiteral("TSR_BAZA"));
    db::Field newName = destination.field(QStringLiteral("TSR_NAZIV"));
    while (!source.atEnd()) {
        destination.append(); // TSR_ID: a new identifier
        // TSR_BAZA is kept from the source; only the second half of the key is renumbered.
        newBase.setValue(base.value());
        newName.setAsString(db::trimBlanks(name.asString()));
        destination.post();
        source.next();
    }
    // Reached after the last row is posted; an exception above leaves the panel unmarked.
    c.showDone(QStringLiteral("Panel22"));
}

void copyRecordBookEntries(db::Session& s, console::Console&)
{
    Query& source = tk(s);
    Query& destination = kepu(s);
    source.openAll();
    destination.close();
    destination.open();

    // Source and destination columns differ in prefix, TRK_ against KEP_, so the fields are paired
    // by hand below.
    auto from = [&](const char* n) { return source.field(QString::fromLatin1(n)); };
    auto to = [&](const char* n) { return destination.field(QString::fromLatin1(n)); };
    db::Field magBase = from("TRK_MAG_BAZA"), magId = from("TRK_MAG_ID"), date = from("TRK_DATUM"),
              text = from("TRK_OPIS"), debit = from("TRK_ZADUZENJE"), credit = from("TRK_RAZDUZENJE"),
              paid = from("TRK_UPLATA"), kind = from("TRK_TIP");
    // KEP_ID is not fetched here because the generator fills it.
    db::Field toBase = to("KEP_BAZA"), toMagBase = to("KEP_MAG_BAZA"), toMagId = to("KEP_MAG_ID"),
              toDate = to("KEP_DATUM"), toText = to("KEP_OPIS"), toDebit = to("KEP_ZADUZENJE"),
              toCredit = to("KEP_RAZDUZENJE"), toPaid = to("KEP_UPLATA"), toKind = to("KEP_TIP");
    while (!source.atEnd()) {
        destination.append(); // KEP_ID: a new identifier
        // Every entry goes under database number 0, whatever the source row holds, so the
        // generated id alone tells the new rows apart.
        toBase.setAsInteger(0);
        // Numbers are carried as read, a missing one as 0.
        toMagBase.setAsInteger(magBase.asInteger());
        toMagId.setAsInteger(magId.asInteger());
        // A missing date stays missing rather than becoming day 0 (30.12.1899).
        if (!date.isNull())
            toDate.setAsDateTime(date.asDateTime());
        toText.setAsString(text.asString());
        toDebit.setAsFloat(debit.asFloat());
        toCredit.setAsFloat(credit.asFloat());
        toPaid.setAsFloat(paid.asFloat());
        toKind.setAsInteger(kind.asInteger());
        // No commit and no done marker follow the loop: the rows stay in the destination's open
        // transaction.
        destination.post();
        source.next();
    }
}

} // namespace utilities
