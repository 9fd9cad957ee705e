// What the commands rely on of the accounting database: the key-pair
// triggers, the identifier table and the stored procedures.
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace db;
using testdb::Session;
using testdb::TempDb;

TEST(Schema, TriggersGiveNewRowsAnIdentifierAndRegisterIt)
{
    TempDb file;
    Session s(file.path());
    // A step of 0 reads IDGEN without moving it, so the insert's own draw must be exactly one
    // higher. Nothing else may draw from the generator between this line and the insert.
    const std::int64_t before = s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt();
    // SIF_ID is left out on purpose: the trigger has to fill it in.
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_SIFRA, SIF_NAZIV) values (0, 'A', 'n')"));
    const std::int64_t id = s.scalar(QStringLiteral("select SIF_ID from SIFRE")).toInt();
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from IDENTIFIKATORI where IDE_BAZA = 0 and IDE_ID = %1").arg(id)).toInt(), 1);
    // A copied row keeps its identifier and is registered once, however many rows share the pair.
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 123, 'K', 'n')"));
    s.exec(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 123)"));
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from IDENTIFIKATORI where IDE_BAZA = 5 and IDE_ID = 123")).toInt(), 1);
    // Trigger type 1 is "before insert", and system flag 0 leaves out the server's own triggers.
    // The number is exact, so a schema change that adds or drops such a trigger has to change it
    // here too.
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from rdb$triggers where rdb$system_flag = 0 and rdb$trigger_type = 1")).toInt(), 55);
}

namespace {
// One good in one warehouse: 10 received at 5 on 10.03., 3 issued at 6 on
// 20.03. late in the evening; its tariff at 10 % from 01.01., 20 % from 15.03.
struct StockFixture : ::testing::Test {
    // Declared before the session, because members are built in order and destroyed in reverse:
    // the database must exist before s attaches and outlive it.
    TempDb file;
    Session s{file.path()};

    StockFixture()
    {
        s.exec(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_TAR_BAZA, ROB_TAR_ID, ROB_KRATKI_NAZIV, ROB_JM) values (4, 100, 4, 300, 'R', 'kom')"));
        doc(201, "10.03.2024 14:00");
        // Half a second after 23:59:59, so a procedure that ends its day at 23:59:59 would miss
        // this issue and still report 10 instead of 7 on 20.03.
        doc(202, "20.03.2024 23:59:59.5");
        s.exec(QStringLiteral("insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (4, 501, 3, 50, 4, 201, 4, 100, 10, 5)"));
        s.exec(QStringLiteral("insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_IZLAZ, PZL_CENA) values (4, 502, 3, 50, 4, 202, 4, 100, 3, 6)"));
        rate(601, "01.01.2024", 10);
        // This rate starts at noon, yet the case for 15.03. expects 20: a rate counts for the
        // whole day on which it begins.
        rate(602, "15.03.2024 12:00", 20);
    }
    void doc(int id, const char* when)
    {
        s.exec(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (4, %1, 0, 1, 'D', '%2', 1)")
                   .arg(id)
                   .arg(QString::fromLatin1(when)));
    }
    // Ties the rate to tariff (4, 300), the pair that the good's row in ROBA points to; with
    // another pair the procedure could not get from the good to its rates.
    void rate(int id, const char* from, double pct)
    {
        s.exec(QStringLiteral("insert into STOPENADAN (SND_BAZA, SND_ID, SND_TAR_BAZA, SND_TAR_ID, SND_STOPA_BAZA, SND_STOPA_ID, SND_VREME, SND_PROCENAT) values (4, %1, 4, 300, 4, 1, '%2', %3)")
                   .arg(id)
                   .arg(QString::fromLatin1(from))
                   .arg(pct));
    }
    // Runs one procedure for a day and returns the first column of its row. The day is parsed to
    // midnight, so reaching the end of that day is left to the procedure. One row is expected even
    // when there is nothing to report; the value is then null or 0, not an empty result. The query
    // uses the session's own transaction, the one the fixture writes in.
    Value call(const QString& sql, const QString& day)
    {
        Query q(QStringLiteral("q"), s.db, s.tr);
        q.setSelectSql(sql);
        q.setParam(QStringLiteral("nadan"), Value(db::parseDateTime(day)));
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
        return q.cell(0, 0);
    }
};
} // namespace

TEST_F(StockFixture, QuantityPriceAndRateOnADay)
{
    // The whole day counts, up to its last fraction of a second.
    const QString lager = QStringLiteral("select LAGER from zalihenadan(4, 100, 0, 50, :nadan)");
    // Only the first column is read, so with "select *" the price, and below it the rate, must
    // stay the procedure's first output. This call passes the warehouse pair (3, 50) as stored,
    // while the stock call above passes 0 and 50 and must still find the same rows.
    const QString cena = QStringLiteral("select * from cenanadan(4, 100, 3, 50, :nadan) ");
    const QString stopa = QStringLiteral("select * from tarifanadan(4, 100, :nadan) ");
    // An empty Value stands for null. On 09.03. nothing has been received, so the quantity is 0
    // but the price is null, while the 10 % rate already holds. On 31.12.2023 even the first rate
    // has not begun, so the rate is null too.
    struct Case {
        const char* day;
        double lager;
        Value cena;
        Value stopa;
    } cases[] = {
        {"09.03.2024", 0, Value(), Value(10.0)},
        {"10.03.2024", 10, Value(5.0), Value(10.0)},
        {"15.03.2024", 10, Value(5.0), Value(20.0)},
        {"20.03.2024", 7, Value(6.0), Value(20.0)},
        {"31.12.2023", 0, Value(), Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(call(lager, QString::fromLatin1(c.day)).toDouble(), c.lager);
        EXPECT_EQ(call(cena, QString::fromLatin1(c.day)), c.cena);
        EXPECT_EQ(call(stopa, QString::fromLatin1(c.day)), c.stopa);
    }
}

TEST(Schema, CustomerStockDatabaseLoads)
{
    TempDb file(true);
    Session s(file.path());
    // The server keeps unquoted names in capitals, so the list must be in capitals to match. A
    // count of 1 means the table or view exists.
    for (const char* table : {"PZL_MAGACIN", "MATERIJAL_POJEDINACNO", "MATERIJAL_GRUPA", "ZALIHE"})
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'").arg(QString::fromLatin1(table))).toInt(), 1) << table;
}
