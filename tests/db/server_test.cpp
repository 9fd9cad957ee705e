// The same layer through the real server on 127.0.0.1, as the operator's
// databases are reached.
#include "db/error.h"
#include "db/generator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace db;
using testdb::Session;
using testdb::TempDb;

TEST(Server, AppendPostLocateAndCommitThroughTheServer)
{
    TempDb file;
    {
        Session s(file.serverName());
        Query sif(QStringLiteral("sif"), s.db, s.tr);
        sif.setSelectSql(QStringLiteral("select * from SIFRE order by SIF_ID"));
        sif.setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV)"));
        sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
        sif.addField({QStringLiteral("SIF_SIFRA"), FieldType::String, 16, true});
        sif.open();
        for (const char* code : {"šđč", "B", "C"}) {
            sif.append();
            sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(0);
            sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QString::fromUtf8(code));
            sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
            sif.post();
        }
        EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value(QStringLiteral("šđč"))));
        EXPECT_EQ(sif.recNo(), 1);
        Query maxID(QStringLiteral("maxID"), s.db, s.tr);
        declareMaxId(maxID);
        Statement work2(QStringLiteral("work2"), s.db, s.tr);
        commitAndResyncGenerator(s.tr, maxID, work2);
    }
    Session again(file.serverName());
    EXPECT_EQ(again.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 3);
    EXPECT_EQ(again.scalar(QStringLiteral("select SIF_SIFRA from SIFRE order by SIF_ID rows 1")).toString(), QStringLiteral("šđč"));
}

TEST(Server, WrongPasswordIsRefusedWithoutShowingIt)
{
    TempDb file;
    Connection c(QStringLiteral("db2"), {QStringLiteral("SYSDBA"), QStringLiteral("not-the-password-42")});
    c.setDatabaseName(file.serverName());
    try {
        c.attach();
        FAIL() << "attached with a wrong password";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("user name and password are not defined"))) << e.message().toStdString();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("not-the-password-42")));
        EXPECT_TRUE(e.message().contains(file.serverName()));
    }
}
