// A signal ends a running ps as its close button does: the pending work is
// committed and the program is gone within seconds.
#include "support/testdb.h"

#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using testdb::Session;
using testdb::TempDb;

TEST(Signals, EndPsAsClosingDoesCommittingThePendingWork)
{
    struct Case {
        int signal;
        bool server;
    } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false}, {SIGTERM, true}, {SIGHUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.server ? " through the server" : " in-process"));
        TempDb dst;
        QProcess ps;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), testdb::serverPassword());
        ps.setProcessEnvironment(env);
        ps.start(QStringLiteral(PS_SIGNAL_HELPER), {c.server ? dst.serverName() : dst.path()});
        ASSERT_TRUE(ps.waitForReadyRead(20000)) << ps.readAllStandardError().toStdString();
        ASSERT_EQ(ps.readLine().trimmed().toStdString(), "ready") << ps.readAllStandardError().toStdString();

        ASSERT_EQ(::kill(pid_t(ps.processId()), c.signal), 0);
        EXPECT_TRUE(ps.waitForFinished(5000)) << "still running 5 s after the signal";
        EXPECT_EQ(ps.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ps.exitCode(), 0) << ps.readAllStandardError().toStdString();
        if (ps.state() != QProcess::NotRunning) {
            ps.kill();
            ps.waitForFinished();
        }
        // Through the server that wrote it: it may hold the file a moment
        // after the last detach, and an in-process open then fails. On a
        // loaded machine the file's lock may also outlive ps by a moment:
        // the open is tried again for a few seconds before it counts.
        std::unique_ptr<Session> check;
        for (int attempt = 0; !check; ++attempt) {
            try {
                check = std::make_unique<Session>(c.server ? dst.serverName() : dst.path());
            } catch (const std::exception&) {
                if (attempt == 50)
                    throw;
                QThread::msleep(100);
            }
        }
        EXPECT_EQ(check->scalar(QStringLiteral("select count(*) from SIFRE where SIF_ID = 77")).toInt(), 1);
    }
}
