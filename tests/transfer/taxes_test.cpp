// "TAKSE && TARIFE": tariffs, rates, dated rates, taxes and dated tax amounts.
#include "support.h"
#include "transfer/taxes.h"

#include <vector>

using namespace transfertest;

namespace {
// Copies tariff and tax data between two databases and checks the values to their last bit, the
// stop at a refused row, a repeated run and the identifiers after a commit. tariffs and taxes fill
// the source and are separate so that a source without taxes can be tried too. run then goes
// through app::runCommand, as click does, so a failure lands in t.out.errors. written lists six
// destination tables as text, which lets a test compare the state before and after a step. The
// source has to be filled before run.
bool run(TwoDatabases& t)
{
    return app::runCommand(app::Command{QStringLiteral("Button11Click"), {}, {}, transfer::transferTaxes}, *t.session, t.out);
}

// Tariffs 60 and 61 and rate 70 each share their key with a code row. Dated rate 81 points back to
// 80 and carries the hard values: a time with four decimals, and 1e0/3, a double that a short
// decimal text cannot hold.
void tariffs(TwoDatabases& t)
{
    source(t, {"insert into SIFRE values (1, 60, ' T1 ', 'Opšta stopa', 1, null)", "insert into TARIFE values (1, 60)",
               "insert into SIFRE values (1, 61, 'T2', 'Posebna stopa čćšžđ', null, 'STARA')", "insert into TARIFE values (1, 61)",
               "insert into SIFRE values (1, 70, 'S20', 'Dvadeset', 1, null)", "insert into STOPE values (1, 70)",
               "insert into STOPENADAN values (1, 80, 1, 60, 1, 70, null, null, '2024-01-01 00:00:00', 20)",
               "insert into STOPENADAN values (1, 81, 1, 60, 1, 70, 1, 80, '2024-07-01 13:45:59.1234', 1e0/3)"});
}

// These keys use base 2 where the tariffs use 1, so a fixed or swapped base would show. 0.1e0 +
// 0.2e0 is the double 0.30000000000000004, not 0.3, so an amount passed through rounded text fails
// the later comparison.
void taxes(TwoDatabases& t)
{
    source(t, {"insert into SIFRE values (2, 90, 'A1', 'Akcize', 1, null)", "insert into TAKSE values (2, 90)",
               "insert into TAKSENADAN values (2, 95, 2, 90, null, null, '2024-03-15 08:00:01', 12.5)",
               "insert into TAKSENADAN values (2, 96, 2, 90, 2, 95, '2024-09-30 23:59:59', 0.1e0 + 0.2e0)"});
}

// The name of each table goes in front of its rows, so a row such as 1|60 cannot be taken for one
// of another table. Sorting by the first two columns, the key pair, makes the results of two calls
// comparable.
QStringList written(TwoDatabases& t)
{
    QStringList all;
    for (const char* table : {"SIFRE", "TARIFE", "STOPE", "STOPENADAN", "TAKSE", "TAKSENADAN"})
        all << QString::fromLatin1(table) << rows(t, QStringLiteral("select * from %1 order by 1, 2").arg(QString::fromLatin1(table)));
    return all;
}
} // namespace

TEST(TaxesTransfer, FiveTablesWithCodeRowsAndDatedValuesAsRead)
{
    // Without taxes the two tax tables must stay empty, yet the message and the marker still come:
    // a source with no taxes counts as a full run.
    for (const bool withTaxes : {true, false}) {
        SCOPED_TRACE(withTaxes ? "with taxes" : "without taxes");
        TwoDatabases t;
        tariffs(t);
        if (withTaxes)
            taxes(t);

        ASSERT_TRUE(run(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();

        // Codes and names as they are; the earlier code stays behind.
        QStringList codes{QStringLiteral("1|60| T1 |Opšta stopa|1|<null>"), QStringLiteral("1|61|T2|Posebna stopa čćšžđ|<null>|<null>"),
                          QStringLiteral("1|70|S20|Dvadeset|1|<null>")};
        if (withTaxes)
            codes << QStringLiteral("2|90|A1|Akcize|1|<null>");
        EXPECT_EQ(rows(t, "select * from SIFRE order by SIF_ID"), codes);
        EXPECT_EQ(rows(t, "select * from TARIFE order by TAR_ID"), (QStringList{QStringLiteral("1|60"), QStringLiteral("1|61")}));
        EXPECT_EQ(rows(t, "select * from STOPE"), QStringList{QStringLiteral("1|70")});
        // Time and percent are left out of this text and compared by the database below, since
        // their text form could hide a lost fraction or last bit.
        EXPECT_EQ(rows(t, "select SND_BAZA, SND_ID, SND_TAR_BAZA, SND_TAR_ID, SND_STOPA_BAZA, SND_STOPA_ID, SND_SND_BAZA, SND_SND_ID "
                          "from STOPENADAN order by SND_ID"),
                  (QStringList{QStringLiteral("1|80|1|60|1|70|<null>|<null>"), QStringLiteral("1|81|1|60|1|70|1|80")}));
        // To the ten-thousandth of a second and the last bit of the percent.
        EXPECT_EQ(scalar(t, "select count(*) from STOPENADAN where SND_ID=81 and SND_VREME=timestamp '2024-07-01 13:45:59.1234' "
                            "and SND_PROCENAT=1e0/3"),
                  1);
        EXPECT_EQ(scalar(t, "select count(*) from STOPENADAN where SND_ID=80 and SND_VREME=timestamp '2024-01-01 00:00:00' "
                            "and SND_PROCENAT=20"),
                  1);
        if (withTaxes) {
            EXPECT_EQ(rows(t, "select * from TAKSE"), QStringList{QStringLiteral("2|90")});
            EXPECT_EQ(rows(t, "select TND_BAZA, TND_ID, TND_TAKSA_BAZA, TND_TAKSA_ID, TND_TND_BAZA, TND_TND_ID from TAKSENADAN "
                              "order by TND_ID"),
                      (QStringList{QStringLiteral("2|95|2|90|<null>|<null>"), QStringLiteral("2|96|2|90|2|95")}));
            EXPECT_EQ(scalar(t, "select count(*) from TAKSENADAN where TND_ID=95 and TND_VREME=timestamp '2024-03-15 08:00:01' "
                                "and TND_IZNOS=12.5"),
                      1);
            // The query repeats the expression that filled the source, so it matches when the
            // stored double is the same to the last bit.
            EXPECT_EQ(scalar(t, "select count(*) from TAKSENADAN where TND_ID=96 and TND_VREME=timestamp '2024-09-30 23:59:59' "
                                "and TND_IZNOS=0.1e0 + 0.2e0"),
                      1);
        } else {
            EXPECT_TRUE(rows(t, "select * from TAKSE").isEmpty());
            EXPECT_TRUE(rows(t, "select * from TAKSENADAN").isEmpty());
        }
        EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("prebacio tarife i takse.")});
        EXPECT_EQ(t.out.text(QStringLiteral("Panel4")), QStringLiteral("1"));
        EXPECT_TRUE(t.out.lines.isEmpty());
    }
}

TEST(TaxesTransfer, StopsAtTheRefusedRowLeavingTheRowsBeforePending)
{
    struct Case {
        const char* what;
        const char* sourceChange;   // or null
        const char* destinationRow; // committed before the run, or null
        const char* error;          // found in the error box
        const char* postedBefore;   // count 1
        const char* notWritten;     // count 0
    };
    // The cases follow the order of work. In the first, tariff 61 is written and rate 70 is not;
    // in the second, dated rate 80 is written, 81 clashes and the taxes are not reached. Both
    // destination rows differ in content from the source's, which matters because an equal row
    // would be left alone and not refused. In the last two, an empty code or name counts as a
    // missing value and stops the command after the dated rates.
    const Case cases[] = {
        // The code row is refused, so the rate itself is not written either.
        {"code row of a rate already there", nullptr, "insert into SIFRE values (1, 70, 'X', 'stara', 1, null)", "PK_SIFRE",
         "select count(*) from TARIFE where TAR_ID=61", "select count(*) from STOPE"},
        {"dated rate already there", nullptr, "insert into STOPENADAN values (1, 81, 1, 60, 1, 70, null, null, '2023-01-01', 10)",
         "PK_STOPENADAN", "select count(*) from STOPENADAN where SND_ID=80", "select count(*) from TAKSE"},
        {"empty tax code", "update SIFRE set SIF_SIFRA='' where SIF_ID=90", nullptr, "Field 'SIF_SIFRA' must have a value",
         "select count(*) from STOPENADAN where SND_ID=81", "select count(*) from SIFRE where SIF_ID=90"},
        {"empty tax name", "update SIFRE set SIF_NAZIV='' where SIF_ID=90", nullptr, "Field 'SIF_NAZIV' must have a value",
         "select count(*) from STOPENADAN where SND_ID=81", "select count(*) from TAKSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        tariffs(t);
        taxes(t);
        if (c.sourceChange)
            t.source(QString::fromUtf8(c.sourceChange));
        if (c.destinationRow)
            t.destination(QString::fromUtf8(c.destinationRow));
        // Taken after the destination row is in and before the run, so the clashing row is part of
        // the snapshot.
        const QStringList committed = written(t);

        EXPECT_FALSE(run(t));
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors[0].contains(QString::fromUtf8(c.error))) << t.out.errors[0].toStdString();
        EXPECT_TRUE(t.out.messages.isEmpty());
        EXPECT_EQ(t.out.text(QStringLiteral("Panel4")), QStringLiteral("0"));
        EXPECT_EQ(scalar(t, c.postedBefore), 1);
        EXPECT_EQ(scalar(t, c.notWritten), 0);

        // This click drops the pending rows. The tables must then equal the snapshot, with the
        // clashing row still there.
        ASSERT_TRUE(click(t, "BitBtn2Click"));
        EXPECT_EQ(written(t), committed);
    }
}

TEST(TaxesTransfer, ASecondRunLeavesItsOwnCopyAndStopsAtARowThatDiffers)
{
    // The first run's rows, dated to the ten-thousandth and with doubles no
    // decimal text holds, are found equal; one changed since is a clash.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a dated rate changed since" : "as the first run left it");
        TwoDatabases t;
        tariffs(t);
        taxes(t);
        ASSERT_TRUE(run(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        // 0.3333 lies close to the copied 1/3 without being equal, so a comparison that rounds to
        // four decimals would miss the clash.
        if (changed)
            t.destination(QStringLiteral("update STOPENADAN set SND_PROCENAT=0.3333 where SND_ID=81"));
        const QStringList once = written(t);
        t.out.lines.clear();

        if (changed) {
            EXPECT_FALSE(run(t));
            ASSERT_EQ(t.out.errors.size(), 1);
            EXPECT_TRUE(t.out.errors[0].contains(QStringLiteral("PK_STOPENADAN"))) << t.out.errors[0].toStdString();
        } else {
            EXPECT_TRUE(run(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
            // The 8 are 2 tariffs, 1 rate, 2 dated rates, 1 tax and 2 dated amounts; their four
            // code rows are not counted. Code row 61 still has 'STARA' in the source and null in
            // the destination, so that column must not count as a difference.
            EXPECT_EQ(t.out.lines, (QStringList{QStringLiteral("Tarife i takse vec u novoj godini (preneto ranije), ostavljeno kako jeste> 8")}));
        }
        // Holds for both outcomes: equal rows are not written twice, and the changed percent is
        // not overwritten.
        EXPECT_EQ(written(t), once);
    }
}

TEST(TaxesTransfer, AfterCommitTheNextIdentifierLiesAboveEveryCopiedOne)
{
    // Tariffs, rates and taxes register their identifiers through their code rows.
    struct Case {
        std::int64_t highest;
        std::vector<const char*> sourceChange;
    };
    // A tariff or tax is moved together with its code row, because the two share one key. Dated
    // rows 81 and 96 can move alone, as they are the last of their chains and no other row points
    // at them. The remaining ids stay below 100, so the moved one decides the result.
    const Case cases[] = {
        {9100, {"update TARIFE set TAR_ID=9100 where TAR_ID=61", "update SIFRE set SIF_ID=9100 where SIF_ID=61"}},
        {9200, {"update TAKSE set TAK_ID=9200 where TAK_ID=90", "update SIFRE set SIF_ID=9200 where SIF_ID=90"}},
        {9300, {"update STOPENADAN set SND_ID=9300 where SND_ID=81"}},
        {9400, {"update TAKSENADAN set TND_ID=9400 where TND_ID=96"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceChange.front());
        TwoDatabases t;
        tariffs(t);
        taxes(t);
        for (const char* sql : c.sourceChange)
            t.source(QString::fromUtf8(sql));

        ASSERT_TRUE(run(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(click(t, "BitBtn3Click"));
        // With 9100 as the highest copied id the next value must be 9101 or more; a generator that
        // ignored the moved row would stay below it.
        EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), c.highest);
    }
}
