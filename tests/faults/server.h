#pragma once
// A Firebird server of the test's own, to take away from a command half-way
// without touching the server the other suites share: its own root (FIREBIRD),
// port, lock directory (FIREBIRD_LOCK) and copy of the security database, run
// as a child of the test process, killed with SIGKILL and started again.

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

namespace faults {

class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Empty once it listens on a free port; otherwise why it cannot run here.
    QString start();
    // SIGKILL, and waits until the process is really gone.
    void kill();
    // Starts it again on the same port, so database names stay valid.
    void restart();
    pid_t pid() const { return pid_; }

    // The server part of a database name ("127.0.0.1/3071"), as the connection rows take it.
    QString server() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }
    QString name(const QString& path) const { return server() + QLatin1Char(':') + path; }

private:
    QString prepareRoot();
    QString launch();

    QTemporaryDir root_;
    bool prepared_ = false;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace faults
