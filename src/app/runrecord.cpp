/*
 * Gathers what happened in a year opening run and turns it into one plain text report, and wraps a
 * console so that a watcher can follow the run while it goes on. The record only collects in
 * memory: the text is built afresh from the collected state at each write, so writing again after
 * more steps replaces the file with a fuller one. The path is fixed at construction and stays the
 * same for the object's life. The forwarding console keeps no text of its own; its callbacks are
 * optional and are tested before each call, since calling an empty std::function throws.
 */
#include "runrecord.h"
#include "commands.h"

#include "db/error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace app {

RunRecord::RunRecord(const QString& kind) : kind_(kind), started_(QDateTime::currentDateTime())
{
    // Only the name is settled here; the file itself appears with write().
    const QString stem = QDir(folder()).filePath(QStringLiteral("year-opening-") + started_.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    path_ = stem + QStringLiteral(".txt");
    // Two runs within one second keep two files.
    for (int n = 2; QFile::exists(path_); ++n)
        path_ = QStringLiteral("%1-%2.txt").arg(stem).arg(n);
}

QString RunRecord::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("runs"));
}

void RunRecord::setDatabases(const QString& source, const QString& destination)
{
    source_ = source;
    destination_ = destination;
}

void RunRecord::setPeriod(const QString& first, const QString& last)
{
    first_ = first;
    last_ = last;
}

QString duration(qint64 ms)
{
    // Rounds to the nearest tenth before splitting, so a carry reaches the minutes: 59960 ms gives
    // 600 tenths and "1:00.0", not "0:60.0". Minutes are not folded into hours: one hour reads
    // "60:00.0".
    const qint64 tenths = (ms + 50) / 100;
    return QStringLiteral("%1:%2.%3").arg(tenths / 600).arg(tenths / 10 % 60, 2, 10, QLatin1Char('0')).arg(tenths % 10);
}

QStringList RunRecord::stepLines() const
{
    QStringList out;
    for (const RecordedStep& s : steps_) {
        // One arg() call fills all five places at once, so a "%1" inside a caption stays as it is.
        QString line = QStringLiteral("%1  %2 %3  %4  %5")
                           .arg(s.started.toString(QStringLiteral("H:mm:ss")), s.handler, shownCaption(s.caption), duration(s.milliseconds),
                                s.ok ? QStringLiteral("done") : QStringLiteral("failed"));
        if (s.rows > 0)
            line += QStringLiteral(", %1 rows").arg(s.rows);
        out << line;
        if (!s.ok)
            for (const QString& l : s.error.split(QLatin1Char('\n')))
                out << QStringLiteral("    ") + l;
    }
    return out;
}

QString RunRecord::text() const
{
    QStringList out;
    out << QStringLiteral("Year opening (%1), started %2").arg(kind_, started_.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")));
    out << QStringLiteral("source: ") + source_ << QStringLiteral("destination: ") + destination_;
    // One known end is enough to print the period; the other is then left blank.
    if (!first_.isEmpty() || !last_.isEmpty())
        out << QStringLiteral("period: %1 - %2").arg(first_, last_);
    if (!options_.isEmpty())
        out << QStringLiteral("options: ") + options_;
    if (!preflight_.isEmpty())
        out << QString() << QStringLiteral("Check before the run:") << preflight_;
    out << QString() << QStringLiteral("Steps:");
    out << stepLines();
    if (!tieOut_.isEmpty())
        out << QString() << QStringLiteral("Tie-out:") << tieOut_;
    out << QString() << QStringLiteral("Log:") << log_;
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void RunRecord::write() const
{
    QDir().mkpath(folder());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the earlier record whole.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(text().toUtf8()) < 0 || !f.commit())
        throw db::AppError(QStringLiteral("The run record %1 cannot be written: %2").arg(path_, f.errorString()));
}

void ForwardingConsole::log(const QString& line)
{
    inner_.log(line);
    if (onLog)
        onLog(line);
}

void ForwardingConsole::message(const QString& text)
{
    if (onMessage)
        onMessage(text);
    // log() already tells onLog, so returning here avoids a second report as well as the inner
    // console's message.
    if (messagesToLog) {
        log(QStringLiteral("[PS] ") + text);
        return;
    }
    if (onLog)
        onLog(QStringLiteral("[PS] ") + text);
    inner_.message(text);
}

void ForwardingConsole::error(const QString& text)
{
    // The watcher hears of the error before the inner console takes over, so it need not wait for
    // that call to return.
    if (onError)
        onError(text);
    inner_.error(text);
}

void ForwardingConsole::progressStep(const QString& bar, const QString& counter, int row, int count)
{
    if (onProgress)
        onProgress(row, count);
    inner_.progressStep(bar, counter, row, count);
}

void ForwardingConsole::windowLog(const QString& window, const QString& line)
{
    inner_.windowLog(window, line);
    if (onLog)
        onLog(window + QStringLiteral(": ") + line);
}

} // namespace app
