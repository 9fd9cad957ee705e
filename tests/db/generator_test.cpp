/*
 * Checks where the generator IDGEN stands after commits and rollbacks, compared with the
 * identifiers registered in IDENTIFIKATORI. Rows are copied in with given keys, then
 * commitAndResyncGenerator takes the transaction, the maxID query and the work2 statement and
 * leaves the generator at the highest registered identifier. A rollback undoes rows but not a
 * generator's value, and the last two tests depend on that difference.
 */
#include "db/generator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace db;
using testdb::Session;
using testdb::TempDb;

namespace {
struct GeneratorTest : ::testing::Test {
    TempDb file;
    Session s{file.path()};
    Query maxID{QStringLiteral("maxID"), s.db, s.tr};
    Statement work2{QStringLiteral("work2"), s.db, s.tr};

    GeneratorTest() { declareMaxId(maxID); }
    // A step of 1 moves the generator and returns the new value, so a draw at 5000 gives 5001; the
    // step of 0 in current reads it without moving it.
    std::int64_t draw() { return s.scalar(QStringLiteral("select gen_id(IDGEN, 1) from rdb$database")).toInt(); }
    std::int64_t current() { return s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(); }
    void copyRow(int baza, int id)
    {
        // A copied row keeps the source's key pair; the trigger registers it.
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, 'C', 'n')").arg(baza).arg(id));
    }
};
} // namespace

TEST_F(GeneratorTest, CommitPutsTheGeneratorAtTheHighestRegisteredIdentifier)
{
    // The higher identifier goes in first and under another SIF_BAZA, so 5000 shows that neither
    // the last row nor a single base decides.
    copyRow(7, 5000);
    copyRow(0, 4000);
    commitAndResyncGenerator(s.tr, maxID, work2);
    EXPECT_EQ(current(), 5000);
    EXPECT_EQ(draw(), 5001);
}

TEST_F(GeneratorTest, CommitMovesAGeneratorThatRanAheadBackDown)
{
    copyRow(1, 10);
    s.exec(QStringLiteral("set generator IDGEN to 900"));
    commitAndResyncGenerator(s.tr, maxID, work2);
    EXPECT_EQ(current(), 10);
}

TEST_F(GeneratorTest, EmptyIdentifierTableSetsZero)
{
    // With no row left there is no maximum; the generator must still go to 0 and not stay at 55.
    s.exec(QStringLiteral("delete from IDENTIFIKATORI"));
    s.exec(QStringLiteral("set generator IDGEN to 55"));
    commitAndResyncGenerator(s.tr, maxID, work2);
    EXPECT_EQ(current(), 0);
}

TEST_F(GeneratorTest, RollbackAfterCommitKeepsTheResynchronisedGenerator)
{
    copyRow(3, 700);
    commitAndResyncGenerator(s.tr, maxID, work2);
    copyRow(3, 701);
    s.tr.rollbackRetaining();
    EXPECT_EQ(current(), 700);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 1);
}

TEST_F(GeneratorTest, RollbackUndoesTheRowsButNotTheDrawnValues)
{
    commitAndResyncGenerator(s.tr, maxID, work2);
    const std::int64_t before = current();
    Query sif(QStringLiteral("sif"), s.db, s.tr);
    sif.setSelectSql(QStringLiteral("select * from SIFRE"));
    sif.setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV)"));
    sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
    sif.open();
    sif.append();
    sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(0);
    sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("N"));
    sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
    // The append drew one value and this post wrote it; the rollback takes back only the row,
    // hence before + 1.
    sif.post();
    s.tr.rollbackRetaining();
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 0);
    EXPECT_EQ(current(), before + 1);
}
