// psbatch against a destination whose rows another user's transaction holds:
// the transactions wait for nobody, so the command stops at once with the
// server's reason, psbatch exits 1 without running the later steps (a
// "commit" among them), and what the command wrote before the conflict is
// not committed.
#include "cleanup/copiedyear.h"
#include "support/program.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using cleanuptest::document;
using cleanuptest::invoice;
using cleanuptest::New;
using cleanuptest::Old;
using testdb::Session;
using testdb::TempDb;

namespace {

using BatchRun = testdb::ProgramRun;

BatchRun psbatch(const QStringList& args) { return testdb::runProgram(QStringLiteral(PSBATCH), args); }

// Another attachment that writes without committing; it rolls back when told or at the end.
struct Locker {
    explicit Locker(const QString& name, const QString& sql) : s(name) { s.exec(sql); }
    ~Locker() { release(); }
    void release()
    {
        if (s.tr.isActive())
            s.tr.rollback();
    }
    Session s;
};

struct Case {
    const char* name;
    QStringList fixture;   // committed before psbatch starts
    QString lock;          // the other user's uncommitted write
    QStringList steps;     // psbatch's steps; the command, then a "commit" that must not run
    QString conflict;      // how the server names it
    QString first;         // the box's first line: the step, the cause, what stays
    QString written;       // what the command writes before it meets the locked row
    std::int64_t before;   // its committed value before, and after the failed run
    std::int64_t after;    // after a run once the lock is gone
};

QString journalRow(int id, const char* debit)
{
    return QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                          "DNE_DUGUJE, DNE_OBRADJENO) values (0, %1, 0, 30, 0, 111, %2, 0)")
        .arg(id)
        .arg(QLatin1String(debit));
}

std::vector<Case> cases()
{
    const QString commit = QStringLiteral("BitBtn3Click");
    return {
        // "fix PS" rounds 701 and 702 down, then meets 703.
        {"fix PS",
         {QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                         "values (0, 10, 0, 0, '00', '2022-01-01', 1)"),
          QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
          QStringLiteral("insert into DOKUMENTINANALOGU values (0, 30, 0, 20, 0, 10)"), journalRow(701, "10.004"),
          journalRow(702, "5.003"), journalRow(703, "7.002")},
         QStringLiteral("update DNEVNIK set DNE_OBRADJENO = 1 where DNE_ID = 703"),
         {QStringLiteral("Edit17=1"), QStringLiteral("Button25Click"), commit},
         QStringLiteral("update conflicts with concurrent update"),
         QStringLiteral("\"fix PS\" stopped: another connection to the destination is changing the rows it writes (a lock conflict); "
                        "nothing of this step was kept (rolled back with the steps since the last commit); nothing was committed before it."),
         QStringLiteral("select count(*) from DNEVNIK where DNE_DUGUJE <> round(DNE_DUGUJE, 2)"),
         3,
         0},
        // The deletion run commits phase after phase; the invoices' own phase
        // deletes 300, then meets 306, and 300 must stay with it.
        {"deletion run",
         {document(300, Old, 15), document(306, Old, 17), document(308, New, 15), invoice(300), invoice(306),
          cleanuptest::detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), 3001, 300)},
         QStringLiteral("update FAKTURE set FAK_IZJAVA = 1 where FAK_ID = 306"),
         {QStringLiteral("Form4.Button4Click"), QStringLiteral("Form4.Button5Click"), commit},
         QStringLiteral("update conflicts with concurrent update"),
         // It commits phase after phase: what it committed is not undone.
         QStringLiteral("\"Brisanje\" stopped: another connection to the destination is changing the rows it writes (a lock conflict); "
                        "it had committed part of its work as it went, which stays; what it wrote since its last commit was rolled back."),
         QStringLiteral("select count(*) from FAKTURE"),
         2,
         0},
        // "ident ins" registers 5001 and 5002, then meets the 5003 the other user registers.
        {"ident ins",
         {},
         QStringLiteral("insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID) values (0, 5003)"),
         {QStringLiteral("Form4.Edit2=5001"), QStringLiteral("Form4.Edit3=5005"), QStringLiteral("Form4.Button9Click"), commit},
         // An uncommitted key is a violation at once, not a wait.
         QStringLiteral("Problematic key value is (\"IDE_ID\" = 5003, \"IDE_BAZA\" = 0)"),
         QStringLiteral("\"ident ins\" stopped: a key it writes is taken, and another connection to the destination has work it has not "
                        "committed (the key may be one of its rows); nothing of this step was kept"),
         QStringLiteral("select count(*) from IDENTIFIKATORI where IDE_ID between 5001 and 5005"),
         0,
         5},
    };
}

std::int64_t committed(const TempDb& db, const QString& sql)
{
    Session s(db.serverName());
    return s.scalar(sql).toInt();
}

} // namespace

TEST(LockedRows, TheCommandStopsAtOnceNamingTheConflictAndLeavesNothingHalfWritten)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDb dst;
        {
            Session s(dst.serverName());
            for (const QString& sql : c.fixture)
                s.exec(sql);
        }
        const QStringList args = QStringList{QStringLiteral("--destination"), dst.serverName()} + c.steps;

        Locker other(dst.serverName(), c.lock);
        const BatchRun r = psbatch(args);

        EXPECT_EQ(r.status, 1) << r.out.join(QLatin1Char('\n')).toStdString();
        // No waiting for the other transaction: far below any lock timeout.
        EXPECT_LT(r.milliseconds, 5000);
        // One error box: its first line; the box's later lines are indented under it.
        const QStringList errors = r.out.filter(QRegularExpression(QStringLiteral("^\\[PS error\\] \\S")));
        EXPECT_EQ(errors.size(), 1) << r.out.join(QLatin1Char('\n')).toStdString();
        if (!errors.isEmpty()) {
            EXPECT_TRUE(errors.first().startsWith(QStringLiteral("[PS error] ") + c.first)) << errors.first().toStdString();
        }
        EXPECT_TRUE(r.out.join(QLatin1Char('\n')).contains(c.conflict)) << r.out.join(QLatin1Char('\n')).toStdString();

        // Had a later step (the "commit") run, the rows written before the conflict would be there.
        other.release();
        EXPECT_EQ(committed(dst, c.written), c.before);
        // A run that stopped does not leave the insert triggers switched off.
        EXPECT_EQ(committed(dst, QStringLiteral("select count(*) from rdb$triggers where trim(rdb$trigger_name) like '%\\_BI' "
                                                "escape '\\' and rdb$trigger_inactive = 1")),
                  0);

        // Once the other user is done, the same steps go through.
        const BatchRun again = psbatch(args);
        EXPECT_EQ(again.status, 0) << again.out.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(committed(dst, c.written), c.after);
    }
}
