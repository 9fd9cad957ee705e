// "Komitenti": partners, their bank accounts and units, as the button runs them.
#include "support.h"

#include <vector>

using namespace transfertest;

namespace {
QString repeat(const char* s, int n) { return QString::fromUtf8(s).repeated(n); }
} // namespace

// One run covers all the codes, because the lookup works on the destination's codes as they stood
// at its start. The accounts then show which partner each skipped one was matched to.
TEST(Partners, CodesAreLookedUpAsReadThenAsWrittenAndWrittenTrimmed)
{
    TwoDatabases t;
    // These rows sit under database number 5 and the source partners under 1, so no key pair can
    // clash and a partner is skipped for its code alone. The code row and the KOMITENTI row share
    // a key pair, which is what makes the code a partner's.
    destination(t, {"insert into SIFRE values (5, 9001, 'D1', 'stari', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9001)",
                    "insert into SIFRE values (5, 9002, 'B2', 'stari', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9002)",
                    "insert into SIFRE values (5, 9003, 'b3', 'stari', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9003)",
                    "insert into SIFRE values (5, 9004, 'P7 ', 'januar', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9004)"});
    struct Case {
        int id;
        const char* code; // SQL expressions
        const char* name;
        const char* written; // "code|name", or null when the partner is skipped
    };
    // Outer blanks and control characters are dropped, and a text with nothing left becomes '?',
    // since the code and the name must have a value. Letter case counts: B3 is written although
    // the destination holds b3. B2 with a trailing blank is not found as read but is found once
    // trimmed, so that partner is skipped.
    const Case cases[] = {
        {101, "'  K1  '", "' Ime '", "K1|Ime"},
        {102, "'   '", "'Prazna šifra'", "?|Prazna šifra"},
        {103, "'K3'", "''", "K3|?"},
        {104, "ascii_char(9) || 'K4' || ascii_char(13) || ascii_char(10)", "ascii_char(1) || 'Naziv' || ascii_char(127)", "K4|Naziv"},
        {105, "'D1'", "'vec postoji'", nullptr},
        // Written B2, which the destination holds: that partner is the destination's.
        {106, "'B2 '", "'sa razmakom'", nullptr},
        // The destination's code has the blank: the same.
        {111, "'P7'", "'bez razmaka'", nullptr},
        {112, "''", "'prazna'", "?|prazna"},
        // D1 is 105's; this one cannot be told from it and is written beside (the check stops an opening first).
        {113, "' D1'", "'drugi D1'", "D1|drugi D1"},
        {107, "'B3'", "'veliko slovo'", "B3|veliko slovo"},
        {108, "' čćšžđ '", "'Đorđe ČĆŠŽ'", "čćšžđ|Đorđe ČĆŠŽ"},
        // The codes are read before the loop: the second DUP is not seen as present.
        {109, "'DUP'", "'prvi'", "DUP|prvi"},
        {110, "'DUP'", "'drugi'", "DUP|drugi"},
    };
    for (const Case& c : cases) {
        // Code and name go in without quotes because the table holds SQL expressions; that is how
        // ascii_char() can put a tab or a line end into a code.
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, %2, %3)")
                     .arg(c.id)
                     .arg(QString::fromUtf8(c.code), QString::fromUtf8(c.name)));
        t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, %1)").arg(c.id));
    }
    // The skipped partner's account goes to the destination's D1; one whose partner is nowhere is copied as it is.
    source(t, {"insert into ZIRORACUNI values (1, 201, 1, 105, '160-105')", "insert into ZIRORACUNI values (2, 202, 4, 777, '160-777')",
               "insert into ZIRORACUNI values (1, 203, 1, 111, '160-111')"});

    ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Looked up under the source's own key pair, so the destination's older rows with the same
        // code, all under number 5, cannot be mistaken for a copy.
        const QStringList code = rows(t, QStringLiteral("select SIF_SIFRA, SIF_NAZIV from SIFRE where SIF_BAZA=1 and SIF_ID=%1").arg(c.id));
        const QStringList partner = rows(t, QStringLiteral("select KOM_BAZA, KOM_ID from KOMITENTI where KOM_BAZA=1 and KOM_ID=%1").arg(c.id));
        if (c.written) {
            EXPECT_EQ(code, QStringList{QString::fromUtf8(c.written)});
            EXPECT_EQ(partner, QStringList{QStringLiteral("1|%1").arg(c.id)});
        } else {
            EXPECT_TRUE(code.isEmpty());
            EXPECT_TRUE(partner.isEmpty());
        }
    }
    // Account 201 belonged to 1/105 with code D1 and now points to 5/9001. Account 203 belonged to
    // 1/111 with code P7 and points to 5/9004, whose code has a trailing blank. Account 202 keeps
    // 4/777, which is in neither database.
    EXPECT_EQ(rows(t, "select * from ZIRORACUNI order by ZIR_ID"),
              (QStringList{QStringLiteral("1|201|5|9001|160-105"), QStringLiteral("2|202|4|777|160-777"), QStringLiteral("1|203|5|9004|160-111")}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Gotovi komitenti!")});
    // Skipping a partner and moving its account to the destination's partner are normal outcomes
    // and are not logged.
    EXPECT_TRUE(t.out.lines.isEmpty());
}

TEST(Partners, ColumnsAreCopiedNullsStayNullAndTextsAreCutInCharacters)
{
    TwoDatabases t;
    // A source year whose texts are longer than the destination's.
    source(t, {"alter table SIFRE alter SIF_NAZIV type varchar(80)", "alter table KOMITENTI alter KOM_GRAD type varchar(40)"});
    // Five letters 14 times make 70 characters, over the 64 the destination takes. Each letter is
    // two bytes in UTF-8, so a cut counted in bytes would give a shorter text than expected below.
    const QString longName = repeat("čćšžđ", 14);
    // 40 characters, for a destination column of 32.
    const QString longCity = repeat("Šabac", 8);
    t.source(QStringLiteral("insert into SIFRE values (7, 1234, 'A', '%1', 0, 'STARA')").arg(longName));
    t.source(QStringLiteral("insert into KOMITENTI values (7, 1234, '%1', 'Kneza Miloša 1', '011/123', '100200300', "
                            "'1234567890123', 'F', 'Drugi naziv đ', '5', '2', '0101990710001')")
                 .arg(longCity));
    // Only the key pair is given, so the remaining columns of this partner are null in the source.
    source(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (7, 1235, 'B', 'Bez podataka')",
               "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (7, 1235)"});

    ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    // The old code 'STARA' is not carried over and reads null, while the active flag 0 stays 0 for
    // a partner.
    EXPECT_EQ(rows(t, "select * from SIFRE order by SIF_ID"),
              (QStringList{QStringLiteral("7|1234|A|%1|0|<null>").arg(longName.left(64)),
                           QStringLiteral("7|1235|B|Bez podataka|<null>|<null>")}));
    // Nulls have to arrive as nulls: neither an empty text nor the '?' used for a missing code or
    // name may take their place.
    EXPECT_EQ(rows(t, "select * from KOMITENTI order by KOM_ID"),
              (QStringList{QStringLiteral("7|1234|%1|Kneza Miloša 1|011/123|100200300|1234567890123|F|Drugi naziv đ|5|2|0101990710001")
                               .arg(longCity.left(32)),
                           QStringLiteral("7|1235|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>")}));
}

TEST(Partners, EveryAccountIsCopiedWhateverThePartnersWere)
{
    // The account stage depends on nothing the partner stage left behind: not
    // on the last partner's code, nor on there being partners at all.
    struct Case {
        const char* what;
        std::vector<const char*> partners;
    };
    const Case cases[] = {
        {"last partner's code padded", {"insert into SIFRE values (1, 100, ' P1 ', 'Partner', 1, null)"}},
        {"last partner's code blank", {"insert into SIFRE values (1, 100, '  ', 'Partner', 1, null)"}},
        {"last partner already in the destination", {"insert into SIFRE values (1, 100, 'D1', 'Partner', 1, null)"}},
        {"no partners", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        // D1 is there in each case, but only the third has a source partner with that code.
        destination(t, {"insert into SIFRE values (5, 9001, 'D1', 'stari', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9001)"});
        // With no partners the loop does nothing, and the accounts below refer to 1/100, which
        // then exists nowhere.
        for (const char* sql : c.partners) {
            t.source(QString::fromUtf8(sql));
            t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 100)"));
        }
        source(t, {"insert into ZIRORACUNI values (1, 200, 1, 100, '160-1')", "insert into ZIRORACUNI values (1, 201, 1, 100, '160-2')"});

        ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        // The partner columns are left out because they differ by case: for D1 the accounts move
        // to 5/9001, otherwise they stay with 1/100.
        EXPECT_EQ(rows(t, "select ZIR_ID, ZIR_RACUN from ZIRORACUNI order by ZIR_ID"),
                  (QStringList{QStringLiteral("200|160-1"), QStringLiteral("201|160-2")}));
        EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Gotovi komitenti!")});
    }
}

TEST(Partners, UnitsOnlyWithTheirOptionUnderDatabaseNumberZeroAndTheirPartnersKeyPair)
{
    for (const char* ticked : {"0", "1"}) {
        SCOPED_TRACE(ticked);
        TwoDatabases t;
        // The unit's name is longer than the destination's code row takes.
        source(t, {"alter table SIFRE alter SIF_NAZIV type varchar(80)",
                   "insert into SIFRE values (1, 100, 'K1', 'Partner', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 100)",
                   "insert into SIFRE values (3, 500, 'J1', rpad('Jedinica Čačak ', 70, 'ž'), 0, null)",
                   "insert into JEDINICEKOMITENATA values (3, 500, 1, 100)"});
        t.out.setText(QStringLiteral("CheckBox3"), QString::fromLatin1(ticked));

        ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();

        // Searched by identifier alone, so a code row written under the source's number 3 instead
        // of 0 would be found as well and fail the comparison.
        const QStringList unitCode = rows(t, "select * from SIFRE where SIF_ID=500");
        const QStringList units = rows(t, "select * from JEDINICEKOMITENATA");
        if (*ticked == '1') {
            // The 15 characters of the name are filled up with ž to 64, which equals the first 64
            // of the 70 the source holds.
            const QString name = QStringLiteral("Jedinica Čačak ").leftJustified(64, QChar(u'ž'));
            // The database number changes from 3 to 0 and the active flag from 0 to 1; a unit's
            // flag is not taken from the source, unlike a partner's.
            EXPECT_EQ(unitCode, QStringList{QStringLiteral("0|500|J1|%1|1|<null>").arg(name)});
            // Its partner by the partner's own key pair.
            EXPECT_EQ(units, QStringList{QStringLiteral("0|500|1|100")});
        } else {
            EXPECT_TRUE(unitCode.isEmpty());
            EXPECT_TRUE(units.isEmpty());
        }
        // The partner is copied with or without the option, and the unit's code row does not make
        // the unit a partner.
        EXPECT_EQ(rows(t, "select KOM_BAZA, KOM_ID from KOMITENTI"), QStringList{QStringLiteral("1|100")});
        EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Gotovi komitenti!")});
    }
}

TEST(Partners, ASkippedPartnersAccountsAndUnitsGoToTheDestinationPartnerOfItsCode)
{
    TwoDatabases t;
    // D1 once in the destination, with one account already; D2 twice, under two database numbers.
    destination(t, {"insert into SIFRE values (5, 9001, 'D1', 'stari', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9001)",
                    "insert into ZIRORACUNI values (5, 9500, 5, 9001, '160-1')",
                    "insert into SIFRE values (5, 9002, 'D2', 'stari', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9002)",
                    "insert into SIFRE values (6, 9002, 'D2', 'drugi', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (6, 9002)"});
    // Partners of two database numbers sharing an identifier: D1 is skipped, N1 written.
    source(t, {"insert into SIFRE values (0, 100, 'D1', 'Partner', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 100)",
               "insert into SIFRE values (2, 100, 'N1', 'Novi', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (2, 100)",
               "insert into SIFRE values (0, 101, 'D2', 'Dvoznacan', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 101)"});
    // Partners 0/100 and 2/100 share an identifier, so an account finds the right one only by the
    // whole key pair: 300 follows D1 to 5/9001, while 302 stays with N1 under 2/100. For D2 the
    // destination offers 5/9002 and 6/9002, and with no way to choose, the account is left out.
    const struct Case {
        const char* account; // ZIR_BAZA, ZIR_ID, partner, number
        const char* written; // the destination's row, or null
    } accounts[] = {
        {"0, 300, 0, 100, '160-2'", "0|300|5|9001|160-2"}, // under the destination's D1
        {"0, 301, 0, 100, '160-1'", nullptr},              // D1 holds that number already
        {"0, 302, 2, 100, '160-3'", "0|302|2|100|160-3"},  // N1, written under its own key pair
        {"0, 303, 0, 101, '160-4'", nullptr},              // D2 names two partners
    };
    for (const Case& k : accounts)
        t.source(QStringLiteral("insert into ZIRORACUNI values (%1)").arg(QLatin1String(k.account)));
    // The same three outcomes for units: J1 moves to the destination's D1, J2 stays with N1, and
    // J3 is left out because D2 is ambiguous.
    source(t, {"insert into SIFRE values (0, 500, 'J1', 'Jedinica D1', 1, null)", "insert into JEDINICEKOMITENATA values (0, 500, 0, 100)",
               "insert into SIFRE values (0, 501, 'J2', 'Jedinica N1', 1, null)", "insert into JEDINICEKOMITENATA values (0, 501, 2, 100)",
               "insert into SIFRE values (0, 502, 'J3', 'Jedinica D2', 1, null)", "insert into JEDINICEKOMITENATA values (0, 502, 0, 101)"});
    t.out.setText(QStringLiteral("CheckBox3"), QStringLiteral("1"));

    ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    for (const Case& k : accounts) {
        SCOPED_TRACE(k.account);
        // The identifier is the second item of the account's text: "0, 300, 0, 100, '160-2'" gives
        // 300 once the blank is trimmed.
        const QStringList got = rows(t, QStringLiteral("select * from ZIRORACUNI where ZIR_BAZA=0 and ZIR_ID=%1")
                                            .arg(QString::fromLatin1(k.account).section(QLatin1Char(','), 1, 1).trimmed()));
        EXPECT_EQ(got, k.written ? QStringList{QString::fromLatin1(k.written)} : QStringList{});
    }
    EXPECT_EQ(rows(t, "select * from JEDINICEKOMITENATA order by JEK_ID"),
              (QStringList{QStringLiteral("0|500|5|9001"), QStringLiteral("0|501|2|100")}));
    // A unit that is left out must not leave its code row behind, so its partner has to be settled
    // before anything is posted for it.
    EXPECT_TRUE(rows(t, "select * from SIFRE where SIF_ID=502").isEmpty());
    // Only rows left out are logged, accounts before units, each with its number or code and the
    // partner's code so the operator can enter it by hand. The run still counts as finished.
    EXPECT_EQ(t.out.lines, (QStringList{QStringLiteral("Ziro racun vec postoji> 160-1  KOMITENT> D1"),
                                        QStringLiteral("Nije prenet ziro racun> 160-4  KOMITENT> D2  (u novoj godini nema jednog komitenta sa tom sifrom)"),
                                        QStringLiteral("Nije preneta jedinica komitenta> J3  KOMITENT> D2  (u novoj godini nema jednog komitenta sa tom "
                                                       "sifrom)")}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Gotovi komitenti!")});
}

// A code row of one database number and a partner of another that share an
// id: the code is no partner's, so a source partner of that code is written.
TEST(Partners, ADestinationCodeIsAPartnersOnlyByTheWholeKeyPair)
{
    TwoDatabases t;
    // G1 is at 5/9010 and the only partner at 6/9010. A join on the identifier alone would take G1
    // for a partner's code and wrongly skip source partner 120.
    destination(t, {"insert into SIFRE values (5, 9010, 'G1', 'roba', 1, null)", "insert into SIFRE values (6, 9010, 'K9', 'stari', 1, null)",
                    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (6, 9010)"});
    // K9 is the counterpart: its code row and the partner share the whole pair 6/9010, so source
    // partner 121 is skipped.
    const struct {
        int id;
        const char* code;
        bool written;
    } cases[] = {{120, "G1", true}, {121, "K9", false}};
    for (const auto& c : cases) {
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, '%2', 'novi')").arg(c.id).arg(QLatin1String(c.code)));
        t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, %1)").arg(c.id));
    }
    ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rows(t, QStringLiteral("select KOM_ID from KOMITENTI where KOM_BAZA=1 and KOM_ID=%1").arg(c.id)).size(), c.written ? 1 : 0);
    }
}
