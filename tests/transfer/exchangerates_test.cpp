// "Prenesi kurs valute": one currency's rates, logged step by step.
#include "direct.h"
#include "transfer/exchangerates.h"

#include <vector>

using namespace transfertest;

namespace {
// Ends the log of every run that reaches its end, also one that finds nothing to transfer; a run
// stopped by an error leaves it out.
const QString Finished = QStringLiteral("Zavrseno sa prenosom kursne liste!!!!!!");

// EUR with three rates stored out of order, one with neither the buying nor
// the selling rate; USD with one rate; GBP with none.
void sourceRates(TwoDatabases& t)
{
    // The identifiers run against time: 100 is the oldest rate and 102 the newest, and they are
    // inserted newest first. 101 and 102 fall on the same day at 00:00 and 14:30, so comparing by
    // day alone would confuse them. The USD rate must never turn up in the destination, since the
    // tests that set no code in Edit16 transfer EUR.
    source(t, {"insert into VALUTE values (1, 10, 'EUR', 'Evro')", "insert into VALUTE values (1, 11, 'USD', 'Američki dolar')",
               "insert into VALUTE values (1, 12, 'GBP', 'Funta')",
               "insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT, "
               "KLS_KOEFICIJENT_K, KLS_KOEFICIJENT_P, KLS_KOEFICIJENT_CAR) values (1, 102, 1, 10, '2021-01-05 14:30:00', 117.6, 117.25, "
               "117.95, 1.5)",
               "insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT) "
               "values (1, 101, 1, 10, '2021-01-05 00:00:00', 117.5)",
               "insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT, "
               "KLS_KOEFICIJENT_K, KLS_KOEFICIJENT_P) values (1, 100, 1, 10, '2020-12-31 00:00:00', 117.4, 117.1, 117.7)",
               "insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT) "
               "values (1, 103, 1, 11, '2021-01-05 00:00:00', 99.9)"});
}

// The log gives the day without the time, so the rates of 00:00 and 14:30 on 5 January produce
// identical lines.
QString rate(const char* day, const char* end) { return QStringLiteral("Kurs valute: EUR na dan: %1%2").arg(QLatin1String(day), QLatin1String(end)); }
} // namespace

TEST(ExchangeRates, CurrencyAddedUnderANewIdentifierRatesInOrderAndASecondRunAddsNothing)
{
    TwoDatabases t;
    sourceRates(t);
    // Makes the new identifiers predictable: the currency draws 7001 and the three rates 7002 to
    // 7004.
    t.destination(QStringLiteral("set generator IDGEN to 7000"));

    ASSERT_TRUE(run(t, transfer::transferExchangeRates)) << errorsOf(t);

    EXPECT_EQ(rows(t, "select * from VALUTE"), QStringList{QStringLiteral("1|7001|EUR|Evro")});
    // Made anew under database number 0, referring to the new currency; the
    // missing buying and selling rates become 0, the columns not copied stay null.
    EXPECT_EQ(rows(t, "select * from KURSNALISTA order by KLS_ID"),
              (QStringList{QStringLiteral("0|7002|<null>|<null>|1|7001|31.12.2020|117.4|117.1|117.7|<null>|<null>|<null>"),
                           QStringLiteral("0|7003|<null>|<null>|1|7001|05.01.2021|117.5|0|0|<null>|<null>|<null>"),
                           QStringLiteral("0|7004|<null>|<null>|1|7001|05.01.2021 14:30:00|117.6|117.25|117.95|<null>|<null>|<null>")}));
    // The currency is looked up in the destination again after it was added, so a first run logs
    // both "Upisana" and "Pronadjena" for it. The rates then refer to the row that was found.
    EXPECT_EQ(t.out.lines, (QStringList{QStringLiteral("Pronadjena je valuta EUR u SourceDB"),
                                        QStringLiteral("Pronadjena je kursna lista za valutu EUR u SourceDB"),
                                        QStringLiteral("Upisana je valuta EUR u tabelu VALUTE u DestinationDB"),
                                        QStringLiteral("Pronadjena je valuta EUR u tabeli VALUTE u DestinationDB"),
                                        rate("31.12.2020", " je uspesno upisan u DestinationDB."),
                                        rate("05.01.2021", " je uspesno upisan u DestinationDB."),
                                        rate("05.01.2021", " je uspesno upisan u DestinationDB."), Finished}));
    EXPECT_TRUE(t.out.messages.isEmpty());

    // Cleared so that the second run's log can be compared whole.
    t.out.lines.clear();
    ASSERT_TRUE(run(t, transfer::transferExchangeRates)) << errorsOf(t);
    EXPECT_EQ(scalar(t, "select count(*) from VALUTE"), 1);
    EXPECT_EQ(scalar(t, "select count(*) from KURSNALISTA"), 3);
    // Without the "Upisana" line this time, because the currency added by the first run is found
    // although it is still pending. All three rates are recognised by currency and moment, even
    // though their keys differ from those in the source.
    EXPECT_EQ(t.out.lines, (QStringList{QStringLiteral("Pronadjena je valuta EUR u SourceDB"),
                                        QStringLiteral("Pronadjena je kursna lista za valutu EUR u SourceDB"),
                                        QStringLiteral("Pronadjena je valuta EUR u tabeli VALUTE u DestinationDB"),
                                        rate("31.12.2020", " je ranije unet."), rate("05.01.2021", " je ranije unet."),
                                        rate("05.01.2021", " je ranije unet."), Finished}));

    // The new identifiers are listed: "commit" keeps the generator above them.
    ASSERT_TRUE(click(t, "BitBtn3Click"));
    // The generator already stood at 7004 after the run, so the value drawn here must be 7005 or
    // more.
    EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), 7004);
}

TEST(ExchangeRates, TheDestinationsCurrencyAndRatesAtTheSameMomentAreKept)
{
    TwoDatabases t;
    sourceRates(t);
    // The destination has EUR under its own key 5/900 and with another name, and one of the three
    // EUR moments with a rate of 1, a value that could not have come from the source.
    destination(t, {"insert into VALUTE values (5, 900, 'EUR', 'Euro')",
                    "insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT) "
                    "values (5, 901, 5, 900, '2021-01-05 00:00:00', 1)",
                    // The same moment under another currency does not count.
                    "insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT) "
                    "values (5, 902, 5, 999, '2020-12-31 00:00:00', 2)"});

    ASSERT_TRUE(run(t, transfer::transferExchangeRates)) << errorsOf(t);

    // The currency is matched by its code alone: no second EUR row appears, and the name stays
    // 'Euro', not the source's 'Evro'.
    EXPECT_EQ(rows(t, "select * from VALUTE"), QStringList{QStringLiteral("5|900|EUR|Euro")});
    // New rates refer to 5/900, the destination's key, not to the source's 1/10. The rate of 1 is
    // not replaced by 117.5. On 31 December two rows share the moment, and the descending currency
    // identifier puts 999 before 900 so that the order is fixed.
    EXPECT_EQ(rows(t, "select KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT from KURSNALISTA order by KLS_VREME, KLS_VALUTA_ID desc"),
              (QStringList{QStringLiteral("5|999|31.12.2020|2"), QStringLiteral("5|900|31.12.2020|117.4"), QStringLiteral("5|900|05.01.2021|1"),
                           QStringLiteral("5|900|05.01.2021 14:30:00|117.6")}));
    // The first two lines only report what was found in the source and are left out here. The same
    // date then appears twice with different endings: 00:00 was there already, 14:30 was added.
    EXPECT_EQ(t.out.lines.mid(2), (QStringList{QStringLiteral("Pronadjena je valuta EUR u tabeli VALUTE u DestinationDB"),
                                               rate("31.12.2020", " je uspesno upisan u DestinationDB."),
                                               rate("05.01.2021", " je ranije unet."),
                                               rate("05.01.2021", " je uspesno upisan u DestinationDB."), Finished}));
}

TEST(ExchangeRates, ACodeWithoutCurrencyOrRatesIsReportedAndNothingIsWritten)
{
    // lines is the whole expected log, and message is the start of the box text, to which the
    // common ending is added.
    struct Case {
        const char* code;
        QStringList lines;
        const char* message;
    };
    // The same ending follows both messages, for an unknown currency and for one without rates.
    const QString none = QStringLiteral("!!! Probajte neku drugu valutu.");
    // The log tells the two outcomes apart: an unknown code leaves only the closing line, while
    // GBP is first reported as found and then fails to yield a rate. The entered code comes back
    // in the message just as it was typed, in small letters too.
    const Case cases[] = {
        // The select compares with the upper-cased code: only capitals match.
        {"eur", {Finished}, "U Source DB nema valute: eur"},
        {"XYZ", {Finished}, "U Source DB nema valute: XYZ"},
        // The code is a parameter: quotes and SQL in it are only searched for,
        // and a text longer than any currency code finds none.
        {"E'R", {Finished}, "U Source DB nema valute: E'R"},
        {"EURO", {Finished}, "U Source DB nema valute: EURO"},
        {"EUR' or '1'='1", {Finished}, "U Source DB nema valute: EUR' or '1'='1"},
        {"X'; delete from VALUTE; --", {Finished}, "U Source DB nema valute: X'; delete from VALUTE; --"},
        {"", {Finished}, "U Source DB nema valute: "},
        {"GBP", {QStringLiteral("Pronadjena je valuta GBP u SourceDB"), Finished}, "U Source DB nema unetih kurseva za unetu valutu: GBP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TwoDatabases t;
        sourceRates(t);
        t.out.setText(QStringLiteral("Edit16"), QString::fromUtf8(c.code));

        // Finding nothing is an ordinary end of the command, not an error: it returns true and
        // explains itself in a message.
        ASSERT_TRUE(run(t, transfer::transferExchangeRates)) << errorsOf(t);

        EXPECT_EQ(t.out.lines, c.lines);
        EXPECT_EQ(t.out.messages, QStringList{QString::fromUtf8(c.message) + none});
        EXPECT_EQ(scalar(t, "select count(*) from VALUTE"), 0);
        EXPECT_EQ(scalar(t, "select count(*) from KURSNALISTA"), 0);
        // scalar() looks at the destination, so the source is counted through its own connection
        // and transaction. All three currencies must still be there, also after the code that
        // contains a delete statement.
        db::Query currencies(QStringLiteral("check"), t.session->db1, t.session->tr1);
        currencies.setSelectSql(QStringLiteral("select count(*) from VALUTE"));
        currencies.open();
        EXPECT_EQ(currencies.cell(0, 0).toInt(), 3);
    }
}

TEST(ExchangeRates, AFailureStopsItWithoutTheFinishedLine)
{
    // EUR and its rates are found in the source, so the run gets as far as writing the currency
    // and fails there.
    TwoDatabases t;
    sourceRates(t);
    // The destination requires a name.
    t.source(QStringLiteral("update VALUTE set VAL_NAZIV='' where VAL_ID=10"));

    EXPECT_FALSE(run(t, transfer::transferExchangeRates));
    ASSERT_EQ(t.out.errors.size(), 1);
    EXPECT_TRUE(t.out.errors[0].contains(QStringLiteral("Field 'VAL_NAZIV' must have a value"))) << t.out.errors[0].toStdString();
    // The log ends at the last step that succeeded. No "Upisana" line follows, since the currency
    // was not written, and no rate is attempted because it would have nothing to refer to.
    EXPECT_EQ(t.out.lines, (QStringList{QStringLiteral("Pronadjena je valuta EUR u SourceDB"),
                                        QStringLiteral("Pronadjena je kursna lista za valutu EUR u SourceDB")}));
    EXPECT_EQ(scalar(t, "select count(*) from VALUTE"), 0);
}
