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
    const std::int64_t before = s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt();
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_SIFRA, SIF_NAZIV) values (0, 'A', 'n')"));
    const std::int64_t id = s.scalar(QStringLiteral("select SIF_ID from SIFRE")).toInt();
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from IDENTIFIKATORI where IDE_BAZA = 0 and IDE_ID = %1").arg(id)).toInt(), 1);
    // A copied row keeps its identifier and is registered once, however many rows share the pair.
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 123, 'K', 'n')"));
    s.exec(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 123)"));
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from IDENTIFIKATORI where IDE_BAZA = 5 and IDE_ID = 123")).toInt(), 1);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from rdb$triggers where rdb$system_flag = 0 and rdb$trigger_type = 1")).toInt(), 55);
}
