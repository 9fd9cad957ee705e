// "RJ !", "RP !", "TNB", "Operateri" and "Virmani template".
#include "direct.h"
#include "transfer/accountablepersons.h"
#include "transfer/cashordertypes.h"
#include "transfer/operators.h"
#include "transfer/paymenttemplates.h"
#include "transfer/workunits.h"

#include <vector>

using namespace transfertest;

// Checks five small list commands: which rows they copy, which values change on the way and how
// they stop. The first four tests each start from a new pair of databases; work units and
// accountable persons share one test, as both write code rows to SIFRE. The last two tests are
// tables of cases run through the same steps, one for refused rows and one for the identifier
// generator after a commit. Source rows are inserted first, then the command runs, and the
// destination is read back with its pending rows.
TEST(WorkUnitsAndAccountablePersons, KeyPairsKeptCodesCopiedAsTheyAre)
{
    TwoDatabases t;
    // The source columns are widened first so that they can hold texts longer than the destination
    // keeps: a name of 70 characters against 64, and a surname of 36 against 32.
    source(t, {"alter table SIFRE alter SIF_NAZIV type varchar(80)", "alter table RACUNOPOLAGACI alter RAP_PREZIME type varchar(40)",
               "insert into SIFRE values (1, 100, ' RJ1 ', 'Radna jedinica Čačak', 1, null)", "insert into RADNEJEDINICE values (1, 100)",
               "insert into SIFRE values (2, 101, 'RJ2', rpad('Đ', 70, 'ž'), null, null)", "insert into RADNEJEDINICE values (2, 101)",
               // No code row: not read.
               "insert into RADNEJEDINICE values (1, 102)",
               "insert into SIFRE values (1, 200, 'RP1 ', 'Blagajnik', 0, null)",
               "insert into RACUNOPOLAGACI values (1, 200, rpad('Petrović', 36, 'ć'), ' Đorđe ')"});

    ASSERT_TRUE(run(t, transfer::transferWorkUnits)) << errorsOf(t);
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("prebacio radne jedinice.")});
    ASSERT_TRUE(run(t, transfer::transferAccountablePersons)) << errorsOf(t);

    // The name of 101 arrives cut from 70 characters to 64, one Đ and 63 ž, and the command does
    // not fail over it. Codes keep their outer blanks, as in ' RJ1 ' and 'RP1 '. Row 200 belongs
    // to the accountable person, the other two to the work units.
    EXPECT_EQ(rows(t, "select * from SIFRE order by SIF_ID"),
              (QStringList{QStringLiteral("1|100| RJ1 |Radna jedinica Čačak|1|<null>"),
                           QStringLiteral("2|101|RJ2|%1|<null>|<null>").arg(QStringLiteral("Đ").leftJustified(64, QChar(u'ž'))),
                           QStringLiteral("1|200|RP1 |Blagajnik|0|<null>")}));
    // Both parts of the key are kept: 2|101 still has base 2 and is not moved to a common one.
    EXPECT_EQ(rows(t, "select * from RADNEJEDINICE order by RAJ_ID"), (QStringList{QStringLiteral("1|100"), QStringLiteral("2|101")}));
    // The surname loses the last 4 of its 36 characters, while the blanks around the first name
    // stay.
    EXPECT_EQ(rows(t, "select * from RACUNOPOLAGACI"),
              QStringList{QStringLiteral("1|200|%1| Đorđe ").arg(QStringLiteral("Petrović").leftJustified(32, QChar(u'ć')))});
    // Messages add up over the two runs, so their order here is the order of the runs.
    EXPECT_EQ(t.out.messages, (QStringList{QStringLiteral("prebacio radne jedinice."), QStringLiteral("Prebacio racunopolagace.")}));
    EXPECT_EQ(t.out.text(QStringLiteral("Panel6")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());
}

TEST(CashOrderTypes, CopiedWithTheirNullsAndNothingShown)
{
    TwoDatabases t;
    // Row 3 fills every column and row 4 leaves the four between id and name null, so a null
    // turned into 0 would show.
    source(t, {"insert into TIPOVINALOGABLAGAJNE values (3, 1, 500, 2, 501, 'Uplata pazara ž')",
               "insert into TIPOVINALOGABLAGAJNE values (4, null, null, null, null, 'Isplata')"});

    ASSERT_TRUE(run(t, transfer::transferCashOrderTypes)) << errorsOf(t);

    EXPECT_EQ(rows(t, "select * from TIPOVINALOGABLAGAJNE order by TNB_ID"),
              (QStringList{QStringLiteral("3|1|500|2|501|Uplata pazara ž"), QStringLiteral("4|<null>|<null>|<null>|<null>|Isplata")}));
    // This command ends without a closing message, so its success shows in the result of run and
    // in the rows alone.
    EXPECT_TRUE(t.out.messages.isEmpty());
    EXPECT_TRUE(t.out.lines.isEmpty());
}

TEST(Operators, OnlyAbove101WithTheirPermissionsAndABlankForEmptyNameOrPassword)
{
    TwoDatabases t;
    // The destination's own operators stay as they are.
    destination(t, {"insert into OPERATERI values (1, 101, 'Admin', 'Nova', 'novo', 1)"});
    // A source year whose operators may lack a first name or password.
    source(t, {"alter table OPERATERI alter OPE_IME drop not null", "alter table OPERATERI alter OPE_LOZINKA drop not null",
               "insert into OPERATERI values (1, 101, 'Admin', 'Stari', 'staro', 1)",
               "insert into OPERATERI values (1, 102, 'Jovanović', null, null, 1)",
               "insert into OPERATERI values (1, 103, 'Marić', '', '', 0)",
               "insert into OPERATERI values (1, 104, 'Ilić', ' ', ' ', 1)",
               "insert into OPERATERI values (2, 105, 'Žikić', '  Ana', 'tajna ', 1)",
               "insert into DOPUSTENJAZAOPERATERA values (1, 600, 1, 101, 7)",
               "insert into DOPUSTENJAZAOPERATERA values (1, 601, 1, 102, 7)",
               "insert into DOPUSTENJAZAOPERATERA values (1, 602, 1, 102, 8)",
               "insert into DOPUSTENJAZAOPERATERA values (2, 603, 2, 105, 9)"});

    ASSERT_TRUE(run(t, transfer::transferOperators)) << errorsOf(t);

    // Null (102) and empty text (103) both become a single blank in first name and password, and a
    // blank (104) stays one. Text with content is not trimmed: '  Ana' and 'tajna ' keep their
    // blanks. Operator 101 shows the destination's own values, not the source's 'Stari'.
    EXPECT_EQ(rows(t, "select * from OPERATERI order by OPE_ID"),
              (QStringList{QStringLiteral("1|101|Admin|Nova|novo|1"), QStringLiteral("1|102|Jovanović| | |1"),
                           QStringLiteral("1|103|Marić| | |0"), QStringLiteral("1|104|Ilić| | |1"),
                           QStringLiteral("2|105|Žikić|  Ana|tajna |1")}));
    // Permission 600 belongs to operator 101 and stays behind with it. The limit applies to the
    // operator's id, not to the permission's own, which is far above 101 here.
    EXPECT_EQ(rows(t, "select * from DOPUSTENJAZAOPERATERA order by DZO_ID"),
              (QStringList{QStringLiteral("1|601|1|102|7"), QStringLiteral("1|602|1|102|8"), QStringLiteral("2|603|2|105|9")}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Prebacio Operatere i Dopustenja.")});
}

TEST(PaymentTemplates, NewIdentifiersEveryRunAlsoAfterACommit)
{
    TwoDatabases t;
    // Both templates have id 7 and differ in their base, 3 and 4. Each must still get an
    // identifier of its own.
    source(t, {"insert into BLANKOVIR (BVI_BAZA, BVI_ID, BVI_NAZIV, BVI_DUZNIK1, BVI_SIFRAPLACANJA, BVI_IZNOS, BVI_DATUMVALUTE) "
               "values (3, 7, 'Porez', 'Firma d.o.o. Niš', '253', '1.200,00', '')",
               "insert into BLANKOVIR (BVI_BAZA, BVI_ID, BVI_NAZIV) values (4, 7, 'Zakup')"});
    // Listing 5000 and setting the generator to it fixes what the run hands out: 5001 and 5002.
    destination(t, {"insert into IDENTIFIKATORI values (0, 5000)", "set generator IDGEN to 5000"});

    ASSERT_TRUE(run(t, transfer::transferPaymentTemplates)) << errorsOf(t);
    const QString other = QStringLiteral("|<null>").repeated(16);
    // The base is kept while the id is replaced. The empty BVI_DATUMVALUTE arrives as null, and
    // the amount '1.200,00' is text that keeps its separators.
    EXPECT_EQ(rows(t, "select * from BLANKOVIR order by BVI_ID"),
              (QStringList{QStringLiteral("3|5001|Porez|Firma d.o.o. Niš|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|253|"
                                          "<null>|1.200,00|<null>|<null>|<null>|<null>|<null>|<null>|<null>"),
                           QStringLiteral("4|5002|Zakup") + QStringLiteral("|<null>").repeated(20)}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Odradio blankovir.")});
    EXPECT_EQ(t.out.text(QStringLiteral("Panel16")), QStringLiteral("1"));

    // "commit" moves IDGEN to the highest listed identifier; the templates'
    // identifiers are not handed out again.
    ASSERT_TRUE(click(t, "BitBtn3Click"));
    ASSERT_TRUE(run(t, transfer::transferPaymentTemplates)) << errorsOf(t);
    // If the first run's identifiers were not listed, the commit would put IDGEN back to 5000 and
    // the second run would get 5001 again. A repeated run does not look for templates copied
    // earlier: the same two are added once more, as 5003 and 5004.
    EXPECT_EQ(rows(t, "select BVI_BAZA, BVI_ID, BVI_NAZIV from BLANKOVIR order by BVI_ID"),
              (QStringList{QStringLiteral("3|5001|Porez"), QStringLiteral("4|5002|Zakup"), QStringLiteral("3|5003|Porez"),
                           QStringLiteral("4|5004|Zakup")}));
}

TEST(SmallLists, ARefusedRowStopsTheCommandWithTheServersMessage)
{
    // Each case brackets the point where the command stops: postedBefore counts a row written
    // ahead of the refused one, and notWritten counts rows at or behind it.
    struct Case {
        const char* what;
        CommandFunction command;
        std::vector<const char*> sourceRows;
        const char* destinationRow; // committed before the run, or null
        const char* error;
        const char* postedBefore; // count 1
        const char* notWritten;   // count 0
        const char* marker;       // stays hidden, or null
    };
    // Two kinds of refusal occur: a key already in the destination, reported with the name of its
    // constraint, and a required text that is empty, reported with its field. In the first case
    // 100 is posted, 101 clashes and 102 is not reached. The two operator cases show that
    // operators are written before permissions: an operator without a surname leaves
    // DOPUSTENJAZAOPERATERA empty, while a clash at permission 600 leaves operator 102 written and
    // 601 not.
    const Case cases[] = {
        {"work unit already there", transfer::transferWorkUnits,
         {"insert into SIFRE values (1, 100, 'R1', 'Prva', 1, null)", "insert into RADNEJEDINICE values (1, 100)",
          "insert into SIFRE values (1, 101, 'R2', 'Druga', 1, null)", "insert into RADNEJEDINICE values (1, 101)",
          "insert into SIFRE values (1, 102, 'R3', 'Treca', 1, null)", "insert into RADNEJEDINICE values (1, 102)"},
         "insert into RADNEJEDINICE values (1, 101)", "PK_RADNEJEDINICE", "select count(*) from RADNEJEDINICE where RAJ_ID=100",
         "select count(*) from SIFRE where SIF_ID=102", nullptr},
        {"accountable person without a first name", transfer::transferAccountablePersons,
         {"insert into SIFRE values (1, 200, 'P1', 'Prvi', 1, null)", "insert into RACUNOPOLAGACI values (1, 200, 'Perić', 'Pera')",
          "insert into SIFRE values (1, 201, 'P2', 'Drugi', 1, null)", "insert into RACUNOPOLAGACI values (1, 201, 'Mikić', '')"},
         nullptr, "Field 'RAP_IME' must have a value", "select count(*) from RACUNOPOLAGACI where RAP_ID=200",
         "select count(*) from RACUNOPOLAGACI where RAP_ID=201", "Panel6"},
        {"order type already there", transfer::transferCashOrderTypes,
         {"insert into TIPOVINALOGABLAGAJNE (TNB_ID, TNB_NAZIV) values (1, 'Prvi')",
          "insert into TIPOVINALOGABLAGAJNE (TNB_ID, TNB_NAZIV) values (2, 'Drugi')",
          "insert into TIPOVINALOGABLAGAJNE (TNB_ID, TNB_NAZIV) values (3, 'Treci')"},
         "insert into TIPOVINALOGABLAGAJNE (TNB_ID, TNB_NAZIV) values (2, 'stari')", "PK_TIPOVINALOGABLAGAJNE",
         "select count(*) from TIPOVINALOGABLAGAJNE where TNB_ID=1", "select count(*) from TIPOVINALOGABLAGAJNE where TNB_ID=3", nullptr},
        {"operator without a surname", transfer::transferOperators,
         {"insert into OPERATERI values (1, 102, 'Ok', 'A', 'a', 1)", "insert into OPERATERI values (1, 103, '', 'B', 'b', 1)",
          "insert into DOPUSTENJAZAOPERATERA values (1, 600, 1, 102, 7)"},
         nullptr, "Field 'OPE_PREZIME' must have a value", "select count(*) from OPERATERI where OPE_ID=102",
         "select count(*) from DOPUSTENJAZAOPERATERA", nullptr},
        {"permission already there", transfer::transferOperators,
         {"insert into OPERATERI values (1, 102, 'Ok', 'A', 'a', 1)", "insert into DOPUSTENJAZAOPERATERA values (1, 600, 1, 102, 7)",
          "insert into DOPUSTENJAZAOPERATERA values (1, 601, 1, 102, 8)"},
         "insert into DOPUSTENJAZAOPERATERA values (1, 600, 1, 999, 1)", "PK_DOPUSTENJAZAOPERATERA",
         "select count(*) from OPERATERI where OPE_ID=102", "select count(*) from DOPUSTENJAZAOPERATERA where DZO_ID=601", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        for (const char* sql : c.sourceRows)
            t.source(QString::fromUtf8(sql));
        if (c.destinationRow)
            t.destination(QString::fromUtf8(c.destinationRow));

        EXPECT_FALSE(run(t, c.command));
        // Exactly one error box is expected, so the command must give up at the first refusal and
        // not go on to collect more.
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors[0].contains(QString::fromUtf8(c.error))) << t.out.errors[0].toStdString();
        EXPECT_TRUE(t.out.messages.isEmpty());
        if (c.marker) {
            EXPECT_EQ(t.out.text(QString::fromLatin1(c.marker)), QStringLiteral("0"));
        }
        // The count is 1 although the test has not committed: a refused command leaves its earlier
        // rows pending instead of undoing them.
        EXPECT_EQ(scalar(t, c.postedBefore), 1);
        EXPECT_EQ(scalar(t, c.notWritten), 0);
    }
}

// A key that is copied but not listed would let the generator fall behind it, and a later new row
// could then get an identifier already in use. The cases check this separately for each kind of
// key.
TEST(SmallLists, AfterCommitTheNextIdentifierLiesAboveEveryCopiedOne)
{
    struct Case {
        const char* what;
        CommandFunction command;
        std::vector<const char*> sourceRows;
        std::int64_t highest;
    };
    // The value in highest is the largest id of its case, so it decides the result. A work unit or
    // accountable person shares its id with its code row. The permission case puts 8400 next to
    // operator 102, so listing the operator alone would not be enough.
    const Case cases[] = {
        {"work unit", transfer::transferWorkUnits,
         {"insert into SIFRE values (1, 8100, 'R1', 'Prva', 1, null)", "insert into RADNEJEDINICE values (1, 8100)"}, 8100},
        {"accountable person", transfer::transferAccountablePersons,
         {"insert into SIFRE values (1, 8200, 'P1', 'Prvi', 1, null)", "insert into RACUNOPOLAGACI values (1, 8200, 'Perić', 'Pera')"},
         8200},
        {"operator", transfer::transferOperators, {"insert into OPERATERI values (1, 8300, 'Ok', 'A', 'a', 1)"}, 8300},
        {"permission", transfer::transferOperators,
         {"insert into OPERATERI values (1, 102, 'Ok', 'A', 'a', 1)", "insert into DOPUSTENJAZAOPERATERA values (1, 8400, 1, 102, 7)"},
         8400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        for (const char* sql : c.sourceRows)
            t.source(QString::fromUtf8(sql));
        ASSERT_TRUE(run(t, c.command)) << errorsOf(t);
        ASSERT_TRUE(click(t, "BitBtn3Click"));
        // gen_id adds 1 before it returns, so a generator left at exactly 8100 gives 8101 and
        // passes, while one still at 8099 gives 8100 and fails.
        EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), c.highest);
    }
}
