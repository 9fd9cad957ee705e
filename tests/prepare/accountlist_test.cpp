// The account list Subana (opened by "Pripremi ANALITIKU", its current row
// the selected account), the IOS choice under it, and the card balance.
#include "fixture.h"
#include "prepare/accountlist.h"
#include "prepare/preparation.h"

using preptest::Preparation;

namespace {
// Source data for the account list, in which each account but 11 and 15 has one reason to be left
// out: 12 has its row in next year's order, 13 has no partner on its row, and 14 is not kept per
// partner. The tests share these rows, so a new one can change the expected list as well as the
// balances.
struct AccountList : Preparation {
    AccountList()
    {
        // A journal row reaches its order through a link: 600 leads to order 500 on the last
        // second of 2021, 601 to order 501 at the start of 2022, 602 to order 502 on the first day
        // of 2021. All three links share document 400 of March 2021, so it is the order's date,
        // not the document's, that puts a row inside or outside the period.
        source({
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)",
            "insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)",
            "insert into ANALITIKA values (1, 12, 1, 100, 1, '02', 'Kupci ino', 1)",
            "insert into ANALITIKA values (1, 13, 1, 100, 1, '03', 'Bez partnera', 1)",
            "insert into ANALITIKA values (1, 14, 1, 100, 1, '04', 'Nije po partneru', 0)",
            "insert into ANALITIKA values (1, 15, 1, 100, 1, '05', 'Dobavljaci', 1)",
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 300, 'K1', 'Partner 1')",
            "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 300)",
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 301, 'K2', 'Partner 2')",
            "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 301)",
            "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
            "values (1, 400, 0, 0, '1', '2021-03-01', 0)",
            "insert into NALOZI values (1, 500, 1, 'N1', '2021-12-31 23:59:59', 'zadnji dan', null, null)",
            "insert into NALOZI values (1, 501, 1, 'N2', '2022-01-01 00:00:00', 'nova godina', null, null)",
            "insert into NALOZI values (1, 502, 1, 'N3', '2021-01-01 00:00:00', 'prvi dan', null, null)",
            "insert into DOKUMENTINANALOGU values (1, 600, 1, 500, 1, 400)",
            "insert into DOKUMENTINANALOGU values (1, 601, 1, 501, 1, 400)",
            "insert into DOKUMENTINANALOGU values (1, 602, 1, 502, 1, 400)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 700, 1, 600, 1, 11, 1, 300, 100, null, 1)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 701, 1, 600, 1, 11, 1, 300, null, 30, 1)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 702, 1, 602, 1, 11, 1, 301, 5, null, 1)",
            // in an order of the next year
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 703, 1, 601, 1, 12, 1, 300, 50, null, 1)",
            // no partner
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 704, 1, 600, 1, 13, null, null, 10, null, 1)",
            // not kept per partner
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 705, 1, 600, 1, 14, 1, 300, 10, null, 1)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 706, 1, 600, 1, 15, 1, 301, null, 20, 1)",
            // not processed: no opening carries it
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 707, 1, 600, 1, 11, 1, 300, 1000, null, 0)",
            // "K1 " differs from "K1" by a blank only; K3 shares K1's id under another database number
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 302, 'K1 ', 'Partner 1 s razmakom')",
            "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 302)",
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (2, 300, 'K3', 'Partner 3')",
            "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (2, 300)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 708, 1, 600, 1, 11, 1, 302, 7, null, 1)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 709, 1, 600, 1, 11, 2, 300, 9, null, 1)",
        });
    }
    // Gives the first column of the list from top to bottom without moving the current row, so the
    // selected account is the same before and after.
    QStringList listed()
    {
        db::Query& q = prepare::subana(s);
        QStringList l;
        // cell() counts rows from 0, whereas moveTo() counts them from 1.
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.cell(r, 0).toString();
        return l;
    }
};

// Compares the id and both parts of the account number; id 0 with empty texts stands for no
// selection.
void expectSelected(const prepare::SubanalyticAccount& a, std::int64_t id, const char* sin, const char* ana)
{
    EXPECT_EQ(a.anaId, id);
    EXPECT_EQ(a.sinKonto, QString::fromUtf8(sin));
    EXPECT_EQ(a.anaKonto, QString::fromUtf8(ana));
}
} // namespace

TEST_F(AccountList, ListsSubanalyticAccountsWithPartnerRowsInThePeriod)
{
    // Before the list is first opened, asking for the selected account is allowed and gives none.
    expectSelected(prepare::selectedAccount(s), 0, "", "");

    prepare::prepareAnalyticAccounts(s, out);
    // The partner's side does not matter: 202001 has debit and credit rows, 202005 only a credit
    // of 20.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("202001 Kupci zemlja"), QStringLiteral("202005 Dobavljaci")}));
    expectSelected(prepare::selectedAccount(s), 11, "2020", "01");
    // The second of the two rows, so account 15 becomes the selected one without the list being
    // opened again.
    ASSERT_TRUE(prepare::subana(s).moveTo(2)); // the operator moves the grid
    expectSelected(prepare::selectedAccount(s), 15, "2020", "05");

    // A later run reads the period fields again and stands on the first row.
    out.setText(QStringLiteral("MaskEdit2"), QStringLiteral("30.12.2021"));
    // With the period ending on 30 December, order 500 of the 31st falls out and takes the only
    // row of 202005 with it. 202001 stays through row 702, whose order is dated 1 January.
    prepare::prepareAnalyticAccounts(s, out);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("202001 Kupci zemlja")});
    expectSelected(prepare::selectedAccount(s), 11, "2020", "01");
}

// The period is read before anything is written or opened, so a bad date leaves no half-done
// preparation behind.
TEST_F(AccountList, APeriodFieldThatIsNoDateStopsThePreparationBeforeItsBanner)
{
    out.setText(QStringLiteral("MaskEdit1"), QStringLiteral("32.01.2021"));
    EXPECT_THROW(prepare::prepareAnalyticAccounts(s, out), std::exception);
    EXPECT_TRUE(out.lines.isEmpty());
    EXPECT_FALSE(prepare::subana(s).isOpen());
}

// With IOS for all accounts, both openings take the account. With IOS for the selected one only,
// the open items take that account and the journal takes the others, so no account is opened twice
// or left out.
TEST_F(AccountList, IosForTheSelectedAccountSplitsTheTwoOpenings)
{
    struct Case {
        // Whether "Pripremi ANALITIKU" has run. The list stays open once it has, so the cases with
        // false must stand before those with true.
        bool opened;
        bool selectedOnly;
        // The account asked about, which need not be the selected one: the last case asks for 15
        // while the list stands on 11.
        std::int64_t account;
        bool journal, openItems;
    } cases[] = {
        {false, false, 11, true, true},
        {false, true, 11, true, false}, // never opened: no account is selected
        {true, false, 11, true, true},
        {true, true, 11, false, true},
        {true, true, 15, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opened << c.selectedOnly << c.account);
        // Runs once, at the third case; from then on the list stands on its first row, account 11.
        if (c.opened && !prepare::subana(s).isOpen())
            prepare::prepareAnalyticAccounts(s, out);
        // The second case chooses RadioButton2 and the third goes back to RadioButton1, so the
        // button set last has to decide.
        out.setText(c.selectedOnly ? QStringLiteral("RadioButton2") : QStringLiteral("RadioButton1"), QStringLiteral("1"));
        EXPECT_EQ(prepare::iosForSelectedOnly(out), c.selectedOnly);
        EXPECT_EQ(prepare::journalOpensAccount(s, out, c.account), c.journal);
        EXPECT_EQ(prepare::openItemsCoverAccount(s, out, c.account), c.openItems);
    }
}

// Each balance is asked for in two ways, by a query for one card and from all cards read together,
// and both must agree. Partner 1/300 on 202001 has a debit of 100 and a credit of 30, hence 70.
TEST_F(AccountList, CardBalanceIsDebitLessCreditOfTheProcessedRowsInThePeriodPerPartnerKeyPair)
{
    struct Case {
        // Both halves of the key count: 1/300 and 2/300 are different partners with separate
        // balances.
        prepare::Key partner;
        const char* account;
        // Negative when the credit is larger, as with the single credit of 20 on 202005.
        double balance;
    } cases[] = {
        {{1, 300}, "202001", 70}, // K1: not its unprocessed 1000, nor "K1 "'s 7
        {{1, 302}, "202001", 7},  // "K1 "
        {{2, 300}, "202001", 9},  // K3, K1's id under another database number
        {{1, 301}, "202001", 5},  // the period's first day counts
        {{1, 301}, "202005", -20},
        {{1, 300}, "202005", 0}, // no rows: both sums null
        {{1, 300}, "202002", 0}, // only in the next year
        {{1, 300}, "202001 ", 4}, // another account, by a trailing blank
    };
    // Added here and not in the constructor, because account 16 is kept per partner and has a
    // processed row in the period, so it would also turn up in the list the first test expects.
    source({"insert into ANALITIKA values (1, 16, 1, 100, 1, '01 ', 'Kupci s razmakom', 1)",
            "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
            "DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 710, 1, 600, 1, 16, 1, 300, 4, null, 1)"});
    // Read at once, the cards are the same.
    const prepare::CardBalances all = prepare::CardBalances::read(s, out);
    // The cards in all were read once, after the last insert; a row added inside this loop would
    // reach openKomsaldo but not them.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.partner.base << "/" << c.partner.id << " " << c.account);
        prepare::openKomsaldo(s, out, c.partner, QString::fromUtf8(c.account));
        db::Query& q = prepare::komsaldo(s);
        // One row comes back even when the card has no journal rows. The check stops the test
        // here, since the field below is read from that row.
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_DOUBLE_EQ(q.field(QStringLiteral("SALDO")).asFloat(), c.balance);
        // Takes the account first and the partner second, the reverse of openKomsaldo. A pair
        // without rows must give 0 here too.
        EXPECT_DOUBLE_EQ(all.saldo(QString::fromUtf8(c.account), c.partner), c.balance);
    }
}
