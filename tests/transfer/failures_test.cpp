// What every code-list transfer leaves behind when a row is refused, and the
// generator after a transfer and "commit".
#include "support.h"

#include <vector>

using namespace transfertest;

namespace {
// One source year with a row of every kind the first transfers copy.
void sourceYear(TwoDatabases& t)
{
    // Partner 1/100 owns the three accounts and the unit 3/500, and warehouse 1/401 refers to shop
    // 1/400. The accounts are numbered 200 to 202 so that a clash on 201 has one row before it and
    // one after it.
    source(t, {"insert into SIFRE values (1, 100, 'K1', 'Partner', 1, null)", "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 100)",
               "insert into ZIRORACUNI values (1, 200, 1, 100, '160-1')", "insert into ZIRORACUNI values (1, 201, 1, 100, '160-2')",
               "insert into ZIRORACUNI values (1, 202, 1, 100, '160-3')",
               "insert into SIFRE values (3, 500, 'J1', 'Jedinica', 1, null)", "insert into JEDINICEKOMITENATA values (3, 500, 1, 100)",
               "insert into SIFRE values (1, 300, 'N1', 'Racun 1', 1, null)", "insert into NASIZIRORACUNI values (1, 300, '205-1', 0)",
               "insert into SIFRE values (1, 301, 'N2', 'Racun 2', 1, null)", "insert into NASIZIRORACUNI values (1, 301, '205-2', 0)",
               "insert into SIFRE values (1, 400, 'MP1', 'Prodavnica', 1, null)", "insert into MALOPRODAJNIOBJEKTI values (1, 400)",
               "insert into SIFRE values (1, 401, 'M1', 'Magacin', 1, null)", "insert into MAGACINI values (1, 401, 1, null, 1, 400, null)"});
}

// Everything the transfers write, to compare the destination before and after.
QStringList written(TwoDatabases& t)
{
    QStringList all;
    // The table's name goes in front of its rows, so a row that turns up in a different table
    // cannot compare equal. Ordering by the first two columns, the key pair, makes two snapshots
    // comparable whatever order the server stores rows in.
    for (const char* table : {"SIFRE", "KOMITENTI", "ZIRORACUNI", "JEDINICEKOMITENATA", "NASIZIRORACUNI", "MALOPRODAJNIOBJEKTI", "MAGACINI"})
        all << QString::fromLatin1(table) << rows(t, QStringLiteral("select * from %1 order by 1, 2").arg(QString::fromLatin1(table)));
    return all;
}
} // namespace

// Each case runs one handler into a row that cannot be written, looks at the half-done work while
// its transaction is still open, and then rolls back. The handler itself must neither roll back
// nor commit: the first would lose the rows posted before the failure, the second would let them
// survive the rollback.
TEST(TransferFailure, StopsAtTheRefusedRowWithTheServersMessageAndRollbackRestores)
{
    struct Case {
        const char* handler;
        const char* checkBox3;
        const char* sourceChange;    // or null
        const char* destinationRow;  // committed before the run, or null
        const char* error;           // found in the error box
        const char* named;           // a code row's key pair taken: the line that names it, or null
        const char* postedBefore;    // a row posted before the failure: count 1
        const char* notWritten;      // count 0
        const char* marker;          // stays hidden, or null
    };
    // Source unit 3/500 is written as 0/500, so its clash needs a destination row under 0/500, and
    // account 202 being there shows that the accounts are finished before the units start. For K1
    // the very first partner is refused, so the one SIFRE row counted is the destination's own.
    // The blanked code of N2 fails the check for a required field, not a key, and leaves no code
    // row 301.
    const Case cases[] = {
        {"Button7Click", "0", nullptr, "insert into ZIRORACUNI values (1, 201, 1, 100, 'stari')", "PK_ZIRORACUNI", nullptr,
         "select count(*) from ZIRORACUNI where ZIR_ID=200", "select count(*) from ZIRORACUNI where ZIR_ID=202", nullptr},
        {"Button7Click", "0", nullptr, "insert into SIFRE values (1, 100, ' Z9', 'stara', 1, null)", "PK_SIFRE",
         "partner K1 (1/100): the destination gives this key pair to ' Z9'", "select count(*) from SIFRE where SIF_ID=100",
         "select count(*) from KOMITENTI", nullptr},
        {"Button7Click", "1", nullptr, "insert into SIFRE values (0, 500, 'J0', 'stara', 1, null)", "PK_SIFRE",
         "code list JEDINICEKOMITENATA J1 (0/500): the destination gives this key pair to 'J0'",
         "select count(*) from ZIRORACUNI where ZIR_ID=202", "select count(*) from JEDINICEKOMITENATA", nullptr},
        {"Button8Click", "0", nullptr, "insert into SIFRE values (1, 301, 'X', 'stara', 1, null)", "PK_SIFRE",
         "code list NASIZIRORACUNI N2 (1/301): the destination gives this key pair to 'X'",
         "select count(*) from NASIZIRORACUNI where NZR_ID=300", "select count(*) from NASIZIRORACUNI where NZR_ID=301", "Panel1"},
        {"Button8Click", "0", "update SIFRE set SIF_SIFRA='' where SIF_ID=301", nullptr, "Field 'SIF_SIFRA' must have a value", nullptr,
         "select count(*) from NASIZIRORACUNI where NZR_ID=300", "select count(*) from SIFRE where SIF_ID=301", "Panel1"},
        {"Button9Click", "0", nullptr, "insert into SIFRE values (1, 401, 'X', 'stara', 1, null)", "PK_SIFRE",
         "warehouse M1 (1/401): the destination gives this key pair to 'X'",
         "select count(*) from MALOPRODAJNIOBJEKTI where MPO_ID=400", "select count(*) from MAGACINI", "Panel3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.error);
        TwoDatabases t;
        sourceYear(t);
        if (c.sourceChange)
            t.source(QString::fromUtf8(c.sourceChange));
        if (c.destinationRow)
            t.destination(QString::fromUtf8(c.destinationRow));
        t.out.setText(QStringLiteral("CheckBox3"), QString::fromLatin1(c.checkBox3));
        // Taken after the clashing row is committed, because the rollback has to give that row
        // back too.
        const QStringList committed = written(t);

        EXPECT_FALSE(click(t, c.handler));
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors[0].contains(QString::fromUtf8(c.error))) << t.out.errors[0].toStdString();
        // The box starts with the line naming the row and holds the constraint's name as well, so
        // neither may replace the other. Accounts have no code row, hence no such line for them.
        if (c.named) {
            EXPECT_TRUE(t.out.errors[0].startsWith(QString::fromUtf8(c.named))) << t.out.errors[0].toStdString();
        }
        EXPECT_TRUE(t.out.messages.isEmpty());
        // A finished run sets the marker to 1, so 0 here tells the operator that the step is still
        // to be done.
        if (c.marker) {
            EXPECT_EQ(t.out.text(QString::fromLatin1(c.marker)), QStringLiteral("0"));
        }
        EXPECT_EQ(scalar(t, c.postedBefore), 1);
        EXPECT_EQ(scalar(t, c.notWritten), 0);

        // The counts above have to be read before this, since the rollback removes the rows they
        // look for.
        ASSERT_TRUE(click(t, "BitBtn2Click"));
        EXPECT_EQ(written(t), committed);
    }
}

TEST(TransferFailure, ARunAfterTheFailureStartsCleanly)
{
    // The refused row was left half appended; the next run discards it.
    TwoDatabases t;
    sourceYear(t);
    // Takes the key pair of N2, so the first run posts account 300 and stops at 301.
    t.destination(QStringLiteral("insert into SIFRE values (1, 301, 'X', 'stara', 1, null)"));
    EXPECT_FALSE(click(t, "Button8Click"));
    ASSERT_TRUE(click(t, "BitBtn2Click"));
    // After the rollback the blocking row is the only one in SIFRE, so deleting everything just
    // clears the way for 301.
    t.destination(QStringLiteral("delete from SIFRE"));
    ASSERT_TRUE(click(t, "Button8Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    // Both 300 and 301 are there once. Had 300 stayed from the failed run, the rollback would not
    // have been complete.
    EXPECT_EQ(scalar(t, "select count(*) from NASIZIRORACUNI"), 2);
    EXPECT_EQ(t.out.text(QStringLiteral("Panel1")), QStringLiteral("1"));
}

TEST(TransferFailure, ARunAfterACommittedOneLeavesItsOwnCopiesAndStillStopsAtAClash)
{
    // The first run committed; the second finds its rows as it wrote them
    // (a partner code with blanks is there trimmed) and writes nothing. A row
    // that differs under the same key pair is still refused.
    struct Case {
        const char* handler;
        const char* changedSince; // in the destination after the first run, or null
        const char* error;        // the second run's error, or null
        const char* logged;       // a line of the second run's log
    };
    // The unchanged cases expect the full number of rows found again: 1 partner, 3 accounts, 1
    // unit, 2 own accounts, 1 warehouse. The changed ones show how exact the comparison is: a
    // trailing blank ('K1 ') or another letter case ('m1') makes a code differ. A changed account
    // number is refused with the constraint's name, having no code row to name.
    const Case cases[] = {
        {"Button7Click", nullptr, nullptr, "Komitenti vec u novoj godini (preneto ranije), ostavljeno kako jeste> 1"},
        {"Button7Click", nullptr, nullptr, "Ziro racuni vec u novoj godini (preneto ranije), ostavljeno kako jeste> 3"},
        {"Button7Click", nullptr, nullptr, "Jedinice komitenata vec u novoj godini (preneto ranije), ostavljeno kako jeste> 1"},
        {"Button8Click", nullptr, nullptr, "Nasi ziro racuni vec u novoj godini (preneto ranije), ostavljeno kako jeste> 2"},
        {"Button9Click", nullptr, nullptr, "Magacini vec u novoj godini (preneto ranije), ostavljeno kako jeste> 1"},
        {"Button7Click", "update SIFRE set SIF_SIFRA='K1 ' where SIF_ID=100", "partner K1 (1/100): the destination gives this key pair to 'K1 '",
         nullptr},
        {"Button7Click", "update ZIRORACUNI set ZIR_RACUN='160-9' where ZIR_ID=201", "PK_ZIRORACUNI", nullptr},
        {"Button7Click", "update SIFRE set SIF_SIFRA='J2' where SIF_ID=500",
         "code list JEDINICEKOMITENATA J1 (0/500): the destination gives this key pair to 'J2'", nullptr},
        {"Button9Click", "update SIFRE set SIF_SIFRA='m1' where SIF_ID=401", "warehouse M1 (1/401): the destination gives this key pair to 'm1'",
         nullptr},
    };
    for (const Case& c : cases) {
        // A case has either an error or a logged line, so the null one is not turned into a
        // string.
        SCOPED_TRACE(std::string(c.handler) + " " + (c.error ? c.error : c.logged));
        TwoDatabases t;
        sourceYear(t);
        // The first run writes this code as K1. The second reads the padded text again and must
        // still recognise its own trimmed copy.
        t.source(QStringLiteral("update SIFRE set SIF_SIFRA=' K1  ' where SIF_ID=100"));
        t.out.setText(QStringLiteral("CheckBox3"), QStringLiteral("1"));
        for (const char* h : {"Button7Click", "Button8Click", "Button9Click", "BitBtn3Click"})
            ASSERT_TRUE(click(t, h)) << h << ": " << t.out.errors.join(QLatin1Char('\n')).toStdString();
        if (c.changedSince)
            t.destination(QString::fromUtf8(c.changedSince));
        // Taken after the later change, so it is the expected state for both outcomes.
        const QStringList once = written(t);
        // What the first run logged must not satisfy the checks on the second.
        t.out.lines.clear();
        t.out.errors.clear();

        EXPECT_EQ(click(t, c.handler), c.error == nullptr);
        if (c.error) {
            ASSERT_EQ(t.out.errors.size(), 1);
            EXPECT_TRUE(t.out.errors[0].startsWith(QString::fromUtf8(c.error)) || t.out.errors[0].contains(QString::fromUtf8(c.error)))
                << t.out.errors[0].toStdString();
            // A refused run may have posted rows, so it is rolled back before the comparison. A
            // run that succeeds is compared without one, which proves that it wrote nothing.
            ASSERT_TRUE(click(t, "BitBtn2Click"));
        } else {
            EXPECT_TRUE(t.out.lines.contains(QString::fromUtf8(c.logged))) << t.out.lines.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(written(t), once);
    }
}

TEST(TransferCommit, TheNextIdentifierLiesAboveEveryCopiedOne)
{
    // Each case gives one kind of copied row the highest identifier (a coded
    // entity together with its code row).
    struct Case {
        const char* handler;
        std::int64_t highest;
        std::vector<const char*> sourceChange;
    };
    // An entity and its code row are joined by key pair, so both move to the new identifier; an
    // account has no code row and needs one update. When the partner becomes 9100, its accounts
    // and unit still point to 1/100, and the run has to succeed all the same.
    const Case cases[] = {
        {"Button7Click", 9100, {"update KOMITENTI set KOM_ID=9100 where KOM_ID=100", "update SIFRE set SIF_ID=9100 where SIF_ID=100"}},
        {"Button7Click", 9200, {"update ZIRORACUNI set ZIR_ID=9200 where ZIR_ID=202"}},
        {"Button7Click", 9300, {"update JEDINICEKOMITENATA set JEK_ID=9300 where JEK_ID=500", "update SIFRE set SIF_ID=9300 where SIF_ID=500"}},
        {"Button8Click", 9400, {"update NASIZIRORACUNI set NZR_ID=9400 where NZR_ID=301", "update SIFRE set SIF_ID=9400 where SIF_ID=301"}},
        {"Button9Click", 9600, {"update MAGACINI set MAG_ID=9600 where MAG_ID=401", "update SIFRE set SIF_ID=9600 where SIF_ID=401"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceChange.front());
        TwoDatabases t;
        sourceYear(t);
        for (const char* sql : c.sourceChange)
            t.source(QString::fromUtf8(sql));
        // Without the option no unit is copied, and 9300 would not reach the destination.
        t.out.setText(QStringLiteral("CheckBox3"), QStringLiteral("1"));

        ASSERT_TRUE(click(t, c.handler)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(click(t, "BitBtn3Click"));
        // gen_id with step 1 returns the value after the increment, the one the next new row would
        // get. With 9100 as the highest copied identifier it has to be 9101 or more.
        EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), c.highest);
    }
}
