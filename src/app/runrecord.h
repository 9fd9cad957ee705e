#pragma once
// The record of a year opening run from the guided window or from psbatch:
// its databases, period, steps with their times, log, check before the run
// and tie-out, in a timestamped text file of the application's data folder,
// so what was done can be shown later.

#include "console/console.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace app {

struct RecordedStep {
    QString handler;
    QString caption;
    QDateTime started;
    qint64 milliseconds = 0;
    bool ok = false;
    QString error = {}; // the error box's text when it failed
    int rows = 0;       // the command's own progress counter at its end
};

class RunRecord {
public:
    // `kind`: "guided" or "psbatch"; the file is named when the run starts.
    explicit RunRecord(const QString& kind);

    // Where records go: QStandardPaths::AppDataLocation, folder "runs".
    static QString folder();
    const QString& path() const { return path_; }

    void setDatabases(const QString& source, const QString& destination);
    void setPeriod(const QString& first, const QString& last);
    void setOptions(const QString& options) { options_ = options; }
    void addLog(const QString& line) { log_ << line; }
    void addStep(const RecordedStep& s) { steps_.push_back(s); }
    void setPreflight(const QStringList& lines) { preflight_ = lines; }
    void setTieOut(const QStringList& lines) { tieOut_ = lines; }

    // "9:14:03  Button7Click Komitenti  0:01.2  done, 120 rows", the error's lines under a failed one.
    QStringList stepLines() const;
    QString text() const;
    // Writes the whole record again (a resumed run adds to the same file).
    // Throws with the file's name when it cannot be written.
    void write() const;

private:
    QString kind_, path_, source_, destination_, first_, last_, options_;
    QDateTime started_;
    QStringList log_, preflight_, tieOut_;
    std::vector<RecordedStep> steps_;
};

// "0:03.2": how long a step took.
QString duration(qint64 milliseconds);

// A console that passes everything on to another and tells the run's
// watcher of log lines and progress on the way.
class ForwardingConsole : public console::Console {
public:
    explicit ForwardingConsole(console::Console& inner) : inner_(inner) {}
    std::function<void(const QString&)> onLog;
    std::function<void(const QString&)> onError;
    std::function<void(int row, int count)> onProgress;
    // A guided run goes on by itself: a command's closing message goes to the
    // log (and to onMessage) instead of a box to close.
    bool messagesToLog = false;
    std::function<void(const QString&)> onMessage;

    void log(const QString& line) override;
    void clearLog() override { inner_.clearLog(); }
    void message(const QString& text) override;
    void error(const QString& text) override;
    console::ModalResult confirm(const QString& text) override { return noted(inner_.confirm(text)); }
    void showDone(const QString& marker) override { inner_.showDone(marker); }
    void progressReset(const QString& bar) override { inner_.progressReset(bar); }
    void progressMaximum(const QString& bar, int maximum) override { inner_.progressMaximum(bar, maximum); }
    void progressStep(const QString& bar, const QString& counter, int row, int count) override;
    QString text(const QString& control) const override { return inner_.text(control); }
    void setText(const QString& control, const QString& value) override { inner_.setText(control, value); }
    console::ModalResult showModal(const QString& window) override { return noted(inner_.showModal(window)); }
    void newDebugWindow() override { inner_.newDebugWindow(); }
    void debug(const QString& line) override { inner_.debug(line); }
    void windowLog(const QString& window, const QString& line) override;
    void processEvents() override { inner_.processEvents(); }
    QString chooseDatabaseFile() override { return inner_.chooseDatabaseFile(); }
    void connectionMark(const QString& row, bool connected, const QString& reason = {}) override
    {
        inner_.connectionMark(row, connected, reason);
    }
    void rememberDatabase(const QString& row, const QString& name) override { inner_.rememberDatabase(row, name); }
    void requestClose() override { inner_.requestClose(); }
    // The operator answered a question or closed a window of the command
    // with Cancel: the command returned without its work.
    bool cancelled() const { return cancelled_; }

private:
    console::ModalResult noted(console::ModalResult r)
    {
        if (r != console::ModalResult::Ok)
            cancelled_ = true;
        return r;
    }
    console::Console& inner_;
    bool cancelled_ = false;
};

} // namespace app
