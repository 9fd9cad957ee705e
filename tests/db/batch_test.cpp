// Posts held back and sent in blocks, keys drawn in blocks: what reaches the
// database, the keys and the errors are those of row-by-row writing.
#include "db/batch.h"
#include "db/query.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

using namespace db;
using testdb::Session;
using testdb::TempDb;

namespace {

struct Year {
    explicit Year(bool batching) : sif(QStringLiteral("sif"), s.db, s.tr)
    {
        // The same writes can run held back or row by row, so a test can compare the two. The
        // session is declared above the query and is therefore ready when the query is built on
        // it.
        s.db.setBatching(batching);
        // The first key drawn is then 101, which the tests count on. Committing here keeps this
        // setup out of a later rollback.
        s.exec(QStringLiteral("set generator IDGEN to 100"));
        s.tr.commitRetaining();
        sif.setSelectSql(QStringLiteral("select SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV from SIFRE"));
        sif.setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV)"));
        // Appending a row draws its key from this generator, so the key is known before the row is
        // written.
        sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
        // SIF_SIFRA without its length: a longer text goes to the server as it is.
        sif.addFields({{QStringLiteral("SIF_BAZA"), FieldType::Integer, 0, true},
                       {QStringLiteral("SIF_ID"), FieldType::Integer, 0, false}, // the trigger draws for a null
                       {QStringLiteral("SIF_SIFRA"), FieldType::String, 0, true},
                       {QStringLiteral("SIF_NAZIV"), FieldType::String, 64, true}});
        sif.open();
    }
    // A code row; `id` replaces the drawn key, a null name is left null.
    std::int64_t post(const QString& code, std::optional<int> id = {}, const QString& name = QStringLiteral("n"))
    {
        sif.append();
        sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(0);
        if (id)
            sif.field(QStringLiteral("SIF_ID")).setAsInteger(*id);
        sif.field(QStringLiteral("SIF_SIFRA")).setAsString(code);
        sif.field(QStringLiteral("SIF_NAZIV")).setAsString(name);
        // Read while the row is still being appended; post may only hold the row back and send it
        // later.
        const std::int64_t key = sif.field(QStringLiteral("SIF_ID")).asInteger();
        sif.post();
        return key;
    }
    // An increment of 0 reads the generator without drawing. Being a statement, it also makes held
    // rows go out and unused keys go back first.
    std::int64_t generator() { return s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(); }
    QStringList codes()
    {
        // A second query in the same transaction, so rows not yet committed are seen too. Ordering
        // by key makes the lists of two runs comparable.
        Query q(QStringLiteral("codes"), s.db, s.tr);
        q.setSelectSql(QStringLiteral("select SIF_SIFRA from SIFRE order by SIF_ID"));
        q.openAll();
        QStringList r;
        for (; !q.atEnd(); q.next())
            r << q.field(QStringLiteral("SIF_SIFRA")).asString();
        return r;
    }

    TempDb file;
    Session s{file.path()};
    Query sif;
};

// What a failed loop leaves: the error, the rows written, the row being appended.
struct Outcome {
    QString error;
    QStringList written;
    bool appending = false;
    QString appendingCode;
    std::int64_t generator = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome run(bool batching, const std::function<void(Year&)>& fixture, const std::function<void(Year&)>& loop)
{
    // Each run has its own new database, so the two ways of writing start from the same state and
    // cannot disturb each other.
    Year y(batching);
    fixture(y);
    Outcome o;
    try {
        // The try block is around batchedWrites and not inside the loop, because a held row may
        // fail only when the rest is sent at the end.
        batchedWrites(y.s.db, [&] { loop(y); });
    } catch (const Error& e) {
        o.error = QString::fromUtf8(e.what());
    }
    // The state is taken right after the failure, before the queries below run. The code is read
    // only while a row is being appended, as there may be no such row.
    o.appending = y.sif.state() == Query::State::Appending;
    if (o.appending)
        o.appendingCode = y.sif.field(QStringLiteral("SIF_SIFRA")).asString();
    o.written = y.codes();
    o.generator = y.generator();
    return o;
}

} // namespace

TEST(BatchedWrites, KeysAreTheRowByRowKeysAndTheGeneratorEndsWhereRowByRowLeavesIt)
{
    std::vector<std::int64_t> keys[2];
    std::int64_t after[2];
    // The flag doubles as the index: 0 holds the keys written row by row, 1 those written in
    // blocks.
    for (bool batching : {false, true}) {
        Year y(batching);
        batchedWrites(y.s.db, [&] {
            for (int i = 0; i < 40; ++i)
                keys[batching].push_back(y.post(QStringLiteral("C%1").arg(i)));
        });
        after[batching] = y.generator();
        EXPECT_EQ(y.codes().size(), 40);
    }
    EXPECT_EQ(keys[1], keys[0]);
    // Forty draws from 100 give 101 to 140. Fixed numbers are checked as well, since two equally
    // wrong runs would also agree.
    EXPECT_EQ(keys[1].front(), 101);
    EXPECT_EQ(keys[1].back(), 140);
    EXPECT_EQ(after[1], after[0]);
}

TEST(BatchedWrites, ADrawBetweenTheAppendsNeverGetsAKeyHandedOut)
{
    Year y(true);
    std::set<std::int64_t> ours;
    std::int64_t seenByStatement = 0, otherDraw = 0, triggerKeys = 0;
    batchedWrites(y.s.db, [&] {
        for (int i = 0; i < 3; ++i)
            ours.insert(y.post(QStringLiteral("A%1").arg(i)));
        // A statement of our own: the unused keys went back first.
        seenByStatement = y.generator();
        for (int i = 0; i < 3; ++i)
            ours.insert(y.post(QStringLiteral("B%1").arg(i)));
        // Another attachment draws while our block is out.
        Session other(y.file.path());
        // This draw takes effect at once and outside our transaction, so the keys given out
        // afterwards must leave its number alone.
        otherDraw = other.scalar(QStringLiteral("select gen_id(IDGEN, 1) from rdb$database")).toInt();
        for (int i = 0; i < 6; ++i)
            ours.insert(y.post(QStringLiteral("C%1").arg(i)));
        // A row without a key: the table's trigger draws while the block is sent.
        y.sif.append();
        y.sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(0);
        // Appending has already drawn a key; setting it to null drops that key and leaves the draw
        // to the trigger.
        y.sif.field(QStringLiteral("SIF_ID")).setNull();
        y.sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("T"));
        y.sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
        y.sif.post();
        ++triggerKeys;
        for (int i = 0; i < 6; ++i)
            ours.insert(y.post(QStringLiteral("D%1").arg(i)));
    });
    // Three rows after 100 leave the generator at 103, as if no block had been taken.
    EXPECT_EQ(seenByStatement, 103);
    // 3 + 3 + 6 + 6 rows gave 18 different keys, as a set would have swallowed a repeated one. The
    // trigger's row makes 19 in the table.
    EXPECT_EQ(ours.size(), 18u);
    EXPECT_FALSE(ours.count(otherDraw));
    EXPECT_EQ(y.codes().size(), 19);
    // Every key in the table once (the primary key would have refused a second), and
    // the generator above every one, the trigger's too.
    const std::int64_t top = y.s.scalar(QStringLiteral("select max(SIF_ID) from SIFRE")).toInt();
    EXPECT_GE(y.generator(), std::max(top, otherDraw));
    EXPECT_EQ(y.s.scalar(QStringLiteral("select count(distinct SIF_ID) from SIFRE")).toInt(), 19);
    EXPECT_EQ(triggerKeys, 1);
}

TEST(BatchedWrites, AFailingRowIsReportedAsRowByRowWithTheRowsBeforeItWrittenAndNoneAfter)
{
    // Takes key 205 before the loop starts, so a loop that posts 200 + i fails at its fifth row,
    // with four rows written before it.
    const auto keyTaken = [](Year& y) { y.s.exec(QStringLiteral("insert into SIFRE values (0, 205, 'TAKEN', 'n', null, null)")); };
    const auto none = [](Year&) {};
    struct Case {
        const char* name;
        std::function<void(Year&)> fixture;
        std::function<void(Year&)> loop;
    };
    const Case cases[] = {
        {"a key taken half-way", keyTaken,
         [](Year& y) {
             for (int i = 1; i <= 10; ++i)
                 y.post(QStringLiteral("K%1").arg(i), 200 + i);
         }},
        {"a text the column cannot hold", none,
         [](Year& y) {
             // The field was declared without a length, so the sixth text is not refused on our
             // side and the server has to report it.
             for (int i = 1; i <= 10; ++i)
                 y.post(i == 6 ? QStringLiteral("A CODE FAR TOO LONG FOR SIXTEEN") : QStringLiteral("K%1").arg(i));
         }},
        {"a required value missing (refused before the server)", none,
         [](Year& y) {
             // A null name is refused by post itself. The six rows before it may still be held at
             // that moment, but they have to end up written.
             for (int i = 1; i <= 10; ++i)
                 y.post(QStringLiteral("K%1").arg(i), {}, i == 7 ? QString() : QStringLiteral("n"));
         }},
        {"a required value missing after a key taken", keyTaken,
         [](Year& y) {
             // Two failures: the server refuses row 5 and post refuses row 8. In blocks the second
             // may be noticed first, yet row 5 has to be the one reported, so held rows must go
             // out before the refusal is raised.
             for (int i = 1; i <= 10; ++i)
                 y.post(QStringLiteral("K%1").arg(i), 200 + i, i == 8 ? QString() : QStringLiteral("n"));
         }},
        {"a failure after the loop's last post, told at its end", keyTaken,
         [](Year& y) {
             // The fifth and last row fails, and no later post is there to reveal it; the error
             // has to come out when batchedWrites ends.
             for (int i = 1; i <= 5; ++i)
                 y.post(QStringLiteral("K%1").arg(i), 200 + i);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome rowByRow = run(false, c.fixture, c.loop);
        const Outcome batched = run(true, c.fixture, c.loop);
        // A case in which nothing fails would compare two successes and prove nothing, so it stops
        // here.
        ASSERT_FALSE(rowByRow.error.isEmpty());
        EXPECT_EQ(batched.error, rowByRow.error);
        EXPECT_EQ(batched.written, rowByRow.written);
        EXPECT_EQ(batched.appending, rowByRow.appending);
        EXPECT_EQ(batched.appendingCode, rowByRow.appendingCode);
        EXPECT_EQ(batched.generator, rowByRow.generator); // the keys drawn after the failing row went back
    }
}

TEST(BatchedWrites, HeldRowsGoOutBeforeAStatementACommitAndARollback)
{
    Year y(true);
    const QString count = QStringLiteral("select count(*) from SIFRE");
    batchedWrites(y.s.db, [&] {
        for (int i = 0; i < 3; ++i)
            y.post(QStringLiteral("A%1").arg(i));
        // The count runs in our own transaction and sees all three rows only if they were sent
        // ahead of it.
        EXPECT_EQ(y.s.scalar(count).toInt(), 3);
        for (int i = 0; i < 2; ++i)
            y.post(QStringLiteral("B%1").arg(i));
        y.s.tr.commitRetaining();
        // Another attachment sees committed rows alone, so a count of 5 shows that the two B rows
        // went out before the commit and not after it.
        Session other(y.file.path());
        EXPECT_EQ(other.scalar(count).toInt(), 5);
        y.post(QStringLiteral("C"));
        // The held row has to be sent, or at least dropped, with the rollback. Kept back, it would
        // be written when batchedWrites ends, and the count would be 6. Its key brings the draws
        // to 3 + 2 + 1, which leaves the generator at 106.
        y.s.tr.rollbackRetaining();
    });
    EXPECT_EQ(y.s.scalar(count).toInt(), 5);
    // The rolled back row's key stays drawn, as row by row.
    EXPECT_EQ(y.generator(), 106);
}
