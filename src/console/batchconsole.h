#pragma once
// The console of psbatch: the log pane, messages, errors and other windows'
// memos as lines on standard output, errors on standard error as well;
// progress on standard error when that is a terminal; controls as stored
// texts with the main window's defaults.

#include "console.h"

#include <QHash>
#include <atomic>
#include <cstdio>

namespace console {

class BatchConsole : public Console {
public:
    explicit BatchConsole(std::FILE* out = stdout, std::FILE* err = stderr);

    // How later modal windows, dialogs and questions close.
    void setAnswer(ModalResult r) { answer_ = r; }

    void log(const QString& line) override;
    // Printed lines stay printed: the listing simply follows them.
    void clearLog() override {}
    void message(const QString& text) override;
    void error(const QString& text) override;
    // Printed like a message; answered as the modal windows are.
    ModalResult confirm(const QString& text) override;
    void showDone(const QString& marker) override;
    void progressReset(const QString& bar) override;
    void progressMaximum(const QString& bar, int maximum) override;
    void progressStep(const QString& bar, const QString& counter, int row, int count) override;
    QString text(const QString& control) const override;
    void setText(const QString& control, const QString& value) override;
    ModalResult showModal(const QString& window) override;
    void newDebugWindow() override {}
    void debug(const QString& line) override;
    // A window's memo line that is a bare document id (the deletion's and the
    // clean-up's one line per document, thousands in a year) is counted, not
    // printed, unless `printIds`: before the next printed line, and at
    // endOfStep, one line says how many were left out and whether the run
    // record (its path printed at the end) keeps them.
    void windowLog(const QString& window, const QString& line) override;
    void setMemoIds(bool printIds, bool recorded = false)
    {
        printIds_ = printIds;
        idsRecorded_ = recorded;
    }
    void endOfStep();
    // On a terminal, which step runs now: a long one that logs nothing for
    // minutes (a transfer of a large year, the stock opening) is not taken
    // for a hang. Standard error, as the progress counters.
    void stepStarted(const QString& what);
    // Where a long command lets the window repaint, a stop asked for by
    // `interrupt` ends it with an error.
    void processEvents() override;
    // A termination signal arrived (callable from any thread): the running
    // command ends at its next step, and the error says why.
    void interrupt(int signal) { interrupted_ = signal; }
    bool interrupted() const { return interrupted_ != 0; }
    // No dialog here: browsing is always cancelled.
    QString chooseDatabaseFile() override { return {}; }
    void connectionMark(const QString&, bool, const QString&) override {}
    void requestClose() override { closeRequested_ = true; }
    bool closeRequested() const { return closeRequested_; }

private:
    void line(const QString& text);
    void endProgressLine();

    std::FILE* out_;
    std::FILE* err_;
    bool progressShown_;
    bool progressOpen_ = false; // a progress line on err_ still waits for its end
    bool errorsTwice_;          // err_ is not where out_ goes (not a terminal for both, no 2>&1)
    ModalResult answer_ = ModalResult::Ok;
    bool closeRequested_ = false;
    std::atomic<int> interrupted_ = 0;
    QHash<QString, QString> values_;
    bool printIds_ = true;
    bool idsRecorded_ = false;
    QString idWindow_; // the window of the ids left out so far
    qint64 idsLeftOut_ = 0;
};

} // namespace console
