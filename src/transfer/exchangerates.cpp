/*
 * Copies one currency's exchange rates from the source database to the destination. The typed code
 * finds the currency, whose key pair finds its rates; then the currency is found or added in the
 * destination, and its key there goes into every rate written. Both source checks come before the
 * destination is touched, so a failed one changes nothing. The queries depend on each other
 * through their parameters, which must be set before each open.
 */
#include "exchangerates.h"
#include "console/format.h"
#include "db/text.h"
#include "pattern.h"
#include "db/fields.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
// A currency code has at most three characters.
constexpr int CurrencyCodeLength = 3;

void declareVal(db::Query& q) { q.setSelectSql(sqlLines({"select * from valute", "where upper(val_valuta)=:val"})); }

void declareKls(db::Query& q)
{
    // Ordered by time, so rates are written and logged from the oldest to the newest.
    q.setSelectSql(sqlLines({"select KLS_KOEFICIJENT, KLS_KOEFICIJENT_K, KLS_KOEFICIJENT_P, KLS_VREME from KURSNALISTA",
                             "where KLS_VALUTA_BAZA=:valbaza and KLS_VALUTA_ID=:valid", "order by kls_vreme"}));
}

void declareVal2(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from valute", "where upper(VAL_VALUTA)=:val"}));
    q.setInsertSql(sqlLines({"insert into valute", "  (VAL_BAZA, VAL_ID, VAL_VALUTA, VAL_NAZIV)", "values",
                             "  (:VAL_BAZA, :VAL_ID, :VAL_VALUTA, :VAL_NAZIV)"}));
    // The generator behind the drawn VAL_ID of a currency that is added.
    q.setGenerator(u"VAL_ID"_s, u"IDGEN"_s);
    q.addFields({integer(u"VAL_BAZA"_s, Required),
                 integer(u"VAL_ID"_s, Required),
                 string(u"VAL_VALUTA"_s, CurrencyCodeLength, Required),
                 string(u"VAL_NAZIV"_s, 32, Required)});
}

void declareKls2(db::Query& q)
{
    // The moment is compared for equality, time of day included: a rate at 08:00 does not hide one
    // at 14:30 on the same day.
    q.setSelectSql(sqlLines(
        {"select * from kursnalista", "where kls_valuta_id=:valid and kls_valuta_baza=:valbaza and kls_vreme=:vreme"}));
    q.setInsertSql(sqlLines({"insert into kursnalista",
                             "  (KLS_BAZA, KLS_ID, KLS_KLS_BAZA, KLS_KLS_ID, KLS_VALUTA_BAZA, ",
                             "KLS_VALUTA_ID, ",
                             "   KLS_VREME, KLS_KOEFICIJENT_K, KLS_KOEFICIJENT, KLS_KOEFICIJENT_P, ",
                             "KLS_KOEFICIJENT_CAR, ",
                             "   KLS_KOEFICIJENT_EP, KLS_KOEFICIJENT_EK)",
                             "values",
                             "  (:KLS_BAZA, :KLS_ID, :KLS_KLS_BAZA, :KLS_KLS_ID, :KLS_VALUTA_BAZA, ",
                             ":KLS_VALUTA_ID, ",
                             "   :KLS_VREME, :KLS_KOEFICIJENT_K, :KLS_KOEFICIJENT, ",
                             ":KLS_KOEFICIJENT_P, ",
                             "   :KLS_KOEFICIJENT_CAR, :KLS_KOEFICIJENT_EP, :KLS_KOEFICIJENT_EK)"}));
    q.setGenerator(u"KLS_ID"_s, u"IDGEN"_s);
    // The transfer fills all the required fields plus KLS_KOEFICIJENT_K and KLS_KOEFICIJENT_P. The
    // KLS_KLS_ pair and the CAR, EP and EK rates are not set there, which works only while they
    // stay optional.
    q.addFields({integer(u"KLS_BAZA"_s, Required),
                 integer(u"KLS_ID"_s, Required),
                 integer(u"KLS_KLS_BAZA"_s),
                 integer(u"KLS_KLS_ID"_s),
                 integer(u"KLS_VALUTA_BAZA"_s, Required),
                 integer(u"KLS_VALUTA_ID"_s, Required),
                 dateTime(u"KLS_VREME"_s, Required),
                 floating(u"KLS_KOEFICIJENT"_s, Required),
                 floating(u"KLS_KOEFICIJENT_K"_s),
                 floating(u"KLS_KOEFICIJENT_P"_s),
                 floating(u"KLS_KOEFICIJENT_CAR"_s),
                 floating(u"KLS_KOEFICIJENT_EP"_s),
                 floating(u"KLS_KOEFICIJENT_EK"_s)});
}

// A column read as a number, so that null becomes 0.
Column asNumber(const QString& column, db::Field from)
{
    // The field is captured by value because the function's parameter is gone by the time the
    // column is computed. It is read then, from the row being copied.
    return computed(column, [from](db::Query&) { return db::Value(from.asFloat()); });
}
} // namespace

// Running it again with the same code adds nothing for moments the destination already holds;
// those rates are only logged as entered before.
void transferExchangeRates(db::Session& s, console::Console& c)
{
    // The code goes to the server as a parameter, as typed: the select
    // compares it with the upper-cased code, so only capitals can match.
    const QString code = c.text(QStringLiteral("Edit16"));
    // Logged on every normal way out, the two early returns included.
    const QString Finished = QStringLiteral("Zavrseno sa prenosom kursne liste!!!!!!");

    db::Query& val = s.definition(QStringLiteral("Val"), Side::Source, declareVal);
    val.setParam(QStringLiteral("val"), db::Value(code));
    // A code that is too long is not sent to the server. "EURO" has four characters, so the query
    // is closed instead and the empty check below reports the currency as not found.
    if (db::fitsChars(code, CurrencyCodeLength))
        val.open();
    else
        val.close();
    if (val.isEmpty()) {
        c.message(QStringLiteral("U Source DB nema valute: ") + code + QStringLiteral("!!! Probajte neku drugu valutu."));
        c.log(Finished);
        return;
    }
    c.log(QStringLiteral("Pronadjena je valuta ") + code + QStringLiteral(" u SourceDB"));

    db::Query& kls = s.definition(QStringLiteral("KLS"), Side::Source, declareKls);
    // The key pair is taken now, while val stands on its first row; the copy further down walks
    // val. If the source holds both "eur" and "EUR", only the first one's rates are carried,
    // matching the currency row that is copied.
    kls.setParam(QStringLiteral("valbaza"), db::Value(val.field(QStringLiteral("VAL_BAZA")).asInteger()));
    kls.setParam(QStringLiteral("valid"), db::Value(val.field(QStringLiteral("VAL_ID")).asInteger()));
    kls.open();
    // A currency without rates ends here, before it could be added to the destination.
    if (kls.isEmpty()) {
        c.message(QStringLiteral("U Source DB nema unetih kurseva za unetu valutu: ") + code +
                  QStringLiteral("!!! Probajte neku drugu valutu."));
        c.log(Finished);
        return;
    }
    c.log(QStringLiteral("Pronadjena je kursna lista za valutu ") + code + QStringLiteral(" u SourceDB"));

    // The currency keeps the source's database number under a new identifier.
    db::Query& val2 = s.definition(QStringLiteral("Val2"), Side::Destination, declareVal2);
    val2.setParam(QStringLiteral("val"), db::Value(code));
    val2.open();
    // Only a missing currency is added; one already there keeps its name and key.
    if (val2.isEmpty()) {
        copyRows(val, {{val2,
                        {asInteger(QStringLiteral("VAL_BAZA")), drawn(QStringLiteral("VAL_ID")), asText(QStringLiteral("VAL_VALUTA")),
                         asText(QStringLiteral("VAL_NAZIV"))}}},
                 // From the first currency of that code only.
                 [](db::Query& q) { return q.recNo() == 1; });
        c.log(QStringLiteral("Upisana je valuta ") + code + QStringLiteral(" u tabelu VALUTE u DestinationDB"));
    }
    c.log(QStringLiteral("Pronadjena je valuta ") + code + QStringLiteral(" u tabeli VALUTE u DestinationDB"));
    // Read after the copy, because a new currency has its VAL_ID only once it is drawn. These two
    // values, not the source's, link the rates to the currency.
    const db::Value valBaza(val2.field(QStringLiteral("VAL_BAZA")).asInteger());
    const db::Value valId(val2.field(QStringLiteral("VAL_ID")).asInteger());

    // Each rate is looked for in the destination at its very moment; one
    // there already is left alone.
    db::Query& kls2 = s.definition(QStringLiteral("KLS2"), Side::Destination, declareKls2);
    // The currency is the same for all rates, so it is set once; the moment is set for each rate
    // in the filter below.
    kls2.setParam(QStringLiteral("valbaza"), valBaza);
    kls2.setParam(QStringLiteral("valid"), valId);
    const db::Field when = kls.field(QStringLiteral("KLS_VREME"));
    // Reads the date through the field at each call, so the line names the rate kls stands on at
    // that point of the copy.
    auto rateLine = [&](const char* end) {
        return QStringLiteral("Kurs valute: ") + code + QStringLiteral(" na dan: ") + format::date(when.asDateTime()) +
               QString::fromLatin1(end);
    };
    kls.first();
    // For each source rate the filter at the end decides first; on true the row is written and
    // then logged. If the currency is 12 in the source and 340 in the destination, its rates are
    // written with KLS_VALUTA_ID 340, under database number 0 and a drawn KLS_ID.
    copyRows(kls,
             {{kls2,
               {fixed(QStringLiteral("KLS_BAZA"), db::Value(0)), drawn(QStringLiteral("KLS_ID")),
                fixed(QStringLiteral("KLS_VALUTA_BAZA"), valBaza), fixed(QStringLiteral("KLS_VALUTA_ID"), valId),
                copy(QStringLiteral("KLS_VREME")), copy(QStringLiteral("KLS_KOEFICIJENT")),
                asNumber(QStringLiteral("KLS_KOEFICIJENT_K"), kls.field(QStringLiteral("KLS_KOEFICIJENT_K"))),
                asNumber(QStringLiteral("KLS_KOEFICIJENT_P"), kls.field(QStringLiteral("KLS_KOEFICIJENT_P")))}},
              // Said once the rate is written, whatever console shows it.
              Target([&](db::Query&) {
                  // Writes may be held back, so they are sent before the success line is logged.
                  // Without this the log could name a rate the server has not yet received.
                  s.db2.flushWrites();
                  c.log(rateLine(" je uspesno upisan u DestinationDB."));
              })},
             [&](db::Query&) {
                 // The query has to be opened again for each rate, as its result belongs to one
                 // moment only.
                 kls2.setParam(QStringLiteral("vreme"), when.value());
                 kls2.open();
                 if (kls2.isEmpty())
                     return true;
                 c.log(rateLine(" je ranije unet."));
                 return false;
             });
    c.log(Finished);
}

} // namespace transfer
