/*
 * Runs a private Firebird server as a child process for tests that need to stop and revive it.
 * Starting first fills a temporary root directory with configuration and a copied security
 * database, then picks a port and forks the server binary, polling until the port accepts
 * connections. The stored process id links these steps: it is positive while a child is unreaped
 * and -1 otherwise, and killing and restarting both decide by it. Root and port outlast a kill, so
 * a restarted server finds the same files under the same address.
 */
#include "server.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QElapsedTimer>
#include <firebird/Interface.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace faults {

namespace {
// Where this machine's Firebird keeps what a server needs, as the client library knows it.
QString directory(unsigned code)
{
    Firebird::IConfigManager* config = Firebird::fb_get_master_interface()->getConfigManager();
    const char* d = config->getDirectory(code);
    return d ? QString::fromLocal8Bit(d) : QString();
}

// Binding to port 0 makes the kernel choose an unused port, which getsockname then reads back. The
// socket is closed before returning, so the number is not reserved. Returns 0 on failure.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// A completed TCP connect is the whole test; no Firebird protocol is spoken.
bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool write(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}
} // namespace

PrivateServer::PrivateServer() = default;

// The body runs before the members are destroyed, so the server is gone when root_ removes its
// directory.
PrivateServer::~PrivateServer() { kill(); }

QString PrivateServer::prepareRoot()
{
    if (!root_.isValid())
        return QStringLiteral("no temporary directory");
    const QString root = root_.path();
    const QString security = directory(Firebird::IConfigManager::DIR_SECDB) + QStringLiteral("/security3.fdb");
    // A copy, so SYSDBA's password is the shared server's and nothing this
    // server does reaches the shared one's users.
    if (!QFile::copy(security, root + QStringLiteral("/security3.fdb")))
        return QStringLiteral("cannot copy %1 (run the tests as root or as a member of the firebird group)").arg(security);
    QFile::setPermissions(root + QStringLiteral("/security3.fdb"), QFile::ReadOwner | QFile::WriteOwner);
    if (!QDir(root).mkdir(QStringLiteral("lock")))
        return QStringLiteral("cannot make the lock directory");
    // With FIREBIRD pointing here the server reads its configuration here;
    // whatever it looks up under its root besides points back at the installation.
    const QString installed = directory(Firebird::IConfigManager::DIR_MSG);
    for (const char* name : {"plugins", "intl", "UDF", "lib", "firebird.msg"})
        QFile::link(installed + QLatin1Char('/') + QLatin1String(name), root + QLatin1Char('/') + QLatin1String(name));
    QFile::copy(directory(Firebird::IConfigManager::DIR_CONF) + QStringLiteral("/plugins.conf"), root + QStringLiteral("/plugins.conf"));
    if (!write(root + QStringLiteral("/databases.conf"),
               QStringLiteral("security.db = %1/security3.fdb\n{\n\tRemoteAccess = false\n}\n").arg(root)))
        return QStringLiteral("cannot write databases.conf");
    // Set only after every checked step succeeded. Later starts must skip the preparation, because
    // QFile::copy does not overwrite an existing file and mkdir would fail too.
    prepared_ = true;
    return {};
}

QString PrivateServer::launch()
{
    const QString root = root_.path();
    if (!write(root + QStringLiteral("/firebird.conf"),
               QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                              "SecurityDatabase = %2/security3.fdb\n")
                   .arg(port_)
                   .arg(root)))
        return QStringLiteral("cannot write firebird.conf");

    // Everything the child needs is made before the fork: after it only
    // async-signal-safe calls are allowed (the embedded engine runs threads).
    const QByteArray binary = (directory(Firebird::IConfigManager::DIR_SBIN) + QStringLiteral("/firebird")).toLocal8Bit();
    // Inherited values of the three variables are dropped, so the child sees just the ones
    // appended below.
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (!v.startsWith("FIREBIRD=") && !v.startsWith("FIREBIRD_LOCK=") && !v.startsWith("FIREBIRD_TMP="))
            env.push_back(v);
    }
    env.push_back("FIREBIRD=" + root.toLocal8Bit());
    env.push_back("FIREBIRD_LOCK=" + root.toLocal8Bit() + "/lock");
    env.push_back("FIREBIRD_TMP=" + root.toLocal8Bit());
    // These pointers refer to the buffers inside env, so env must stay unchanged until the fork.
    // execve needs the closing null pointer.
    std::vector<char*> envp;
    for (QByteArray& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(binary.constData()), nullptr};
    const int log = ::open((root + QStringLiteral("/server.log")).toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int null = ::open("/dev/null", O_RDONLY);

    // Taken before the fork so the child can tell whether its parent died before prctl took
    // effect; no signal would come in that case. Linux ties the death signal to the forking
    // thread, so that thread must live as long as the server should.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("fork failed");
    if (pid == 0) {
        // The server must not outlive a test that crashed or timed out.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(126);
        ::dup2(null, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(null);
    pid_ = pid;

    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        int status = 0;
        // With WNOHANG a running child gives 0. A match means it has been reaped, so pid_ is
        // cleared to keep kill() off a reused id. The status is the raw wait value: a failed
        // execve exits with 127 and shows as 127 * 256 = 32512.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            QFile f(root + QStringLiteral("/server.log"));
            f.open(QIODevice::ReadOnly);
            return QStringLiteral("%1 ended at once (status %2): %3")
                .arg(QString::fromLocal8Bit(binary))
                .arg(status)
                .arg(QString::fromLocal8Bit(f.readAll()).trimmed());
        }
        if (listening(port_))
            return {};
        QThread::msleep(20);
    }
    // A child that never listened within 20 seconds is removed before start() tries another port.
    kill();
    return QStringLiteral("the server did not listen on port %1").arg(port_);
}

QString PrivateServer::start()
{
    if (!prepared_) {
        if (QString why = prepareRoot(); !why.isEmpty())
            return why;
    }
    QString why;
    // A port free a moment ago may be taken by the time the server binds it: try another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        if (port_ == 0)
            return QStringLiteral("no free port");
        why = launch();
        if (why.isEmpty())
            return {};
    }
    return why;
}

void PrivateServer::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; returning early would leave the
    // child unreaped.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void PrivateServer::restart()
{
    if (pid_ > 0)
        return;
    // Same port: the databases' names do not change.
    if (const QString why = launch(); !why.isEmpty())
        throw std::runtime_error(why.toStdString());
}

} // namespace faults
