// "ZAL": the stock opening in its three variants, over source databases whose
// procedures answer from their own stock movements.
#include "app/commands.h"
#include "fixture.h"
#include "opening/opening.h"
#include "prepare/definitions.h"
#include "prepare/preparation.h"

#include <tuple>

namespace {
const QString Movements = QStringLiteral(
    "select PZL_BAZA, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_IZLAZ, PZL_CENA, "
    "PZL_NAB_CENA from PROMENEZALIHA");
const QString StockRows = QStringLiteral(
    "select ZAL_BAZA, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_COUNTER, ZAL_CENA, ZAL_LAST_DOK_BAZA, "
    "ZAL_LAST_DOK_ID, ZAL_ANA_BAZA, ZAL_ANA_ID, ZAL_NAB_CENA from ZALIHE");
const QString Done = QStringLiteral("Gotovo: zalihe robe.");
const QString NoTotals = QStringLiteral("UK SALDO1> 0   UK SALDO2> 0");
const QString Full = QStringLiteral("Prenos PS - kompletne zalihe");

// Last year: a wholesale warehouse M1 (type 1) and a retail one M2, documents
// before, in and after the period 2021, goods with their movements and stock
// rows; this year: the opening document 0/345 and the goods, matched in the
// goods map as the preparation matches them.
struct StockYear : opentest::Databases {
    opentest::ProgressConsole c;

    StockYear()
    {
        source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'M1', 'Veleprodaja')"),
                QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 10, 1)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 11, 'M2', 'Maloprodaja')"),
                QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 11, 2)")});
        destination({QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 10, 1)"),
                     QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 11, 2)"),
                     QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 77, 1)"),
                     QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 12, 1)")});
        const std::pair<int, const char*> documents[] = {
            {58, "2020-12-31 12:00"}, {59, "2021-03-01"}, {60, "2021-06-01"}, {62, "2021-12-31 23:59:59"}, {61, "2022-01-10"}};
        for (const auto& [id, date] : documents)
            t.source(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                    "values (0, %1, 0, 1, 'd', '%2', 1)")
                         .arg(id)
                         .arg(QString::fromLatin1(date)));
        // Tariff 0/70: 18% from 2019, 20% from 2021, 10% only from the new year.
        const std::pair<const char*, int> rates[] = {{"2019-01-01", 18}, {"2021-01-01", 20}, {"2022-01-01", 10}};
        int rate = 0;
        for (const auto& [from, percent] : rates)
            t.source(QStringLiteral("insert into STOPENADAN values (0, %1, 0, 70, 0, 1, null, null, '%2', %3)")
                         .arg(++rate)
                         .arg(QString::fromLatin1(from))
                         .arg(percent));
        c.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
        c.setText(QStringLiteral("Edit4"), QStringLiteral("345"));
    }

    // A good of last year with its code row; mapped to 5000 + id when it is in this year too.
    int good(int id, const QString& code, bool thisYear = true, const QString& extra = {})
    {
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'Roba %2')").arg(id).arg(code));
        t.source(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'kratko', 'kom')").arg(id));
        if (!extra.isEmpty())
            t.source(QStringLiteral("update ROBA set %1 where ROB_ID=%2").arg(extra).arg(id));
        if (thisYear) {
            t.destination(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'Nova %2')")
                              .arg(5000 + id)
                              .arg(code));
            t.destination(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'n', 'kom')").arg(5000 + id));
            maps().dodajRob(code, 5000 + id, id);
        }
        return id;
    }
    void moved(int good, int warehouse, int document, const char* in, const char* issued, const char* price)
    {
        static int row = 1000;
        t.source(QStringLiteral("insert into PROMENEZALIHA values (0, %1, 0, %2, 0, %3, 0, %4, %5, %6, %7, null)")
                     .arg(++row)
                     .arg(warehouse)
                     .arg(document)
                     .arg(good)
                     .arg(QString::fromLatin1(in), QString::fromLatin1(issued), QString::fromLatin1(price)));
    }
    // Last year's stock row; its own quantity and price are stale on purpose.
    void stock(int good, int warehouse, const char* ana = "0, 81", const char* purchase = "null", int base = 3)
    {
        static int row = 2000;
        t.source(QStringLiteral("insert into ZALIHE values (%1, %2, 0, %3, 0, %4, 999, 7, 1, 0, 58, %5, %6)")
                     .arg(base)
                     .arg(++row)
                     .arg(warehouse)
                     .arg(good)
                     .arg(QString::fromLatin1(ana), QString::fromLatin1(purchase)));
    }
    QStringList movementsOf(int good)
    {
        return rows(QStringLiteral("select PZL_ULAZ, PZL_IZLAZ from PROMENEZALIHA where PZL_ROBA_ID=%1").arg(5000 + good));
    }
    QStringList stockOf(int good) { return rows(QStringLiteral("select ZAL_KOLICINA from ZALIHE where ZAL_ROBA_ID=%1").arg(5000 + good)); }
    void run() { opening::createStockOpening(s, c); }
};

struct Stock : ::testing::Test, StockYear {};
} // namespace

TEST(StockQuantities, HundredthsRoundedHalfToEvenDecideBetweenMovementAndStockRowOnly)
{
    // Q on the last day: a movement and a stock row ("in|out;quantity"), a
    // stock row only (";quantity") or nothing (";").
    const struct Case {
        const char* code;
        const char* in;
        const char* out;
        const char* full;        // CheckBox1 clear, then ticked
        const char* fullZero;
        const char* single;
        const char* singleZero;
    } cases[] = {
        {"A", "0.004", "null", ";", ";0.004", ";", ";0.004"},
        {"B", "0.005", "null", ";", ";0.005", ";", ";0.005"}, // 0.5 hundredths round to 0
        {"C", "0.015", "null", "0.015|-;0.015", "0.015|-;0.015", "0.015|-;0.015", "0.015|-;0.015"}, // 1.5 to 2
        {"D", "2", "2", ";", ";", ";", ";0"},
        {"E", "null", "3", ";", ";", "-|3;0", "-|3;0"}, // negative stock only for one warehouse
        {"F", "null", "0.004", ";", ";", ";", ";0"},
        {"G", "2.5", "null", "2.5|-;2.5", "2.5|-;2.5", "2.5|-;2.5", "2.5|-;2.5"},
    };
    for (const bool single : {false, true}) {
        for (const bool zeroToo : {false, true}) {
            SCOPED_TRACE(std::string(single ? "single warehouse" : "full") + (zeroToo ? ", CheckBox1" : ""));
            StockYear y;
            int id = 100;
            for (const Case& k : cases) {
                y.good(++id, QString::fromLatin1(k.code));
                y.moved(id, 10, 60, k.in, k.out, "10");
                y.stock(id, 10);
            }
            y.c.setText(QStringLiteral("CheckBox1"), zeroToo ? QStringLiteral("1") : QStringLiteral("0"));
            if (single) {
                y.c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
                y.c.setText(QStringLiteral("Edit11"), QStringLiteral("10"));
            }
            y.maps().dodajuniz(QStringLiteral("1320"), 9081, 81);
            y.run();
            ASSERT_TRUE(y.c.errors.isEmpty());
            EXPECT_TRUE(y.c.messages.isEmpty()) << y.c.messages.join(QLatin1Char(',')).toStdString();
            id = 100;
            for (const Case& k : cases) {
                ++id;
                const QString expected = QString::fromLatin1(single ? (zeroToo ? k.singleZero : k.single) : (zeroToo ? k.fullZero : k.full));
                EXPECT_EQ(y.movementsOf(id).join(QLatin1Char(',')) + QLatin1Char(';') + y.stockOf(id).join(QLatin1Char(',')), expected) << k.code;
            }
            // The full variant names the negative stock it leaves out; a mere -0.004 is none.
            const QString negative = QStringLiteral("NEGATIVNA ZALIHA NA DAN> 31.12.2021  ROBA> E  U MAGACINU> M1  KOLICINA> -3  "
                                                    "VREDNOST> -30  NIJE PRENETA");
            EXPECT_EQ(y.c.lines, single ? (QStringList{Done, NoTotals}) : (QStringList{Full, negative, Done, NoTotals}));
            EXPECT_TRUE(y.c.checked(QStringLiteral("Panel10")));
            // Every source row steps the bar; the counter shows the row moved to,
            // the last one again at the end.
            QStringList progress{QStringLiteral("ProgressBar1 reset"), QStringLiteral("ProgressBar1 max 7")};
            for (int i : {2, 3, 4, 5, 6, 7, 7})
                progress << QStringLiteral("ProgressBar1 Label11 %1/7").arg(i);
            EXPECT_EQ(y.c.progress, progress);
        }
    }
}

TEST_F(Stock, PriceVatAndPurchasePriceComeFromTheLastDayAndTheSourceRow)
{
    // Price 100 on the last day (90 before it, 150 after it).
    const auto priced = [&](int id, int warehouse) {
        moved(id, warehouse, 59, "5", "null", "90");
        moved(id, warehouse, 60, "5", "null", "100");
        moved(id, warehouse, 61, "5", "null", "150");
    };
    good(1, QStringLiteral("P1"), true, QStringLiteral("ROB_TAR_BAZA=0, ROB_TAR_ID=70"));
    priced(1, 10);
    stock(1, 10);
    good(2, QStringLiteral("P2"), true, QStringLiteral("ROB_TAR_BAZA=0, ROB_TAR_ID=70"));
    priced(2, 11);
    stock(2, 11, "0, 82"); // an account the map does not know
    good(3, QStringLiteral("P3"), true, QStringLiteral("ROB_TAR_BAZA=0, ROB_TAR_ID=70"));
    priced(3, 10);
    stock(3, 10, "null, null", "80");
    good(4, QStringLiteral("P4")); // no tariff: no rate, no VAT
    priced(4, 10);
    stock(4, 10);
    good(5, QStringLiteral("U1"), false); // not in this year's goods: skipped silently
    priced(5, 10);
    stock(5, 10);
    good(6, QStringLiteral("U2"), false); // not there, and only a stock row to write
    moved(6, 10, 60, "0.004", "null", "1");
    stock(6, 10);
    maps().dodajuniz(QStringLiteral("1320"), 9081, 81);
    c.setText(QStringLiteral("CheckBox1"), QStringLiteral("1"));
    c.setText(QStringLiteral("CheckBox4"), QStringLiteral("1"));

    run();
    ASSERT_TRUE(c.errors.isEmpty());
    QStringList messages = c.messages;
    messages.sort();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Nije pronadjen KONTO!"), QStringLiteral("Nije pronadjena SIFRA ARTIKLA!")}));
    // Wholesale with a rate of 20%: 120; retail and goods without a rate: 100.
    // A purchase price goes with the movement and replaces the stock price.
    EXPECT_EQ(rows(Movements + QStringLiteral(" order by PZL_ROBA_ID")),
              (QStringList{QStringLiteral("0|0|10|0|345|0|5001|10|-|120|-"), QStringLiteral("0|0|11|0|345|0|5002|10|-|100|-"),
                           QStringLiteral("0|0|10|0|345|0|5003|10|-|120|80"), QStringLiteral("0|0|10|0|345|0|5004|10|-|100|-")}));
    // The stock row keeps the source's base and counter; an account the map
    // does not know is left out of it.
    EXPECT_EQ(rows(StockRows + QStringLiteral(" order by ZAL_ROBA_ID")),
              (QStringList{QStringLiteral("3|0|10|0|5001|10|7|120|-|-|0|9081|-"), QStringLiteral("3|0|11|0|5002|10|7|100|-|-|-|-|-"),
                           QStringLiteral("3|0|10|0|5003|10|7|80|-|-|-|-|-"), QStringLiteral("3|0|10|0|5004|10|7|100|-|-|0|9081|-")}));

    // Without the VAT box every price is the last day's.
    StockYear plain;
    plain.good(1, QStringLiteral("P1"), true, QStringLiteral("ROB_TAR_BAZA=0, ROB_TAR_ID=70"));
    plain.moved(1, 10, 60, "5", "null", "100");
    plain.stock(1, 10, "null, null", "80");
    plain.run();
    EXPECT_EQ(plain.rows(QStringLiteral("select PZL_CENA, PZL_NAB_CENA from PROMENEZALIHA")), QStringList{QStringLiteral("100|80")});
    EXPECT_EQ(plain.rows(QStringLiteral("select ZAL_CENA, ZAL_NAB_CENA from ZALIHE")), QStringList{QStringLiteral("80|-")});
}

TEST_F(Stock, TheStockCheckComparesThePeriodsMovementsWithWhatIsWritten)
{
    good(1, QStringLiteral("K1"));
    moved(1, 10, 60, "10", "null", "100"); // 1000 either way
    stock(1, 10);
    good(2, QStringLiteral("K2"));
    moved(2, 10, 59, "10", "null", "90");
    moved(2, 10, 60, "5", "null", "100"); // 1400 moved, 15 x 100 written
    stock(2, 10);
    good(3, QStringLiteral("K3"));
    moved(3, 10, 58, "4", "null", "2.5"); // moved before the period only
    stock(3, 10);
    good(4, QStringLiteral("K4"));
    moved(4, 10, 59, "1", "null", "10");
    moved(4, 10, 62, "1", "null", "10.004"); // 20.004 against 20.008: under half a cent
    stock(4, 10);
    good(5, QStringLiteral("K5"));
    moved(5, 10, 59, "1", "null", "10");
    moved(5, 10, 62, "1", "null", "10.008"); // 20.008 against 20.016
    stock(5, 10);
    good(6, QStringLiteral("K6"));
    moved(6, 10, 59, "10", "null", "10");
    moved(6, 10, 60, "null", "4", "10"); // issues count against receipts: 60 either way
    stock(6, 10);
    c.setText(QStringLiteral("CheckBox6"), QStringLiteral("1"));
    maps().dodajuniz(QStringLiteral("1320"), 9081, 81);

    run();
    ASSERT_TRUE(c.errors.isEmpty());
    ASSERT_EQ(c.lines.size(), 6) << c.lines.join(QLatin1Char('\n')).toStdString();
    QStringList checked = c.lines.mid(1, 3);
    checked.sort();
    EXPECT_EQ(c.lines.first(), Full);
    EXPECT_EQ(checked, (QStringList{QStringLiteral("SALDO ZALIHA ROBE ID>2  U MAGACINU>10  IZNOSI>1400   NOVI SALDO>1500"),
                                    QStringLiteral("SALDO ZALIHA ROBE ID>3  U MAGACINU>10  IZNOSI>0   NOVI SALDO>10"),
                                    QStringLiteral("SALDO ZALIHA ROBE ID>5  U MAGACINU>10  IZNOSI>20.008   NOVI SALDO>20.016")}));
    EXPECT_EQ(c.lines.mid(4), (QStringList{Done, QStringLiteral("UK SALDO1> 2500.012   UK SALDO2> 2610.024")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA")), 6);

    // The check belongs to the full variant only.
    StockYear one;
    one.good(2, QStringLiteral("K2"));
    one.moved(2, 10, 60, "5", "null", "100");
    one.stock(2, 10);
    one.c.setText(QStringLiteral("CheckBox6"), QStringLiteral("1"));
    one.c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
    one.c.setText(QStringLiteral("Edit11"), QStringLiteral("10"));
    one.run();
    EXPECT_EQ(one.c.lines, (QStringList{Done, NoTotals}));
}

TEST_F(Stock, OneWarehouseGoesToTheTypedOneAndMissingGoodsAreMadeOnTheWay)
{
    destination({QStringLiteral("insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA) values (0, 900, 'VR1')")});
    source({QStringLiteral("insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA) values (0, 80, 'VR1')"),
            QStringLiteral("insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA) values (0, 81, 'VR2')")});
    good(1, QStringLiteral("E1")); // in this year already
    moved(1, 10, 60, "2", "null", "30");
    stock(1, 10);
    good(2, QStringLiteral("N1"), false,
         QStringLiteral("ROB_TAK_BAZA=0, ROB_TAK_ID=71, ROB_TAR_BAZA=0, ROB_TAR_ID=70, ROB_BARKOD='860', ROB_KRATKI_NAZIV='', "
                        "ROB_VRO_BAZA=0, ROB_VRO_ID=80, ROB_ANA_BAZA=0, ROB_ANA_ID=81, ROB_IMA_PP=1, ROB_CARINA=2.5, ROB_RESENJE='r', "
                        "ROB_PAKOVANJE=6, ROB_MPC=99.9, ROB_MINIMALNE_ZALIHE=3"));
    t.source(QStringLiteral("update SIFRE set SIF_AKTIVNA=1 where SIF_ID=2"));
    moved(2, 10, 60, "4", "null", "25");
    moved(2, 11, 60, "9", "null", "99"); // the other warehouse's price does not count
    stock(2, 10);
    good(3, QStringLiteral("N2"), false, QStringLiteral("ROB_VRO_BAZA=0, ROB_VRO_ID=81")); // a type this year lacks
    moved(3, 10, 60, "1", "1", "5"); // nothing in stock: the good is made all the same
    stock(3, 10);
    good(4, QStringLiteral("N3 "), false); // not the same good as N3 of this year
    destination({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 6004, 'N3', 'N3')"),
                 QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 6004, 'n', 'kom')")});
    moved(4, 10, 60, "-3", "null", "7"); // received less than nothing: an issue of 3
    stock(4, 10);
    good(5, QStringLiteral("M2G"), false); // only in the other warehouse
    moved(5, 11, 60, "1", "null", "1");
    stock(5, 11);
    c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
    c.setText(QStringLiteral("Edit11"), QStringLiteral("77"));
    c.setText(QStringLiteral("CheckBox1"), QStringLiteral("1"));
    maps().dodajuniz(QStringLiteral("1320"), 9081, 81);

    run();
    ASSERT_TRUE(c.errors.isEmpty());
    EXPECT_EQ(c.messages, QStringList{QStringLiteral("Greska: vrsta robe nije poznata")});
    const auto made = [&](const char* code) {
        return rows(QStringLiteral("select SIF_BAZA, SIF_ID, SIF_NAZIV, SIF_AKTIVNA, ROB_BAZA, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, "
                                   "ROB_TAR_ID, ROB_BARKOD, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID, ROB_ANA_BAZA, ROB_ANA_ID, "
                                   "ROB_IMA_PP, ROB_CARINA, ROB_RESENJE, ROB_PAKOVANJE, ROB_MPC, ROB_MINIMALNE_ZALIHE from SIFRE "
                                   "inner join ROBA on (ROB_BAZA=SIF_BAZA and ROB_ID=SIF_ID) where SIF_SIFRA='%1' and SIF_ID < 5000")
                        .arg(QString::fromLatin1(code)));
    };
    const QStringList n1 = made("N1"), n2 = made("N2"), n3 = made("N3 ");
    ASSERT_EQ(n1.size(), 1);
    ASSERT_EQ(n2.size(), 1);
    ASSERT_EQ(n3.size(), 1);
    EXPECT_TRUE(made("E1").isEmpty());
    EXPECT_TRUE(made("M2G").isEmpty());
    const QString n1Id = n1[0].section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(n1[0], QStringLiteral("0|%1|Roba N1|1|0|0|71|0|70|860| |kom|0|900|0|81|1|2.5|r|6|99.9|3").arg(n1Id));
    const QString n2Id = n2[0].section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(n2[0], QStringLiteral("0|%1|Roba N2|-|0|-|-|-|-|-|kratko|kom|0|-|-|-|-|-|-|-|-|-").arg(n2Id));
    const QString n3Id = n3[0].section(QLatin1Char('|'), 1, 1);
    // The made goods are in the goods map, and their stock is carried with them.
    EXPECT_EQ(maps().rob.translate({0, 2}), (prepare::Key{0, n1Id.toInt()}));
    EXPECT_EQ(maps().rob.translate({0, 3}), (prepare::Key{0, n2Id.toInt()}));
    EXPECT_EQ(maps().rob.translate({0, 4}), (prepare::Key{0, n3Id.toInt()}));
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(rows(Movements)),
              sorted({QStringLiteral("0|0|77|0|345|0|5001|2|-|30|-"), QStringLiteral("0|0|77|0|345|0|%1|4|-|25|-").arg(n1Id),
                      QStringLiteral("0|0|77|0|345|0|%1|-|3|7|-").arg(n3Id)}));
    EXPECT_EQ(sorted(rows(QStringLiteral("select ZAL_MAG_ID, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_CENA from ZALIHE"))),
              sorted({QStringLiteral("77|5001|2|30"), QStringLiteral("77|%1|4|25").arg(n1Id), QStringLiteral("77|%1|0|5").arg(n2Id),
                      QStringLiteral("77|%1|0|7").arg(n3Id)}));

    // A second run finds the goods it made and makes none again. The rows of
    // the goods it moved are its own and get a second row beside them, as
    // the movements come a second time; the zero row it finds and replaces.
    const std::int64_t goods = count(QStringLiteral("select count(*) from ROBA"));
    const QStringList stock = sorted(rows(QStringLiteral("select ZAL_MAG_ID, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_CENA from ZALIHE")));
    run();
    EXPECT_EQ(count(QStringLiteral("select count(*) from ROBA")), goods);
    EXPECT_EQ(sorted(rows(QStringLiteral("select ZAL_MAG_ID, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_CENA from ZALIHE"))),
              sorted(stock + QStringList{QStringLiteral("77|5001|2|30"), QStringLiteral("77|%1|4|25").arg(n1Id),
                                         QStringLiteral("77|%1|0|7").arg(n3Id)}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA")), 6);
}

TEST_F(Stock, AGoodWithoutAPriceOnTheLastDayIsCarriedAtZeroAndNamedAndTheWarehouseGoesOn)
{
    // First received after the last day: nothing in stock and no price on it.
    good(1, QStringLiteral("KASNO"));
    moved(1, 10, 61, "4", "null", "30");
    stock(1, 10);
    good(2, QStringLiteral("B2"));
    moved(2, 10, 60, "2", "null", "10");
    stock(2, 10);
    good(3, QStringLiteral("NULA")); // no stock and a price: as before
    moved(3, 10, 59, "1", "1", "7");
    stock(3, 10);
    c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
    c.setText(QStringLiteral("Edit11"), QStringLiteral("10"));
    c.setText(QStringLiteral("CheckBox1"), QStringLiteral("1"));
    c.setText(QStringLiteral("MaskEdit2"), QStringLiteral("31.12.2021"));
    maps().dodajuniz(QStringLiteral("1320"), 9081, 81);

    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("NEMA CENE NA DAN> 31.12.2021  ROBA> KASNO  U MAGACINU> M1  ZALIHA 0 PO CENI 0"), Done,
                                    NoTotals}));
    EXPECT_EQ(rows(QStringLiteral("select ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_CENA from ZALIHE order by ZAL_ROBA_ID")),
              (QStringList{QStringLiteral("5001|0|0"), QStringLiteral("5002|2|10"), QStringLiteral("5003|0|7")}));
    EXPECT_EQ(rows(QStringLiteral("select PZL_ROBA_ID, PZL_ULAZ from PROMENEZALIHA")), QStringList{QStringLiteral("5002|2")});
    EXPECT_TRUE(c.checked(QStringLiteral("Panel10")));
}

TEST(StockWarehouses, StockForAWarehouseTheNewYearLacksIsWrittenAndToldOncePerWarehouse)
{
    const struct Case {
        const char* what;
        const char* edit10;
        const char* edit11;
        QStringList lines;
        int rows; // stock rows written, as without the line
    } cases[] = {
        {"full, one source warehouse missing", "", "", {Full, QStringLiteral("NEMA MAGACINA U NOVOJ GODINI> 0/13  ZA MAGACIN> M3")}, 4},
        {"one warehouse into a typed id that names none", "M3", "78", {QStringLiteral("NEMA MAGACINA U NOVOJ GODINI> 0/78  ZA MAGACIN> M3")}, 2},
        {"one warehouse into one that exists", "M3", "10", {}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        StockYear y;
        y.t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 13, 'M3', 'Samo prosle godine')"));
        y.t.source(QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 13, 2)"));
        for (int id : {1, 2}) {
            y.good(id, QStringLiteral("G%1").arg(id));
            y.moved(id, 13, 60, "3", "null", "5");
            y.stock(id, 13);
            y.moved(id, 10, 60, "1", "null", "5");
            y.stock(id, 10);
        }
        y.c.setText(QStringLiteral("Edit10"), QString::fromLatin1(k.edit10));
        y.c.setText(QStringLiteral("Edit11"), QString::fromLatin1(k.edit11));
        y.maps().dodajuniz(QStringLiteral("1320"), 9081, 81);
        y.run();
        ASSERT_TRUE(y.c.errors.isEmpty()) << y.c.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(y.c.lines, k.lines + (QStringList{Done, NoTotals}));
        EXPECT_EQ(y.count(QStringLiteral("select count(*) from ZALIHE")), k.rows);
        EXPECT_EQ(y.count(QStringLiteral("select count(*) from PROMENEZALIHA")), k.rows);
    }
}

TEST(StockWarehouses, OneWarehouseTakesOnlyTheWarehouseOfExactlyThatCodeNotOneDifferingByTrailingBlanks)
{
    // The server takes 'M1 ' for M1; the opening must not.
    StockYear y;
    y.t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 14, 'M1 ', 'Druga')"));
    y.t.source(QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 14, 2)"));
    y.good(1, QStringLiteral("G1"));
    y.moved(1, 10, 60, "3", "null", "5");
    y.stock(1, 10);
    y.moved(1, 14, 60, "4", "null", "5");
    y.stock(1, 14);
    y.c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
    y.c.setText(QStringLiteral("Edit11"), QStringLiteral("10"));
    y.maps().dodajuniz(QStringLiteral("1320"), 9081, 81);
    y.run();
    ASSERT_TRUE(y.c.errors.isEmpty()) << y.c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(y.c.lines, (QStringList{QStringLiteral("Nije izabrani magacin> 'M1 '  (izabran je 'M1')"), Done, NoTotals}));
    EXPECT_EQ(y.stockOf(1), QStringList{QStringLiteral("3")});
    EXPECT_EQ(y.count(QStringLiteral("select count(*) from PROMENEZALIHA")), 1);
}

TEST_F(Stock, OnAYearCopiedFromLastYearLastYearsRowOfAGoodAndWarehouseTakesTheOpening)
{
    // The copy's documents: one of last year, as the source holds it (of a
    // type the deletion run keeps), one of the new year already booked, an
    // opening of the new year other than this one, a stock count (type 0) the
    // clerk typed in January, and two receipts of 28.12 typed into the copy
    // alone: one booked in a January order, one in none.
    destination({QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (0, 59, 0, 1, 'd', '2021-03-01', 1)"),
                 QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (0, 65, 0, 7, 'K-LATE', '2021-12-28', 1)"),
                 QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) "
                                "values (0, 66, 2, '02-NY1', '2022-01-08', 'N')"),
                 QStringLiteral("insert into DOKUMENTINANALOGU values (0, 67, 0, 66, 0, 65)"),
                 QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (0, 68, 0, 7, 'K-LATE2', '2021-12-28', 1)"),
                 QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (0, 61, 0, 1, 'd', '2022-01-01', 1)"),
                 QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (0, 63, 0, 0, 'PS', '2022-01-01', 1)"),
                 QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (0, 64, 0, 0, 'POPIS', '2022-01-15', 1)"),
                 QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'M1', 'Veleprodaja')")});
    const struct Case {
        int good;
        const char* in;          // last year's receipts in warehouse 10
        const char* copied;      // the copy's stock row: "ZAL_ID:quantity:last document", or ""
        const char* moved;       // the copy's movement of the good there: "document:quantity", or ""
        QStringList expected;    // ZAL_ID (copied, base 0) or "new" (the source's base 3)|quantity|price|last document
    } cases[] = {
        {1, "5", "1:5:59", "59:5", {QStringLiteral("1|5|10|-")}},                // last year's: replaced; its movements do not count
        {2, "5", "2:8:61", "61:3", {QStringLiteral("2|8|10|61")}},               // touched this year: the opening and the new year's 3
        {3, "null", "3:2:59", "", {QStringLiteral("3|0|3|59")}},                 // last year ended at 0: nothing left, and told
        {4, "5", "", "", {QStringLiteral("new|5|10|-")}},                        // nothing copied
        {5, "5", "5:5:null", "", {QStringLiteral("5|5|10|-")}},                  // last document cleared, as the deletion run does
        {6, "5", "6:5:59", "", {QStringLiteral("6|5|10|-"), QStringLiteral("7|0|3|59")}}, // two rows: one replaced,
        {6, "", "7:5:59", "", {}},                                                          // nothing left in the other
        {8, "-2", "8:4:59", "", {QStringLiteral("8|0|3|59")}},                   // below zero last year: nothing left
        {9, "", "9:3:61", "61:3", {QStringLiteral("9|3|3|61")}},                 // the new year's own good: as it is
        {12, "5", "12:9:null", "61:4", {QStringLiteral("12|9|10|-")}},           // cleared, and touched this year
        {13, "5", "13:5:null", "63:5", {QStringLiteral("13|10|10|-")}},          // only this opening's document is left out:
        {14, "5", "14:12:null", "64:7", {QStringLiteral("14|12|10|-")}},         // a stock count of 15.01 is the new year's own
        {15, "5", "15:9:65", "65:4", {QStringLiteral("15|9|10|-")}},             // the run keeps a late receipt on a January order: its 4 count
        {16, "5", "16:9:68", "68:4", {QStringLiteral("16|5|10|-")}},             // one booked nowhere goes with the run: not
    };
    int movement = 7000;
    for (const Case& k : cases) {
        if (*k.in) {
            good(k.good, QStringLiteral("C%1").arg(k.good));
            moved(k.good, 10, 59, k.in, "null", "10");
            stock(k.good, 10);
        }
        const QStringList copied = QString::fromLatin1(k.copied).split(QLatin1Char(':'));
        if (copied.size() == 3)
            t.destination(QStringLiteral("insert into ZALIHE values (0, %1, 0, 10, 0, %2, %3, 1, 3, %4, %5, null, null, null)")
                              .arg(copied[0])
                              .arg(5000 + k.good)
                              .arg(copied[1])
                              .arg(copied[2] == QStringLiteral("null") ? QStringLiteral("null") : QStringLiteral("0"), copied[2]));
        const QStringList moved = QString::fromLatin1(k.moved).split(QLatin1Char(':'));
        if (moved.size() == 2)
            t.destination(QStringLiteral("insert into PROMENEZALIHA values (0, %1, 0, 10, 0, %2, 0, %3, %4, null, 3, null)")
                              .arg(++movement)
                              .arg(moved[0])
                              .arg(5000 + k.good)
                              .arg(moved[1]));
    }
    maps().dodajuniz(QStringLiteral("1320"), 9081, 81);
    c.setText(QStringLiteral("MaskEdit2"), QStringLiteral("31.12.2021"));

    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    for (const Case& k : cases) {
        if (k.expected.isEmpty())
            continue;
        SCOPED_TRACE(k.good);
        QStringList stock = rows(QStringLiteral("select iif(ZAL_BAZA = 0, ZAL_ID, 'new'), ZAL_KOLICINA, ZAL_CENA, ZAL_LAST_DOK_ID "
                                                "from ZALIHE where ZAL_ROBA_ID=%1 order by ZAL_BAZA, ZAL_ID")
                                     .arg(5000 + k.good));
        EXPECT_EQ(stock, k.expected);
    }
    // The replaced row takes the whole row the opening writes; the movements are the opening's as ever.
    EXPECT_EQ(rows(QStringLiteral("select ZAL_BAZA, ZAL_MAG_BAZA, ZAL_COUNTER, ZAL_ANA_BAZA, ZAL_ANA_ID, ZAL_NAB_CENA, ZAL_LAST_DOK_BAZA "
                                  "from ZALIHE where ZAL_BAZA=0 and ZAL_ID=1")),
              QStringList{QStringLiteral("0|0|7|0|9081|-|-")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA where PZL_DOK_BAZA=0 and PZL_DOK_ID=345")), 10);
    EXPECT_EQ(c.lines, (QStringList{Full,
                                    QStringLiteral("NEGATIVNA ZALIHA NA DAN> 31.12.2021  ROBA> C8  U MAGACINU> M1  KOLICINA> -2  "
                                                   "VREDNOST> -20  NIJE PRENETA"),
                                    QStringLiteral("ZALIHA BEZ PRENOSA> ROBA> C3  U MAGACINU> M1  BILO> 2  SADA> 0"),
                                    QStringLiteral("ZALIHA BEZ PRENOSA> ROBA> C6  U MAGACINU> M1  BILO> 5  SADA> 0"),
                                    QStringLiteral("ZALIHA BEZ PRENOSA> ROBA> C8  U MAGACINU> M1  BILO> 4  SADA> 0"),
                                    QStringLiteral("Zalihe: zamenjeno redova koje je nova godina vec imala> 9"),
                                    QStringLiteral("Zalihe: redova bez prenosa svedeno na promet nove godine> 3"), Done, NoTotals}));

    // A second run onto the same opening document: the rows of the goods
    // and warehouses it moved are this opening's, not last year's. They are
    // neither replaced nor settled; the run appends beside them with the
    // opening's quantity alone, and the movements come a second time.
    const QString copiedRows = QStringLiteral("select ZAL_ID, ZAL_ROBA_ID, ZAL_KOLICINA from ZALIHE where ZAL_BAZA=0 order by ZAL_ID");
    const QStringList before = rows(copiedRows);
    c.lines.clear();
    run();
    EXPECT_EQ(rows(copiedRows), before);
    QStringList appended;
    for (const int g : {1, 2, 4, 4, 5, 6, 12, 13, 14, 15, 16})
        appended << QStringLiteral("%1|5").arg(5000 + g);
    EXPECT_EQ(rows(QStringLiteral("select ZAL_ROBA_ID, ZAL_KOLICINA from ZALIHE where ZAL_BAZA=3 order by ZAL_ROBA_ID, ZAL_ID")), appended);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA where PZL_DOK_BAZA=0 and PZL_DOK_ID=345")), 20);
    EXPECT_EQ(c.lines.filter(QStringLiteral("ZALIHA BEZ PRENOSA")), QStringList{});
}

TEST_F(Stock, OneWarehouseLeavesTheRowsOfOtherWarehousesAsTheyAre)
{
    good(1, QStringLiteral("A"));
    moved(1, 10, 59, "5", "null", "10");
    stock(1, 10);
    good(2, QStringLiteral("B")); // nothing left in M1
    moved(2, 10, 59, "2", "2", "10");
    stock(2, 10);
    // The copy's rows: two in the warehouse written to, one in another.
    destination({QStringLiteral("insert into ZALIHE values (0, 1, 0, 10, 0, 5001, 4, 1, 3, null, null, null, null, null)"),
                 QStringLiteral("insert into ZALIHE values (0, 2, 0, 10, 0, 5002, 2, 1, 3, null, null, null, null, null)"),
                 QStringLiteral("insert into ZALIHE values (0, 3, 0, 11, 0, 5002, 6, 1, 3, null, null, null, null, null)")});
    c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
    c.setText(QStringLiteral("Edit11"), QStringLiteral("10"));
    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select ZAL_ID, ZAL_MAG_ID, ZAL_KOLICINA from ZALIHE order by ZAL_BAZA, ZAL_ID")),
              (QStringList{QStringLiteral("1|10|5"), QStringLiteral("2|10|0"), QStringLiteral("3|11|6")}));
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("ZALIHA BEZ PRENOSA> ROBA> B  U MAGACINU> ID>10  BILO> 2  SADA> 0"),
                                    QStringLiteral("Zalihe: zamenjeno redova koje je nova godina vec imala> 1"),
                                    QStringLiteral("Zalihe: redova bez prenosa svedeno na promet nove godine> 1"), Done, NoTotals}));

    // M2 merged into the same warehouse by a second run onto the same
    // document: A's row is this opening's and keeps M1's 5, M2's 3 comes in a
    // row beside it; B's row, which the first run settled, takes M2's 4.
    moved(1, 11, 59, "3", "null", "10");
    stock(1, 11);
    moved(2, 11, 59, "4", "null", "10");
    stock(2, 11);
    c.lines.clear();
    c.setText(QStringLiteral("Edit10"), QStringLiteral("M2"));
    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select ZAL_BAZA, ZAL_ROBA_ID, ZAL_MAG_ID, ZAL_KOLICINA from ZALIHE order by ZAL_BAZA, ZAL_ID")),
              (QStringList{QStringLiteral("0|5001|10|5"), QStringLiteral("0|5002|10|4"), QStringLiteral("0|5002|11|6"),
                           QStringLiteral("3|5001|10|3")}));
    EXPECT_EQ(c.lines.filter(QStringLiteral("ZALIHA BEZ PRENOSA")), QStringList{});
}

TEST_F(Stock, ASecondSourceRowOfAGoodAndWarehouseIsNamed)
{
    good(1, QStringLiteral("A"));
    moved(1, 10, 59, "5", "null", "10");
    stock(1, 10);
    stock(1, 10);
    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.lines, (QStringList{Full, QStringLiteral("DRUGI RED ZALIHA> ROBA> ID>1  U MAGACINU> M1  KOLICINA> 5"), Done, NoTotals}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZALIHE")), 2);
}

TEST_F(Stock, WithoutAnOpeningDocumentOnlyTheMessageIsShown)
{
    good(1, QStringLiteral("A"));
    moved(1, 10, 60, "5", "null", "1");
    stock(1, 10);
    // Two stock rows booked twice on one document: deldup keeps one.
    destination({QStringLiteral("insert into ZALIHE values (0, 1, 0, 10, 0, 7, 1, 1, 2, 0, 60, null, null, null)"),
                 QStringLiteral("insert into ZALIHE values (0, 2, 0, 10, 0, 7, 1, 1, 2, 0, 60, null, null, null)")});
    const std::pair<const char*, const char*> missing[] = {{"", "345"}, {"0", ""}, {"0", "x"}, {"0", "2147483648"}};
    for (const auto& [base, id] : missing) {
        SCOPED_TRACE(std::string(base) + "/" + id);
        c.messages.clear();
        c.setText(QStringLiteral("Edit3"), QString::fromLatin1(base));
        c.setText(QStringLiteral("Edit4"), QString::fromLatin1(id));
        run();
        EXPECT_EQ(c.messages, QStringList{QStringLiteral("morate imati dokument pocetnog stanja.")});
    }
    EXPECT_TRUE(c.lines.isEmpty());
    EXPECT_TRUE(c.errors.isEmpty());
    EXPECT_FALSE(c.checked(QStringLiteral("Panel10")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZALIHE")), 2);

    c.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
    c.setText(QStringLiteral("Edit4"), QStringLiteral("345"));
    run();
    EXPECT_EQ(rows(QStringLiteral("select ZAL_ID from ZALIHE where ZAL_LAST_DOK_ID=60")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZALIHE")), 2);
    EXPECT_TRUE(c.checked(QStringLiteral("Panel10")));
}

TEST(StockFailures, AFieldThatDoesNotConvertStopsTheRunBeforeItsEnd)
{
    struct Case {
        const char* control;
        const char* value;
    } cases[] = {{"MaskEdit2", "31.12."}, {"Edit11", "x"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.control);
        StockYear y;
        y.good(1, QStringLiteral("A"));
        y.moved(1, 10, 60, "5", "null", "1");
        y.stock(1, 10);
        y.c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
        y.c.setText(QStringLiteral("Edit11"), QStringLiteral("10"));
        y.c.setText(QString::fromLatin1(k.control), QString::fromLatin1(k.value));
        EXPECT_THROW(y.run(), std::exception);
        EXPECT_EQ(y.count(QStringLiteral("select count(*) from ZALIHE")), 0);
        EXPECT_TRUE(y.c.lines.isEmpty());
        EXPECT_FALSE(y.c.checked(QStringLiteral("Panel10")));
    }
}

namespace {
// The customer's stock database attached as the source, prepared by the
// customer variant of the goods preparation, which leaves its balances open.
struct CustomerStock : Stock {
    testdb::TempDb customer{true};
    CustomerStock()
    {
        s.db1.detach();
        s.db1.setDatabaseName(customer.path());
        s.db1.attach();
        s.tr1.start();
        source({QStringLiteral("insert into MATERIJAL_GRUPA values (1, 0)"),
                QStringLiteral("insert into MATERIJAL_POJEDINACNO values (1, 'A1', 'Brasno', 'kg', 1)"),
                QStringLiteral("insert into MATERIJAL_POJEDINACNO values (2, 'B2', 'Cement', 'kg', 1)"),
                QStringLiteral("insert into MATERIJAL_POJEDINACNO values (3, 'C3', 'Daske', 'm', 1)"),
                QStringLiteral("insert into MATERIJAL_POJEDINACNO values (4, 'D4', 'Ekseri', 'kg', 1)"),
                QStringLiteral("insert into ZALIHE select MPO_ID, MPO_ID, 1 from MATERIJAL_POJEDINACNO"),
                QStringLiteral("insert into PZL_MAGACIN values (1, 1, '2021-03-01', 'M1', 20, 0, 50)"),
                QStringLiteral("insert into PZL_MAGACIN values (2, 1, '2021-06-01', 'M1', 0, 10, 90)"),
                QStringLiteral("insert into PZL_MAGACIN values (3, 2, '2021-03-01', 'M1', 0.004, 0, 100)"),
                QStringLiteral("insert into PZL_MAGACIN values (4, 3, '2021-03-01', 'M1', 0.005, 0, 100)"),
                QStringLiteral("insert into PZL_MAGACIN values (5, 4, '2021-03-01', 'M1', 3, 0, 1)")});
        for (const auto& [id, code] : {std::pair{4001, "A1"}, std::pair{4002, "B2"}, std::pair{4003, "C3"}})
            destination({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'n')")
                             .arg(id)
                             .arg(QString::fromLatin1(code)),
                         QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'n', 'kg')").arg(id)});
        c.setText(QStringLiteral("CheckBoxLirsaRoba"), QStringLiteral("1"));
        c.setText(QStringLiteral("Edit10"), QStringLiteral("M1"));
        c.setText(QStringLiteral("Edit11"), QStringLiteral("12"));
    }
};
} // namespace

TEST_F(CustomerStock, MaterialsGoToTheTypedWarehouseAtTheirValueOverTheirQuantity)
{
    prepare::prepareGoods(s, c);
    c.lines.clear();
    run();
    ASSERT_TRUE(c.errors.isEmpty());
    // A1: 10 left, 1000 received less 900 issued; B2 holds no more than 0.004; D4 is not mapped.
    EXPECT_EQ(rows(Movements), (QStringList{QStringLiteral("0|0|12|0|345|0|4001|10|-|10|-"), QStringLiteral("0|0|12|0|345|0|4003|0.005|-|100|-")}));
    EXPECT_EQ(rows(StockRows), (QStringList{QStringLiteral("0|0|12|0|4001|10|1|10|-|-|-|-|-"), QStringLiteral("0|0|12|0|4003|0.005|1|100|-|-|-|-|-")}));
    EXPECT_EQ(c.lines, (QStringList{Done, NoTotals}));
    EXPECT_TRUE(c.messages.isEmpty());
    // The bar learns its maximum and stays where it is.
    EXPECT_EQ(c.progress, (QStringList{QStringLiteral("ProgressBar1 reset"), QStringLiteral("ProgressBar1 max 4")}));
    EXPECT_TRUE(c.checked(QStringLiteral("Panel10")));
}

TEST_F(CustomerStock, OnAYearCopiedFromLastYearTheTypedWarehousesRowsTakeTheOpening)
{
    destination({QStringLiteral("insert into ZALIHE values (0, 901, 0, 12, 0, 4001, 3, 1, 2, null, null, null, null, null)"),
                 QStringLiteral("insert into ZALIHE values (0, 902, 0, 12, 0, 4002, 1, 1, 2, null, null, null, null, null)"),
                 QStringLiteral("insert into ZALIHE values (0, 903, 0, 10, 0, 4002, 6, 1, 2, null, null, null, null, null)")});
    prepare::prepareGoods(s, c);
    c.lines.clear();
    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    // A1 replaced, B2 (0.004, not carried) left with nothing, the other warehouse as it was.
    EXPECT_EQ(rows(QStringLiteral("select iif(ZAL_ID > 900, ZAL_ID, 'new'), ZAL_MAG_ID, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_CENA from ZALIHE "
                                  "order by ZAL_ROBA_ID, ZAL_MAG_ID")),
              (QStringList{QStringLiteral("901|12|4001|10|10"), QStringLiteral("903|10|4002|6|2"), QStringLiteral("902|12|4002|0|2"),
                           QStringLiteral("new|12|4003|0.005|100")}));
    EXPECT_EQ(c.lines.size(), 5) << c.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.lines.first(), QStringLiteral("ZALIHA BEZ PRENOSA> ROBA> B2  U MAGACINU> ID>12  BILO> 1  SADA> 0"));
}

// Through the command table, as the window and psbatch run them: the
// preparation's balances outlive its command's end, when the definitions no
// grid shows let go of their rows.
TEST_F(CustomerStock, TheCommandTableKeepsThePreparedBalancesForTheStockOpening)
{
    ASSERT_TRUE(app::runCommand(*app::findCommand(QStringLiteral("Button27Click")), s, c)) << c.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(app::runCommand(*app::findCommand(QStringLiteral("Button17Click")), s, c)) << c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(Movements), (QStringList{QStringLiteral("0|0|12|0|345|0|4001|10|-|10|-"), QStringLiteral("0|0|12|0|345|0|4003|0.005|-|100|-")}));
}

TEST_F(CustomerStock, WithoutThePreparationNothingIsWritten)
{
    EXPECT_THROW(run(), std::exception);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA")) + count(QStringLiteral("select count(*) from ZALIHE")), 0);
    EXPECT_FALSE(c.checked(QStringLiteral("Panel10")));
}

TEST_F(CustomerStock, AWarehouseCodeLongerThanACodeNamesNoWarehouse)
{
    // Its first sixteen characters are a warehouse of the customer's: still no match.
    t.source(QStringLiteral("insert into PZL_MAGACIN values (6, 1, '2021-03-01', 'M123456789012345', 5, 0, 10)"));
    c.setText(QStringLiteral("Edit10"), QStringLiteral("M1234567890123456"));
    prepare::prepareGoods(s, c);
    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from PROMENEZALIHA")) + count(QStringLiteral("select count(*) from ZALIHE")), 0);
    EXPECT_EQ(c.lines.mid(c.lines.size() - 2), (QStringList{Done, NoTotals}));
    EXPECT_TRUE(c.checked(QStringLiteral("Panel10")));
}

TEST_F(CustomerStock, MaterialsForAWarehouseTheNewYearLacksAreWrittenAndToldOnce)
{
    c.setText(QStringLiteral("Edit11"), QStringLiteral("99"));
    prepare::prepareGoods(s, c);
    c.lines.clear();
    run();
    ASSERT_TRUE(c.errors.isEmpty());
    EXPECT_EQ(c.lines, (QStringList{QStringLiteral("NEMA MAGACINA U NOVOJ GODINI> 0/99  ZA MAGACIN> M1"), Done, NoTotals}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZALIHE where ZAL_MAG_ID=99")), 2);
}

// A good the goods preparation makes is in the goods map at once: "ZAL"
// right after it carries its stock.
TEST_F(Stock, GoodsMadeByTheGoodsPreparationCarryTheirStockInTheSameRun)
{
    good(101, QStringLiteral("P1"), false);
    moved(101, 10, 60, "5", "null", "10");
    stock(101, 10);
    good(102, QStringLiteral("P2"));
    moved(102, 10, 60, "3", "null", "10");
    stock(102, 10);
    maps() = prepare::Maps(); // as the goods preparation leaves them
    prepare::prepareGoods(s, c);
    run();
    EXPECT_EQ(rows(QStringLiteral("select SIF_SIFRA, ZAL_KOLICINA from ZALIHE inner join SIFRE on (SIF_BAZA=ZAL_ROBA_BAZA and SIF_ID=ZAL_ROBA_ID) "
                                  "order by SIF_SIFRA")),
              (QStringList{QStringLiteral("P1|5"), QStringLiteral("P2|3")}));
}

TEST_F(Stock, WarehousesAndGoodsOfTwoBasesSharingAnIdKeepTheirOwnStock)
{
    // Warehouse 3/10 "31" beside 0/10 "M1", good 3/1 "G3" beside 0/1 "G1".
    source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 10, '31', 'Druga baza')"),
            QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (3, 10, 2)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 1, 'G3', 'Roba G3')"),
            QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (3, 1, 'kratko', 'kom')")});
    destination({QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (3, 10, 2)"),
                 QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 5101, 'G3', 'Nova G3')"),
                 QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (3, 5101, 'n', 'kom')")});
    good(1, QStringLiteral("G1"));
    maps().dodajRob(QStringLiteral("G3"), {3, 5101}, {3, 1});
    // warehouse base, good base, quantity, price
    const std::array<std::array<const char*, 4>, 4> movements = {
        {{"0", "0", "10", "5"}, {"3", "0", "7", "3"}, {"0", "3", "2", "4"}, {"3", "3", "4", "6"}}};
    int row = 3000;
    for (const auto& [mag, rob, qty, price] : movements) {
        ++row;
        t.source(QStringLiteral("insert into PROMENEZALIHA values (0, %1, %2, 10, 0, 60, %3, 1, %4, null, %5, null)")
                     .arg(row)
                     .arg(QString::fromLatin1(mag), QString::fromLatin1(rob), QString::fromLatin1(qty), QString::fromLatin1(price)));
        t.source(QStringLiteral("insert into ZALIHE values (0, %1, %2, 10, %3, 1, 999, 1, 1, 0, 58, null, null, null)")
                     .arg(row)
                     .arg(QString::fromLatin1(mag), QString::fromLatin1(rob)));
    }
    c.setText(QStringLiteral("CheckBox6"), QStringLiteral("1"));

    run();
    ASSERT_TRUE(c.errors.isEmpty());
    // Each pair's own quantity and price; the check finds every one as moved.
    EXPECT_EQ(rows(QStringLiteral("select PZL_MAG_BAZA, PZL_MAG_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_CENA from PROMENEZALIHA "
                                  "order by PZL_MAG_BAZA, PZL_ROBA_BAZA")),
              (QStringList{QStringLiteral("0|10|0|5001|10|5"), QStringLiteral("0|10|3|5101|2|4"), QStringLiteral("3|10|0|5001|7|3"),
                           QStringLiteral("3|10|3|5101|4|6")}));
    EXPECT_EQ(rows(QStringLiteral("select ZAL_MAG_BAZA, ZAL_ROBA_BAZA, ZAL_KOLICINA from ZALIHE order by ZAL_MAG_BAZA, ZAL_ROBA_BAZA")),
              (QStringList{QStringLiteral("0|0|10"), QStringLiteral("0|3|2"), QStringLiteral("3|0|7"), QStringLiteral("3|3|4")}));
    EXPECT_EQ(c.lines, (QStringList{Full, Done, QStringLiteral("UK SALDO1> 103   UK SALDO2> 103")}));
}

TEST_F(Stock, AWarehouseIdOfThreeBasesKeepsEachOnesStock)
{
    // 0/10 "M1" beside 3/10 and 5/10; 0/11 "M2" beside 5/11 only.
    for (const auto& [base, id, code] : {std::tuple{3, 10, "31"}, std::tuple{5, 10, "51"}, std::tuple{5, 11, "52"}}) {
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, '%3', 'Druga baza')")
                     .arg(base)
                     .arg(id)
                     .arg(QString::fromLatin1(code)));
        t.source(QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (%1, %2, 2)").arg(base).arg(id));
        t.destination(QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (%1, %2, 2)").arg(base).arg(id));
    }
    good(1, QStringLiteral("G1"));
    // warehouse base, warehouse id, quantity, price
    const std::array<std::array<int, 4>, 5> movements = {{{0, 10, 10, 5}, {3, 10, 7, 3}, {5, 10, 2, 4}, {0, 11, 6, 2}, {5, 11, 1, 9}}};
    int row = 3000;
    for (const auto& [base, id, qty, price] : movements) {
        ++row;
        t.source(QStringLiteral("insert into PROMENEZALIHA values (0, %1, %2, %3, 0, 60, 0, 1, %4, null, %5, null)")
                     .arg(row)
                     .arg(base)
                     .arg(id)
                     .arg(qty)
                     .arg(price));
        t.source(QStringLiteral("insert into ZALIHE values (0, %1, %2, %3, 0, 1, 999, 1, 1, 0, 58, null, null, null)").arg(row).arg(base).arg(id));
    }

    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    // A base-0 warehouse's own stock: the others' taken out, each where it shares the id.
    EXPECT_EQ(rows(QStringLiteral("select PZL_MAG_BAZA, PZL_MAG_ID, PZL_ULAZ, PZL_CENA from PROMENEZALIHA order by PZL_MAG_BAZA, PZL_MAG_ID")),
              (QStringList{QStringLiteral("0|10|10|5"), QStringLiteral("0|11|6|2"), QStringLiteral("3|10|7|3"), QStringLiteral("5|10|2|4"),
                           QStringLiteral("5|11|1|9")}));
    EXPECT_EQ(c.lines, (QStringList{Full, Done, NoTotals}));
}

TEST_F(Stock, AProceduresFirstRowIsItsAnswerAndNoRowIsNone)
{
    // Procedures of another make: a second row after the answer, and none for some goods.
    source({QStringLiteral("create or alter procedure ZALIHENADAN (ROBBAZA integer, ROBID integer, MAGBAZA integer, MAGID integer, "
                           "NADAN timestamp) returns (ULAZ double precision, IZLAZ double precision, LAGER double precision) as begin "
                           "if (ROBID = 4) then exit; LAGER = iif(ROBID = 3, 0.004, ROBID); suspend; LAGER = 1000; suspend; end"),
            QStringLiteral("create or alter procedure CENANADAN (ROBBAZA integer, ROBID integer, MAGBAZA integer, MAGID integer, "
                           "NADAN timestamp) returns (CENA double precision) as begin "
                           "if (ROBID = 3) then exit; CENA = 10 * ROBID; suspend; CENA = 1; suspend; end"),
            QStringLiteral("create or alter procedure TARIFANADAN (ROBBAZA integer, ROBID integer, NADAN timestamp) "
                           "returns (STOPA double precision) as begin "
                           "if (ROBID = 2) then exit; STOPA = 20; suspend; STOPA = 50; suspend; end")});
    for (int id : {1, 2, 3, 4}) {
        good(id, QStringLiteral("P%1").arg(id));
        stock(id, 10, "null, null");
    }
    c.setText(QStringLiteral("CheckBox1"), QStringLiteral("1"));
    c.setText(QStringLiteral("CheckBox4"), QStringLiteral("1"));
    c.setText(QStringLiteral("MaskEdit2"), QStringLiteral("31.12.2021"));

    run();
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join(QLatin1Char('\n')).toStdString();
    // P1 at 10 and 20% VAT; P2 without a rate; P3 without a price; P4 without a quantity.
    EXPECT_EQ(rows(QStringLiteral("select PZL_ROBA_ID, PZL_ULAZ, PZL_CENA from PROMENEZALIHA order by PZL_ROBA_ID")),
              (QStringList{QStringLiteral("5001|1|12"), QStringLiteral("5002|2|20")}));
    EXPECT_EQ(rows(QStringLiteral("select ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_CENA from ZALIHE order by ZAL_ROBA_ID")),
              (QStringList{QStringLiteral("5001|1|12"), QStringLiteral("5002|2|20"), QStringLiteral("5003|0|0")}));
    EXPECT_EQ(c.lines, (QStringList{Full, QStringLiteral("NEMA CENE NA DAN> 31.12.2021  ROBA> ID>3  U MAGACINU> M1  ZALIHA 0 PO CENI 0"), Done,
                                    NoTotals}));
}
