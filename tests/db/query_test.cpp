/*
 * Exercises queries and statements against real tables: reading, locating, appending, walking once
 * and binding parameters. An open reads one row, and further rows come in as next, locate or
 * fetchAll ask for them; append begins a row whose fields are then set, and post writes it through
 * the insert text. The SifreTest cases share the definition sif, while the session s works in the
 * same transaction to put rows in beforehand and to look at what reached the table. Refusals are
 * checked for their message and for the state they leave, since a caller may correct the row and
 * post again.
 */
#include "db/error.h"
#include "db/fields.h"
#include "support/testdb.h"

#include <functional>
#include <gtest/gtest.h>

#include <functional>

using namespace db;
using namespace db::fields;
using namespace Qt::StringLiterals;
using testdb::Session;
using testdb::TempDb;

namespace {
// A definition over the code rows as the transfers declare theirs.
struct SifreTest : ::testing::Test {
    // The order of these members matters: the session needs the file's path, the query needs the
    // session's connection and transaction, and destruction runs the other way round.
    TempDb file;
    Session s{file.path()};
    Query sif{QStringLiteral("sif"), s.db, s.tr};

    SifreTest()
    {
        sif.setSelectSql(QStringLiteral("select * from SIFRE order by SIF_BAZA, SIF_ID"));
        sif.setInsertSql(QStringLiteral(
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)"));
        // SIF_ID is required, yet many tests never set it: the append fills it from IDGEN, and
        // that satisfies the check at the post.
        sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
        sif.addFields({integer(u"SIF_BAZA"_s, Required),
                       integer(u"SIF_ID"_s, Required),
                       string(u"SIF_SIFRA"_s, 16, Required),
                       string(u"SIF_NAZIV"_s, 64),
                       smallInt(u"SIF_AKTIVNA"_s)});
    }

    // The code and the name are pasted between quotes, so they must not contain an apostrophe. The
    // last argument goes in unquoted, which lets its default write a real null rather than the
    // word.
    void insert(int id, const char* code, const char* name, const char* aktivna = "null")
    {
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (1, %1, '%2', '%3', %4)")
                   .arg(id)
                   .arg(QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(aktivna)));
    }
    // A step of 0 reads the generator without drawing from it, so a test can compare values before
    // and after.
    std::int64_t generator() { return s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(); }
};
} // namespace

TEST_F(SifreTest, NullFieldsReadAsZeroAndEmptyText)
{
    insert(1, "A", "x");
    sif.open();
    // Only isNull tells a null from a stored zero or an empty text; the getters below give the
    // same result for both.
    EXPECT_TRUE(sif.field(QStringLiteral("SIF_AKTIVNA")).isNull());
    EXPECT_EQ(sif.field(QStringLiteral("SIF_AKTIVNA")).asInteger(), 0);
    EXPECT_EQ(sif.field(QStringLiteral("SIF_AKTIVNA")).asString(), QString());
    EXPECT_EQ(sif.field(QStringLiteral("SIF_OLD_SIFRA")).asString(), QString()); // undeclared column
    // Stored text comes back unchanged, trailing blanks too.
    sif.close();
    insert(2, "B2 ", "  y  ");
    sif.open();
    // The select orders by SIF_BAZA and SIF_ID, so one step from the first row reaches the row
    // with SIF_ID 2.
    sif.next();
    EXPECT_EQ(sif.field(QStringLiteral("SIF_SIFRA")).asString(), QStringLiteral("B2 "));
    EXPECT_EQ(sif.field(QStringLiteral("SIF_NAZIV")).asString(), QStringLiteral("  y  "));
}

TEST_F(SifreTest, EmptyTextIsWrittenAsNullAndRequiredFieldsAreChecked)
{
    sif.open();
    sif.append();
    sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(1);
    sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("C"));
    sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QString());
    // The empty text turns into null when it is set, not first at the post.
    EXPECT_TRUE(sif.field(QStringLiteral("SIF_NAZIV")).isNull());
    // SIF_NAZIV is NOT NULL in the database but not required here: the server refuses it.
    EXPECT_THROW(sif.post(), DbError);
    // A post the server refused leaves the row as it was, still being appended, so the test can go
    // on changing it and post again.
    EXPECT_EQ(sif.state(), Query::State::Appending);

    // SIF_NAZIV is still null, so the server would refuse this row as before. Getting the AppError
    // about SIF_SIFRA instead shows that required fields are checked before the server is asked.
    sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QString());
    try {
        sif.post();
        FAIL() << "posted without a required field";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'SIF_SIFRA' must have a value"));
    }
    EXPECT_EQ(sif.state(), Query::State::Appending);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 0);
}

TEST_F(SifreTest, LongTextIsCutToTheFieldLengthInCharacters)
{
    sif.open();
    sif.append();
    sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(1);
    // 20 characters into a 16-character field; "šđčćž" are five characters of two bytes each.
    sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("šđčćžABCDEFGHIJKLMNO"));
    sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
    // Read before the post: the cut is made when the field is set, so the caller sees what will be
    // stored.
    EXPECT_EQ(sif.field(QStringLiteral("SIF_SIFRA")).asString(), QStringLiteral("šđčćžABCDEFGHIJK"));
    sif.post();
    EXPECT_EQ(s.scalar(QStringLiteral("select SIF_SIFRA from SIFRE")).toString(), QStringLiteral("šđčćžABCDEFGHIJK"));
}

TEST_F(SifreTest, WritingOutsideAnAppendIsRefused)
{
    insert(1, "A", "x");
    sif.open();
    try {
        // The setter itself must fail; a write accepted while browsing would be lost, since only
        // an appended row is posted.
        sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("Z"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not in edit mode"));
    }
    EXPECT_THROW(sif.post(), AppError);
    // An unknown name throws and does not read as null, so a misspelt field cannot pass for an
    // empty one.
    EXPECT_THROW(sif.field(QStringLiteral("NO_SUCH")), AppError);
}

TEST_F(SifreTest, LocateComparesExactlyAndKeepsTheRowWhenNotFound)
{
    // The codes differ only in case, in a trailing blank or in one more letter, so a comparison
    // that is too loose stops on the wrong row or finds "a" where there is none.
    insert(1, "AB", "x", "1");
    insert(2, "ab", "y");
    insert(3, "abc", "z", "1");
    insert(4, "ab ", "w", "2");
    sif.open();
    sif.next(); // on row 2
    struct Case {
        const char* field;
        Value value;
        bool found;
        // Used only where found is true; after a miss the query must still be on row 3, whatever
        // stands here.
        int recNo;
    } cases[] = {
        {"SIF_SIFRA", Value("ab"), true, 2},
        {"SIF_SIFRA", Value("ab "), true, 4}, // trailing blanks count, unlike in SQL
        {"SIF_SIFRA", Value("AB"), true, 1},
        {"SIF_SIFRA", Value("a"), false, 0},
        {"SIF_SIFRA", Value("Ab"), false, 0},
        {"SIF_AKTIVNA", Value(), true, 2},    // null finds the first null
        {"SIF_AKTIVNA", Value(1), true, 1},
        {"SIF_AKTIVNA", Value(2.0), true, 4}, // compared by value
        {"SIF_AKTIVNA", Value("2"), true, 4},
        {"SIF_ID", Value(9), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        // Each case begins on row 3. Hits on rows 1 and 2 thus show that the search covers rows
        // before the current one too.
        sif.first();
        sif.next();
        sif.next(); // on row 3
        EXPECT_EQ(sif.locate(QString::fromUtf8(c.field), c.value), c.found);
        EXPECT_EQ(sif.recNo(), c.found ? c.recNo : 3);
    }
    // Names joined by semicolons are matched one by one with the listed values, and the row must
    // fit all of them: the value 1 alone would already be found on row 1.
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA;SIF_AKTIVNA"), {Value("abc"), Value(1)}));
    EXPECT_EQ(sif.recNo(), 3);
}

TEST_F(SifreTest, LocateReadsFurtherRowsAndFindsPostedOnes)
{
    for (int i = 1; i <= 50; ++i)
        insert(i, qPrintable(QStringLiteral("K%1").arg(i)), "n");
    sif.open();
    EXPECT_EQ(sif.recordCount(), 1);
    // The search reads on from the cursor only as far as it must: K30 is the 30th row, so 30 rows
    // are held afterwards and 20 are still unread.
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("K30")));
    EXPECT_EQ(sif.recNo(), 30);
    EXPECT_EQ(sif.recordCount(), 30);
    // K2 was read long ago and lies before the current row; finding it moves back to row 2.
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("K2")));
    EXPECT_EQ(sif.recNo(), 2);
    // Appended while rows 31 to 50 are still unread, so the locates below have to find both the
    // posted row and rows that come from the cursor later.
    sif.append();
    sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(2);
    sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("NEW"));
    sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
    sif.post();
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("NEW")));
    // A miss is certain only once every row has been read; the locate of K50 after it shows that
    // the unread rows were not lost to the append.
    EXPECT_FALSE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("K51")));
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("K50")));
}

// An append-only definition holds its cursor's rows and the row it posted
// last, whose drawn key stays readable; every posted row is in the database.
TEST_F(SifreTest, KeepingOnlyTheLastPostedRowHoldsTheCurrentOneAndWritesAll)
{
    insert(1, "K1", "n");
    // Set before the open, and it changes only what is held in memory: three posts follow, yet the
    // count stays at 2.
    sif.setKeepOnlyLastPosted(true);
    sif.open();
    ASSERT_EQ(sif.recordCount(), 1);
    std::vector<std::int64_t> drawn;
    for (const char* code : {"A", "B", "C"}) {
        sif.append();
        sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(2);
        sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QString::fromLatin1(code));
        sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
        sif.post();
        // The value was drawn at the append and must still be readable after the post, because a
        // caller may need the new row's key for other rows.
        drawn.push_back(sif.field(QStringLiteral("SIF_ID")).asInteger());
        EXPECT_EQ(sif.field(QStringLiteral("SIF_SIFRA")).asString(), QString::fromLatin1(code));
        EXPECT_EQ(sif.recordCount(), 2); // the cursor's row and the last posted one
        EXPECT_EQ(sif.recNo(), 2);
    }
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("C")));
    EXPECT_FALSE(sif.locate(QStringLiteral("SIF_SIFRA"), Value("B"))); // not held, though written
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE where SIF_BAZA = 2")).toInt(), 3);
    // B is no longer held, but its key as noted at the post is the one the database stored.
    EXPECT_EQ(s.scalar(QStringLiteral("select SIF_ID from SIFRE where SIF_SIFRA = 'B'")).toInt(), drawn[1]);
    // A reopen reads them all back from the database.
    sif.close();
    sif.open();
    sif.fetchAll();
    // The row K1 from the beginning and the posted A, B and C.
    EXPECT_EQ(sif.recordCount(), 4);
}

TEST_F(SifreTest, RecordCountGrowsAsRowsAreRead)
{
    for (int i = 1; i <= 5; ++i)
        insert(i, "C", "n");
    sif.open();
    EXPECT_EQ(sif.recordCount(), 1);
    // One row is held and the query is not at its end: recordCount tells how many rows were read,
    // not how many there are.
    EXPECT_FALSE(sif.atEnd());
    sif.next();
    EXPECT_EQ(sif.recordCount(), 2);
    sif.fetchAll();
    EXPECT_EQ(sif.recordCount(), 5);
    EXPECT_EQ(sif.recNo(), 2); // fetch all keeps the current row
    // Three steps lead from row 2 to row 5, the last one. The end is reported only by one more
    // step, and the fields then still read row 5.
    for (int i = 0; i < 3; ++i)
        sif.next();
    EXPECT_FALSE(sif.atEnd());
    sif.next();
    EXPECT_TRUE(sif.atEnd());
    EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), 5);

    s.exec(QStringLiteral("delete from SIFRE"));
    // Opening a query that is already open runs its select again. An empty result is at its end at
    // once, and its fields read as zero instead of failing.
    sif.open();
    EXPECT_TRUE(sif.atEnd());
    EXPECT_TRUE(sif.isEmpty());
    EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), 0);
}

// A walk keeps the current row alone; it counts as openAll would, the count
// asked of the server over the same select and parameters (here one that
// brings a name twice, which a derived table would refuse unrenamed).
TEST_F(SifreTest, WalkingOnceCountsAsReadingAllAndEndsOnTheLastRow)
{
    for (int i = 1; i <= 5; ++i)
        insert(i, "C", "n");
    Query q(QStringLiteral("q"), s.db, s.tr);
    q.setSelectSql(QStringLiteral("select a.SIF_ID, a.SIF_SIFRA, b.SIF_SIFRA from SIFRE a join SIFRE b on b.SIF_ID = a.SIF_ID "
                                  "where a.SIF_ID <= :upto order by a.SIF_ID"));
    // Limits the walk to three of the five rows, so a count that left out the parameter would give
    // 5.
    q.setParam(QStringLiteral("upto"), 3);
    q.openWalk();
    EXPECT_TRUE(q.walksOnce());
    EXPECT_EQ(q.recordCount(), 3);
    q.first(); // still on the first row: allowed
    std::vector<std::int64_t> seen;
    // While recNo counts from 1, cell counts rows from 0, so recNo() - 1 is the current row, the
    // only one a walk can still show. The count stays 3 from the first row on, though the rows
    // arrive one at a time.
    for (; !q.atEnd(); q.next()) {
        seen.push_back(q.field(QStringLiteral("SIF_ID")).asInteger());
        EXPECT_EQ(q.recNo(), int(seen.size()));
        EXPECT_EQ(q.cell(q.recNo() - 1, 0).toInt(), seen.back());
        EXPECT_EQ(q.recordCount(), 3);
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
    // The step past the last row sets the end but lets nothing go: row 3 stays current and recNo
    // does not become 4.
    EXPECT_EQ(q.field(QStringLiteral("SIF_ID")).asInteger(), 3);
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_FALSE(q.isEmpty());

    // At the end the count is the rows walked, whatever the server would count now.
    s.exec(QStringLiteral("delete from SIFRE where SIF_ID = 2"));
    // A new count over the same select would give 2 by now, as the transaction sees its own
    // delete.
    EXPECT_EQ(q.recordCount(), 3);

    s.exec(QStringLiteral("delete from SIFRE"));
    // The walk starts over with the same parameter value but an empty table, so no row is current
    // and recNo is 0.
    q.openWalk();
    EXPECT_TRUE(q.atEnd());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(q.recNo(), 0);
}

// What needs a row the walk has let go, or adds one, fails naming the
// definition; the walk goes on where it was. A plain open reads as before.
TEST_F(SifreTest, WalkingOnceRefusesWhatNeedsRowsItLetGo)
{
    for (int i = 1; i <= 3; ++i)
        insert(i, "C", "n");
    // Each text is the end of the message expected from the call beside it, so the wording of the
    // refusals is checked along with the refusals themselves.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"go back a row", [&] { sif.prior(); }},
        {"go back to the first row", [&] { sif.first(); }},
        {"go to the last row", [&] { sif.last(); }},
        {"fetch all rows", [&] { sif.fetchAll(); }},
        {"locate", [&] { sif.locate(QStringLiteral("SIF_ID"), Value(1)); }},
        {"go back to an earlier row", [&] { sif.moveTo(1); }},
        {"append", [&] { sif.append(); }},
        {"show a row other than the current one", [&] { sif.cell(0, 0); }},
    };
    for (const auto& [what, act] : refused) {
        // Every case starts a new walk and steps to row 2, so that row 1 has been let go when the
        // call is made.
        sif.openWalk();
        sif.next();
        try {
            act();
            // Records the failure without leaving the test, so the remaining calls are still
            // tried.
            ADD_FAILURE() << what << " was not refused";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("sif: read once from the first row to the last, it cannot ") + QLatin1String(what));
        }
        // A refusal must come before anything is moved or changed: the walk is still on row 2 and
        // no append has begun.
        EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), 2) << what;
        EXPECT_EQ(sif.state(), Query::State::Browsing) << what;
    }
    // Forward is a walk.
    EXPECT_TRUE(sif.moveTo(3));
    EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), 3);
    EXPECT_FALSE(sif.moveTo(4));
    EXPECT_TRUE(sif.atEnd());

    sif.open();
    // The mode belongs to the way of opening, not to the definition: after a plain open, locate
    // and prior work again.
    EXPECT_FALSE(sif.walksOnce());
    EXPECT_TRUE(sif.locate(QStringLiteral("SIF_ID"), Value(3)));
    sif.prior();
    EXPECT_EQ(sif.recNo(), 2);
}

TEST_F(SifreTest, EveryAppendDrawsOneGeneratorValueEvenWhenOverwritten)
{
    sif.open();
    const std::int64_t before = generator();
    for (int id : {7001, 7002}) {
        sif.append();
        // The value is drawn by the append itself, so the field already equals what the generator
        // stands at, before anything is set.
        EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), generator());
        sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(3);
        // Replaces the drawn value, as for a row that brings its own key; the post must keep 7001
        // and 7002 and not draw again.
        sif.field(QStringLiteral("SIF_ID")).setAsInteger(id);
        sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("G"));
        sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
        sif.post();
        EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), id);
    }
    // Two appends make two draws; the identifiers written over them do not move the generator.
    EXPECT_EQ(generator(), before + 2);
    EXPECT_EQ(sif.recordCount(), 2);
}

TEST_F(SifreTest, DuplicateKeyReportsTheServerAndKeepsTheRowAppending)
{
    insert(1, "A", "x");
    sif.open();
    sif.append();
    sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(1);
    // Overwrites the drawn value with the key of the row inserted above, so the post has to
    // collide.
    sif.field(QStringLiteral("SIF_ID")).setAsInteger(1);
    sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("A"));
    sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("again"));
    try {
        sif.post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << e.message().toStdString();
        // The text from what() carries the statement too, where message() is searched for the
        // server's reason.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("insert into SIFRE")));
    }
    EXPECT_EQ(sif.state(), Query::State::Appending);
    // Only the key is corrected. The other fields kept their values through the failed post, so
    // the second post needs nothing more.
    sif.field(QStringLiteral("SIF_ID")).setAsInteger(2);
    sif.post();
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 2);
    // Close discards a row being appended.
    sif.append();
    sif.close();
    EXPECT_EQ(sif.state(), Query::State::Closed);
}

TEST_F(SifreTest, CommitRetainingKeepsOpenDefinitionsWhereTheyStand)
{
    for (int i = 1; i <= 4; ++i)
        insert(i, "C", "n");
    sif.open();
    sif.next();
    sif.next();
    // Row 3 is current and row 4 has not been asked for yet. The step after the commit must still
    // bring it, so the commit may neither close the query nor move it.
    s.tr.commitRetaining();
    EXPECT_TRUE(sif.isOpen());
    EXPECT_EQ(sif.recNo(), 3);
    sif.next();
    EXPECT_EQ(sif.field(QStringLiteral("SIF_ID")).asInteger(), 4);
}

TEST_F(SifreTest, ParametersBindEveryPlaceAndPersistAcrossOpens)
{
    insert(1, "A", "x");
    insert(2, "B", "y");
    insert(3, "A", "z");
    Query q(QStringLiteral("q"), s.db, s.tr);
    // One value serves both places of :code. The names inside the comment and the quoted text are
    // no parameters; taken for some, they would make the open fail as never set.
    q.setSelectSql(QStringLiteral("select * from SIFRE where SIF_SIFRA = :code or SIF_NAZIV = :code /* :ignored */ or SIF_NAZIV = ':no' order by SIF_ID"));
    q.setParam(QStringLiteral("code"), QStringLiteral("A"));
    q.open();
    q.fetchAll();
    // Rows 1 and 3 have the code A; no name is A, and no name is ':no'.
    EXPECT_EQ(q.recordCount(), 2);
    q.close();
    q.open(); // the value stays until set again
    q.fetchAll();
    EXPECT_EQ(q.recordCount(), 2);
    // Names are matched without regard to case, so this replaces the value set as "code". The
    // value y occurs only as a name, in row 2, which proves that the second place is bound as
    // well.
    q.setParam(QStringLiteral("CODE"), QStringLiteral("y"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("SIF_ID")).asInteger(), 2);
}

TEST_F(SifreTest, RepeatedColumnNamesAreNumbered)
{
    insert(1, "A", "x");
    Query q(QStringLiteral("q"), s.db, s.tr);
    // The second SIF_SIFRA is reached as SIF_SIFRA1, while a name that occurs once keeps its form.
    // The lookup below in small letters shows that case does not matter.
    q.setSelectSql(QStringLiteral("select a.SIF_SIFRA, b.SIF_SIFRA, b.SIF_NAZIV from SIFRE a join SIFRE b on b.SIF_ID = a.SIF_ID"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("SIF_SIFRA1")).asString(), QStringLiteral("A"));
    EXPECT_EQ(q.field(QStringLiteral("sif_naziv")).asString(), QStringLiteral("x"));
}

TEST_F(SifreTest, CalculatedFieldsAndBeforeOpen)
{
    insert(1, "A", "x", "3");
    insert(2, "B", "y", "4");
    Query q(QStringLiteral("q"), s.db, s.tr);
    q.setSelectSql(QStringLiteral("select * from SIFRE where SIF_ID <= :top order by SIF_ID"));
    // No column of the select has this name; without the calculated field the handler below would
    // have nothing to set.
    q.addField(calculated(integer(u"DOUBLE"_s)));
    // Called by the open before the parameters are checked; otherwise :top would be refused as
    // never set.
    q.setBeforeOpen([](Query& self) { self.setParam(QStringLiteral("top"), 2); });
    // Fills the field for each row from that row's own values: 2 * 3 = 6, then 2 * 4 = 8. Setting
    // a field is allowed here although no row is being appended.
    q.setCalcFields([](Query& self) {
        self.field(QStringLiteral("DOUBLE")).setAsInteger(2 * self.field(QStringLiteral("SIF_AKTIVNA")).asInteger());
    });
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("DOUBLE")).asInteger(), 6);
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("DOUBLE")).asInteger(), 8);
}

TEST(QueryValues, DatesFractionsAndBlobsRoundTrip)
{
    TempDb file;
    Session s(file.path());
    s.exec(QStringLiteral("create table T (T_ID integer not null primary key, T_TS timestamp, T_D date, T_F double precision, "
                          "T_N numeric(15,2), T_B blob sub_type text, T_C char(3))"));
    // Firebird completes the creation of a table at the commit, so the statements on T have to
    // come after it.
    s.tr.commitRetaining();
    Query t(QStringLiteral("t"), s.db, s.tr);
    t.setSelectSql(QStringLiteral("select * from T"));
    t.setInsertSql(QStringLiteral("insert into T values (:T_ID, :T_TS, :T_D, :T_F, :T_N, :T_B, :T_C)"));
    t.open();
    // Lies 5000 ticks after 23:59:59, so a value stored in whole seconds would fail both the
    // equality and the comparison below.
    const DateTime ts = DateTime::fromTicks(DateTime::fromDate({2021, 12, 31}, 23, 59, 59).ticks() + 5000);
    // Longer than a 16-bit length can count (65535), with a two-byte character at the very end: a
    // text cut short or measured wrongly would lose or spoil it.
    const QString longText = QString(70000, QLatin1Char('x')) + QStringLiteral("ž");
    t.append();
    t.field(QStringLiteral("T_ID")).setAsInteger(1);
    t.field(QStringLiteral("T_TS")).setAsDateTime(ts);
    t.field(QStringLiteral("T_D")).setAsString(QStringLiteral("31.12.2021 12:00:00")); // a date keeps the day only
    t.field(QStringLiteral("T_F")).setAsFloat(0.1);
    t.field(QStringLiteral("T_N")).setAsFloat(12.345);
    t.field(QStringLiteral("T_B")).setAsString(longText);
    t.field(QStringLiteral("T_C")).setAsString(QStringLiteral("ž"));
    t.post();
    // Opened again so that the values come from the database and not from the row just posted.
    t.open();
    EXPECT_EQ(t.field(QStringLiteral("T_TS")).asDateTime(), ts);
    EXPECT_GT(t.field(QStringLiteral("T_TS")).asDateTime(), DateTime::fromDate({2021, 12, 31}, 23, 59, 59));
    EXPECT_EQ(t.field(QStringLiteral("T_D")).asDateTime(), DateTime::fromDate({2021, 12, 31}));
    // Compared exactly: a double must pass through both ways without going by a rounded text.
    EXPECT_EQ(t.field(QStringLiteral("T_F")).asFloat(), 0.1);
    EXPECT_DOUBLE_EQ(t.field(QStringLiteral("T_N")).asFloat(), 12.34); // halves to even on the way in
    EXPECT_EQ(t.field(QStringLiteral("T_B")).asString(), longText);
    EXPECT_EQ(t.field(QStringLiteral("T_C")).asString(), QStringLiteral("ž  ")); // char(3) keeps its padding
    EXPECT_TRUE(t.locate(QStringLiteral("T_TS"), Value(ts)));
}

// Columns no field declares are decoded when first read: in any order, on
// any row, null or not, through fields, cells and locate alike.
TEST(QueryValues, UndeclaredColumnsReadTheSameInAnyOrder)
{
    TempDb file;
    Session s(file.path());
    s.exec(QStringLiteral("create table T (T_ID integer not null primary key, T_A varchar(10), T_N integer, T_B varchar(40), "
                          "T_F double precision)"));
    s.tr.commitRetaining();
    s.exec(QStringLiteral("insert into T values (1, 'prvi', null, 'ž ćao', 1.5)"));
    s.exec(QStringLiteral("insert into T values (2, null, 7, '', null)"));
    s.exec(QStringLiteral("insert into T values (3, 'treći', -3, null, 0.25)"));
    s.tr.commitRetaining();
    Query t(QStringLiteral("t"), s.db, s.tr);
    t.setSelectSql(QStringLiteral("select * from T order by T_ID"));
    t.addField(integer(u"T_ID"_s, Required));
    t.open();
    t.fetchAll();
    ASSERT_EQ(t.recordCount(), 3);
    // A dash stands for null, so the empty text in T_B of row 2 shows as nothing between two bars
    // and cannot be mistaken for one.
    const QStringList expected{QStringLiteral("1|prvi|-|ž ćao|1.5"), QStringLiteral("2|-|7||-"), QStringLiteral("3|treći|-3|-|0.25")};
    // Takes either way of reading, by field or by cell. The columns are read from last to first,
    // and prepending puts them back in the order of the expected text.
    auto rowText = [&](auto read) {
        QStringList cells;
        for (int c = 4; c >= 0; --c) // last column first
            cells.prepend(read(c));
        return cells.join(QLatin1Char('|'));
    };
    auto text = [](const Value& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
    const char* names[] = {"T_ID", "T_A", "T_N", "T_B", "T_F"};
    for (int r : {2, 0, 1, 2}) { // out of order, and a row read twice
        // Counts rows from 1, while cell below takes r from 0.
        ASSERT_TRUE(t.moveTo(r + 1));
        EXPECT_EQ(rowText([&](int c) { return text(t.field(QLatin1String(names[c])).value()); }), expected[r]);
        EXPECT_EQ(rowText([&](int c) { return text(t.cell(r, c)); }), expected[r]);
    }
    EXPECT_TRUE(t.locate(QStringLiteral("T_B"), Value(QStringLiteral("ž ćao"))));
    EXPECT_EQ(t.recNo(), 1);
    // Two undeclared columns of different types are compared together; only row 3 fits both.
    EXPECT_TRUE(t.locate(QStringLiteral("T_A;T_N"), {Value(QStringLiteral("treći")), Value(-3)}));
    EXPECT_EQ(t.recNo(), 3);
}

TEST(Statement, RunsOnceWithParametersAndReportsTheStatement)
{
    TempDb file;
    Session s(file.path());
    Statement work2(QStringLiteral("work2"), s.db, s.tr);
    work2.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, :id, :code, :code)"));
    work2.setParam(QStringLiteral("id"), 5);
    work2.setParam(QStringLiteral("code"), QStringLiteral("Ž1"));
    work2.execute();
    EXPECT_EQ(s.scalar(QStringLiteral("select SIF_NAZIV from SIFRE where SIF_ID = 5")).toString(), QStringLiteral("Ž1"));
    // A new text starts without parameter values. Were id and code kept from the insert, the run
    // would be refused for names this text does not have, and the server's error would never come.
    work2.setText(QStringLiteral("update NOSUCHTABLE set X = 1"));
    try {
        work2.execute();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOSUCHTABLE"))) << e.message().toStdString();
        EXPECT_EQ(e.sql(), QStringLiteral("update NOSUCHTABLE set X = 1"));
    }
}

// A misspelt or forgotten parameter would run the text with null in its
// place: a delete that deletes nothing, a select that finds nothing.
TEST(Parameters, EveryNameSetMustBeInTheTextAndEveryParameterOfTheTextSet)
{
    // Both parameters stand in one condition joined by "or". With a null in either place the text
    // would still run and merely find fewer rows, which is why a missing value has to be an error.
    const QString where = QStringLiteral("where SIF_ID = :id or SIF_AKTIVNA = :aktivna");
    const QString select = QStringLiteral("select SIF_ID from SIFRE ") + where + QStringLiteral(" order by SIF_ID");
    const QString update = QStringLiteral("update SIFRE set SIF_NAZIV = 'done' ") + where;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Value>> params;
        bool setForAnEarlierText; // then the text is replaced before the run
        const char* error;        // empty: the run goes through
        const char* rows;         // the rows selected or updated
    };
    // In the first case two things are wrong, AKTIVAN set and :AKTIVNA unset, and the name that is
    // not in the text is reported first. For the null set on purpose, a comparison with null is
    // never true, so only row 2 is found by its key; with 3 and 1, row 3 fits by key and row 1 by
    // SIF_AKTIVNA.
    const Case cases[] = {
        {"a misspelt name", {{"id", Value(2)}, {"aktivan", Value(1)}}, false, "the parameter AKTIVAN was set, but the text has no :AKTIVAN", ""},
        {"a parameter never set", {{"id", Value(2)}}, false, "the parameter :AKTIVNA of the text was never set", ""},
        {"values set for the text before", {{"id", Value(2)}, {"aktivna", Value(1)}}, true, "the parameter :ID of the text was never set", ""},
        {"null set on purpose", {{"id", Value(2)}, {"aktivna", Value()}}, false, "", "2"},
        {"every parameter set", {{"ID", Value(3)}, {"Aktivna", Value(1)}}, false, "", "1,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, so names set to 'done' by one case are not counted in the
        // next.
        TempDb file;
        Session s(file.path());
        for (const char* row : {"1, 'A', 'x', 1", "2, 'B', 'y', null", "3, 'C', 'z', null"})
            s.exec(QStringLiteral("insert into SIFRE (SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA, SIF_BAZA) values (%1, 1)").arg(QLatin1String(row)));

        Query q(QStringLiteral("kom2"), s.db, s.tr);
        Statement work2(QStringLiteral("work2"), s.db, s.tr);
        // The earlier text uses the same two parameter names, so setting them is right at that
        // point and only the change of text can make them missing.
        q.setSelectSql(c.setForAnEarlierText ? QStringLiteral("select SIF_ID from SIFRE where SIF_ID in (:id, :aktivna)") : select);
        work2.setText(c.setForAnEarlierText ? QStringLiteral("delete from SIFRE where SIF_ID in (:id, :aktivna)") : update);
        for (const auto& [name, value] : c.params) {
            q.setParam(QLatin1String(name), value);
            work2.setParam(QLatin1String(name), value);
        }
        if (c.setForAnEarlierText) {
            // The new text has the names too, but the values went with the old one; the error
            // names :ID, the first parameter left without a value.
            q.setSelectSql(select);
            work2.setText(update);
        }

        const std::pair<QString, std::function<QString()>> runs[] = {
            {QStringLiteral("kom2"), [&] {
                 q.open();
                 QStringList ids;
                 for (; !q.atEnd(); q.next())
                     ids << q.field(QStringLiteral("SIF_ID")).asString();
                 return ids.join(QLatin1Char(','));
             }},
            {QStringLiteral("work2"), [&] {
                 work2.execute();
                 // The inner select orders the rows before list joins them, so the result can be
                 // compared with "1,3".
                 return s.scalar(QStringLiteral("select list(SIF_ID, ',') from (select SIF_ID from SIFRE where SIF_NAZIV = 'done' order by SIF_ID)"))
                     .toString();
             }},
        };
        for (const auto& [owner, run] : runs) {
            SCOPED_TRACE(owner.toStdString());
            // An empty error text begins with its terminating zero, which marks a case that must
            // run.
            if (!*c.error) {
                EXPECT_EQ(run(), QLatin1String(c.rows));
                continue;
            }
            try {
                run();
                ADD_FAILURE() << "ran";
            } catch (const AppError& e) {
                // The hint about null belongs to the parameters never set and is left off for a
                // misspelt name, where it would not help.
                EXPECT_EQ(e.message(), owner + QStringLiteral(": ") + QLatin1String(c.error) +
                                           (QByteArray(c.error).contains("never set") ? QStringLiteral(" (set it to null where null is meant)") : QString()));
                EXPECT_EQ(e.sql(), owner == QLatin1String("kom2") ? select : update);
            }
        }
        // A refused run must not have touched a row. Otherwise the number of updated rows is the
        // number of listed ids: "1,3" splits into 2.
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE where SIF_NAZIV = 'done'")).toInt(),
                  *c.error ? 0 : int(QByteArray(c.rows).split(',').size()));
    }
}

// OLD_ names stand for the value before a change: null for a new row. Any
// other name that is no field would insert null without a word.
TEST_F(SifreTest, InsertTextParametersAreFieldsOrOldValues)
{
    // Ends after the third value; each case adds the last two and the closing bracket.
    const QString columns = QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, ");
    struct Case {
        const char* values;
        const char* error;
    } const cases[] = {
        {":SIF_NAZIV, :OLD_SIF_AKTIVNA)", ""},
        {":SIF_NAZIV, :SIF_AKTIVAN)", "sif: the insert text's parameter :SIF_AKTIVAN is no field of the definition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const QString insert = columns + QLatin1String(c.values);
        sif.setInsertSql(insert);
        sif.open();
        sif.append();
        sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(1);
        sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QStringLiteral("A"));
        sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
        // Set in both cases, although neither text asks for it by its right name.
        sif.field(QStringLiteral("SIF_AKTIVNA")).setAsInteger(1);
        if (!*c.error) {
            sif.post();
            // The field held 1, but the text takes the old value, which is null for a new row;
            // coalesce shows it as -1, distinct from both 1 and 0.
            EXPECT_EQ(s.scalar(QStringLiteral("select coalesce(SIF_AKTIVNA, -1) from SIFRE")).toInt(), -1);
            continue;
        }
        try {
            sif.post();
            ADD_FAILURE() << "posted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.error));
            EXPECT_EQ(e.sql(), insert);
        }
        // The refusal leaves the row in hand, like the other failed posts, and nothing was sent
        // that could have been stored.
        EXPECT_EQ(sif.state(), Query::State::Appending);
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 1); // the row of the first case only
    }
}

TEST(Query, OpenAttachesAndStartsWhatIsNeeded)
{
    TempDb file;
    Connection db(QStringLiteral("db2"), testdb::params());
    Transaction tr(db, QStringLiteral("tr2"));
    db.setDatabaseName(file.path());
    Query q(QStringLiteral("q"), db, tr);
    q.setSelectSql(QStringLiteral("select count(*) N from SIFRE"));
    // Neither attach nor start was called on these objects, so both must have been done by this
    // open.
    q.open();
    EXPECT_TRUE(db.isAttached());
    EXPECT_TRUE(tr.isActive());
    EXPECT_EQ(q.field(QStringLiteral("N")).asInteger(), 0);
    // A detach closes the definition; the next open prepares again.
    db.detach();
    EXPECT_FALSE(q.isOpen());
    q.open();
    // A count always yields exactly one row, even over an empty table, so 1 shows that the select
    // ran again after the detach.
    EXPECT_EQ(q.recordCount(), 1);
}
