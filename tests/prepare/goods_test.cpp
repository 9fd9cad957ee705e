// "Pripremi ROBU": goods matched by exact code, missing goods listed per
// warehouse and made once from the source row, and the customer variant over
// the customer's stock database.
#include "fixture.h"
#include <algorithm>
#include "prepare/definitions.h"
#include "prepare/preparation.h"

using preptest::endLine;
using preptest::Preparation;
using preptest::stars;

namespace {
// Opens the log of a run over last year's goods. Every expected list of such a run starts with
// this line and closes with endLine().
const QString Banner = QStringLiteral("PRIPREMA ROBE") + stars(46);

// Builds the one log line expected for a good and a warehouse. The balance is passed as the text
// shown, so a test states its rounding and separators itself. The three texts go into a single
// arg() call, so a percent sign in a code is not taken for a later placeholder.
QString missing(int id, const char* code, const char* warehouse, const char* balance)
{
    return QStringLiteral("STARIID:%1        SIFRA:%2        MAGACIN: %3        SALDO: %4")
        .arg(id)
        .arg(QString::fromUtf8(code), QString::fromUtf8(warehouse), QString::fromUtf8(balance));
}

// Last year's warehouses, documents in and out of the period, and a good.
struct Goods : Preparation {
    // Both warehouses lie in database number 1, all documents in 0. Document 60 falls inside 2021,
    // 61 one second before the year starts, and 62 on its last second, so the tests reach both
    // edges of the period by choosing a document id.
    Goods()
    {
        source({
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 50, 'M1', 'Magacin 1')",
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 51, 'M2', 'Magacin 2')",
            "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
            "values (0, 60, 0, 0, '1', '2021-06-01', 0)",
            "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
            "values (0, 61, 0, 0, '2', '2020-12-31 23:59:59', 0)",
            "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
            "values (0, 62, 0, 0, '3', '2021-12-31 23:59:59', 0)",
        });
    }
    // Writes a source good as two rows under one key: the code row in SIFRE and the good in ROBA.
    // The code is pasted between quotes in the SQL, so it must hold no apostrophe. It also forms
    // the name: R2 becomes "Naziv R2".
    void good(int base, int id, const char* code, const char* shortName = "Kratko")
    {
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, '%3', 'Naziv %3')")
                     .arg(base)
                     .arg(id)
                     .arg(QString::fromUtf8(code)));
        t.source(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (%1, %2, '%3', 'kom')")
                     .arg(base)
                     .arg(id)
                     .arg(QString::fromUtf8(shortName)));
    }
    // Adds one stock movement. The quantities are SQL text, not numbers: "0.005" reaches the
    // database without passing through a double, and "null" leaves the column empty. The warehouse
    // is taken from database number 1 and the document from 0, matching the rows the constructor
    // wrote.
    void moved(int base, int id, int warehouse, int document, const char* in, const char* issued = "null")
    {
        // Shared by all tests in the process, so row ids go on from 901 and do not start again
        // with each fixture. Tests must not rely on a particular id.
        static int row = 900;
        t.source(QStringLiteral("insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, "
                                "PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_IZLAZ, PZL_CENA) values (0, %1, 1, %2, 0, %3, %4, %5, %6, %7, 1)")
                     .arg(++row)
                     .arg(warehouse)
                     .arg(document)
                     .arg(base)
                     .arg(id)
                     .arg(QString::fromUtf8(in), QString::fromUtf8(issued)));
    }
    // Puts a good into the new year in database number 0. Callers use ids from 4001 up, which
    // made() relies on to tell these goods from the ones a run creates.
    void destinationGood(int id, const char* code)
    {
        t.destination(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'Nov %2')")
                          .arg(id)
                          .arg(QString::fromUtf8(code)));
        t.destination(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'n', 'kom')").arg(id));
    }
    // Counts goods of this code created by a run. The join demands a code row and a good under the
    // same key, so half a pair counts as none. The id limit drops the goods of destinationGood():
    // asking for "R1 " cannot count the R1 at 4001, even where the SQL comparison ignores trailing
    // blanks.
    std::int64_t made(const char* code)
    {
        return count(QStringLiteral("select count(*) from SIFRE inner join ROBA on (ROB_BAZA=SIF_BAZA and ROB_ID=SIF_ID) "
                                    "where SIF_SIFRA='%1' and SIF_ID < 4000")
                         .arg(QString::fromUtf8(code)));
    }
};
} // namespace

TEST_F(Goods, MissingGoodsAreListedPerWarehouseAndMadeOnceFromTheirRow)
{
    // The only good present beforehand. It is matched by code, so R1 gets no line and no second
    // row.
    destinationGood(4001, "R1");
    good(0, 101, "R1");
    // The empty short name matters further down: the made good is expected to hold a single blank
    // there, while R3 keeps its "Kratko".
    good(0, 102, "R2", "");
    // Fills the optional columns with distinct values so that each can be recognised in the made
    // good. The ROB_VRO and ROB_ANA pairs are filled too, although they are expected to stay null
    // in the new year.
    t.source(QStringLiteral("update ROBA set ROB_TAK_BAZA=0, ROB_TAK_ID=70, ROB_TAR_BAZA=0, ROB_TAR_ID=71, ROB_BARKOD='860', "
                            "ROB_IMA_PP=1, ROB_CARINA=2.5, ROB_RESENJE='r', ROB_PAKOVANJE=6, ROB_MPC=99.9, "
                            "ROB_MINIMALNE_ZALIHE=3, ROB_VRO_BAZA=0, ROB_VRO_ID=80, ROB_ANA_BAZA=0, ROB_ANA_ID=81 where ROB_ID=102"));
    // In M1 the balance rounds to 0.00 and is still listed. The 5 in M2 is what gets R2 made, so
    // one warehouse with stock is enough.
    moved(0, 102, 50, 60, "0.004");
    moved(0, 102, 51, 60, "5");
    good(0, 103, "R3");
    moved(0, 103, 50, 60, "3");
    moved(0, 103, 51, 62, "null", "1234.5"); // the period's last second counts
    good(0, 104, "r1");                      // not R1
    moved(0, 104, 50, 60, "1");
    good(0, 105, "R1 "); // not R1 either
    moved(0, 105, 50, 60, "2");
    good(0, 106, "R4"); // moved only before the period: no line
    moved(0, 106, 50, 61, "8");
    good(0, 107, "R5"); // never moved: no line
    good(5, 108, "R6"); // made in another database: its movements carry base 5
    moved(5, 108, 50, 60, "7");

    prepare::prepareGoods(s, out);
    ASSERT_TRUE(out.errors.isEmpty());
    // Lines follow the code and then the warehouse, with capitals before small letters, so r1
    // comes last. R6 stands between R3 and r1 although it is in database number 5, so the number
    // does not lead the order. R3 in M2 received null and issued 1234.5: the null counts as 0 and
    // the balance is -1,234.50.
    EXPECT_EQ(takeLines(), (QStringList{Banner, missing(105, "R1 ", "M1", "2.00"), missing(102, "R2", "M1", "0.00"),
                                        missing(102, "R2", "M2", "5.00"), missing(103, "R3", "M1", "3.00"),
                                        missing(103, "R3", "M2", "-1,234.50"), missing(108, "R6", "M1", "7.00"),
                                        missing(104, "r1", "M1", "1.00"), endLine()}));
    // A good with stock in two warehouses is made once.
    for (const char* code : {"R2", "R3", "r1", "R1 ", "R6"})
        EXPECT_EQ(made(code), 1) << code;
    // R4 moved only on document 61, before the period, and R5 never moved. Neither has a balance
    // to carry, so neither is created.
    for (const char* code : {"R4", "R5"})
        EXPECT_EQ(made(code), 0) << code;
    // One good was there and five were made: R2, R3, r1, "R1 " and R6.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ROBA")), 6);
    // Made goods are mapped at once, so the stock opening right after carries their stock.
    EXPECT_EQ(maps().rob.size(), 1 + 5);
    // The expected id is read back from the destination by code, since the run hands out new ids.
    // The limit of 4000 again keeps R1 at 4001 out of the answer for "R1 ".
    for (const auto& [id, code] : {std::pair{102, "R2"}, {103, "R3"}, {104, "r1"}, {105, "R1 "}})
        EXPECT_EQ(maps().rob.translate({0, id}), (prepare::Key{0, std::int32_t(count(QStringLiteral("select SIF_ID from SIFRE where SIF_SIFRA='%1' and SIF_ID < 4000").arg(QLatin1String(code))))})) << code;
    // The made good keeps database number 5 and only its id is new, so the map has to carry both
    // halves of the key.
    EXPECT_EQ(maps().rob.translate({5, 108}), (prepare::Key{5, std::int32_t(count(QStringLiteral("select SIF_ID from SIFRE where SIF_SIFRA='R6'")))}));
    EXPECT_EQ(maps().rob.translate({0, 101}), (prepare::Key{0, 4001}));

    // The made good: the source's base and columns, a new id shared by code row and good.
    const QString r2 = QStringLiteral(" from SIFRE inner join ROBA on (ROB_BAZA=SIF_BAZA and ROB_ID=SIF_ID) where SIF_SIFRA='R2'");
    // Each expression is compared as text. coalesce(..., -1) turns null into a visible -1, and
    // over several columns it gives -1 only if all of them are null. In the joined expressions a
    // single null makes the whole result null, so one missing column fails the check.
    struct Column {
        const char* expr;
        const char* value;
    } columns[] = {
        {"SIF_BAZA", "0"},
        {"SIF_NAZIV", "Naziv R2"},
        {"coalesce(SIF_AKTIVNA, -1)", "-1"},
        {"ROB_KRATKI_NAZIV", " "},
        {"ROB_JM", "kom"},
        {"ROB_TAK_BAZA||'/'||ROB_TAK_ID||'/'||ROB_TAR_BAZA||'/'||ROB_TAR_ID", "0/70/0/71"},
        {"ROB_BARKOD||ROB_IMA_PP||ROB_RESENJE", "8601r"},
        {"coalesce(ROB_VRO_BAZA, ROB_VRO_ID, ROB_ANA_BAZA, ROB_ANA_ID, -1)", "-1"},
    };
    for (const Column& c : columns)
        EXPECT_EQ(scalar(QStringLiteral("select ") + QString::fromUtf8(c.expr) + r2).toString(), QString::fromUtf8(c.value)) << c.expr;
    // Compared as doubles with a tolerance of a few units in the last place, because 99.9 has no
    // exact binary form and its text could differ by column type.
    const std::pair<const char*, double> numbers[] = {{"ROB_CARINA", 2.5}, {"ROB_PAKOVANJE", 6}, {"ROB_MPC", 99.9}, {"ROB_MINIMALNE_ZALIHE", 3}};
    for (const auto& [column, value] : numbers)
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select ") + QString::fromUtf8(column) + r2).toDouble(), value) << column;
    EXPECT_EQ(scalar(QStringLiteral("select ROB_KRATKI_NAZIV from SIFRE inner join ROBA on (ROB_BAZA=SIF_BAZA and ROB_ID=SIF_ID) "
                                    "where SIF_SIFRA='R3'"))
                  .toString(),
              QStringLiteral("Kratko"));
    EXPECT_EQ(count(QStringLiteral("select SIF_BAZA from SIFRE where SIF_SIFRA='R6'")), 5);

    // The next run finds what this one made and maps it; nothing more is made.
    prepare::prepareGoods(s, out);
    // Everything that had stock now has a twin, so only the frame is left. R4 and R5 are still
    // missing but have no movement in the period and stay silent.
    EXPECT_EQ(takeLines(), (QStringList{Banner, endLine()}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ROBA")), 6);
    const prepare::TNizRob& rob = maps().rob;
    // The map is not emptied between runs. The second run appends all six matched goods again, R1
    // included, to the six entries already there: 12 in all. Translations stay the same because
    // the first entry of a source key answers.
    EXPECT_EQ(rob.size(), 1 + 5 + 6);
    EXPECT_EQ(rob.translate({0, 101}), (prepare::Key{0, 4001}));
    EXPECT_EQ(rob.translate({0, 105})->id, count(QStringLiteral("select SIF_ID from SIFRE where SIF_SIFRA='R1 ' and SIF_ID < 4000")));
    EXPECT_EQ(rob.translate({0, 104})->id, count(QStringLiteral("select SIF_ID from SIFRE where SIF_SIFRA='r1'")));
    // R5 is neither in the new year nor made, so it has no translation, and the caller gets an
    // empty optional, not a zero key.
    EXPECT_EQ(rob.translate({0, 107}), std::nullopt);
}

// The new year's goods are found by their whole code: codes that differ by
// a trailing blank or by case are other goods, and each source good maps to
// its own twin.
TEST_F(Goods, NewYearCodesDifferingByBlanksOrCaseAreFoundApart)
{
    // The destination ids run in a different order from the source ids. Pairing goods by position
    // would give 101 to 4001, while the right twin is 4003.
    destinationGood(4001, "R1 ");
    destinationGood(4002, "r1");
    destinationGood(4003, "R1");
    good(0, 101, "R1");
    good(0, 102, "R1 ");
    good(0, 103, "r1");

    // No good has a movement here, yet all three are mapped: matching does not depend on stock,
    // only the listing of missing goods does.
    prepare::prepareGoods(s, out);
    ASSERT_TRUE(out.errors.isEmpty());
    EXPECT_EQ(takeLines(), (QStringList{Banner, endLine()}));
    EXPECT_EQ(maps().rob.translate({0, 101}), (prepare::Key{0, 4003}));
    EXPECT_EQ(maps().rob.translate({0, 102}), (prepare::Key{0, 4001}));
    EXPECT_EQ(maps().rob.translate({0, 103}), (prepare::Key{0, 4002}));
}

// Goods of one code in two database numbers (here sharing the id as well)
// are two goods: each source good goes to the good the transfer made for it
// (its database number) or, on a copied year, to its own key pair; only
// where the new year holds fewer goods of the code do two share one, and the
// log names it.
TEST_F(Goods, GoodsOfOneCodeInTwoDatabaseNumbersKeepTheirOwnGood)
{
    // The first case has a good in each source database number, so the number decides and both
    // pairs are logged. In the second, 0/101 could also go to 0/4001, but its identical key pair
    // wins and nothing is logged. In the third, both land on 0/4001, and only the second source
    // good, 1/101, is named.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> destination; // goods 'C' of the new year
        prepare::Key base0, base1;                    // where 0/101 and 1/101 go
        QStringList lines;
    } cases[] = {
        {"as the transfer makes them", {{1, 4002}, {0, 4001}}, {0, 4001}, {1, 4002},
         {QStringLiteral("ROBA ISTE SIFRE> C  STARI ID> 0/101  NOVI ID> 0/4001  (u novoj godini ima 2 robe te sifre)"),
          QStringLiteral("ROBA ISTE SIFRE> C  STARI ID> 1/101  NOVI ID> 1/4002  (u novoj godini ima 2 robe te sifre)")}},
        {"copied year, own key pairs", {{0, 4001}, {1, 101}, {0, 101}}, {0, 101}, {1, 101}, {}},
        {"one good of the code", {{0, 4001}}, {0, 4001}, {0, 4001},
         {QStringLiteral("ROBA ISTE SIFRE NA ISTOJ ROBI> C  STARI ID> 1/101  NOVI ID> 0/4001  (u novoj godini je manje robe te "
                         "sifre nego u staroj: zalihe obe idu na nju)")}},
    };
    // The same id and code twice are two separate rows, since the key is the database number
    // together with the id.
    good(0, 101, "C");
    good(1, 101, "C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.destination(QStringLiteral("delete from ROBA"));
        t.destination(QStringLiteral("delete from SIFRE"));
        for (const auto& [base, id] : c.destination) {
            t.destination(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, 'C', 'n')").arg(base).arg(id));
            t.destination(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (%1, %2, 'n', 'kom')").arg(base).arg(id));
        }
        // Without this reset the entries of the previous case would come first and answer for
        // 0/101 and 1/101, hiding what this run matched.
        maps().rob = {};
        prepare::prepareGoods(s, out);
        ASSERT_TRUE(out.errors.isEmpty());
        QStringList lines = takeLines();
        // Takes off the banner and the end line, leaving only lines about shared codes.
        lines.removeFirst();
        lines.removeLast();
        // The order of lines within one code is not part of what is tested, so both sides are
        // compared sorted.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(maps().rob.translate({0, 101}), c.base0);
        EXPECT_EQ(maps().rob.translate({1, 101}), c.base1);
    }

    // Missing in the new year: each is made, in its own database number, with its stock.
    t.destination(QStringLiteral("delete from ROBA"));
    t.destination(QStringLiteral("delete from SIFRE"));
    // The two balances differ so that the lines can be told apart: the line shows the id but not
    // the database number, and both goods would read 101.
    moved(0, 101, 50, 60, "3");
    moved(1, 101, 50, 60, "9");
    maps().rob = {};
    prepare::prepareGoods(s, out);
    ASSERT_TRUE(out.errors.isEmpty());
    QStringList made = takeLines();
    // Sorts only between the banner and the end line, which must keep their places.
    std::sort(made.begin() + 1, made.end() - 1);
    EXPECT_EQ(made, (QStringList{Banner, missing(101, "C", "M1", "3.00"), missing(101, "C", "M1", "9.00"), endLine()}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ROBA")), 2);
    EXPECT_EQ(maps().rob.translate({0, 101})->base, 0);
    EXPECT_EQ(maps().rob.translate({1, 101})->base, 1);
    // Both come from source id 101, yet each gets an id of its own as well as its own database
    // number.
    EXPECT_NE(maps().rob.translate({0, 101})->id, maps().rob.translate({1, 101})->id);
}

TEST_F(Goods, ABalanceRoundedToCentsDecidesAndTheCheckBoxMayForbidMaking)
{
    struct Case {
        const char* code;
        const char* balance;
        const char* shown;
        bool made;
    } cases[] = {
        {"A", "0.004", "0.00", false},
        {"B", "0.005", "0.00", false}, // half a cent goes to the even cent, 0
        {"C", "-0.005", "0.00", false},
        {"D", "0.0051", "0.01", true},
        {"E", "0.01", "0.01", true},
        {"F", "-0.01", "-0.01", true},
        {"G", "0.015", "0.02", true},
    };
    // Raised before use, so the goods get 301 to 307. The codes A to G keep the log in the order
    // of the cases, which the index arithmetic below needs.
    int id = 300;
    for (const Case& c : cases) {
        good(0, ++id, c.code);
        moved(0, id, 50, 60, c.balance);
    }
    // With the box off, a run lists missing goods but creates none, so the table stays empty.
    out.setText(QStringLiteral("CheckBox5"), QStringLiteral("0"));
    prepare::prepareGoods(s, out);
    const QStringList listed = takeLines();
    // Seven goods plus the banner and the end line. It stops the test here if a line is absent,
    // before the loop below indexes into the list.
    ASSERT_EQ(listed.size(), int(std::size(cases)) + 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ROBA")), 0);

    out.setText(QStringLiteral("CheckBox5"), QStringLiteral("1"));
    prepare::prepareGoods(s, out);
    // The first run made nothing, so the second finds the same goods missing and must print the
    // same lines.
    EXPECT_EQ(takeLines(), listed);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(listed[1 + i], missing(301 + i, c.code, "M1", c.shown));
        EXPECT_EQ(made(c.code), c.made ? 1 : 0);
    }
}

TEST_F(Goods, APeriodFieldThatIsNoDateStopsAtTheFirstMissingGood)
{
    good(0, 101, "R1");
    destinationGood(4001, "R1");
    good(0, 102, "R2");
    // There is no month 13. The period is needed only once a good is missing, so R1 passes before
    // R2 raises the error.
    out.setText(QStringLiteral("MaskEdit2"), QStringLiteral("31.13.2021"));
    EXPECT_THROW(prepare::prepareGoods(s, out), std::exception);
    // The exception leaves the log without an end line, but the match made for R1 before it stays
    // in the map.
    EXPECT_EQ(out.lines, QStringList{Banner});
    EXPECT_EQ(maps().rob.translate({0, 101}), (prepare::Key{0, 4001}));
}

namespace {
// The customer's stock database attached as the source.
struct CustomerStock : Preparation {
    testdb::TempDb stock{true};
    CustomerStock()
    {
        // The name is changed while detached, and the transaction starts only on the new
        // attachment. The inserts below depend on this order, because source() must reach the
        // stock database and not last year's.
        s.db1.detach();
        s.db1.setDatabaseName(stock.path());
        s.db1.attach();
        s.tr1.start();
        out.setText(QStringLiteral("CheckBoxLirsaRoba"), QStringLiteral("1"));
        // In M1 within 2021, A1 has 12.5 and B2 has 3 - 1 = 2. D4 comes to 0, E5 to -2, C3 belongs
        // to the services group and F6 lies in M2, so only A1 and B2 qualify. ZALIHE holds 10 for
        // every material, which shows that the quantity is taken from the movements.
        source({
            "insert into MATERIJAL_GRUPA values (1, 0)",
            "insert into MATERIJAL_GRUPA values (2, 2)",
            "insert into MATERIJAL_GRUPA values (3, 1)", // services
            "insert into MATERIJAL_POJEDINACNO values (1, 'A1', 'Brasno', 'kg', 1)",
            "insert into MATERIJAL_POJEDINACNO values (2, 'B2', 'Cement', 'kg', 2)",
            "insert into MATERIJAL_POJEDINACNO values (3, 'C3', 'Usluga', 'h', 3)",
            "insert into MATERIJAL_POJEDINACNO values (4, 'D4', 'Daske', 'm', 1)",
            "insert into MATERIJAL_POJEDINACNO values (5, 'E5', 'Ekseri', 'kg', 1)",
            "insert into MATERIJAL_POJEDINACNO values (6, 'F6', 'Farba', 'l', 1)",
            "insert into ZALIHE select MPO_ID, MPO_ID, 10 from MATERIJAL_POJEDINACNO",
            "insert into PZL_MAGACIN values (1, 1, '2021-03-01', 'M1', 12.5, 0, 2)",
            "insert into PZL_MAGACIN values (2, 1, '2020-03-01', 'M1', 100, 0, 2)", // before the period
            "insert into PZL_MAGACIN values (3, 2, '2021-03-01', 'M1', 3, 0, 2)",
            "insert into PZL_MAGACIN values (4, 2, '2021-12-31 23:59:59', 'M1', 0, 1, 2)",
            "insert into PZL_MAGACIN values (5, 3, '2021-03-01', 'M1', 5, 0, 2)",
            "insert into PZL_MAGACIN values (6, 4, '2021-03-01', 'M1', 2, 2, 2)",
            "insert into PZL_MAGACIN values (7, 5, '2021-03-01', 'M1', 1, 3, 2)",
            "insert into PZL_MAGACIN values (8, 6, '2021-03-01', 'M2', 4, 0, 2)",
        });
        // Same code but another name than in the stock database, so a match here can only come
        // from the code.
        destination({
            "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 4001, 'A1', 'Brasno T-400')",
            "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 4001, 'b', 'kg')",
        });
    }
};
} // namespace

TEST_F(CustomerStock, WithoutAWarehouseCodeNothingIsExamined)
{
    prepare::prepareGoods(s, out);
    // The run ends in an orderly way: a message in place of the banner, then the usual end line,
    // with no error raised.
    EXPECT_EQ(out.lines, (QStringList{QStringLiteral("NISTE UNELI SIFRU MAGACINA za LIRSA ") + stars(46), endLine()}));
    EXPECT_EQ(maps().rob.size(), 0);
    EXPECT_FALSE(prepare::lirsaRoba(s).isOpen());
}

TEST_F(CustomerStock, MaterialsWithStockInTheWarehouseAreMatchedByCode)
{
    out.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
    prepare::prepareGoods(s, out);
    ASSERT_TRUE(out.errors.isEmpty());
    EXPECT_EQ(out.lines, (QStringList{QStringLiteral("PRIPREMA ROBE - LIRSA ") + stars(46),
                                      QStringLiteral("OK roba u sifarniku - Lirsa: A1 Brasno   Stanje kolicine: 12.5 Zelta sifra: A1 Brasno T-400"),
                                      QStringLiteral("fali roba u sifarniku: B2 Cement   Stanje kolicine: 2"), endLine()}));
    // Only A1 is mapped, under database number 0 with its material id 1. B2 is reported but not
    // created, so ROBA keeps its single row.
    EXPECT_EQ(maps().rob.size(), 1);
    EXPECT_EQ(maps().rob.translate({0, 1}), (prepare::Key{0, 4001}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ROBA")), 1);
    // Left open on its rows for the stock opening.
    db::Query& lirsa = prepare::lirsaRoba(s);
    // The missing B2 is among the rows as well, so whoever reads them next meets a material
    // without a translation.
    ASSERT_TRUE(lirsa.isOpen());
    EXPECT_EQ(lirsa.recordCount(), 2);
}
