// "dnevnik (subanalitika)" and "dnevnik (sintetika)": last year's balances
// per partner and subanalytic account, and per account not kept per partner,
// carried into the opening order.
#include "fixture.h"
#include "app/commands.h"
#include "db/error.h"
#include "opening/definitions.h"
#include "opening/journal.h"
#include "prepare/accountlist.h"
#include "prepare/preparation.h"
#include "transfer/definitions.h"

namespace {

const QString LongDescription = QStringLiteral("Tekuci racun kod banke za redovno poslovanje i placanja dobavl");

// This year's opening document 0/10, opening order 0/20 and its link 0/30,
// in the hand-over fields.
void openingInDestination(opentest::Databases& d, console::Console& c)
{
    d.destination({QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                  "values (0, 10, 0, 0, '00', '2022-01-01', 1)"),
                   QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
                   QStringLiteral("insert into DOKUMENTINANALOGU values (0, 30, 0, 20, 0, 10)"),
                   QStringLiteral("set generator IDGEN to 1000")});
    for (const auto& [field, text] : {std::pair{"Edit3", "0"}, {"Edit4", "10"}, {"Edit5", "0"}, {"Edit6", "20"}, {"Edit7", "0"}, {"Edit8", "30"}})
        c.setText(QLatin1String(field), QLatin1String(text));
}

// Last year: accounts 2020 01..03 kept per partner (13 has no twin this
// year), 2410 account 21 and 24..26 not kept per partner (26 without a twin),
// 22 with no subanalytic flag at all; partners K1..K5 (K5 without a twin);
// orders in, before and after the period 2021, two of them for own bank
// accounts 160-1 (900) and 160-2 (901). This year: the opening document
// 0/10, the opening order 0/20 and its link 0/30 in the hand-over fields.
struct Ledger : opentest::Databases {
    opentest::ProgressConsole c;
    int nextRow = 700;

    Ledger()
    {
        source({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)"),
                QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 200, '2410', 'Banka', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 12, 1, 100, 1, '02', 'Kupci ino', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 13, 1, 100, 1, '03', 'Kupci bez para', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 21, 1, 200, 1, '01', '%1', 0)").arg(LongDescription),
                QStringLiteral("insert into ANALITIKA values (1, 22, 1, 200, 1, '02', 'Bez oznake', null)"),
                QStringLiteral("insert into ANALITIKA values (1, 24, 1, 200, 1, '04', 'Skoro nula', 0)"),
                QStringLiteral("insert into ANALITIKA values (1, 25, 1, 200, 1, '05', 'Blagajna', 0)"),
                QStringLiteral("insert into ANALITIKA values (1, 26, 1, 200, 1, '06', 'Ukinut', 0)"),
                QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                               "values (1, 400, 0, 1, '1', '2021-03-01', 1)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 900, '160-1', 'Tekuci')"),
                QStringLiteral("insert into NASIZIRORACUNI values (1, 900, '160-1', 0)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 901, '160-2', 'Budzet')"),
                QStringLiteral("insert into NASIZIRORACUNI values (1, 901, '160-2', 0)")});
        for (int k = 1; k <= 5; ++k)
            source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, 'K%2', 'Partner %2')").arg(299 + k).arg(k),
                    QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, %1)").arg(299 + k)});
        const std::tuple<int, const char*, const char*> orders[] = {
            {500, "2021-06-30", "null, null"},
            {501, "2021-12-31 23:59:59", "null, null"},
            {502, "2021-12-31 23:59:59.5", "null, null"},
            {503, "2020-12-31 23:59:59", "null, null"},
            {504, "2022-01-01 00:00:00", "null, null"},
            {505, "2021-05-05", "1, 900"},
            {506, "2021-05-06", "1, 901"},
        };
        for (const auto& [id, date, bank] : orders)
            source({QStringLiteral("insert into NALOZI values (1, %1, 1, 'N', '%2', 'nalog', %3)").arg(id).arg(QLatin1String(date), QLatin1String(bank)),
                    QStringLiteral("insert into DOKUMENTINANALOGU values (1, %1, 1, %2, 1, 400)").arg(id + 100).arg(id)});

        openingInDestination(*this, c);

        // Accounts and partners as the preparations match them: source id to 100 + id (partners 1000 + id).
        for (int ana : {11, 12, 21, 22, 24, 25})
            maps().dodajuniz(QStringLiteral("konto"), {0, 100 + ana}, {1, ana});
        for (int kom : {300, 301, 302, 303})
            maps().dodajkom(QStringLiteral("K"), {0, 1000 + kom}, {1, kom});
    }

    // One journal row of last year in order `order`.
    void row(int order, int account, const QString& partner, const QString& debit, const QString& credit, int processed = 1,
             const QString& workUnit = QStringLiteral("null, null"))
    {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO, DNE_RAJ_BAZA, DNE_RAJ_ID) "
                                "values (1, %1, 1, %2, 1, %3, %4, %5, %6, %7, %8)")
                     .arg(nextRow++)
                     .arg(order + 100)
                     .arg(account)
                     .arg(partner == QLatin1String("null") ? QStringLiteral("null, null") : QStringLiteral("1, ") + partner)
                     .arg(debit, credit)
                     .arg(processed)
                     .arg(workUnit));
    }

    // The journal rows written, each with its link and document.
    QStringList written()
    {
        return rows(QStringLiteral(
            "select DNE_BAZA, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, "
            "DNE_OBRADJENO, DNE_RAJ_BAZA, DNE_RAJ_ID, DNN_BAZA, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DOK_BAZA, DOK_TIP_BAZA, "
            "DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_VALUTA, DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS, DOK_PREOSTALO, DOK_DOKUMENT_ID "
            "from DNEVNIK inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) "
            "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) "
            "where DNE_ID > 1000 order by DNE_ANALITIKA_ID, DNE_SIFRA_ID, DNE_RAJ_ID"));
    }
    QStringList syntheticRows()
    {
        return rows(QStringLiteral("select DNE_BAZA, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
                                   "DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO, DNE_RAJ_BAZA, DNE_RAJ_ID from DNEVNIK "
                                   "where DNE_ID > 1000 order by DNE_ANALITIKA_ID, DNE_RAJ_ID"));
    }
    std::int64_t newRows(const char* table, const char* id)
    {
        return count(QStringLiteral("select count(*) from %1 where %2 > 1000").arg(QLatin1String(table), QLatin1String(id)));
    }
    void selectBankAccount(int id)
    {
        db::Query& bank = transfer::nzr(s);
        bank.open();
        ASSERT_TRUE(bank.locate(QStringLiteral("NZR_ID"), db::Value(id)));
    }
};

// Balances per partner on the subanalytic accounts, with rows around them that must not count.
struct Subanalytic : ::testing::Test, Ledger {
    Subanalytic()
    {
        row(500, 11, "300", "100.00", "null"); // K1: 100.00 against 100.004, b = -0.004
        row(500, 11, "300", "null", "100.004");
        row(501, 11, "301", "0", "250"); // K2: on the period's last second
        row(502, 11, "301", "70", "null"); // half a second too late
        row(503, 11, "301", "80", "null"); // the year before
        row(504, 11, "301", "90", "null"); // the year after
        row(500, 11, "301", "60", "null", 0); // not processed
        row(500, 11, "302", "0.005", "null"); // K3: exactly half a cent is no balance
        row(500, 11, "303", "1000", "null"); // K4: a cent, unrounded
        row(500, 11, "303", "null", "999.99");
        row(500, 11, "304", "45", "null"); // K5 has no twin this year
        row(505, 12, "300", "40", "null");  // K1 on 2020 02, in the order of 160-1
        row(506, 12, "300", "7", "null");   // and of 160-2
        row(500, 13, "301", "55", "null");  // an account without a twin
        row(500, 22, "300", "33", "null");  // no subanalytic flag
        row(500, 21, "300", "500", "null"); // not kept per partner
        c.setText(opening::dokform::Description, QStringLiteral("PS 2022"));
        c.setText(opening::dokform::Date, QStringLiteral("15.01.2022"));
    }
    QString line(int account, int partner, const QString& debit, const QString& credit, const QString& remaining,
                 const QString& text = QStringLiteral("PS: Kupci zemlja"))
    {
        // journal | link in the opening order | balance document
        return QStringLiteral("0|0|%1|%2|%3|%4|%5|0|-|-|0|0|20|0|0|0|0|00|15.01.2022|15.01.2022|PS 2022|1|-|%6|-")
            .arg(account)
            .arg(partner ? QStringLiteral("0|%1").arg(partner) : QStringLiteral("-|-"))
            .arg(debit, credit, text, remaining);
    }
};

TEST_F(Subanalytic, CarriesEachPartnersBalanceOnItsOwnDocumentAndLink)
{
    opening::openSubanalyticJournal(s, c);

    const QString cent = QString::number(1000 - 999.99, 'g', 15);
    EXPECT_EQ(written(), (QStringList{line(111, 0, QStringLiteral("45"), QStringLiteral("-"), QStringLiteral("45")),
                                      line(111, 1301, QStringLiteral("-"), QStringLiteral("250"), QStringLiteral("-250")),
                                      line(111, 1303, cent, QStringLiteral("-"), cent),
                                      line(112, 1300, QStringLiteral("47"), QStringLiteral("-"), QStringLiteral("47"), QStringLiteral("PS: Kupci ino"))}));
    EXPECT_EQ(scalar(QStringLiteral("select DNE_DUGUJE from DNEVNIK where DNE_SIFRA_ID=1303")).toDouble(), 1000 - 999.99);
    // One document and one link per journal row, nothing for the rows skipped.
    EXPECT_EQ(newRows("DOKUMENTI", "DOK_ID"), 4);
    EXPECT_EQ(newRows("DOKUMENTINANALOGU", "DNN_ID"), 4);
    EXPECT_EQ(c.text(QStringLiteral("Edit7")), QStringLiteral("0"));
    EXPECT_EQ(c.text(QStringLiteral("Edit9")), scalar(QStringLiteral("select max(DNN_ID) from DOKUMENTINANALOGU")).toString());

    QStringList messages = c.messages;
    messages.sort();
    // What was not found: the account, the partner's key pair, the amount carried without it.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Nije pronadjen KOMITENT! KONTO> 202001 KOMITENT> (1/304) IZNOS> 45.00"),
                                     QStringLiteral("Nije pronadjen KONTO!")}));
    EXPECT_EQ(c.lines, QStringList{QStringLiteral("Gotovo: subanaliticke kartice.")});
    EXPECT_TRUE(c.checked(QStringLiteral("Panel12")));
    // K1..K5 on 01, K1 on 02, K2 on 03.
    ASSERT_FALSE(c.progress.isEmpty());
    EXPECT_EQ(c.progress.first(), QStringLiteral("ProgressBar2 reset"));
    EXPECT_TRUE(c.progress.contains(QStringLiteral("ProgressBar2 max 7")));
    EXPECT_EQ(c.progress.last(), QStringLiteral("ProgressBar2 Label12 7/7"));
}

// A partner carried from an older year keeps its own database number; the
// journal row must refer to that one, not to base 0 where it does not exist.
TEST_F(Subanalytic, RefersToEachPartnerWithItsOwnDatabaseNumber)
{
    // K2's twin this year is 3/1301.
    maps().kom = prepare::TNizKom();
    for (int kom : {300, 301, 302, 303})
        maps().dodajkom(QStringLiteral("K"), {kom == 301 ? 3 : 0, 1000 + kom}, {1, kom});
    opening::openSubanalyticJournal(s, c);
    EXPECT_EQ(rows(QStringLiteral("select DNE_SIFRA_BAZA, DNE_SIFRA_ID from DNEVNIK where DNE_ID > 1000 and DNE_SIFRA_ID is not null "
                                  "order by DNE_SIFRA_ID")),
              (QStringList{QStringLiteral("0|1300"), QStringLiteral("3|1301"), QStringLiteral("0|1303")}));
}

TEST_F(Subanalytic, LeavesTheSelectedAccountToIosUnderIosForTheSelected)
{
    prepare::openSubana(s, c); // stands on 2020 01, account 11
    ASSERT_EQ(prepare::selectedAccount(s).anaId, 11);
    c.setText(QStringLiteral("RadioButton2"), QStringLiteral("1"));

    opening::openSubanalyticJournal(s, c);

    EXPECT_EQ(written(), QStringList{line(112, 1300, QStringLiteral("47"), QStringLiteral("-"), QStringLiteral("47"), QStringLiteral("PS: Kupci ino"))});
    EXPECT_EQ(c.messages, QStringList{QStringLiteral("Nije pronadjen KONTO!")});
}

TEST_F(Subanalytic, PerOwnBankAccountCountsOnlyThatAccountsOrders)
{
    selectBankAccount(901);
    c.setText(QStringLiteral("CheckBox7"), QStringLiteral("1"));

    opening::openSubanalyticJournal(s, c);

    EXPECT_EQ(written(), QStringList{line(112, 1300, QStringLiteral("7"), QStringLiteral("-"), QStringLiteral("7"), QStringLiteral("PS: Kupci ino"))});
    EXPECT_TRUE(c.messages.isEmpty());
}

TEST_F(Subanalytic, AnUnusableHandOverFieldOrOpeningDateStopsTheRunBeforeAnythingIsWritten)
{
    const struct {
        const char* control;
        const char* text;
    } cases[] = {{"Edit3", ""}, {"Edit3", "x"}, {"Edit6", ""}, {"Edit6", "99999999999"}, {"dokform.MaskEdit1", "__.__.____"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.control);
        const QString kept = c.text(QLatin1String(k.control));
        c.setText(QLatin1String(k.control), QLatin1String(k.text));
        EXPECT_THROW(opening::openSubanalyticJournal(s, c), db::AppError);
        c.setText(QLatin1String(k.control), kept);
        EXPECT_EQ(newRows("DOKUMENTI", "DOK_ID") + newRows("DOKUMENTINANALOGU", "DNN_ID") + newRows("DNEVNIK", "DNE_ID"), 0);
        EXPECT_EQ(c.text(QStringLiteral("Edit9")), QStringLiteral("Edit9"));
        EXPECT_FALSE(c.checked(QStringLiteral("Panel12")));
        EXPECT_TRUE(c.lines.isEmpty());
    }
}

TEST_F(Subanalytic, AJournalRowTheDatabaseRefusesNamesItsPartnerThenStops)
{
    destination({QStringLiteral("create exception NO_ROW 'odbijeno'"),
                 QStringLiteral("create trigger DNEVNIK_REFUSE for DNEVNIK active before insert position 10 as "
                                "begin if (new.DNE_SIFRA_ID = 1300) then exception NO_ROW; end")});

    EXPECT_THROW(opening::openSubanalyticJournal(s, c), db::DbError);

    ASSERT_FALSE(c.messages.isEmpty());
    EXPECT_EQ(c.messages.last(), QStringLiteral("1300"));
    EXPECT_FALSE(c.checked(QStringLiteral("Panel12")));
}

// Balances of the accounts not kept per partner, on the opening link.
struct Synthetic : ::testing::Test, Ledger {
    Synthetic()
    {
        row(500, 21, "null", "1000", "null"); // a cent, unrounded
        row(500, 21, "null", "null", "999.99");
        row(500, 24, "null", "1000", "null"); // 0.004: not carried
        row(500, 24, "null", "null", "999.996");
        row(501, 25, "null", "null", "300", 1, QStringLiteral("1, 5")); // work unit 5, on the last second
        row(500, 25, "null", "20", "null", 1, QStringLiteral("1, 7"));
        row(500, 25, "null", "null", "0.5");
        row(502, 25, "null", "70", "null"); // half a second too late
        row(500, 25, "null", "60", "null", 0); // not processed
        row(506, 25, "null", "9", "null"); // in the order of 160-2
        row(500, 26, "null", "10", "null"); // no twin this year
        row(500, 22, "null", "33", "null"); // no subanalytic flag
        row(500, 11, "300", "500", "null"); // kept per partner
    }
    QString line(int account, const QString& debit, const QString& credit, const QString& workUnit = QStringLiteral("-|-"),
                 const QString& text = QStringLiteral("PS: Blagajna"))
    {
        return QStringLiteral("0|0|30|0|%1|-|-|%2|%3|%4|0|%5").arg(account).arg(debit, credit, text, workUnit);
    }
};

TEST_F(Synthetic, CarriesEachAccountsBalanceOnTheOpeningLink)
{
    opening::openSyntheticJournal(s, c);

    const QString cent = QString::number(1000 - 999.99, 'g', 15);
    EXPECT_EQ(syntheticRows(), (QStringList{line(121, cent, QStringLiteral("-"), QStringLiteral("-|-"), (QStringLiteral("PS: ") + LongDescription).left(64)),
                                            line(122, QStringLiteral("33"), QStringLiteral("-"), QStringLiteral("-|-"), QStringLiteral("PS: Bez oznake")),
                                            line(125, QStringLiteral("-"), QStringLiteral("271.5"))}));
    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("Ups! nema analitike."), QStringLiteral("26")}));
    EXPECT_EQ(c.lines, QStringList{QStringLiteral("Gotovo: PS konta sintetike.")});
    EXPECT_TRUE(c.checked(QStringLiteral("Panel13")));
    ASSERT_FALSE(c.progress.isEmpty());
    EXPECT_EQ(c.progress.first(), QStringLiteral("ProgressBar3 reset"));
    EXPECT_EQ(c.progress.last(), QStringLiteral("ProgressBar3 Label13 5/5")); // 21, 22, 24, 25, 26
}

TEST_F(Synthetic, SplitsByWorkUnitWithTheRowsWithoutOneAsAGroupOfTheirOwn)
{
    c.setText(QStringLiteral("CheckBox2"), QStringLiteral("1"));
    c.setText(QStringLiteral("CheckBox7"), QStringLiteral("1")); // no bearing on the split by work unit
    selectBankAccount(900);

    opening::openSyntheticJournal(s, c);

    const QString cent = QString::number(1000 - 999.99, 'g', 15);
    EXPECT_EQ(syntheticRows(), (QStringList{line(121, cent, QStringLiteral("-"), QStringLiteral("-|-"), (QStringLiteral("PS: ") + LongDescription).left(64)),
                                            line(122, QStringLiteral("33"), QStringLiteral("-"), QStringLiteral("-|-"), QStringLiteral("PS: Bez oznake")),
                                            line(125, QStringLiteral("8.5"), QStringLiteral("-")),
                                            line(125, QStringLiteral("-"), QStringLiteral("300"), QStringLiteral("1|5")),
                                            line(125, QStringLiteral("20"), QStringLiteral("-"), QStringLiteral("1|7"))}));
}

TEST_F(Synthetic, PerOwnBankAccountCountsOnlyThatAccountsOrders)
{
    selectBankAccount(901);
    c.setText(QStringLiteral("CheckBox7"), QStringLiteral("1"));

    opening::openSyntheticJournal(s, c);

    EXPECT_EQ(syntheticRows(), QStringList{line(125, QStringLiteral("9"), QStringLiteral("-"))});
}

TEST_F(Synthetic, WithoutAnOpeningLinkItSaysSoAndWritesNothing)
{
    const std::pair<const char*, const char*> cases[] = {{"0", ""}, {"", "30"}, {"0", "3O"}};
    for (const auto& [base, id] : cases) {
        SCOPED_TRACE(id);
        c.messages.clear();
        c.setText(QStringLiteral("Edit7"), QLatin1String(base));
        c.setText(QStringLiteral("Edit8"), QLatin1String(id));
        opening::openSyntheticJournal(s, c);
        EXPECT_EQ(c.messages, QStringList{QStringLiteral("Mora postojati dokument na nalogu.")});
        EXPECT_EQ(newRows("DNEVNIK", "DNE_ID"), 0);
        EXPECT_TRUE(c.lines.isEmpty());
        EXPECT_FALSE(c.checked(QStringLiteral("Panel13")));
    }
}

// An account whose flag was never set is carried once, as one not kept per
// partner, its partner rows included: the opening order still balances, and
// the log names the account and how many partners went into its one line.
TEST_F(Synthetic, AnAccountWithoutASubanalyticFlagIsCarriedOnceAsNotKeptPerPartner)
{
    row(500, 22, "301", "12", "null");
    row(500, 22, "301", "1", "null");
    row(500, 22, "300", "5", "null");
    row(503, 22, "302", "7", "null"); // the year before: not merged
    // Partner 3/300 shares its id with 1/300: a partner of its own.
    t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                            "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, 799, 1, 600, 1, 22, 3, 300, 2, 1)"));
    opening::openSyntheticJournal(s, c);
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("KONTO BEZ OZNAKE SUBANALITIKE> 241002  SPOJENO STAVKI KOMITENATA U JEDNU> 3"),
                                    QStringLiteral("Gotovo: PS konta sintetike.")}));
    opening::openSubanalyticJournal(s, c);
    EXPECT_EQ(rows(QStringLiteral("select DNE_SIFRA_ID, DNE_DUGUJE from DNEVNIK where DNE_ANALITIKA_ID=122")),
              QStringList{QStringLiteral("-|53")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from DNEVNIK where DNE_ANALITIKA_ID in (111, 121)")), 2);
}

// The new year keeps 241002 per partner, the source did not: its balance
// lands there without partners, and the log names the account and amount.
TEST_F(Synthetic, AnAccountTheNewYearKeepsPerPartnerIsToldWithWhatWentWithoutPartners)
{
    destination({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 200, '2410', 'Banka', 1)"),
                 QStringLiteral("insert into ANALITIKA values (0, 121, 0, 200, 1, '01', 'Tekuci', 0)"),
                 QStringLiteral("insert into ANALITIKA values (0, 122, 0, 200, 1, '02', 'Po partnerima', 1)")});
    opening::openSyntheticJournal(s, c);
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("KONTO PO KOMITENTIMA U NOVOJ GODINI> 241002  PRENETO BEZ KOMITENATA> 33.00"),
                                    QStringLiteral("Gotovo: PS konta sintetike.")}));
}

// Where the new year keeps it per partner, such an account goes per partner,
// each balance on a document and link of its own as the subanalytic opening
// writes them; the rows naming no partner stay one line on the opening link.
TEST_F(Synthetic, AnAccountWithoutAFlagTheNewYearKeepsPerPartnerGoesPerPartner)
{
    destination({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 200, '2410', 'Banka', 1)"),
                 QStringLiteral("insert into ANALITIKA values (0, 122, 0, 200, 1, '02', 'Po partnerima', 1)")});
    row(500, 22, "301", "12", "null");
    row(500, 22, "301", "1", "null");
    row(500, 22, "300", "5", "null");
    row(500, 22, "304", "4", "null"); // K5 has no twin this year
    row(503, 22, "302", "7", "null"); // the year before
    t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                            "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, 799, 1, 600, 1, 22, 3, 300, 2, 1)"));
    c.setText(opening::dokform::Description, QStringLiteral("PS 2022"));

    // The balance documents need the opening order: without it nothing is written.
    c.setText(QStringLiteral("Edit6"), QString());
    EXPECT_THROW(opening::openSyntheticJournal(s, c), db::AppError);
    EXPECT_EQ(newRows("DNEVNIK", "DNE_ID") + newRows("DOKUMENTI", "DOK_ID"), 0);
    c.setText(QStringLiteral("Edit6"), QStringLiteral("20"));
    c.messages.clear();

    opening::openSyntheticJournal(s, c);

    // partner | debit | on the opening link or a link of its own, in the opening order | balance document
    EXPECT_EQ(rows(QStringLiteral("select DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, iif(DNN_ID = 30, 'link', 'self'), DNN_NALOG_ID, "
                                  "DOK_OPIS, DOK_PREOSTALO, DNE_OPIS from DNEVNIK "
                                  "inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) "
                                  "inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) "
                                  "where DNE_ANALITIKA_ID=122 order by DNE_DUGUJE")),
              (QStringList{QStringLiteral("-|-|2|-|self|20|PS 2022|2|PS: Bez oznake"), QStringLiteral("-|-|4|-|self|20|PS 2022|4|PS: Bez oznake"),
                           QStringLiteral("0|1300|5|-|self|20|PS 2022|5|PS: Bez oznake"), QStringLiteral("0|1301|13|-|self|20|PS 2022|13|PS: Bez oznake"),
                           QStringLiteral("-|-|33|-|link|20|-|-|PS: Bez oznake")}));
    EXPECT_EQ(newRows("DOKUMENTI", "DOK_ID"), 4);
    EXPECT_EQ(newRows("DOKUMENTINANALOGU", "DNN_ID"), 4);
    EXPECT_TRUE(c.messages.contains(QStringLiteral("Nije pronadjen KOMITENT! KONTO> 241002 KOMITENT> (1/304) IZNOS> 4.00")));
    EXPECT_TRUE(c.messages.contains(QStringLiteral("Nije pronadjen KOMITENT! KONTO> 241002 KOMITENT> (3/300) IZNOS> 2.00")));
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("KONTO PO KOMITENTIMA U NOVOJ GODINI> 241002  PRENETO BEZ KOMITENATA> 33.00"),
                                    QStringLiteral("KONTO BEZ OZNAKE SUBANALITIKE> 241002  PRENETO PO KOMITENTIMA> 4"),
                                    QStringLiteral("Gotovo: PS konta sintetike.")}));
    // The partner lines are the synthetic opening's: the subanalytic one leaves the account alone.
    opening::openSubanalyticJournal(s, c);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DNEVNIK where DNE_ANALITIKA_ID=122")), 5);
}

} // namespace

namespace {
// A year holding rows of two database numbers with the same ids: partners
// (0,7) "K7" and (2,7) "M3", accounts (0,31) 433001 and (2,31) 433005 kept
// per partner, (0,41) 241001 and (2,41) 241005 not. This year has them all
// under their own key pairs except 433005, which the analytic preparation
// makes.
struct TwoDatabaseNumbers : ::testing::Test, opentest::Databases {
    opentest::ProgressConsole c;

    TwoDatabaseNumbers()
    {
        const QString both[] = {
            QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 100, '4330', 'Dobavljaci', 1)"),
            QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 200, '2410', 'Banka', 1)"),
            QStringLiteral("insert into ANALITIKA values (0, 31, 0, 100, 1, '01', 'Dobavljaci A', 1)"),
            QStringLiteral("insert into ANALITIKA values (0, 41, 0, 200, 1, '01', 'Tekuci', 0)"),
            QStringLiteral("insert into ANALITIKA values (2, 41, 0, 200, 1, '05', 'Devizni', 0)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 7, 'K7', 'Partner K7')"),
            QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 7)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (2, 7, 'M3', 'Partner M3')"),
            QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (2, 7)"),
        };
        for (const QString& sql : both) {
            t.source(sql);
            t.destination(sql);
        }
        source({QStringLiteral("insert into ANALITIKA values (2, 31, 0, 100, 1, '05', 'Dobavljaci B', 1)"),
                QStringLiteral("insert into NALOZI values (0, 500, 1, 'N', '2021-06-30', 'nalog', null, null)"),
                QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                               "values (0, 400, 0, 1, '1', '2021-03-01', 1)"),
                QStringLiteral("insert into DOKUMENTINANALOGU values (0, 600, 0, 500, 0, 400)")});
        const std::tuple<int, int, const char*, int> rows[] = {
            {0, 31, "0, 7", 100}, {0, 31, "2, 7", 30}, {2, 31, "2, 7", 40}, {0, 41, "null, null", 500}, {2, 41, "null, null", 60}};
        int id = 700;
        for (const auto& [base, account, partner, debit] : rows)
            t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                    "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (0, %1, 0, 600, %2, %3, %4, %5, 1)")
                         .arg(++id)
                         .arg(base)
                         .arg(account)
                         .arg(QLatin1String(partner))
                         .arg(debit));
        openingInDestination(*this, c);
        prepare::prepareAnalyticAccounts(s, c);
        prepare::preparePartners(s, c);
    }
    // What was booked, by account number and partner code through the whole key pairs.
    QStringList booked()
    {
        return rows(QStringLiteral("select SIN_KONTO||ANA_KONTO, coalesce(SIF_SIFRA, '-'), DNE_DUGUJE from DNEVNIK "
                                   "inner join ANALITIKA on (ANA_BAZA=DNE_ANALITIKA_BAZA and ANA_ID=DNE_ANALITIKA_ID) "
                                   "inner join SINTETIKA on (SIN_BAZA=ANA_SINTETIKA_BAZA and SIN_ID=ANA_SINTETIKA_ID) "
                                   "left join SIFRE on (SIF_BAZA=DNE_SIFRA_BAZA and SIF_ID=DNE_SIFRA_ID) "
                                   "where DNE_ID > 1000 order by 1, 2"));
    }
};
} // namespace

TEST_F(TwoDatabaseNumbers, EachRowIsBookedOnItsOwnAccountAndPartner)
{
    opening::openSubanalyticJournal(s, c);
    EXPECT_EQ(booked(), (QStringList{QStringLiteral("433001|K7|100"), QStringLiteral("433001|M3|30"), QStringLiteral("433005|M3|40")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DNEVNIK where DNE_ID > 1000")), 3); // every row refers to a row that exists

    opening::openSyntheticJournal(s, c);
    EXPECT_EQ(booked(), (QStringList{QStringLiteral("241001|-|500"), QStringLiteral("241005|-|60"), QStringLiteral("433001|K7|100"),
                                     QStringLiteral("433001|M3|30"), QStringLiteral("433005|M3|40")}));
    EXPECT_TRUE(c.messages.isEmpty()) << c.messages.join(QLatin1Char('|')).toStdString();
}

// "IOS za odabrani" leaves exactly the selected account to IOS, not every account of its id.
TEST_F(TwoDatabaseNumbers, TheSelectedAccountIsLeftToIosByItsWholeKeyPair)
{
    prepare::openSubana(s, c); // stands on 433001, (0,31)
    ASSERT_EQ(prepare::selectedAccount(s).anaKonto, QStringLiteral("01"));
    c.setText(QStringLiteral("RadioButton2"), QStringLiteral("1"));
    opening::openSubanalyticJournal(s, c);
    EXPECT_EQ(booked(), QStringList{QStringLiteral("433005|M3|40")});
}

// Rows sent in blocks: a journal row the database refuses after later rows
// were posted is told as row by row (its partner's id, the server's error),
// with the rows before it written, none after, and the hand-over fields of
// the last link written.
TEST(SubanalyticInBlocks, ARefusedRowIsToldAsRowByRow)
{
    struct Outcome {
        QStringList messages, errors, written;
        QString edit7, edit9;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [](bool batching) {
        struct Year : Subanalytic {
            void TestBody() override {}
        } y;
        y.s.db2.setBatching(batching);
        y.destination({QStringLiteral("create exception NO_ROW 'odbijeno'"),
                       QStringLiteral("create trigger DNEVNIK_REFUSE for DNEVNIK active before insert position 10 as "
                                      "begin if (new.DNE_SIFRA_ID = 1300) then exception NO_ROW; end")});
        EXPECT_FALSE(app::runCommand(*app::findCommand(QStringLiteral("Button19Click")), y.s, y.c));
        return Outcome{y.c.messages, y.c.errors, y.written(), y.c.text(QStringLiteral("Edit7")), y.c.text(QStringLiteral("Edit9"))};
    };
    // Another partner's rows follow 1300's: held and posted when the block with 1300's is refused.
    const Outcome rowByRow = run(false);
    ASSERT_FALSE(rowByRow.messages.isEmpty());
    EXPECT_EQ(rowByRow.messages.last(), QStringLiteral("1300"));
    ASSERT_EQ(rowByRow.errors.size(), 1);
    const Outcome inBlocks = run(true);
    EXPECT_EQ(inBlocks.messages, rowByRow.messages);
    EXPECT_EQ(inBlocks.errors, rowByRow.errors);
    EXPECT_EQ(inBlocks.written, rowByRow.written);
    EXPECT_EQ(inBlocks.edit7, rowByRow.edit7);
    EXPECT_EQ(inBlocks.edit9, rowByRow.edit9);
}
