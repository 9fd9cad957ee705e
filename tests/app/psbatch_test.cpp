// psbatch's contract, which scripts rely on: what it prints and how it exits.
#include "support/program.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using testdb::Session;
using testdb::TempDb;

namespace {
using BatchRun = testdb::ProgramRun;

BatchRun psbatch(const QStringList& args) { return testdb::runProgram(QStringLiteral(PSBATCH), args); }

std::int64_t generator(const QString& path)
{
    Session s(path);
    return s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt();
}
} // namespace

TEST(Psbatch, RunsStepsInOrderAndPrintsWhatTheWindowWouldShow)
{
    TempDb dst;
    {
        Session s(dst.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 4321, 'K', 'n')"));
    }
    const BatchRun r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("Button37Click"), QStringLiteral("?Panel8"),
                           QStringLiteral("Button22Click"), QStringLiteral("?Panel8"), QStringLiteral("Edit10=M01"),
                           QStringLiteral("?Edit10"), QStringLiteral("RadioButton2=1"), QStringLiteral("?RadioButton1"),
                           QStringLiteral("?MaskEdit2"), QStringLiteral("SpeedButton2Click"), QStringLiteral("--answer=cancel"),
                           QStringLiteral("SpeedButton2Click")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, (QStringList{QStringLiteral("otvaram tabelu identifikatora>"), QStringLiteral("Panel8=0"),
                                  QStringLiteral("Panel8=1"), QStringLiteral("Edit10=M01"), QStringLiteral("RadioButton1=0"),
                                  QStringLiteral("MaskEdit2=31.12.2021"),
                                  QStringLiteral("[PS] Godine su uspesno razdvojene u destination DB.")}));
    EXPECT_EQ(generator(dst.path()), 4321);
}

TEST(Psbatch, FirstErrorRollsBackTheDestinationAndExitsOne)
{
    TempDb dst;
    // Attach with a wrong name for the source: the error box, nothing else runs.
    BatchRun r = psbatch({QStringLiteral("--source"), QStringLiteral("/no/such/year.fdb"), QStringLiteral("Button37Click")});
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_TRUE(r.out.first().startsWith(QStringLiteral("[PS error] "))) << r.out.first().toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("otvaram tabelu identifikatora>")));

    // A grid row that does not exist is an error box too.
    r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("ZeltaDBGrid1=3"), QStringLiteral("Button37Click")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.size(), 1);
}

TEST(Psbatch, MalformedStepsRunNothingAndExitTwo)
{
    TempDb dst;
    for (const QStringList& args : {QStringList{QStringLiteral("NoSuchClick")}, QStringList{QStringLiteral("Bogus=1")},
                                    QStringList{QStringLiteral("CheckBox5=2")}, QStringList{QStringLiteral("?Nothing")},
                                    QStringList{QStringLiteral("--answer=maybe")}, QStringList{QStringLiteral("--source")},
                                    QStringList{QStringLiteral("Panel8=1")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const BatchRun r = psbatch(QStringList{QStringLiteral("--destination"), dst.path(), QStringLiteral("Button37Click")} + args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: psbatch")));
    }
}

TEST(Psbatch, EndingCommitsAndRollbackUndoes)
{
    TempDb dst;
    {
        Session s(dst.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 7000, 'K', 'n')"));
    }
    // Set generator commits and resynchronises; a rollback after it keeps the generator.
    BatchRun r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("BitBtn3Click"), QStringLiteral("BitBtn2Click")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(generator(dst.path()), 7000);
}
