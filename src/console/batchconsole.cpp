/*
 * Plays the operator's side of a command without a window: output goes to two streams, controls
 * are texts in a hash, and questions get an answer fixed beforehand. Text for standard output goes
 * through line(), which first settles what is pending: the summary of ids left out and, where both
 * streams share one file, an unfinished progress counter. A stop arrives as a signal number,
 * possibly from another thread, and takes effect when the command next calls processEvents or
 * progressStep, which throw to end it.
 */
#include "batchconsole.h"
#include "controls.h"
#include "db/error.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace console {

namespace {
void put(std::FILE* f, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
    std::fputc('\n', f);
    // Flushed after each line, so lines written to both streams keep their order and a run cut
    // short has printed all it reached.
    std::fflush(f);
}

// A terminal, or 2>&1: both streams end in the same file.
bool sameFile(std::FILE* a, std::FILE* b)
{
    struct stat sa, sb;
    // A failing fstat counts as different files, so an error is then printed on both streams
    // rather than on one.
    return a && b && fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

BatchConsole::BatchConsole(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), progressShown_(err && isatty(fileno(err))), errorsTwice_(err && !sameFile(out, err))
{
    for (const auto& c : controls())
        values_.insert(c.name, c.defaultText);
}

void BatchConsole::endProgressLine()
{
    if (progressOpen_) {
        std::fputc('\n', err_);
        progressOpen_ = false;
    }
}

void BatchConsole::endOfStep()
{
    if (idsLeftOut_ == 0)
        return;
    const qint64 n = idsLeftOut_;
    // Cleared before line() is called, since line() calls endOfStep again: the inner call finds 0
    // and returns instead of recursing without end.
    idsLeftOut_ = 0;
    line(QStringLiteral("%1: %2 document id line(s) of its memo left out here (%3--verbose prints them)")
             .arg(idWindow_)
             .arg(n)
             .arg(idsRecorded_ ? QStringLiteral("the run record keeps them; ") : QString()));
}

void BatchConsole::line(const QString& text)
{
    endOfStep();
    if (!errorsTwice_) // on a terminal a line does not run on behind the counter
        endProgressLine();
    put(out_, text);
}

void BatchConsole::log(const QString& l) { line(l); }
void BatchConsole::message(const QString& text) { line(QStringLiteral("[PS] ") + text); }

void BatchConsole::processEvents()
{
    if (interrupted_)
        throw db::AppError(QStringLiteral("the command was stopped"));
}

ModalResult BatchConsole::confirm(const QString& text)
{
    line(QStringLiteral("[PS] ") + text);
    return answer_;
}
void BatchConsole::debug(const QString& l) { line(QStringLiteral("debugform: ") + l); }
void BatchConsole::windowLog(const QString& window, const QString& l)
{
    static const QRegularExpression id(QStringLiteral("^-?[0-9]+$"));
    if (!printIds_ && id.match(l).hasMatch()) {
        // The summary names one window, so an id from a second one closes the count of the first:
        // 3 ids from Form4, then 1 from PS_IOSfixForm, print the Form4 line for 3 before counting
        // anew.
        if (idsLeftOut_ > 0 && window != idWindow_)
            endOfStep();
        idWindow_ = window;
        ++idsLeftOut_;
        return;
    }
    line(window + QStringLiteral(": ") + l);
}

// Every line of the box carries the mark, so none of it reads as a log line;
// its later lines are indented, so each box starts at an unindented one.
// Standard error gets them too: a run whose log goes to a file still shows
// why it stopped.
void BatchConsole::error(const QString& given)
{
    // Stopped by a signal: one line, why and where it stood.
    const int s = interrupted_;
    const QString text =
        s ? QStringLiteral("Stopped by a signal (%1): %2").arg(QString::fromLocal8Bit(strsignal(s)), given.section(QLatin1Char('\n'), 0, 0))
          : given;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // line() leaves an open counter alone when the streams differ, yet the copy on err_ would then
    // run on behind it.
    endProgressLine();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = QStringLiteral("[PS error] ") + (i ? QStringLiteral("  ") : QString()) + lines[i];
        line(l);
        if (errorsTwice_)
            put(err_, l);
    }
}

void BatchConsole::showDone(const QString& marker) { values_.insert(marker, QStringLiteral("1")); }

void BatchConsole::progressReset(const QString&) {}
void BatchConsole::progressMaximum(const QString&, int) {}

void BatchConsole::progressStep(const QString& bar, const QString&, int row, int count)
{
    // Ahead of the terminal test, so a stop also ends commands whose progress is not shown.
    processEvents();
    if (!progressShown_)
        return;
    std::fprintf(err_, "\r%s %d/%d", bar.toUtf8().constData(), row, count);
    // Row 5 of 5 ends the line here; row 4 of 5 leaves it open, to be overwritten by the next step
    // or closed by endProgressLine.
    progressOpen_ = row < count;
    if (!progressOpen_)
        std::fputc('\n', err_);
    std::fflush(err_);
}

void BatchConsole::stepStarted(const QString& what)
{
    if (!progressShown_)
        return;
    endProgressLine();
    std::fprintf(err_, "%s ...\n", what.toUtf8().constData());
    std::fflush(err_);
}

QString BatchConsole::text(const QString& control) const
{
    const auto it = values_.constFind(control);
    if (it == values_.cend())
        throw db::AppError(QStringLiteral("Unknown control %1").arg(control));
    return *it;
}

void BatchConsole::setText(const QString& control, const QString& value)
{
    const ControlInfo* info = findControl(control);
    if (!info && !values_.contains(control))
        throw db::AppError(QStringLiteral("Unknown control %1").arg(control));
    if (info && info->kind == ControlKind::Radio && value == QLatin1String("1")) {
        // The loop clears the chosen button too, so the insert below must follow it: RadioButton2
        // set to "1" puts RadioButton1 at "0" and leaves the Form4.kind group untouched.
        for (const auto& c : controls())
            if (c.kind == ControlKind::Radio && c.group == info->group)
                values_.insert(c.name, QStringLiteral("0"));
    }
    values_.insert(control, value);
}

ModalResult BatchConsole::showModal(const QString&) { return answer_; }

} // namespace console
