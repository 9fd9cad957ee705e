/*
 * Runs real connections against temporary databases and checks what attaching, detaching and
 * ending a transaction leave behind, both in the stored rows and in the objects' own state.
 * Refused attaches go through failureOf, which hands the message back for the test to search. The
 * other tests work through a Session, whose connection and transaction can be used as soon as it
 * is constructed; each makes its TempDb first, so the sessions on it are destroyed before the file
 * object is.
 */
#include "db/error.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace db;
using testdb::Session;
using testdb::TempDb;

namespace {
// The message comes back only from the catch. An attach that succeeds records a failure and yields
// an empty string, so a caller's search for the reason fails as well.
QString failureOf(const QString& databaseName, const ConnectionParams& p)
{
    Connection c(QStringLiteral("db1"), p);
    c.setDatabaseName(databaseName);
    try {
        c.attach();
    } catch (const Error& e) {
        EXPECT_FALSE(c.isAttached());
        return e.message();
    }
    ADD_FAILURE() << "attached to " << databaseName.toStdString();
    return {};
}
} // namespace

TEST(Connection, AttachFailuresCarryTheServersReason)
{
    const ConnectionParams secret{QStringLiteral("SYSDBA"), QStringLiteral("s3cret-pw")};
    const QString missing = failureOf(QStringLiteral("/nonexistent/dir/year.fdb"), secret);
    EXPECT_TRUE(missing.contains(QStringLiteral("No such file or directory"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("/nonexistent/dir/year.fdb")));
    // The message may quote the database name but not the password it was tried with.
    EXPECT_FALSE(missing.contains(QStringLiteral("s3cret-pw")));

    // Nothing listens on port 1.
    const QString unreachable = failureOf(QStringLiteral("127.0.0.1/1:/tmp/year.fdb"), secret);
    EXPECT_TRUE(unreachable.contains(QStringLiteral("network request"))) << unreachable.toStdString();
    EXPECT_FALSE(unreachable.contains(QStringLiteral("s3cret-pw")));

    EXPECT_TRUE(failureOf(QString(), secret).contains(QStringLiteral("no database name")));
}

TEST(Connection, DetachCommitsPendingWork)
{
    TempDb file;
    {
        Session s(file.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 1, 'A', 'first')"));
        // Nothing was committed up to here, so the count of 1 after the reconnect can only come
        // from a commit made by detach.
        s.db.detach();
        EXPECT_FALSE(s.db.isAttached());
        EXPECT_FALSE(s.tr.isActive());
        // A reconnect starts afresh and sees the committed row.
        s.db.attach();
        s.tr.start();
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE where SIF_ID = 1")).toInt(), 1);
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 2, 'B', 'second')"));
    } // program end: the destructor commits as well
    // Opened after the first session is gone: 2 is the row committed by detach plus the one
    // committed by the destructor.
    Session s(file.path());
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 2);
}

TEST(Connection, RetainingKeepsTheTransactionAndUndoesOnlySinceTheLastCommit)
{
    TempDb file;
    Session s(file.path());
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 1, 'A', 'kept')"));
    s.tr.commitRetaining();
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 2, 'B', 'undone')"));
    // Without this the list would be "A,B"; were the committed row undone too, it would be null.
    s.tr.rollbackRetaining();
    EXPECT_TRUE(s.tr.isActive());
    EXPECT_EQ(s.scalar(QStringLiteral("select list(SIF_SIFRA) from SIFRE")).toString(), QStringLiteral("A"));
}

TEST(Connection, NoWaitConflictFailsAtOnce)
{
    TempDb file;
    Session a(file.path());
    Session b(file.path());
    a.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 1, 'A', 'x')"));
    // The row is committed so that it exists for b; the update after it stays uncommitted and is
    // what b runs into.
    a.tr.commitRetaining();
    a.exec(QStringLiteral("update SIFRE set SIF_NAZIV = 'a' where SIF_ID = 1"));
    try {
        b.exec(QStringLiteral("update SIFRE set SIF_NAZIV = 'b' where SIF_ID = 1"));
        FAIL() << "no conflict";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("deadlock")) || e.message().contains(QStringLiteral("conflict")))
            << e.message().toStdString();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("update SIFRE set SIF_NAZIV = 'b'")));
    }
}

TEST(Connection, DatabaseNameChangesOnlyWhileDetached)
{
    TempDb file;
    Session s(file.path());
    EXPECT_THROW(s.db.setDatabaseName(QStringLiteral("/tmp/other.fdb")), AppError);
    s.db.detach();
    EXPECT_NO_THROW(s.db.setDatabaseName(QStringLiteral("/tmp/other.fdb")));
}
