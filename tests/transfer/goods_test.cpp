// "Vrste Robe && Roba": goods types with their source keys, goods under new
// identifiers, the short names and the generator.
#include "support.h"
#include "transfer/goods.h"

using namespace transfertest;

namespace {
bool runGoods(TwoDatabases& t)
{
    static const app::Command goods{QStringLiteral("Button12Click"), QStringLiteral("Button12"), QStringLiteral("Vrste Robe && Roba"),
                                    transfer::transferGoods};
    return app::runCommand(goods, *t.session, t.out);
}

// Two goods types and two goods, one with every column set, one with nulls
// and references to rows the source does not have.
void sourceGoods(TwoDatabases& t)
{
    source(t, {"alter table SIFRE alter SIF_NAZIV type varchar(80)",
               "insert into VRSTAROBE values (1, 50, 'T1', 'Tip čćšž', 3)", "insert into VRSTAROBE values (2, 51, 'T2', null, null)",
               "insert into SIFRE values (1, 700, ' R1 ', 'Čokolada Đak', 1, 'STARA')",
               "insert into ROBA values (1, 700, 1, 10, 1, 20, '8600123', 'Čokolada', 'kom', 1, 50, 1, 30, 1, 5.5, 'Rešenje 1/2021', "
               "12, 99.99, 3, 2)",
               "insert into SIFRE values (0, 701, 'R2', rpad('Brašno tip 500 ', 70, 'ž'), null, null)",
               "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID) values (0, 701, '', 'kg', 9, 999)"});
}

// ROB_ID of the last row the goods select returns on the source.
std::int64_t lastSourceGood(TwoDatabases& t)
{
    db::Query q(QStringLiteral("check"), t.session->db1, t.session->tr1);
    q.setSelectSql(QStringLiteral("select * from ROBA\ninner join SIFRE on (SIF_BAZA=ROB_BAZA and SIF_ID=ROB_ID)"));
    q.open();
    q.fetchAll();
    if (q.isEmpty())
        return 0;
    q.last();
    return q.field(QStringLiteral("ROB_ID")).asInteger();
}

std::int64_t generator(TwoDatabases& t) { return scalar(t, "select gen_id(IDGEN, 0) from rdb$database"); }

// The destination's goods with their code rows, without the identifier.
const char* const WrittenGoods =
    "select s.SIF_BAZA, s.SIF_SIFRA, s.SIF_NAZIV, s.SIF_AKTIVNA, s.SIF_OLD_SIFRA, r.ROB_BAZA, r.ROB_TAK_BAZA, r.ROB_TAK_ID, "
    "r.ROB_TAR_BAZA, r.ROB_TAR_ID, r.ROB_BARKOD, r.ROB_KRATKI_NAZIV, r.ROB_JM, r.ROB_VRO_BAZA, r.ROB_VRO_ID, r.ROB_ANA_BAZA, "
    "r.ROB_ANA_ID, r.ROB_IMA_PP, r.ROB_CARINA, r.ROB_RESENJE, r.ROB_PAKOVANJE, r.ROB_MPC, r.ROB_MINIMALNE_ZALIHE, r.ROB_AMBALAZA "
    "from ROBA r inner join SIFRE s on (s.SIF_BAZA=r.ROB_BAZA and s.SIF_ID=r.ROB_ID) order by s.SIF_SIFRA, r.ROB_ID";
} // namespace

TEST(GoodsTransfer, TypesKeepTheirKeysGoodsGetNewIdentifiersFromTheDestination)
{
    TwoDatabases t;
    sourceGoods(t);
    // Goods already in the destination, without code rows: only their short names change.
    destination(t, {"insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 10, '', 'kom')",
                    "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 11, 'X', 'kom')",
                    "set generator IDGEN to 5000"});

    ASSERT_TRUE(runGoods(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(rows(t, "select * from VRSTAROBE order by VRO_ID"),
              (QStringList{QStringLiteral("1|50|T1|Tip čćšž|3"), QStringLiteral("2|51|T2|<null>|<null>")}));
    // Codes and names as they are, the long name cut to 64 characters; the
    // references go unchanged, a missing goods type included.
    const QString longName = QStringLiteral("Brašno tip 500 ").leftJustified(64, QChar(u'ž'));
    EXPECT_EQ(rows(t, WrittenGoods),
              (QStringList{QStringLiteral("1| R1 |Čokolada Đak|1|<null>|1|1|10|1|20|8600123|Čokolada|kom|1|50|1|30|1|5.5|Rešenje 1/2021|12|"
                                          "99.99|3|<null>"),
                           QStringLiteral("0|R2|%1|<null>|<null>|0|<null>|<null>|<null>|<null>|<null>| |kg|9|999|<null>|<null>|<null>|"
                                          "<null>|<null>|<null>|<null>|<null>|<null>")
                               .arg(longName)}));
    // Consecutive draws of the destination's generator, none of the source's identifiers.
    EXPECT_EQ(rows(t, "select ROB_ID from ROBA where ROB_ID > 100 order by 1"), (QStringList{QStringLiteral("5001"), QStringLiteral("5002")}));
    EXPECT_EQ(scalar(t, "select count(*) from SIFRE where SIF_ID in (700, 701)"), 0);
    EXPECT_EQ(rows(t, "select ROB_ID, ROB_KRATKI_NAZIV from ROBA where ROB_ID < 100 order by 1"),
              (QStringList{QStringLiteral("10| "), QStringLiteral("11|X")}));

    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("odradio vrste robe i robu.")});
    EXPECT_EQ(t.out.text(QStringLiteral("Panel5")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());

    // The generator stands at the last source good's identifier, below the
    // ones just drawn, until "commit" sets it from the identifier table.
    EXPECT_EQ(generator(t), lastSourceGood(t));
    ASSERT_TRUE(click(t, "BitBtn3Click"));
    EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), 5002);
}

TEST(GoodsTransfer, WithoutSourceGoodsTheShortNamesAreMendedAndTheGeneratorSetToZero)
{
    TwoDatabases t;
    // The engine compares texts without their trailing blanks: a short name
    // of blanks only is taken for the empty one.
    destination(t, {"insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 10, '', 'kom')",
                    "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 11, 'X', 'kom')",
                    "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 12, '   ', 'kom')",
                    "set generator IDGEN to 5000"});

    ASSERT_TRUE(runGoods(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(rows(t, "select ROB_ID, ROB_KRATKI_NAZIV from ROBA order by 1"),
              (QStringList{QStringLiteral("10| "), QStringLiteral("11|X"), QStringLiteral("12| ")}));
    EXPECT_EQ(generator(t), 0);
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("odradio vrste robe i robu.")});
    EXPECT_EQ(t.out.text(QStringLiteral("Panel5")), QStringLiteral("1"));
}

TEST(GoodsTransfer, ASecondRunWritesEveryGoodAgainUnlessTheTypesStopIt)
{
    for (const bool types : {false, true}) {
        SCOPED_TRACE(types ? "with goods types" : "without goods types");
        TwoDatabases t;
        sourceGoods(t);
        if (!types)
            t.source(QStringLiteral("delete from VRSTAROBE"));
        ASSERT_TRUE(runGoods(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        const bool second = runGoods(t);

        if (types) {
            EXPECT_FALSE(second);
            ASSERT_EQ(t.out.errors.size(), 1);
            EXPECT_TRUE(t.out.errors[0].startsWith(QStringLiteral("goods types: 2 are in the destination already")))
                << t.out.errors[0].toStdString();
            EXPECT_EQ(t.out.messages.size(), 1);
            EXPECT_EQ(scalar(t, "select count(*) from ROBA"), 2);
        } else {
            EXPECT_TRUE(second) << t.out.errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(t.out.messages.size(), 2);
            // Four goods under four identifiers, each with its own code row.
            EXPECT_EQ(scalar(t, "select count(distinct ROB_ID) from ROBA"), 4);
            EXPECT_EQ(rows(t, "select s.SIF_SIFRA, count(*) from ROBA r inner join SIFRE s on (s.SIF_BAZA=r.ROB_BAZA and "
                              "s.SIF_ID=r.ROB_ID) group by 1 order by 1"),
                      (QStringList{QStringLiteral(" R1 |2"), QStringLiteral("R2|2")}));
        }
    }
}

TEST(GoodsTransfer, ARefusedRowStopsTheCommandAndRollbackRestores)
{
    struct Case {
        const char* what;
        const char* sourceChange;   // or null
        const char* destinationRow; // committed before the run, or null
        const char* error;          // found in the error box
        const char* postedBefore;   // count 1
        const char* notWritten;     // count 0
    };
    const Case cases[] = {
        {"goods type already there", nullptr, "insert into VRSTAROBE values (2, 51, 'X', null, null)", "PK_VRSTAROBE",
         "select count(*) from VRSTAROBE where VRO_ID=50", "select count(*) from ROBA"},
        {"empty goods type mark", "update VRSTAROBE set VRO_OZNAKA='' where VRO_ID=51", nullptr, "Field 'VRO_OZNAKA' must have a value",
         "select count(*) from VRSTAROBE where VRO_ID=50", "select count(*) from ROBA"},
        {"empty code", "update SIFRE set SIF_SIFRA='' where SIF_ID=701", nullptr, "Field 'SIF_SIFRA' must have a value",
         "select count(*) from VRSTAROBE where VRO_ID=51", "select count(*) from SIFRE where SIF_NAZIV starting with 'Brašno'"},
        {"empty name", "update SIFRE set SIF_NAZIV='' where SIF_ID=701", nullptr, "Field 'SIF_NAZIV' must have a value",
         "select count(*) from VRSTAROBE where VRO_ID=51", "select count(*) from SIFRE where SIF_SIFRA='R2'"},
        // The code row goes first and stays.
        {"empty unit of measure", "update ROBA set ROB_JM='' where ROB_ID=701", nullptr, "Field 'ROB_JM' must have a value",
         "select count(*) from SIFRE where SIF_SIFRA='R2'",
         "select count(*) from ROBA r inner join SIFRE s on (s.SIF_BAZA=r.ROB_BAZA and s.SIF_ID=r.ROB_ID) where s.SIF_SIFRA='R2'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        sourceGoods(t);
        if (c.sourceChange)
            t.source(QString::fromUtf8(c.sourceChange));
        if (c.destinationRow)
            t.destination(QString::fromUtf8(c.destinationRow));
        auto written = [&] {
            QStringList all;
            for (const char* table : {"VRSTAROBE", "SIFRE", "ROBA"})
                all << QString::fromLatin1(table) << rows(t, QStringLiteral("select * from %1 order by 1, 2").arg(QString::fromLatin1(table)));
            return all;
        };
        const QStringList committed = written();

        EXPECT_FALSE(runGoods(t));
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors[0].contains(QString::fromUtf8(c.error))) << t.out.errors[0].toStdString();
        EXPECT_TRUE(t.out.messages.isEmpty());
        EXPECT_EQ(t.out.text(QStringLiteral("Panel5")), QStringLiteral("0"));
        EXPECT_EQ(scalar(t, c.postedBefore), 1);
        EXPECT_EQ(scalar(t, c.notWritten), 0);

        ASSERT_TRUE(click(t, "BitBtn2Click"));
        EXPECT_EQ(written(), committed);
    }
}

// At a command's end the definitions no grid shows let go of their rows (the
// source goods here); one a grid shows stays open for the operator to pick from.
TEST(CommandEnd, OnlyTheDefinitionsGridsShowKeepTheirRows)
{
    TwoDatabases t;
    sourceGoods(t);
    ASSERT_TRUE(runGoods(t)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    const db::Query* rob = t.session->findDefinition(QStringLiteral("rob"));
    ASSERT_TRUE(rob);
    EXPECT_FALSE(rob->isOpen());
    EXPECT_EQ(rob->recordCount(), 0);

    ASSERT_TRUE(click(t, "Button8Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    const db::Query* shown = t.session->findDefinition(QStringLiteral("nzr"));
    const db::Query* written = t.session->findDefinition(QStringLiteral("nzr2"));
    ASSERT_TRUE(shown && written);
    EXPECT_TRUE(shown->isOpen());
    EXPECT_FALSE(written->isOpen());
}
