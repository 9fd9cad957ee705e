#pragma once
// Runs one of the project's programs the way a script does and keeps what it
// printed: the tests of psbatch, mkdemo and tieout read their contract here.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testdb {

struct ProgramRun {
    int status = -1;   // the exit code; -1 when it crashed or had to be killed
    QStringList out;   // standard output, one entry a line (no empty last one)
    QString err;       // standard error as it came
    qint64 milliseconds = 0;
};

// Runs `program` to its end; one still running after `timeoutMs` is killed.
ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace testdb
