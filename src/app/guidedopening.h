#pragma once
// "Otvaranje godine": a whole year opening from one window. The options of
// scripts/year-opening, then its steps in order, each run as its button runs
// it (through the main window and the command table), each row telling
// waiting / running / done / failed. A failure stops the run with the error
// box, leaves the pending work to the operator, and "Continue from here"
// takes the run up again.

#include "runrecord.h"
#include "reconcile/preflight.h"
#include "yearopening.h"

#include <QDialog>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QPushButton;

namespace app {

class Form1;
class TieOutWindow;

class GuidedOpening : public QDialog {
    Q_OBJECT
public:
    enum class State { Waiting, Running, Done, Failed, Cancelled };

    explicit GuidedOpening(Form1& main, QWidget* parent = nullptr);
    ~GuidedOpening() override;

    OpeningOptions options() const;
    const std::vector<OpeningStep>& steps() const { return steps_; }
    State state(int step) const { return states_.at(size_t(step)); }
    // The row's status text as shown: "done 0:01.2, 120 rows", "failed: ...".
    QString statusText(int step) const;
    // The step the last run stopped at, -1 when none failed.
    int failedStep() const { return failed_; }
    // The record of the current run (empty path before the first start).
    QString recordPath() const;
    // The check's findings at the last start.
    const std::vector<reconcile::Finding>& findings() const { return findings_; }
    TieOutWindow* tieOutWindow() const { return tieOutWindow_; }

public slots:
    // Runs the whole opening from its first step.
    void start();
    // Runs from the selected row, or from the failed step when none is selected.
    void continueFromHere();
    // The tie-out of both databases over the period, in its window.
    void showTieOut();

private:
    void rebuildSteps();
    void applyOptions();
    void runFrom(int first);
    void setState(int step, State s, const QString& text);
    void writeRecord();
    bool preflightAllows();
    reconcile::Period period() const;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    Form1& main_;
    std::vector<OpeningStep> steps_;
    std::vector<State> states_;
    QRadioButton* balances_;
    QRadioButton* openItems_;
    QLineEdit* first_;
    QLineEdit* last_;
    QCheckBox* fix_;
    QLineEdit* limits_[4];
    QCheckBox* copied_;
    QLineEdit* cutOff_;
    QLineEdit* keptOrder_;
    QCheckBox* goOn_;
    QPlainTextEdit* preflight_;
    QTableWidget* table_;
    QPushButton* tieOutButton_;
    TieOutWindow* tieOutWindow_ = nullptr;
    std::vector<reconcile::Finding> findings_;
    QAbstractButton* start_;
    QAbstractButton* continue_;
    QAbstractButton* close_;
    std::unique_ptr<RunRecord> record_;
    int failed_ = -1;
    bool running_ = false;
};

} // namespace app
