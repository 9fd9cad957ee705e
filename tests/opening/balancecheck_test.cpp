// "Proveri Saldo" and the verification window's "check": last year's
// partner balances on the selected subanalytic account against what the
// opening orders of the new year carry for each partner.
#include "fixture.h"
#include "db/error.h"
#include "opening/balancecheck.h"
#include "prepare/accountlist.h"

namespace {

// A console whose verification window is checked as soon as it is shown,
// `checks` times, and then closed with `answer`.
class WindowConsole : public testdb::RecordingConsole {
public:
    db::Session* session = nullptr;
    int checks = 1;
    console::ModalResult answer = console::ModalResult::Ok;
    console::ModalResult showModal(const QString& w) override
    {
        modals << w;
        if (w == opening::iosfix::Window)
            for (int i = 0; i < checks; ++i)
                opening::compareOpenItems(*session, *this);
        return answer;
    }
};

// Last year: account 2020/01 (0/11, kept per partner) with partners K1..K6,
// and 2020/02 (0/12) beside it. This year: the account's twin 0/111, the
// partners under other identifiers, the opening order 0/20 and an ordinary
// order 0/21 whose rows must not count.
struct Balances : opentest::Fixture {
    WindowConsole c;
    int nextRow = 700;

    Balances()
    {
        c.session = &s;
        source({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)"),
                QStringLiteral("insert into ANALITIKA values (0, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)"),
                QStringLiteral("insert into ANALITIKA values (0, 12, 1, 100, 1, '02', 'Kupci ino', 1)"),
                QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                               "values (1, 400, 0, 1, '1', '2021-03-01', 1)"),
                QStringLiteral("insert into NALOZI values (1, 500, 1, 'N', '2021-06-30', 'nalog', null, null)"),
                QStringLiteral("insert into DOKUMENTINANALOGU values (1, 600, 1, 500, 1, 400)"),
                QStringLiteral("insert into NALOZI values (1, 501, 1, 'N', '2020-12-31', 'lani', null, null)"),
                QStringLiteral("insert into DOKUMENTINANALOGU values (1, 601, 1, 501, 1, 400)")});
        destination({QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                    "values (0, 10, 0, 0, '00', '2022-01-01', 1)"),
                     QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (0, 30, 0, 20, 0, 10)"),
                     QStringLiteral("insert into NALOZI values (0, 21, 1, '01', '2022-01-05', 'Izvod', null, null)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (0, 31, 0, 21, 0, 10)")});
        for (int k = 1; k <= 6; ++k) {
            source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, 'K%2', 'Partner %2')").arg(299 + k).arg(k),
                    QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, %1)").arg(299 + k)});
            destination({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, 'K%2', 'Partner %2')").arg(1299 + k).arg(k),
                         QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, %1)").arg(1299 + k)});
        }
    }

    // A processed row of last year on account `ana` for partner Kk.
    void last(int k, const char* debit, const char* credit, int ana = 11, int dnn = 600, int processed = 1)
    {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, %1, 1, %2, 0, %3, 1, %4, %5, %6, %7)")
                     .arg(nextRow++)
                     .arg(dnn)
                     .arg(ana)
                     .arg(299 + k)
                     .arg(QLatin1String(debit), QLatin1String(credit))
                     .arg(processed));
    }
    // A row of this year on account `ana` for partner Kk, in the opening order (link 30) unless told.
    void carried(int k, const char* debit, const char* credit, int ana = 111, int dnn = 30)
    {
        t.destination(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                     "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (0, %1, 0, %2, 0, %3, 0, %4, %5, %6, 0)")
                          .arg(nextRow++)
                          .arg(dnn)
                          .arg(ana)
                          .arg(1299 + k)
                          .arg(QLatin1String(debit), QLatin1String(credit)));
    }

    // The account list as the analytic preparation leaves it, on 2020/01.
    void selectFirstAccount()
    {
        prepare::openSubana(s, c);
        ASSERT_EQ(prepare::selectedAccount(s).anaId, 11);
    }

    QStringList memo() const { return c.windowLines; }
    static QString line(const char* text) { return QStringLiteral("PS_IOSfixForm: ") + QLatin1String(text); }
};

struct BalanceCheck : Balances {};

TEST_F(BalanceCheck, ListsEveryPartnerWhoseBalancesDifferInCents)
{
    last(1, "1.234", "null");                  // 1.23 against 1.23
    carried(1, "1.23", "null");
    last(2, "1.236", "null");                  // 1.24 against 1.23
    carried(2, "1.23", "null");
    last(3, "5", "null");                      // nothing carried
    last(4, "1234567.5", "null");
    last(4, "null", "0.5");                    // 1234567 against 1234567.50 carried as debit and credit
    carried(4, "1234568", "null");
    carried(4, "null", "0.5");
    last(5, "null", "10");                     // a credit balance, carried
    carried(5, "null", "10");
    carried(5, "99", "null", 111, 31);         // an ordinary order of this year does not count
    carried(5, "99", "null", 112);             // nor another account
    last(6, "7", "null");                      // carried in full, but last year also had
    last(6, "3", "null", 11, 601);             // a row before the period, outside the card
    carried(6, "7", "null");
    last(3, "40", "null", 12);                 // the account beside it
    maps().dodajuniz(QStringLiteral("2020/01"), 111, 11);
    selectFirstAccount();

    opening::checkBalance(s, c);

    EXPECT_EQ(c.modals, QStringList{QStringLiteral("PS_IOSfixForm")});
    EXPECT_EQ(c.messages, QStringList{QStringLiteral("gotova provera")});
    QStringList got = memo();
    got.sort();
    EXPECT_EQ(got, (QStringList{line("Sifra: K2   s1:= 1.24   s2:= 1.23"), line("Sifra: K3   s1:= 5.00   s2:= 0.00"),
                                line("Sifra: K4   s1:= 1,234,567.00   s2:= 1,234,567.50")}));
    // Past the last partner the counter stays on it.
    EXPECT_EQ(c.text(QStringLiteral("PS_IOSfixForm.Label1")), QStringLiteral("6/6"));
    EXPECT_TRUE(c.errors.isEmpty());
}

TEST_F(BalanceCheck, OnACopiedYearTheOpeningOrderOfTheHandOverFieldsIsTheOneCompared)
{
    // Last year's opening order 0/19 is still in the copy, with K1's balance of then.
    destination({QStringLiteral("insert into NALOZI values (0, 19, 0, '00', '2021-01-01', 'PS', null, null)"),
                 QStringLiteral("insert into DOKUMENTINANALOGU values (0, 29, 0, 19, 0, 10)")});
    last(1, "5", "null");
    carried(1, "5", "null");
    carried(1, "3", "null", 111, 29);
    maps().dodajuniz(QStringLiteral("2020/01"), 111, 11);
    selectFirstAccount();
    const struct Case {
        const char *base, *id;
        QStringList memo;
    } cases[] = {
        {"0", "20", {}},
        {"0", "19", {line("Sifra: K1   s1:= 5.00   s2:= 3.00")}},
        {"", "", {line("Sifra: K1   s1:= 5.00   s2:= 8.00")}}, // every opening order, as ever
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.base) + "/" + k.id);
        c.windowLines.clear();
        c.setText(QStringLiteral("Edit5"), QLatin1String(k.base));
        c.setText(QStringLiteral("Edit6"), QLatin1String(k.id));
        opening::checkBalance(s, c);
        EXPECT_EQ(memo(), k.memo);
    }
    // A key pair that is no number stops the command before the window opens.
    c.modals.clear();
    c.setText(QStringLiteral("Edit6"), QStringLiteral("x"));
    EXPECT_THROW(opening::checkBalance(s, c), db::AppError);
    EXPECT_TRUE(c.modals.isEmpty());
}

TEST_F(BalanceCheck, OnlyPartnersWithProcessedRowsOnTheAccountAreCompared)
{
    last(1, "5", "null", 11, 600, 0); // not processed
    last(2, "5", "null", 12);         // another account
    last(3, "5", "null");
    maps().dodajuniz(QStringLiteral("2020/01"), 111, 11);
    selectFirstAccount();

    opening::checkBalance(s, c);

    EXPECT_EQ(memo(), QStringList{line("Sifra: K3   s1:= 5.00   s2:= 0.00")});
    EXPECT_EQ(c.text(QStringLiteral("PS_IOSfixForm.Label1")), QStringLiteral("1/1"));
}

TEST_F(BalanceCheck, TheMemoKeepsTheLinesOfEveryCheck)
{
    last(3, "5", "null");
    maps().dodajuniz(QStringLiteral("2020/01"), 111, 11);
    selectFirstAccount();
    c.checks = 2;

    opening::checkBalance(s, c);
    opening::checkBalance(s, c);

    EXPECT_EQ(memo(), QStringList(4, line("Sifra: K3   s1:= 5.00   s2:= 0.00")));
}

TEST_F(BalanceCheck, ClosedByTheWindowFrameItEndsWithoutItsMessage)
{
    last(3, "5", "null");
    maps().dodajuniz(QStringLiteral("2020/01"), 111, 11);
    selectFirstAccount();
    c.answer = console::ModalResult::Cancel;

    opening::checkBalance(s, c);

    EXPECT_EQ(c.modals, QStringList{QStringLiteral("PS_IOSfixForm")});
    EXPECT_TRUE(c.messages.isEmpty());
    EXPECT_EQ(memo().size(), 1);
}

TEST_F(BalanceCheck, AnAccountMissingFromTheMapIsComparedWithNothing)
{
    last(1, "1.234", "null");
    carried(1, "1.23", "null"); // carried, but on no account the check knows
    last(2, "null", "0.004");   // rounds to 0
    last(3, "null", "8");
    selectFirstAccount();
    // An earlier press found the account: its id is not used again.
    opening::verifiedAccount(s).destinationId = 111;

    opening::checkBalance(s, c);

    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("Nije pronadjen KONTO!"), QStringLiteral("gotova provera")}));
    EXPECT_EQ(c.modals, QStringList{QStringLiteral("PS_IOSfixForm")});
    EXPECT_FALSE(opening::verifiedAccount(s).destinationId.has_value());
    QStringList got = memo();
    got.sort();
    EXPECT_EQ(got, (QStringList{line("Sifra: K1   s1:= 1.23   s2:= 0.00"), line("Sifra: K3   s1:= -8.00   s2:= 0.00")}));
}

// The selected account by its whole key pair: 2020 00 is (2, 11), and 2020 01
// (0, 11) shares its id; only the partners of (2, 11) are compared.
TEST_F(BalanceCheck, ThePartnersOfTheSelectedAccountAreThoseOfItsWholeKeyPair)
{
    source({QStringLiteral("insert into ANALITIKA values (2, 11, 1, 100, 1, '00', 'Kupci druge baze', 1)"),
            QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                           "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 690, 1, 600, 2, 11, 1, 300, 5, null, 1)")});
    last(2, "7", "null"); // on (0, 11)
    selectFirstAccount();
    ASSERT_EQ(prepare::selectedAccount(s).anaBaza, 2);

    opening::checkBalance(s, c);

    EXPECT_EQ(memo(), QStringList{line("Sifra: K1   s1:= 5.00   s2:= 0.00")});
}

TEST_F(BalanceCheck, APeriodThatIsNoDateStopsTheCheckWithTheLinesSoFar)
{
    last(3, "5", "null");
    maps().dodajuniz(QStringLiteral("2020/01"), 111, 11);
    selectFirstAccount();
    opening::verifiedAccount(s).destinationId = 111;
    c.setText(QStringLiteral("MaskEdit2"), QStringLiteral("31.13.2021"));

    EXPECT_THROW(opening::compareOpenItems(s, c), db::AppError);
    EXPECT_TRUE(memo().isEmpty());
}

} // namespace
