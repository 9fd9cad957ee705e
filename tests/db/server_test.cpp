// The same layer through the real server on 127.0.0.1, as the operator's
// databases are reached.
#include "db/error.h"
#include "db/fields.h"
#include "db/generator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace db;
using namespace db::fields;
using namespace Qt::StringLiterals;
using testdb::Session;
using testdb::TempDb;

TEST(Server, AppendPostLocateAndCommitThroughTheServer)
{
    TempDb file;
    {
        // The inner block ends this session before the second one attaches, so the checks at the
        // end see only what was really committed.
        Session s(file.serverName());
        Query sif(QStringLiteral("sif"), s.db, s.tr);
        sif.setSelectSql(QStringLiteral("select * from SIFRE order by SIF_ID"));
        sif.setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV)"));
        // The insert names :SIF_ID but the loop below never sets it; the value comes from IDGEN.
        sif.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
        sif.addField(string(u"SIF_SIFRA"_s, 16, Required));
        sif.open();
        // The first code has letters outside ASCII, so it shows whether text survives the way to
        // the server and back, both as a search key and as a stored value.
        for (const char* code : {"šđč", "B", "C"}) {
            sif.append();
            sif.field(QStringLiteral("SIF_BAZA")).setAsInteger(0);
            sif.field(QStringLiteral("SIF_SIFRA")).setAsString(QString::fromUtf8(code));
            sif.field(QStringLiteral("SIF_NAZIV")).setAsString(QStringLiteral("n"));
            sif.post();
        }
        EXPECT_TRUE(sif.locate(QStringLiteral("SIF_SIFRA"), Value(QStringLiteral("šđč"))));
        // Record numbers start at 1, and the row appended first is still the first in the set.
        EXPECT_EQ(sif.recNo(), 1);
        Query maxID(QStringLiteral("maxID"), s.db, s.tr);
        // The query must be given its max-ID statement before commitAndResyncGenerator can use it.
        declareMaxId(maxID);
        Statement work2(QStringLiteral("work2"), s.db, s.tr);
        commitAndResyncGenerator(s.tr, maxID, work2);
    }
    Session again(file.serverName());
    EXPECT_EQ(again.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 3);
    // Sorting by SIF_ID finds the first appended row only because the generator hands out rising
    // numbers.
    EXPECT_EQ(again.scalar(QStringLiteral("select SIF_SIFRA from SIFRE order by SIF_ID rows 1")).toString(), QStringLiteral("šđč"));
}

TEST(Server, WrongPasswordIsRefusedWithoutShowingIt)
{
    TempDb file;
    Connection c(QStringLiteral("db2"), {QStringLiteral("SYSDBA"), QStringLiteral("not-the-password-42")});
    c.setDatabaseName(file.serverName());
    try {
        c.attach();
        // Reached only if attach did not throw; FAIL also leaves the test, so the checks in the
        // handler belong to the refusal alone.
        FAIL() << "attached with a wrong password";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("user name and password are not defined"))) << e.message().toStdString();
        // what() is checked as well as message(), since either may end up in a log. The password
        // is an unusual text, so that finding it could not be chance.
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("not-the-password-42")));
        // The database name, unlike the password, has to be in the message, so that the user can
        // tell which attach failed.
        EXPECT_TRUE(e.message().contains(file.serverName()));
    }
}

// What the server or the client library refused an attach with: its codes go
// with the message, so that a caller can tell an outage from a refusal.
TEST(Server, AttachFailuresCarryTheirCodes)
{
    TempDb file;
    struct Case {
        const char* what;
        QString name;
        QString password;
        ISC_STATUS gds;
        // True only when no server answered. The wrong password and the missing file are refusals
        // by a running server, so the connection does not count as lost; the last case asks for
        // port 1, where nothing is expected to listen.
        bool lost;
    } const cases[] = {
        {"a wrong password", file.serverName(), QStringLiteral("not-the-password-42"), isc_login, false},
        {"no such file", QStringLiteral("127.0.0.1:/nonexistent/dir/year.fdb"), testdb::params().password, isc_io_error, false},
        {"nothing listening", QStringLiteral("127.0.0.1/1:/tmp/year.fdb"), testdb::params().password, isc_network_error, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connection conn(QStringLiteral("db1"), {QStringLiteral("SYSDBA"), c.password});
        conn.setDatabaseName(c.name);
        try {
            conn.attach();
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining cases.
            ADD_FAILURE() << "attached";
        } catch (const DbError& e) {
            EXPECT_EQ(e.gdsCode(), c.gds) << e.message().toStdString();
            // gdsCode gives one code, while hasCode asks whether a given code is among those the
            // error carries; both must know the expected one.
            EXPECT_TRUE(e.hasCode(c.gds));
            EXPECT_EQ(e.sqlCode(), -902); // every attach failure
            EXPECT_EQ(e.connectionLost(), c.lost);
        }
    }
}
