// The end-of-work buttons through the command table, as a click runs them.
#include "app/commands.h"
#include "app/shell.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

using testdb::TwoDatabases;

namespace {
// Runs commands inside the test process, looking them up by handler name and passing them to
// app::runCommand with a session on two test databases and a console that records errors,
// messages, log lines and control texts. The tests then read that record and the destination to
// check what commit, rollback and failed connections leave behind. The last test needs no
// database: it splits database names into server and path and joins them again.
void click(TwoDatabases& t, const char* handler)
{
    const app::Command* c = app::findCommand(QString::fromLatin1(handler));
    ASSERT_NE(c, nullptr) << handler;
    EXPECT_TRUE(app::runCommand(*c, *t.session, t.out)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
}
std::int64_t generator(TwoDatabases& t) { return t.destinationScalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(); }
} // namespace

TEST(EndOfWork, CommitResynchronisesWithoutAMarkerSetGeneratorShowsOne)
{
    TwoDatabases t;
    t.destination(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 812, 'K', 'n')"));
    // 5000 is well above the only SIF_ID, 812, so the check shows that the commit also moves the
    // generator down, not just up.
    t.destination(QStringLiteral("set generator IDGEN to 5000"));
    click(t, "BitBtn3Click");
    EXPECT_EQ(generator(t), 812);
    EXPECT_EQ(t.out.text(QStringLiteral("Panel8")), QStringLiteral("0"));
    click(t, "Button22Click");
    EXPECT_EQ(t.out.text(QStringLiteral("Panel8")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());
    EXPECT_TRUE(t.out.messages.isEmpty());
}

TEST(EndOfWork, RollbackUndoesSinceTheLastCommitButKeepsDrawnValues)
{
    TwoDatabases t;
    db::Session& s = *t.session;
    // SIF_ID is left out, so the table's trigger draws it from the generator.
    s.work2.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_SIFRA, SIF_NAZIV) values (0, 'A', 'drawn by the trigger')"));
    s.work2.execute();
    // Read before the rollback, to compare with the value after it.
    const std::int64_t drawn = generator(t);
    click(t, "BitBtn2Click");
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 0);
    EXPECT_EQ(generator(t), drawn);
    // The rollback must leave the destination transaction open, ready for the next command.
    EXPECT_TRUE(s.tr2.isActive());
}

TEST(EndOfWork, ACommandOnADetachedDestinationEndsInTheErrorBox)
{
    TwoDatabases t;
    t.session->db2.detach();
    t.session->db2.setDatabaseName(QStringLiteral("/no/such/year.fdb"));
    // The failure is reported as a false result and one recorded error; no exception reaches the
    // caller.
    EXPECT_FALSE(app::runCommand(*app::findCommand(QStringLiteral("BitBtn2Click")), *t.session, t.out));
    ASSERT_EQ(t.out.errors.size(), 1);
}

// An empty name and a wrong path fail differently. For the wrong path the text after "Source DB: "
// is not fixed here, so only the start is compared.
TEST(EndOfWork, ErrorsNameTheConnectionAsTheOperatorKnowsIt)
{
    struct Case {
        db::Side detached;
        const char* databaseName; // given to the detached connection
        const char* handler;
        const char* error;        // the error's first line, or its start when `exact` is false
        bool exact;
    } cases[] = {
        {db::Side::Destination, "", "BitBtn2Click", "Destination DB is not connected.", true},
        {db::Side::Destination, "", "Form4.Button4Click", "Destination DB is not connected.", true},
        {db::Side::Destination, "", "Form4.Button6Click", "Destination DB is not connected.", true},
        {db::Side::Destination, "", "BitBtn3Click", "Destination DB is not connected.", true},
        {db::Side::Source, "", "Button7Click", "Source DB: no database name given", true},
        {db::Side::Source, "/no/such/year.fdb", "Button7Click", "Source DB: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        TwoDatabases t;
        db::Connection& conn = t.session->connection(c.detached);
        conn.detach();
        conn.setDatabaseName(QString::fromLatin1(c.databaseName));
        EXPECT_FALSE(app::runCommand(*app::findCommand(QString::fromLatin1(c.handler)), *t.session, t.out));
        ASSERT_EQ(t.out.errors.size(), 1);
        // Details may follow on further lines; the connection is named on the first.
        const QString first = t.out.errors.first().section(QLatin1Char('\n'), 0, 0);
        if (c.exact)
            EXPECT_EQ(first.toStdString(), c.error);
        else
            EXPECT_TRUE(first.startsWith(QString::fromLatin1(c.error))) << first.toStdString();
    }
}

// A colon does not always end a server name: in "C:\data\year.gdb" it follows a drive letter, and
// in "/data/odd:name.fdb" and "./a:b.fdb" it belongs to the path. A slash before the colon does
// not settle it either, since "localhost/3051:" is a server with its port.
TEST(ConnectionRow, ANameSplitsIntoTheFieldsThatGiveItBack)
{
    const struct {
        const char *name, *server, *path;
    } cases[] = {
        {"127.0.0.1:/data/year.fdb", "127.0.0.1", "/data/year.fdb"},
        {"127.0.0.1:D:\\Project Workspace\\Zelta\\Baze\\ZELTA.GDB", "127.0.0.1", "D:\\Project Workspace\\Zelta\\Baze\\ZELTA.GDB"},
        {"localhost/3051:/data/year.fdb", "localhost/3051", "/data/year.fdb"},
        {"/data/year.fdb", "", "/data/year.fdb"},
        {"/data/odd:name.fdb", "", "/data/odd:name.fdb"},
        {"C:\\data\\year.gdb", "", "C:\\data\\year.gdb"},
        {"year.fdb", "", "year.fdb"},
        {"./a:b.fdb", "", "./a:b.fdb"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const auto [server, path] = app::splitDatabaseName(name);
        EXPECT_EQ(server, QString::fromUtf8(c.server)) << c.name;
        EXPECT_EQ(path, QString::fromUtf8(c.path)) << c.name;
        // Joining the parts must give back the exact name, so an empty server adds no leading
        // colon.
        EXPECT_EQ(app::databaseName(server, path), name);
    }
}
