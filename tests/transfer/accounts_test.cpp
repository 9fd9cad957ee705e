// "ANA && SIN" and "KDF": the chart of accounts, account statuses, document
// types and account definitions.
#include "support.h"
#include "transfer/accounts.h"

#include <vector>

using namespace transfertest;

namespace {
using CommandFn = void (*)(db::Session&, console::Console&);

// Wraps a transfer function in a command and runs it on the test's own session, so that a second
// call still sees what the first one left pending. False means the command stopped on an error,
// whose text is then in t.out.errors.
bool run(TwoDatabases& t, CommandFn command)
{
    return app::runCommand(app::Command{QStringLiteral("test"), {}, {}, command}, *t.session, t.out);
}

// The rows are inserted out of account order on purpose: sorted by account they read ' 1' (11),
// '2' (12), '20' (10), because a blank sorts before any digit. The clash cases below count on that
// order.
void chart(TwoDatabases& t)
{
    source(t, {"insert into SINTETIKA values (1, 12, null, null, '2', 'Kratkoročna potraživanja', 0)",
               "insert into SINTETIKA values (1, 10, 1, 12, '20', 'Kupci u zemlji čćšžđ', 1)",
               "insert into SINTETIKA values (2, 11, 1, 12, ' 1', 'Stalna imovina', 1)",
               "insert into ANALITIKA values (1, 20, 1, 10, 1, '0', 'Kupci Beograd', 1)",
               // Its synthetic account is in neither year: copied all the same.
               "insert into ANALITIKA values (1, 21, 7, 999, 0, '1 ', 'Bez sintetike', null)"});
}

// Last year's definitions with reference pairs set, half set and not set.
const std::initializer_list<const char*> Definitions = {
    "insert into STATUSKONTA values (1, 30, 'Aktivan')", "insert into STATUSKONTA values (1, 31, ' Pasivan ')",
    "insert into TIPOVIDOKUMENATA values (1, 40, 0, 'Ulazna faktura đ')",
    "insert into TIPOVIDOKUMENATA values (0, 41, 1, 'Sistemski')",
    "insert into KONTODEF values (1, 50, 1, 20, 1, 1, 40, 'Bez veza', null, null, null, null, null)",
    "insert into KONTODEF values (1, 51, 1, 20, 2, 1, 40, 'RJ bez baze', null, 5, 1, null, 3)",
    "insert into KONTODEF values (1, 52, 1, 20, 1, 1, 40, 'RJ bez id', 3, null, null, 31, null)",
    // Its analytic account is missing: copied all the same.
    "insert into KONTODEF values (1, 53, 1, 999, 2, 1, 40, 'Sve veze', 3, 5, 1, 31, 7)"};

void definitions(TwoDatabases& t) { source(t, Definitions); }

// Flattens the five tables into one list that two moments can be compared by. The table name goes
// before its rows, so that an empty table still shows, and ordering by the first two columns, the
// key pair, keeps the list independent of the order of insertion. It reads pending rows too.
QStringList written(TwoDatabases& t)
{
    QStringList all;
    for (const char* table : {"SINTETIKA", "ANALITIKA", "STATUSKONTA", "TIPOVIDOKUMENATA", "KONTODEF"})
        all << QString::fromLatin1(table) << rows(t, QStringLiteral("select * from %1 order by 1, 2").arg(QString::fromLatin1(table)));
    return all;
}
} // namespace

TEST(AccountsTransfer, SyntheticThenAnalyticAsTheyAre)
{
    TwoDatabases t;
    // Only the source column is widened, so that it can hold a text longer than the copy keeps.
    // This has to come before the update below, which stores 75 characters: 15 for 'Stalna imovina
    // ' and 60 from rpad.
    source(t, {"alter table SINTETIKA alter SIN_OPIS type varchar(80)"});
    chart(t);
    t.source(QStringLiteral("update SINTETIKA set SIN_OPIS='Stalna imovina ' || rpad('ž', 60, 'č') where SIN_ID=11"));

    ASSERT_TRUE(run(t, transfer::transferAccounts)) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    // The copy is cut, not refused. The full text is 16 characters up to the ž and then 59 times
    // č, 75 in all; left(64) keeps the 16 and 48 of the č. The limit counts characters: in UTF-8
    // bytes the same text would be longer than 64.
    const QString longOpis = (QStringLiteral("Stalna imovina ž") + QString(59, QChar(u'č'))).left(64);
    EXPECT_EQ(rows(t, "select * from SINTETIKA order by SIN_ID"),
              (QStringList{QStringLiteral("1|10|1|12|20|Kupci u zemlji čćšžđ|1"), QStringLiteral("2|11|1|12| 1|%1|1").arg(longOpis),
                           QStringLiteral("1|12|<null>|<null>|2|Kratkoročna potraživanja|0")}));
    EXPECT_EQ(rows(t, "select * from ANALITIKA order by ANA_ID"),
              (QStringList{QStringLiteral("1|20|1|10|1|0|Kupci Beograd|1"), QStringLiteral("1|21|7|999|0|1 |Bez sintetike|<null>")}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Prebacio konta.")});
    // The panel is the command's completion marker: "1" after a full run, while the refused runs
    // further down leave it at "0".
    EXPECT_EQ(t.out.text(QStringLiteral("Panel2")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());
}

TEST(AccountDefinitionsTransfer, StatusesTypesAndDefinitionsWithTheirReferencePairs)
{
    TwoDatabases t;
    definitions(t);

    ASSERT_TRUE(run(t, transfer::transferAccountDefinitions)) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    // The blanks around ' Pasivan ' must arrive untouched: statuses are copied without trimming.
    EXPECT_EQ(rows(t, "select * from STATUSKONTA order by STA_ID"),
              (QStringList{QStringLiteral("1|30|Aktivan"), QStringLiteral("1|31| Pasivan ")}));
    // The system type stays behind.
    EXPECT_EQ(rows(t, "select * from TIPOVIDOKUMENATA"), QStringList{QStringLiteral("1|40|0|Ulazna faktura đ")});
    // A reference pair counts as set by its database number: without it both
    // halves are null, with it a missing identifier becomes 0.
    EXPECT_EQ(rows(t, "select * from KONTODEF order by KDF_ID"),
              (QStringList{QStringLiteral("1|50|1|20|1|1|40|Bez veza|<null>|<null>|<null>|<null>|<null>"),
                           QStringLiteral("1|51|1|20|2|1|40|RJ bez baze|<null>|<null>|1|0|3"),
                           QStringLiteral("1|52|1|20|1|1|40|RJ bez id|3|0|<null>|<null>|<null>"),
                           QStringLiteral("1|53|1|999|2|1|40|Sve veze|3|5|1|31|7")}));
    EXPECT_TRUE(t.out.messages.isEmpty());
    EXPECT_TRUE(t.out.lines.isEmpty());
    EXPECT_EQ(t.out.text(QStringLiteral("Panel15")), QStringLiteral("1"));
}

TEST(AccountsTransfer, StopsAtTheRefusedRowLeavingTheRowsBeforePending)
{
    // Each case provokes one refusal, through a changed source row or a row already in the
    // destination. The two count queries then fix the point where the run stopped: postedBefore
    // finds a row written ahead of the refusal, notWritten looks for rows that come after it.
    struct Case {
        const char* what;
        CommandFn command;
        const char* sourceChange;   // or null
        const char* destinationRow; // committed before the run, or null
        const char* error;          // found in the error box
        const char* postedBefore;   // count 1
        const char* notWritten;     // count 0
        const char* marker;
    };
    // The clashing destination rows share only the key with the source row and differ in content
    // ('stari', for example). A row equal to what would be written counts as an earlier copy and
    // is left alone, so it would provoke no error. In the first case 11 is already posted when 10
    // is refused, and the analytic accounts, which come second, are not begun.
    const Case cases[] = {
        // Synthetic accounts go in account order: ' 1' (read last) comes before '20'.
        {"synthetic account already there", transfer::transferAccounts, nullptr,
         "insert into SINTETIKA values (1, 10, null, null, '20', 'stari', 1)", "PK_SINTETIKA",
         "select count(*) from SINTETIKA where SIN_ID=11", "select count(*) from ANALITIKA", "Panel2"},
        {"analytic account already there", transfer::transferAccounts, nullptr,
         "insert into ANALITIKA values (1, 20, 1, 10, 0, '0', 'stari', null)", "PK_ANALITIKA",
         "select count(*) from SINTETIKA where SIN_ID=10", "select count(*) from ANALITIKA where ANA_ID=21", "Panel2"},
        // A system type of the new year that holds the key of a source user type.
        {"document type already there", transfer::transferAccountDefinitions, nullptr,
         "insert into TIPOVIDOKUMENATA values (1, 40, 1, 'Sistemski kod nas')", "PK_TIPOVIDOKUMENATA",
         "select count(*) from STATUSKONTA where STA_ID=31", "select count(*) from KONTODEF", "Panel15"},
        {"empty status", transfer::transferAccountDefinitions, "update STATUSKONTA set STA_STATUS='' where STA_ID=31", nullptr,
         "Field 'STA_STATUS' must have a value", "select count(*) from STATUSKONTA where STA_ID=30",
         "select count(*) from TIPOVIDOKUMENATA", "Panel15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New databases for each case, since every run leaves pending rows and some cases alter
        // the source.
        TwoDatabases t;
        chart(t);
        definitions(t);
        if (c.sourceChange)
            t.source(QString::fromUtf8(c.sourceChange));
        if (c.destinationRow)
            t.destination(QString::fromUtf8(c.destinationRow));
        // Taken after the destination row is in place, so the undo at the end has to bring back
        // that row as well, not just empty tables.
        const QStringList committed = written(t);

        EXPECT_FALSE(run(t, c.command));
        // Must be an ASSERT: the next line reads errors[0], which does not exist in an empty list.
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors[0].contains(QString::fromUtf8(c.error))) << t.out.errors[0].toStdString();
        EXPECT_TRUE(t.out.messages.isEmpty());
        EXPECT_EQ(t.out.text(QString::fromLatin1(c.marker)), QStringLiteral("0"));
        // Counted before the undo, while the rows of the stopped run are still pending: the
        // failure itself takes nothing back.
        EXPECT_EQ(scalar(t, c.postedBefore), 1);
        EXPECT_EQ(scalar(t, c.notWritten), 0);

        // Discards what is pending. Afterwards the tables must equal the snapshot row for row,
        // which also shows that the stopped run had committed nothing.
        ASSERT_TRUE(click(t, "BitBtn2Click"));
        EXPECT_EQ(written(t), committed);
    }
}

TEST(AccountsTransfer, ASecondRunFindsItsOwnCopyAndWritesNothing)
{
    for (const CommandFn command : {CommandFn(transfer::transferAccounts), CommandFn(transfer::transferAccountDefinitions)}) {
        TwoDatabases t;
        chart(t);
        definitions(t);
        ASSERT_TRUE(run(t, command)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        const QStringList once = written(t);

        // No commit lies between the two runs, so the second one meets the first one's rows while
        // they are still pending. It has to succeed, not stop on a primary key.
        EXPECT_TRUE(run(t, command)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(written(t), once);
        // The log is not cleared between the runs, so a size of 1 says two things: the first run
        // reported no earlier copies, and the second reported them in one line for the whole
        // command, not one per row or table.
        EXPECT_TRUE(t.out.lines.filter(QStringLiteral("vec u novoj godini (preneto ranije)")).size() == 1) << t.out.lines.join(QLatin1Char('\n')).toStdString();
    }
}

// A copy of last year holds the definitions as they were, reference pairs
// half set: the rows this transfer would write, not a clash.
TEST(AccountDefinitionsTransfer, ACopyOfLastYearHoldsTheRowsItWouldWrite)
{
    TwoDatabases t;
    definitions(t);
    // The same statements fill both databases, so the destination holds 51 with (null, 5) and (1,
    // null), although the transfer would write (null, null) and (1, 0). The comparison must take
    // the two forms as equal.
    destination(t, Definitions);
    const QStringList held = written(t);

    ASSERT_TRUE(run(t, transfer::transferAccountDefinitions)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    // The half-set pairs stay as they were: a row recognised as a copy is not rewritten in the
    // form the transfer would give it.
    EXPECT_EQ(written(t), held);
    // 7 is 2 statuses, 1 document type and 4 definitions. The system type 41 is held by both
    // databases but is not part of the transfer, so it is not counted.
    EXPECT_EQ(t.out.lines, QStringList{QStringLiteral("Definicije konta vec u novoj godini (preneto ranije), ostavljeno kako jeste> 7")});
}

TEST(AccountsTransfer, AfterCommitTheNextIdentifierLiesAboveEveryCopiedOne)
{
    // sourceChange needs at least one statement, because its first one also names the case in the
    // trace.
    struct Case {
        CommandFn command;
        std::int64_t highest;
        std::vector<const char*> sourceChange;
    };
    // One case for each of the five tables, with the high identifier in that table alone: a commit
    // that overlooked one table would fail just its case. Rows that referred to the old identifier
    // now point nowhere, which does not stop the copy.
    const Case cases[] = {
        {transfer::transferAccounts, 9100, {"update SINTETIKA set SIN_ID=9100 where SIN_ID=10"}},
        {transfer::transferAccounts, 9200, {"update ANALITIKA set ANA_ID=9200 where ANA_ID=21"}},
        {transfer::transferAccountDefinitions, 9300, {"update STATUSKONTA set STA_ID=9300 where STA_ID=30"}},
        {transfer::transferAccountDefinitions, 9400, {"update TIPOVIDOKUMENATA set TDO_ID=9400 where TDO_ID=40"}},
        {transfer::transferAccountDefinitions, 9500, {"update KONTODEF set KDF_ID=9500 where KDF_ID=53"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceChange.front());
        TwoDatabases t;
        chart(t);
        definitions(t);
        for (const char* sql : c.sourceChange)
            t.source(QString::fromUtf8(sql));

        ASSERT_TRUE(run(t, c.command)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(click(t, "BitBtn3Click"));
        // gen_id with step 1 advances the generator and returns the new value, the one the next
        // new row would get. After 9100 was copied it must be 9101 or more, or a later row could
        // draw a key already in use.
        EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), c.highest);
    }
}
