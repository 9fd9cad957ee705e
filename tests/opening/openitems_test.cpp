// "IOS": last year's open documents on the partner cards carried item by
// item into the opening order, and every card checked against its balance.
#include "fixture.h"
#include "db/error.h"
#include "opening/definitions.h"
#include "opening/openitems.h"
#include "prepare/accountlist.h"
#include "prepare/definitions.h"

namespace {

// A console that keeps the lines of each debug window apart.
struct DebugConsole : opentest::ProgressConsole {
    QList<QStringList> windows;
    void newDebugWindow() override { windows.append(QStringList()); }
    void debug(const QString& l) override
    {
        if (windows.isEmpty())
            ADD_FAILURE() << "a debug line without a debug window";
        else
            windows.last() << l;
    }
};

const QString LongText = QString(100, QLatin1Char('x'));

// Last year: accounts 2020 01..03 kept per partner and 2410 01 not; partners
// K1 and K2; documents open and settled, with journal rows in and out of the
// period. This year: accounts 2020 01 (111) and 02 (112), partner K1 (1300),
// the opening order 0/20.
struct OpenItems : ::testing::Test, opentest::Databases {
    DebugConsole c;
    int nextRow = 700;

    OpenItems()
    {
        source({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)"),
                QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 200, '2410', 'Banka', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 12, 1, 100, 1, '02', 'Kupci ino', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 13, 1, 100, 1, '03', 'Kupci stari', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 21, 1, 200, 1, '01', 'Tekuci', 0)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 300, 'K1', 'Partner 1')"),
                QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 300)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 301, 'K2', 'Partner 2')"),
                QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 301)"),
                QStringLiteral("insert into NALOZI values (1, 500, 1, 'N1', '2021-06-30', 'nalog', null, null)"),
                QStringLiteral("insert into NALOZI values (1, 502, 1, 'N2', '2021-12-31 23:59:59.5', 'kasno', null, null)")});
        // id, status, remaining, due date, description, order; then its journal rows.
        document(401, "0", "-150.25", "null", LongText);
        journal(401, 11, 300, "null", "150.25", "uplata");
        document(402, "2", "0", "'2021-04-01'", "Racun 402");
        journal(402, 11, 300, "0", "null", "r402");
        document(403, "1", "10", "null", "zatvoren");
        journal(403, 11, 300, "200", "null", "r403");
        journal(403, 11, 300, "null", "200", "r403 placen");
        document(404, "0", "null", "null", "bez ostatka");
        journal(404, 11, 300, "5", "null", "r404");
        journal(404, 11, 300, "null", "5", "r404 placen");
        document(406, "0", "500", "null", "dva konta");
        journal(406, 11, 300, "500", "null", "r406");
        journal(406, 12, 300, "500", "null", "r406b");
        document(407, "0", "75", "null", "ukinut konto");
        journal(407, 13, 300, "75", "null", "r407");
        document(408, "0", "1000", "null", "nov kupac");
        journal(408, 11, 301, "1200", "null", "r408");
        document(409, "0", "30", "null", "kasno", 502);
        journal(409, 11, 300, "30", "null", "r409");
        document(410, "0", "40", "null", "nije po partneru");
        journal(410, 21, 300, "40", "null", "r410");

        destination({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 100, '2020', 'Kupci', 1)"),
                     QStringLiteral("insert into ANALITIKA values (0, 111, 0, 100, 1, '01', 'Kupci zemlja', 1)"),
                     QStringLiteral("insert into ANALITIKA values (0, 112, 0, 100, 1, '02', 'Kupci ino', 1)"),
                     QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 1300, 'K1', 'Partner 1')"),
                     QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 1300)"),
                     QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
                     QStringLiteral("set generator IDGEN to 2000")});
        c.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
        c.setText(QStringLiteral("Edit6"), QStringLiteral("20"));
        c.setText(opening::dokform::Date, QStringLiteral("01.01.2022"));
    }
    void document(int id, const char* status, const char* remaining, const char* due, const QString& text, int order = 500)
    {
        t.source(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, "
                                "DOK_STATUS, DOK_VALUTA, DOK_PREOSTALO) values (1, %1, 0, 3, 'R%1', '2021-02-%2', '%3', 1, %4, %5, %6)")
                     .arg(id)
                     .arg(id - 390)
                     .arg(text, QLatin1String(status), QLatin1String(due), QLatin1String(remaining)));
        t.source(QStringLiteral("insert into DOKUMENTINANALOGU values (1, %1, 1, %2, 1, %3)").arg(id + 1000).arg(order).arg(id));
    }
    void journal(int document, int account, int partner, const char* debit, const char* credit, const char* text)
    {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO) "
                                "values (1, %1, 1, %2, 1, %3, 1, %4, %5, %6, '%7', 1)")
                     .arg(nextRow++)
                     .arg(document + 1000)
                     .arg(account)
                     .arg(partner)
                     .arg(QLatin1String(debit), QLatin1String(credit), QLatin1String(text)));
    }
    // Each journal row written with its link and its document.
    QStringList written()
    {
        return rows(QStringLiteral(
            "select DOK_BAZA, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN, DOK_OPIS, DOK_STATUS, DOK_PREOSTALO, DOK_VALUTA, "
            "DNN_BAZA, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNE_BAZA, DNE_DNN_BAZA, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
            "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_OPIS, DNE_OBRADJENO, DNE_DUGUJE, DNE_POTRAZUJE, DNE_RAJ_BAZA, DNE_RAJ_ID "
            "from DNEVNIK inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) "
            "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) "
            "order by DNE_ANALITIKA_ID, DOK_PREOSTALO"));
    }
    std::int64_t documents() { return count(QStringLiteral("select count(*) from DOKUMENTI")); }
};

QString item(int id, const QString& text, const QString& status, const QString& remaining, const QString& due, int account,
             const QString& partner, const QString& journalText, const QString& debit, const QString& credit)
{
    return QStringLiteral("0|0|0|R%1|%2.02.2021|1|%3|%4|%5|%6|0|0|20|0|0|0|0|%7|0|%8|%9|0|")
               .arg(id)
               .arg(id - 390)
               .arg(text, status, remaining, due.isEmpty() ? QStringLiteral("%1.02.2021").arg(id - 390) : due)
               .arg(account)
               .arg(partner, journalText)
        + debit + QLatin1Char('|') + credit + QStringLiteral("|-|-");
}

TEST_F(OpenItems, CopiesEachOpenItemAndReportsTheCardsThatDoNotAgree)
{
    format::setLocale(QLocale(QLocale::German, QLocale::Germany));

    opening::transferOpenItems(s, c);

    const QString r406 = QStringLiteral("dva konta"), none = QStringLiteral("-");
    EXPECT_EQ(written(), (QStringList{
                             item(401, LongText.left(64), QStringLiteral("0"), QStringLiteral("-150.25"), {}, 111, QStringLiteral("1300"),
                                  QStringLiteral("uplata"), none, QStringLiteral("150.25")),
                             item(402, QStringLiteral("Racun 402"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("01.04.2021"), 111,
                                  QStringLiteral("1300"), QStringLiteral("r402"), none, QStringLiteral("0")),
                             // K2's card holds 200.00 beyond its open item: a line of its own.
                             QStringLiteral("0|0|0|00|01.01.2022|1|PS|-|200|01.01.2022|0|0|20|0|0|0|0|111|-|-|PS: Kupci zemlja|0|200|-|-|-"),
                             item(406, r406, QStringLiteral("0"), QStringLiteral("500"), {}, 111, QStringLiteral("1300"), QStringLiteral("r406"),
                                  QStringLiteral("500"), none),
                             item(408, QStringLiteral("nov kupac"), QStringLiteral("0"), QStringLiteral("1000"), {}, 111, none,
                                  QStringLiteral("r408"), QStringLiteral("1000"), none),
                             item(406, r406, QStringLiteral("0"), QStringLiteral("500"), {}, 112, QStringLiteral("1300"), QStringLiteral("r406b"),
                                  QStringLiteral("500"), none),
                         }));
    // No item on 2020 03: the destination has no such account.
    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("fali sifra K2"), QStringLiteral("fali konto 202003")}));
    // 2020 01 K1 agrees; 2020 03 K1 follows 2020 02 K1 as a card of its own and, as the last card, is checked too.
    ASSERT_EQ(c.windows.size(), 1);
    EXPECT_EQ(c.windows[0],
              (QStringList{QStringLiteral("KONTO: 202001  ::  SIFRA: K2 saldo kartice: 1.200,00 preneti saldo: 1.000,00 RAZLIKA: -200,00"),
                           QStringLiteral("KONTO: 202003  ::  SIFRA: K1 saldo kartice: 75,00 preneti saldo: 0,00 RAZLIKA: -75,00")}));
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("IOS: KONTO> 202001 KOMITENT> K2 (1/301) IZNOS> 200,00 SALDO KARTICE VAN OTVORENIH STAVKI"),
                                    QStringLiteral("fali sifra K2 (1/301), stavki bez partnera: 1"),
                                    QStringLiteral("fali konto 202003, neprenetih stavki: 1"), QStringLiteral("Gotovo: IOS kartice.")}));
    ASSERT_FALSE(c.progress.isEmpty());
    EXPECT_EQ(c.progress.first(), QStringLiteral("ProgressBar2 reset"));
    EXPECT_EQ(c.progress.last(), QStringLiteral("ProgressBar2 Label12 6/6"));
}

TEST_F(OpenItems, EachRunCopiesAgainIntoADebugWindowOfItsOwn)
{
    opening::transferOpenItems(s, c);
    const std::int64_t once = documents();
    EXPECT_EQ(once, 6);
    opening::transferOpenItems(s, c);
    EXPECT_EQ(documents(), 2 * once);
    ASSERT_EQ(c.windows.size(), 2);
    EXPECT_EQ(c.windows[0], c.windows[1]);
    EXPECT_EQ(c.windows[1].size(), 2);
}

// The card check counts the rows the openings carry, card by partner key pair.
TEST_F(OpenItems, ACardIsCheckedOnItsProcessedRowsAndTwoCodesDifferingByABlankAreTwoCards)
{
    source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 303, 'K4', 'Partner 4')"),
            QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 303)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 304, 'K4 ', 'Partner 4 s razmakom')"),
            QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 304)")});
    document(411, "0", "60", "null", "K4");
    journal(411, 11, 303, "60", "null", "r411");
    document(412, "0", "25", "null", "K4 s razmakom");
    journal(412, 11, 304, "25", "null", "r412");
    // A draft on K1's card: not processed, no remainder yet, carried by no opening.
    document(413, "0", "null", "null", "nacrt");
    t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                            "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO) "
                            "values (1, 799, 1, 1413, 1, 11, 1, 300, 999, null, 'nacrt', 0)"));

    opening::transferOpenItems(s, c);

    ASSERT_EQ(c.windows.size(), 1);
    EXPECT_EQ(c.windows[0],
              (QStringList{QStringLiteral("KONTO: 202001  ::  SIFRA: K2 saldo kartice: 1,200.00 preneti saldo: 1,000.00 RAZLIKA: -200.00"),
                           QStringLiteral("KONTO: 202003  ::  SIFRA: K1 saldo kartice: 75.00 preneti saldo: 0.00 RAZLIKA: -75.00")}));
}

// A card's balance is that of every account of its number: an account of
// another database number with the same number adds its rows to it; one
// whose number differs by a trailing blank is another account (SQL's
// equality would take it), and the same partner code on another key pair is
// another card. Also per own bank account, where only that account's orders
// count.
TEST_F(OpenItems, ACardsBalanceCountsEveryAccountOfItsExactNumber)
{
    source({QStringLiteral("insert into ANALITIKA values (2, 11, 1, 100, 1, '01', 'Kupci zemlja, druga baza', 1)"),
            QStringLiteral("insert into ANALITIKA values (1, 14, 1, 100, 1, '01 ', 'Kupci zemlja s razmakom', 1)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (2, 300, 'K1', 'Partner 1, druga baza')"),
            QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (2, 300)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 900, '160-1', 'Tekuci')"),
            QStringLiteral("insert into NASIZIRORACUNI values (1, 900, '160-1', 0)"),
            QStringLiteral("insert into NALOZI values (1, 503, 1, 'N3', '2021-07-01', 'po racunu', 1, 900)")});
    const auto row = [&](int document, int accountBase, int account, int partnerBase, const char* debit, const char* credit) {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO) "
                                "values (1, %1, 1, %2, %3, %4, %5, 300, %6, %7, 'r', 1)")
                     .arg(nextRow++)
                     .arg(document + 1000)
                     .arg(accountBase)
                     .arg(account)
                     .arg(partnerBase)
                     .arg(QLatin1String(debit), QLatin1String(credit)));
    };
    document(414, "1", "0", "null", "druga baza");
    row(414, 2, 11, 1, "40", "null");
    document(415, "1", "0", "null", "razmak");
    row(415, 1, 14, 1, "null", "7.5");
    document(416, "1", "0", "null", "drugi K1");
    row(416, 1, 11, 2, "12", "null");
    document(417, "1", "0", "null", "po racunu", 503);
    row(417, 1, 11, 1, "3", "null");
    format::setLocale(QLocale(QLocale::German, QLocale::Germany));

    opening::transferOpenItems(s, c);
    ASSERT_EQ(c.windows.size(), 1);
    // K1 on 2020 01: 349,75 carried; 40 on the other database number's account, 3 on the bank account's order; not -7,50 on the one with a blank.
    EXPECT_EQ(c.windows[0],
              (QStringList{QStringLiteral("KONTO: 202001  ::  SIFRA: K1 saldo kartice: 392,75 preneti saldo: 349,75 RAZLIKA: -43,00"),
                           QStringLiteral("KONTO: 202001  ::  SIFRA: K2 saldo kartice: 1.200,00 preneti saldo: 1.000,00 RAZLIKA: -200,00"),
                           QStringLiteral("KONTO: 202003  ::  SIFRA: K1 saldo kartice: 75,00 preneti saldo: 0,00 RAZLIKA: -75,00"),
                           QStringLiteral("KONTO: 202001  ::  SIFRA: K1 saldo kartice: 12,00 preneti saldo: 0,00 RAZLIKA: -12,00")}));

    s.tr2.rollbackRetaining();
    prepare::nzr(s).open(); // stands on the one own bank account
    c.setText(QStringLiteral("CheckBox7"), QStringLiteral("1"));
    opening::transferOpenItems(s, c);
    ASSERT_EQ(c.windows.size(), 2);
    EXPECT_EQ(c.windows[1], QStringList{QStringLiteral("KONTO: 202001  ::  SIFRA: K1 saldo kartice: 3,00 preneti saldo: 0,00 RAZLIKA: -3,00")});
}

// Rows no open item reaches: without a partner, or naming one the code list
// no longer has. Each balance goes as a line without a partner, in the log,
// and an account the destination lacks shows as a card that does not agree.
TEST_F(OpenItems, RowsWithoutAKnownPartnerGoAsALineWithoutAPartnerAndAreTold)
{
    const auto row = [&](int document, int account, const char* partner, const char* debit, const char* credit) {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO) "
                                "values (1, %1, 1, %2, 1, %3, %4, %5, %6, 'bez partnera', 1)")
                     .arg(nextRow++)
                     .arg(document + 1000)
                     .arg(account)
                     .arg(QLatin1String(partner), QLatin1String(debit), QLatin1String(credit)));
    };
    document(414, "0", "70", "null", "bez partnera");
    row(414, 11, "null, null", "70", "null");
    row(414, 11, "null, null", "null", "0.004"); // its cents as they are
    document(415, "1", "0", "null", "obrisan partner");
    row(415, 12, "1, 399", "null", "300");
    document(416, "0", "20", "null", "ukinut konto");
    row(416, 13, "null, null", "20", "null");
    c.setText(opening::dokform::Date, QStringLiteral("01.01.2022"));

    opening::transferOpenItems(s, c);

    EXPECT_EQ(rows(QStringLiteral("select DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNN_NALOG_BAZA, "
                                  "DNN_NALOG_ID, DOK_BROJ, DOK_DATUM, DOK_PREOSTALO from DNEVNIK "
                                  "inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) "
                                  "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) "
                                  "where DOK_BROJ = '00' order by DNE_ANALITIKA_ID, DOK_PREOSTALO")),
              (QStringList{QStringLiteral("111|-|-|69.996|-|PS: Kupci zemlja|0|20|00|01.01.2022|69.996"),
                           QStringLiteral("111|-|-|200|-|PS: Kupci zemlja|0|20|00|01.01.2022|200"),
                           QStringLiteral("112|-|-|-|300|PS: Kupci ino|0|20|00|01.01.2022|-300")}));
    EXPECT_TRUE(c.lines.contains(QStringLiteral("IOS: KONTO> 202001 KOMITENT> nije naveden IZNOS> 70.00 PRENETO BEZ KOMITENTA")))
        << c.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(c.lines.contains(QStringLiteral("IOS: KONTO> 202002 KOMITENT> (1/399) nije u sifarniku IZNOS> -300.00 PRENETO BEZ KOMITENTA")))
        << c.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(c.lines.contains(QStringLiteral("fali konto 202003, neprenetih stavki: 2")));
    ASSERT_EQ(c.windows.size(), 1);
    EXPECT_TRUE(c.windows[0].contains(QStringLiteral("KONTO: 202003  ::  SIFRA:  saldo kartice: 20.00 preneti saldo: 0.00 RAZLIKA: -20.00")))
        << c.windows[0].join(QLatin1Char('\n')).toStdString();
}

TEST_F(OpenItems, UnderIosForTheSelectedOnlyTheSelectedAccountIsCopied)
{
    const struct {
        bool listOpened;
        std::int64_t documents;
    } cases[] = {{false, 0}, {true, 5}};
    c.setText(QStringLiteral("RadioButton2"), QStringLiteral("1"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.listOpened);
        if (k.listOpened)
            prepare::openSubana(s, c); // stands on 2020 01
        const std::int64_t before = documents();
        opening::transferOpenItems(s, c);
        EXPECT_EQ(documents() - before, k.documents);
        EXPECT_EQ(count(QStringLiteral("select count(*) from DNEVNIK where DNE_ANALITIKA_ID<>111")), 0);
        EXPECT_EQ(c.lines.last(), QStringLiteral("Gotovo: IOS kartice."));
    }
}

TEST_F(OpenItems, AnUnusableOpeningOrderStopsTheRunBeforeTheFirstItem)
{
    for (const char* text : {"", "x", "20 1"}) {
        SCOPED_TRACE(text);
        c.setText(QStringLiteral("Edit6"), QLatin1String(text));
        EXPECT_THROW(opening::transferOpenItems(s, c), db::AppError);
        EXPECT_EQ(documents(), 0);
        EXPECT_TRUE(c.lines.isEmpty());
    }
}

// Partners K3 and K4, both with a twin this year, owing documents together.
struct SharedItems : OpenItems {
    SharedItems()
    {
        for (int k : {302, 303}) {
            source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, 'K%2', 'Partner')").arg(k).arg(k - 299),
                    QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, %1)").arg(k)});
            destination({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, 'K%2', 'Partner')").arg(k + 1000).arg(k - 299),
                         QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, %1)").arg(k + 1000)});
        }
    }
    // The items written for the documents numbered so, with their partners' codes.
    QStringList itemsOf(const QString& numbers)
    {
        return rows(QStringLiteral("select DOK_BROJ, SIF_SIFRA, DOK_PREOSTALO, coalesce(DNE_DUGUJE, -DNE_POTRAZUJE) from DNEVNIK "
                                   "inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) "
                                   "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) "
                                   "inner join SIFRE on (SIF_BAZA=DNE_SIFRA_BAZA and SIF_ID=DNE_SIFRA_ID) "
                                   "where DOK_BROJ in (%1) order by DOK_BROJ, SIF_SIFRA")
                        .arg(numbers));
    }
    // The card lines of the last debug window about K3 and K4.
    QStringList cardsOfK3AndK4()
    {
        QStringList lines;
        for (const QString& l : c.windows.value(c.windows.size() - 1))
            if (l.contains(QStringLiteral("SIFRA: K3")) || l.contains(QStringLiteral("SIFRA: K4")))
                lines << l;
        return lines;
    }
};

// A document several partners owe leaves each partner its own share: the
// shares add up to the remainder and every partner's card agrees.
TEST_F(SharedItems, EachPartnerOfADocumentCarriesItsOwnShare)
{
    document(411, "0", "900", "null", "dva kupca"); // nothing paid
    journal(411, 11, 302, "600", "null", "r411");
    journal(411, 11, 303, "300", "null", "r411");
    document(412, "0", "900", "null", "placen delom"); // 1200, of which 300 paid by both in proportion
    journal(412, 11, 302, "800", "null", "r412");
    journal(412, 11, 303, "400", "null", "r412");
    document(413, "1", "0", "null", "uplata K3");
    journal(413, 11, 302, "null", "200", "u413");
    document(414, "1", "0", "null", "uplata K4");
    journal(414, 11, 303, "null", "100", "u414");

    // Under "IOS za odabrani" the shares come from every account's rows all the same.
    for (const bool selectedOnly : {false, true}) {
        SCOPED_TRACE(selectedOnly);
        s.tr2.rollbackRetaining();
        c.windows.clear();
        if (selectedOnly) {
            prepare::openSubana(s, c); // stands on 2020 01
            c.setText(QStringLiteral("RadioButton2"), QStringLiteral("1"));
        }
        opening::transferOpenItems(s, c);

        EXPECT_EQ(itemsOf(QStringLiteral("'R411', 'R412'")), (QStringList{QStringLiteral("R411|K3|600|600"), QStringLiteral("R411|K4|300|300"),
                                                                          QStringLiteral("R412|K3|600|600"), QStringLiteral("R412|K4|300|300")}));
        EXPECT_EQ(cardsOfK3AndK4(), QStringList());
    }
    // A document of one partner still carries its whole remainder on each of its lines.
    s.tr2.rollbackRetaining();
    c.setText(QStringLiteral("RadioButton1"), QStringLiteral("1"));
    opening::transferOpenItems(s, c);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKUMENTI where DOK_BROJ='R406' and DOK_PREOSTALO=500")), 2);
}

// Three partners owe R417 700 (300/200/200), one of them K5 of base 2 under
// K3's id; K3 and K5 pay their lines in full on a statement of its own, so
// the 200 left is all K4's, as the cards say. When the cards hold what the
// open items cannot (a closed document with a balance, an overpayment),
// they cannot tell: the remainder is shared in proportion and the document
// is named.
TEST_F(SharedItems, EachPartnerCarriesWhatHeStillOwesAsTheCardsTell)
{
    source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (2, 302, 'K5', 'Partner')"),
            QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (2, 302)")});
    destination({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 1305, 'K5', 'Partner')"),
                 QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 1305)")});
    const auto k5 = [&](int document, const char* debit, const char* credit) {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO) "
                                "values (2, %1, 1, %2, 1, 11, 2, 302, %3, %4, 'k5', 1)")
                     .arg(nextRow++)
                     .arg(document + 1000)
                     .arg(QLatin1String(debit), QLatin1String(credit)));
    };
    document(417, "0", "200", "null", "tri kupca");
    journal(417, 11, 302, "300", "null", "t1");
    journal(417, 11, 303, "200", "null", "t1");
    k5(417, "200", "null");
    document(418, "1", "null", "null", "izvod");
    journal(418, 11, 302, "null", "300", "u418");
    k5(418, "null", "200");

    opening::transferOpenItems(s, c);
    EXPECT_EQ(itemsOf(QStringLiteral("'R417'")),
              (QStringList{QStringLiteral("R417|K3|0|0"), QStringLiteral("R417|K4|200|200"), QStringLiteral("R417|K5|0|0")}));
    EXPECT_EQ(cardsOfK3AndK4(), QStringList());
    EXPECT_FALSE(c.lines.join(u'\n').contains(QStringLiteral("vise komitenata")));

    // K3 paid 50 too much and K4 owes 50 on a closed document: the cards add
    // up to the remainder all the same, but K3 cannot owe less than nothing.
    journal(418, 11, 302, "null", "50", "u418");
    document(392, "1", "0", "null", "zatvoren sa saldom");
    journal(392, 11, 303, "50", "null", "r392");
    s.tr2.rollbackRetaining();
    c.lines.clear();
    opening::transferOpenItems(s, c);
    EXPECT_EQ(itemsOf(QStringLiteral("'R417'")),
              (QStringList{QStringLiteral("R417|K3|85.71|85.71"), QStringLiteral("R417|K4|57.14|57.14"), QStringLiteral("R417|K5|57.15|57.15")}));
    EXPECT_EQ(c.lines.first(), QStringLiteral("Dokument R417 (1/417) duguje vise komitenata: ostatak 200.00 podeljen srazmerno stavkama, "
                                              "kartice ne kazu koliko duguje svaki"));
}

// Only status 1 closes a document: one whose status was never set is as
// open as 0 or 2, and carries its shares (900 owed 800/400, a quarter paid).
TEST_F(SharedItems, EveryStatusButOneLeavesTheDocumentOpen)
{
    const struct {
        const char* status;
        QStringList carried;
    } cases[] = {
        {"null", {QStringLiteral("S1|K3|600|600"), QStringLiteral("S1|K4|300|300")}},
        {"0", {QStringLiteral("S2|K3|600|600"), QStringLiteral("S2|K4|300|300")}},
        {"1", {}},
        {"2", {QStringLiteral("S4|K3|600|600"), QStringLiteral("S4|K4|300|300")}},
    };
    int invoice = 419, payment = 391;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.status);
        ++invoice;
        t.source(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, "
                                "DOK_STATUS, DOK_PREOSTALO) values (1, %1, 0, 3, 'S%2', '2021-03-01', 'racun', 1, %3, 900)")
                     .arg(invoice)
                     .arg(invoice - 419)
                     .arg(QLatin1String(k.status)));
        t.source(QStringLiteral("insert into DOKUMENTINANALOGU values (1, %1, 1, 500, 1, %2)").arg(invoice + 1000).arg(invoice));
        journal(invoice, 11, 302, "800", "null", "r");
        journal(invoice, 11, 303, "400", "null", "r");
        document(payment, "1", "0", "null", "uplata");
        journal(payment++, 11, 302, "null", "200", "u");
        document(payment, "1", "0", "null", "uplata");
        journal(payment++, 11, 303, "null", "100", "u");

        s.tr2.rollbackRetaining();
        opening::transferOpenItems(s, c);
        EXPECT_EQ(itemsOf(QStringLiteral("'S%1'").arg(invoice - 419)), k.carried);
    }
}

// A card with a balance that no open item carries still gets its line: a
// plain journal document without a remainder, a closed invoice with a
// balance left. Cards that net to zero, lie outside the period or the
// selected account, or are not kept per partner get none.
TEST_F(OpenItems, EveryCardWithABalanceIsChecked)
{
    const struct {
        const char* code;
        const char* status;
        const char* remaining;
        int account;
        int order;
        const char* debit;
        const char* credit;
        const char* line; // of the run over every account
    } cases[] = {
        {"T1", "null", "null", 11, 500, "1750", "null", "KONTO: 202001  ::  SIFRA: T1 saldo kartice: 1.750,00 preneti saldo: 0,00 RAZLIKA: -1.750,00"},
        {"T2", "1", "100", 12, 500, "null", "300", "KONTO: 202002  ::  SIFRA: T2 saldo kartice: -300,00 preneti saldo: 0,00 RAZLIKA: 300,00"},
        {"T3", "0", "null", 11, 500, "0", "null", nullptr},
        {"T4", "0", "null", 11, 502, "60", "null", nullptr},
        {"T5", "0", "null", 21, 500, "70", "null", nullptr},
    };
    int id = 391, partner = 310;
    for (const auto& k : cases) {
        source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, '%2', 'Partner')").arg(partner).arg(QLatin1String(k.code)),
                QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, %1)").arg(partner)});
        document(id, k.status, k.remaining, "null", QStringLiteral("temeljnica"), k.order);
        journal(id++, k.account, partner++, k.debit, k.credit, "t");
    }
    format::setLocale(QLocale(QLocale::German, QLocale::Germany));
    const auto cardLines = [&] {
        QStringList lines;
        for (const QString& l : c.windows.value(c.windows.size() - 1))
            if (l.contains(QStringLiteral("SIFRA: T")))
                lines << l;
        return lines;
    };

    opening::transferOpenItems(s, c);
    QStringList expected;
    for (const auto& k : cases)
        if (k.line)
            expected << QLatin1String(k.line);
    EXPECT_EQ(cardLines(), expected);
    // Nothing is made up for them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKUMENTI where DOK_OPIS='temeljnica'")), 0);

    // Under "IOS za odabrani" only the selected account's cards.
    s.tr2.rollbackRetaining();
    prepare::openSubana(s, c); // stands on 2020 01
    c.setText(QStringLiteral("RadioButton2"), QStringLiteral("1"));
    opening::transferOpenItems(s, c);
    EXPECT_EQ(cardLines(), QStringList{expected.first()});
}

// A voucher (a correction, a write-off, a compensation) books a card without
// a remaining amount, so no open item carries it: what each card holds beyond
// its open items goes as a line of its partner, told in the log, and every
// card of the run carries its balance.
TEST_F(SharedItems, WhatACardHoldsBeyondItsOpenItemsGoesAsALineOfItsPartner)
{
    document(417, "null", "null", "null", "temeljnica");
    journal(417, 11, 300, "640", "null", "korekcija");
    journal(417, 12, 300, "null", "80", "korekcija");
    journal(417, 11, 302, "300", "null", "kompenzacija"); // K3 has no open item at all
    const auto rest = [](const char* account, const char* partner, const char* amount) {
        return QStringLiteral("IOS: KONTO> %1 KOMITENT> %2 IZNOS> %3 SALDO KARTICE VAN OTVORENIH STAVKI")
            .arg(QLatin1String(account), QLatin1String(partner), QLatin1String(amount));
    };
    const struct {
        const char* what;
        bool allAccounts;
        QStringList cards; // account, partner, balance carried
        QStringList rests;
    } cases[] = {
        {"IOS za sva",
         true,
         {QStringLiteral("111|-|1200"), QStringLiteral("111|1300|989.75"), QStringLiteral("111|1302|300"), QStringLiteral("112|1300|420")},
         {rest("202001", "K1 (1/300)", "640.00"), rest("202001", "K2 (1/301)", "200.00"), rest("202001", "K3 (1/302)", "300.00"),
          rest("202002", "K1 (1/300)", "-80.00")}},
        {"IOS za odabrani, 2020 01",
         false,
         {QStringLiteral("111|-|1200"), QStringLiteral("111|1300|989.75"), QStringLiteral("111|1302|300")},
         {rest("202001", "K1 (1/300)", "640.00"), rest("202001", "K2 (1/301)", "200.00"), rest("202001", "K3 (1/302)", "300.00")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        s.tr2.rollbackRetaining();
        c.lines.clear();
        c.setText(QStringLiteral("RadioButton1"), k.allAccounts ? QStringLiteral("1") : QStringLiteral("0"));
        c.setText(QStringLiteral("RadioButton2"), k.allAccounts ? QStringLiteral("0") : QStringLiteral("1"));
        if (!k.allAccounts)
            prepare::openSubana(s, c); // stands on 2020 01

        opening::transferOpenItems(s, c);

        EXPECT_EQ(rows(QStringLiteral("select DNE_ANALITIKA_ID, DNE_SIFRA_ID, sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) "
                                      "from DNEVNIK group by 1, 2 order by 1, 2")),
                  k.cards);
        EXPECT_EQ(c.lines.filter(QStringLiteral("SALDO KARTICE VAN OTVORENIH STAVKI")), k.rests);
        // The rests go as the partner balances write theirs.
        EXPECT_EQ(count(QStringLiteral("select count(*) from DNEVNIK inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) "
                                       "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) "
                                       "where DOK_BROJ='00' and DOK_TIP_ID=0 and DNN_NALOG_ID=20 and DNE_OPIS starting with 'PS: Kupci'")),
                  k.rests.size());
    }
}

// With CheckBox7 a run carries only the orders of the selected own bank
// account; the orders without one are carried by no such run, and it says so.
TEST_F(SharedItems, PerOwnBankAccountOnlyThatAccountsOrdersAreCarried)
{
    source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 900, '160-1', 'Tekuci')"),
            QStringLiteral("insert into NASIZIRORACUNI values (1, 900, '160-1', 0)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 901, '160-2', 'Budzet')"),
            QStringLiteral("insert into NASIZIRORACUNI values (1, 901, '160-2', 0)"),
            QStringLiteral("insert into NALOZI values (1, 505, 1, 'N5', '2021-05-05', 'nalog', 1, 900)"),
            QStringLiteral("insert into NALOZI values (1, 506, 1, 'N6', '2021-05-06', 'nalog', 1, 901)")});
    document(415, "0", "50", "null", "po racunu 1", 505);
    journal(415, 11, 302, "50", "null", "r415");
    document(416, "0", "70", "null", "po racunu 2", 506);
    journal(416, 11, 302, "70", "null", "r416");

    const struct {
        const char* what;
        bool perBankAccount;
        int bankAccount;
        QStringList carried;
        QStringList lines;
    } cases[] = {
        {"every order", false, 900, {QStringLiteral("00"), QStringLiteral("R401"), QStringLiteral("R402"), QStringLiteral("R406"), QStringLiteral("R406"),
                                     QStringLiteral("R408"), QStringLiteral("R415"), QStringLiteral("R416")},
         {QStringLiteral("IOS: KONTO> 202001 KOMITENT> K2 (1/301) IZNOS> 200.00 SALDO KARTICE VAN OTVORENIH STAVKI"),
          QStringLiteral("fali sifra K2 (1/301), stavki bez partnera: 1"), QStringLiteral("fali konto 202003, neprenetih stavki: 1"),
          QStringLiteral("Gotovo: IOS kartice.")}},
        {"160-1", true, 900, {QStringLiteral("R415")},
         {QStringLiteral("IOS po racunima: nalozi bez racuna se ne prenose, naloga: 1"), QStringLiteral("Gotovo: IOS kartice.")}},
        {"160-2", true, 901, {QStringLiteral("R416")},
         {QStringLiteral("IOS po racunima: nalozi bez racuna se ne prenose, naloga: 1"), QStringLiteral("Gotovo: IOS kartice.")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        s.tr2.rollbackRetaining();
        c.lines.clear();
        c.setText(QStringLiteral("CheckBox7"), k.perBankAccount ? QStringLiteral("1") : QStringLiteral("0"));
        db::Query& bank = prepare::nzr(s);
        bank.open();
        ASSERT_TRUE(bank.locate(QStringLiteral("NZR_ID"), db::Value(k.bankAccount)));
        opening::transferOpenItems(s, c);
        QStringList carried;
        for (const QString& r : rows(QStringLiteral("select DOK_BROJ from DOKUMENTI order by DOK_BROJ")))
            carried << r;
        EXPECT_EQ(carried, k.carried);
        EXPECT_EQ(c.lines, k.lines);
        // Each card is checked against the same orders as were carried.
        EXPECT_EQ(cardsOfK3AndK4(), QStringList());
    }
}

} // namespace

TEST_F(OpenItems, ManyMissingAccountsAreToldInOneBoxAndEachInTheLog)
{
    // 25 more accounts of last year the destination lacks (2020 20 .. 2020 44),
    // one open document on each and a second one on the first.
    for (int i = 0; i < 26; ++i) {
        const int ana = 30 + i % 25, dok = 600 + i;
        if (i < 25)
            t.source(QStringLiteral("insert into ANALITIKA values (1, %1, 1, 100, 1, '%2', 'ukinut', 1)").arg(ana).arg(20 + i));
        t.source(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, "
                                "DOK_STATUS, DOK_PREOSTALO) values (1, %1, 0, 3, 'M%1', '2021-03-01', 'm', 1, 0, 10)")
                     .arg(dok));
        t.source(QStringLiteral("insert into DOKUMENTINANALOGU values (1, %1, 1, 500, 1, %2)").arg(dok + 1000).arg(dok));
        journal(dok, ana, 300, "10", "null", "m");
    }

    opening::transferOpenItems(s, c);

    QStringList first20{QStringLiteral("202003")};
    for (int i = 20; i < 39; ++i)
        first20 << QStringLiteral("2020%1").arg(i);
    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("fali sifra K2"),
                                       QStringLiteral("fali konto ") + first20.join(QStringLiteral(", ")) + QStringLiteral(" ... i jos 6")}));
    // After the line of K2's card, which holds more than its open item.
    ASSERT_EQ(c.lines.size(), 29);
    EXPECT_EQ(c.lines[1], QStringLiteral("fali sifra K2 (1/301), stavki bez partnera: 1"));
    EXPECT_EQ(c.lines[2], QStringLiteral("fali konto 202003, neprenetih stavki: 1"));
    EXPECT_EQ(c.lines[3], QStringLiteral("fali konto 202020, neprenetih stavki: 2"));
    EXPECT_EQ(c.lines[27], QStringLiteral("fali konto 202044, neprenetih stavki: 1"));
    EXPECT_EQ(c.lines.last(), QStringLiteral("Gotovo: IOS kartice."));
}

TEST_F(OpenItems, ManyMissingPartnerCodesAreToldInOneBoxAndEachInTheLogByTheirKeyPairs)
{
    // 25 more partners of last year the destination lacks (K20 .. K44, 1/320 ..
    // 1/344), one open document on each and a second one on the first; and a
    // K20 of another database number with K20's id.
    for (int i = 0; i < 27; ++i) {
        const int partner = i == 26 ? 320 : 320 + i % 25, dok = 630 + i, base = i == 26 ? 2 : 1;
        if (i < 25 || i == 26) {
            t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, 'K%3', 'nov')")
                         .arg(base)
                         .arg(partner)
                         .arg(partner - 300));
            t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (%1, %2)").arg(base).arg(partner));
        }
        t.source(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, "
                                "DOK_STATUS, DOK_PREOSTALO) values (1, %1, 0, 3, 'M%1', '2021-03-01', 'm', 1, 0, 10)")
                     .arg(dok));
        t.source(QStringLiteral("insert into DOKUMENTINANALOGU values (1, %1, 1, 500, 1, %2)").arg(dok + 1000).arg(dok));
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OPIS, DNE_OBRADJENO) values (1, %1, 1, %2, 1, 11, %3, %4, 10, 'm', 1)")
                     .arg(nextRow++)
                     .arg(dok + 1000)
                     .arg(base)
                     .arg(partner));
    }

    opening::transferOpenItems(s, c);

    QStringList first20{QStringLiteral("K2"), QStringLiteral("K20"), QStringLiteral("K20")};
    for (int i = 21; i < 38; ++i)
        first20 << QStringLiteral("K%1").arg(i);
    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("fali sifra ") + first20.join(QStringLiteral(", ")) + QStringLiteral(" ... i jos 7"),
                                       QStringLiteral("fali konto 202003")}));
    // After the line of K2's card, which holds more than its open item.
    ASSERT_EQ(c.lines.size(), 30);
    EXPECT_EQ(c.lines[1], QStringLiteral("fali sifra K2 (1/301), stavki bez partnera: 1"));
    EXPECT_EQ(c.lines[2], QStringLiteral("fali sifra K20 (1/320), stavki bez partnera: 2"));
    EXPECT_EQ(c.lines[3], QStringLiteral("fali sifra K20 (2/320), stavki bez partnera: 1"));
    EXPECT_EQ(c.lines[27], QStringLiteral("fali sifra K44 (1/344), stavki bez partnera: 1"));
    EXPECT_EQ(c.lines[28], QStringLiteral("fali konto 202003, neprenetih stavki: 1"));
    // Their items are carried all the same, without a partner, and K2's rest as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DNEVNIK where DNE_SIFRA_ID is null")), 29);
}
