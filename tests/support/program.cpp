/*
 * Runs a child process to its end or to the time limit and returns its status, run time and both
 * output streams together.
 */
#include "program.h"

#include <QElapsedTimer>
#include <QProcess>

namespace testdb {

ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start();
    const bool ended = p.waitForFinished(timeoutMs);
    ProgramRun r;
    r.milliseconds = t.elapsed();
    if (!ended) {
        p.kill();
        // Lets the killed process finish before its output is read.
        p.waitForFinished();
    }
    // A program that could not be started also gets -1.
    r.status = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty entry, which is dropped.
    if (!r.out.isEmpty() && r.out.last().isEmpty())
        r.out.removeLast();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace testdb
