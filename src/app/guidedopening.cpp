/*
 * Builds the dialog that runs a year opening and drives its steps one after another through the
 * main window. The choices made here become a list of steps. Starting copies the fields into the
 * main window's controls, checks both databases and then runs the list, stopping at the first step
 * that fails or is cancelled. Each step reports through its own forwarding console, which feeds
 * the status column and the run record. A stopped run can be taken up again with the same step
 * list and record, while one that reaches its end goes on to the tie-out. The running flag keeps
 * the steps from being rebuilt, restarted or closed over while one of them is at work.
 */
#include "guidedopening.h"
#include "commands.h"
#include "form1.h"
#include "tieoutwindow.h"

#include "console/controls.h"
#include "console/format.h"
#include "reconcile/report.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

namespace {
// The values are the table's column indexes, so their order must match the header labels and the
// column count of 3 given in the constructor.
enum Column { StepColumn, HandlerColumn, StatusColumn };

// An edit that takes what the main window's control of that name takes.
QLineEdit* controlEdit(const char* name, QWidget* parent)
{
    // A name the control table does not know gives a plain, empty edit. The dot of a name such as
    // "Form4.MaskEdit1" becomes an underscore in the object name, here "Form4_MaskEdit1".
    auto* e = new QLineEdit(parent);
    const QString n = QString::fromLatin1(name);
    e->setObjectName(QString(n).replace(QLatin1Char('.'), QLatin1Char('_')));
    if (const console::ControlInfo* c = console::findControl(n)) {
        if (!c->mask.input.isEmpty())
            e->setInputMask(c->mask.input);
        // Set after the mask, so that the default is laid out by the mask as typed text would be.
        e->setText(c->defaultText);
    }
    return e;
}

} // namespace

GuidedOpening::GuidedOpening(Form1& main, QWidget* parent) : QDialog(parent), main_(main)
{
    setObjectName(QStringLiteral("GuidedOpening"));
    setWindowTitle(QStringLiteral("Otvaranje godine"));
    resize(760, 640);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* grid = new QGridLayout(options);
    first_ = controlEdit("MaskEdit1", options);
    last_ = controlEdit("MaskEdit2", options);
    auto* period = new QHBoxLayout;
    period->addWidget(first_);
    period->addWidget(new QLabel(QStringLiteral("-"), options));
    period->addWidget(last_);
    grid->addWidget(new QLabel(QStringLiteral("Period"), options), 0, 0);
    grid->addLayout(period, 0, 1, 1, 4);

    balances_ = new QRadioButton(QStringLiteral("partner balances (dnevnik subanalitika)"), options);
    balances_->setObjectName(QStringLiteral("balances"));
    openItems_ = new QRadioButton(QStringLiteral("open items (IOS)"), options);
    openItems_->setObjectName(QStringLiteral("openItems"));
    // Checked before the toggled signals are connected below: rebuildSteps() writes to table_,
    // which does not exist yet at this point.
    balances_->setChecked(true);
    grid->addWidget(balances_, 1, 1, 1, 2);
    grid->addWidget(openItems_, 1, 3, 1, 2);

    fix_ = new QCheckBox(QStringLiteral("fix PS"), options);
    fix_->setObjectName(QStringLiteral("fix"));
    grid->addWidget(fix_, 2, 0);
    // limits_[i] belongs to the i-th name here, and applyOptions() pairs them again by the same
    // index, so the two name lists must keep one order.
    const char* limitNames[] = {"Edit17", "Edit18", "Edit19", "Edit20"};
    const char* limitLabels[] = {"zaokruzivanje d", "zaokruzivanje p", "dodavanje d", "dodavanje p"};
    for (int i = 0; i < 4; ++i) {
        limits_[i] = controlEdit(limitNames[i], options);
        limits_[i]->setPlaceholderText(QString::fromLatin1(limitLabels[i]));
        limits_[i]->setToolTip(QString::fromLatin1(limitLabels[i]));
        grid->addWidget(limits_[i], 2, 1 + i);
    }

    copied_ = new QCheckBox(QStringLiteral("copied year: delete the previous year"), options);
    copied_->setObjectName(QStringLiteral("copied"));
    grid->addWidget(copied_, 3, 0, 1, 2);
    cutOff_ = controlEdit("Form4.MaskEdit1", options);
    cutOff_->setToolTip(QStringLiteral("cut-off date"));
    keptOrder_ = new QLineEdit(options);
    keptOrder_->setObjectName(QStringLiteral("keptOrder"));
    keptOrder_->setPlaceholderText(QStringLiteral("kept order"));
    keptOrder_->setToolTip(QStringLiteral("The opening order the deletion keeps; empty: the one the opening wrote (Edit6)."));
    grid->addWidget(new QLabel(QStringLiteral("cut-off"), options), 3, 2);
    grid->addWidget(cutOff_, 3, 3);
    grid->addWidget(keptOrder_, 3, 4);
    // The cut-off follows the period, as the dialog dates do: the new year's
    // first day. A period still being typed leaves it as it stands.
    connect(last_, &QLineEdit::textChanged, this, [this] {
        try {
            // Only the period's last day counts here, so its first day is left empty: a period
            // ending on 31 December gives 1 January. Each valid change of the last day also
            // replaces a cut-off typed by hand. The default was set before this connection, so the
            // cut-off first shows its own control's default.
            cutOff_->setText(format::date(reconcile::Period{{}, format::parseDate(last_->text())}.dayAfter()));
        } catch (const std::exception&) {
        }
    });

    goOn_ = new QCheckBox(QStringLiteral("go on despite stop lines of the check"), options);
    goOn_->setObjectName(QStringLiteral("goOn"));
    grid->addWidget(goOn_, 4, 0, 1, 3);
    preflight_ = new QPlainTextEdit(this);
    preflight_->setObjectName(QStringLiteral("preflight"));
    preflight_->setReadOnly(true);
    preflight_->setMaximumHeight(90);
    preflight_->setPlaceholderText(QStringLiteral("Provera pre prenosa: Start runs it first."));

    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("steps"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Step"), QStringLiteral("Command"), QStringLiteral("Status")});
    table_->horizontalHeader()->setSectionResizeMode(StatusColumn, QHeaderView::Stretch);
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setColumnWidth(StepColumn, 200);
    table_->setColumnWidth(HandlerColumn, 150);

    auto* buttons = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("start"));
    auto* cont = new QPushButton(QStringLiteral("Continue from here"), this);
    cont->setObjectName(QStringLiteral("continue"));
    // Enabled only by runFrom() when a step has failed or was cancelled; rebuildSteps() disables
    // it again.
    cont->setEnabled(false);
    tieOutButton_ = new QPushButton(QStringLiteral("Tie-out"), this);
    tieOutButton_->setObjectName(QStringLiteral("tieOut"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    start_ = start;
    continue_ = cont;
    close_ = close;
    buttons->addWidget(start);
    buttons->addWidget(cont);
    buttons->addStretch();
    buttons->addWidget(tieOutButton_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(preflight_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    connect(start, &QPushButton::clicked, this, &GuidedOpening::start);
    connect(cont, &QPushButton::clicked, this, &GuidedOpening::continueFromHere);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(tieOutButton_, &QPushButton::clicked, this, &GuidedOpening::showTieOut);
    // The two radio buttons exclude each other, so openItems_ toggles whichever of them is clicked
    // and balances_ needs no connection of its own.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{openItems_, fix_, copied_})
        connect(b, &QAbstractButton::toggled, this, [this] {
            // runFrom() holds a reference into steps_ while a step runs; replacing the vector then
            // would leave it dangling.
            if (!running_)
                rebuildSteps();
        });
    rebuildSteps();
}

GuidedOpening::~GuidedOpening() = default;

// The first three choices come from this dialog, but the last is read from the main window at each
// call. No signal tells the dialog that it changed, so the table shows it only after the next
// rebuildSteps(), which start() calls.
OpeningOptions GuidedOpening::options() const
{
    // "IOS za odabrani" in the main window takes both halves, as the script runs it.
    return {openItems_->isChecked(), fix_->isChecked(), copied_->isChecked(), main_.checked(QStringLiteral("RadioButton2"))};
}

QString GuidedOpening::recordPath() const { return record_ ? record_->path() : QString(); }

// Throws away the states of the last run along with its point of failure, so there is nothing left
// to continue. The record is not touched. The step list, the states and the table rows share one
// index and must be replaced together.
void GuidedOpening::rebuildSteps()
{
    steps_ = openingSteps(options());
    states_.assign(steps_.size(), State::Waiting);
    failed_ = -1;
    continue_->setEnabled(false);
    table_->setRowCount(int(steps_.size()));
    for (int i = 0; i < int(steps_.size()); ++i) {
        const Command* c = findCommand(steps_[size_t(i)].handler);
        table_->setItem(i, StepColumn, new QTableWidgetItem(c ? shownCaption(c->caption) : QString()));
        table_->setItem(i, HandlerColumn, new QTableWidgetItem(steps_[size_t(i)].handler));
        // The item must exist before setState(), which writes into it without checking.
        table_->setItem(i, StatusColumn, new QTableWidgetItem);
        setState(i, State::Waiting, {});
    }
}

QString GuidedOpening::statusText(int step) const { return table_->item(step, StatusColumn)->text(); }

// Sets the state and its shown text together. The words and colours are picked by the enum's
// value, so a new State needs an entry at the same place in both arrays. Detail follows a colon
// after a failure or cancellation and a space otherwise, as in "failed: no such row" and "done
// 0:01.2, 120 rows".
void GuidedOpening::setState(int step, State s, const QString& text)
{
    states_[size_t(step)] = s;
    static const char* const words[] = {"waiting", "running", "done", "failed", "cancelled"};
    QString t = QString::fromLatin1(words[int(s)]);
    if (!text.isEmpty())
        t += (s == State::Failed || s == State::Cancelled ? QStringLiteral(": ") : QStringLiteral(" ")) + text;
    QTableWidgetItem* item = table_->item(step, StatusColumn);
    item->setText(t);
    item->setToolTip(t);
    static const QColor colors[] = {Qt::gray, QColor(0, 0, 170), QColor(0, 130, 0), QColor(190, 0, 0), QColor(170, 90, 0)};
    item->setForeground(colors[int(s)]);
}

// Called by start() before the check and by runFrom() before the steps, so fields edited between a
// failure and "continue" reach the main window too. If the period does not parse, the controls
// above the try are set already and the two document dates stay as they were.
void GuidedOpening::applyOptions()
{
    // The main window's own controls, as the script sets them for psbatch.
    main_.setText(QStringLiteral("MaskEdit1"), first_->text());
    main_.setText(QStringLiteral("MaskEdit2"), last_->text());
    const char* limitNames[] = {"Edit17", "Edit18", "Edit19", "Edit20"};
    for (int i = 0; i < 4; ++i)
        main_.setText(QString::fromLatin1(limitNames[i]), limits_[i]->text());
    main_.setText(QStringLiteral("Form4.MaskEdit1"), cutOff_->text());
    // The opening is dated on the new year's first day, the day after the period.
    QString opened;
    try {
        opened = format::date(period().dayAfter());
    } catch (const std::exception&) {
        return; // start() refuses a period that is no date
    }
    main_.setText(QStringLiteral("dokform.MaskEdit1"), opened);
    main_.setText(QStringLiteral("nalform.MaskEdit1"), opened);
}

// Nothing runs until the cut-off, the period and the preflight have passed, in that order. The
// first two refusals come before the record is touched; a preflight refusal is written to a record
// of its own.
void GuidedOpening::start()
{
    if (running_)
        return;
    // The cut-off is checked before anything runs, as the script checks it.
    if (copied_->isChecked() && !console::fitsMask(console::findControl(QStringLiteral("Form4.MaskEdit1"))->mask, cutOff_->text())) {
        main_.error(QStringLiteral("Form4.MaskEdit1 does not take %1: it takes %2")
                        .arg(cutOff_->text(), console::findControl(QStringLiteral("Form4.MaskEdit1"))->mask.form));
        return;
    }
    try {
        // Called only for its exception, which names the date that cannot be read.
        period();
    } catch (const std::exception& e) {
        main_.error(QString::fromUtf8(e.what()));
        return;
    }
    // A refused start leaves the last run as it stood: its steps' states, and
    // "continue" from its failed step with its record.
    std::unique_ptr<RunRecord> last = std::move(record_);
    // Made before preflightAllows(), which stores the check's lines in it.
    record_ = std::make_unique<RunRecord>(QStringLiteral("guided"));
    record_->setDatabases(main_.session().db1.databaseName(), main_.session().db2.databaseName());
    QStringList o;
    o << (openItems_->isChecked() ? QStringLiteral("open items") : QStringLiteral("partner balances"));
    if (options().selectedAccount)
        o << QStringLiteral("IOS za odabrani: the open items of the selected account");
    if (fix_->isChecked())
        o << QStringLiteral("fix PS %1/%2/%3/%4").arg(limits_[0]->text(), limits_[1]->text(), limits_[2]->text(), limits_[3]->text());
    if (copied_->isChecked())
        o << QStringLiteral("copied year, cut-off ") + cutOff_->text();
    record_->setOptions(o.join(QStringLiteral(", ")));
    applyOptions();
    record_->setPeriod(first_->text(), last_->text());
    if (!preflightAllows()) {
        writeRecord();
        // The refused start has its own record written by now, so the earlier one goes back in
        // place for "continue". With no earlier run the refused record stays.
        if (last)
            record_ = std::move(last);
        return;
    }
    // Rebuilt only once the start is certain, as this wipes the last run's states. It also picks
    // up the main window's account choice as it stands now.
    rebuildSteps();
    runFrom(0);
}

// A selected row wins over the failed one: with a failure in row 4 and row 2 selected, rows 2, 3,
// 4 and the following ones run. The check is not repeated, the steps are not rebuilt, and the
// results are added to the same record.
void GuidedOpening::continueFromHere()
{
    if (running_ || !record_)
        return;
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    const int from = selected.isEmpty() ? failed_ : selected.first()->row();
    if (from < 0)
        return;
    runFrom(from);
}

// Runs the steps from the given row to the end or to the first that does not succeed. It needs a
// record and a step list in place, which both callers see to. Rows before the given one keep their
// earlier status.
void GuidedOpening::runFrom(int first)
{
    running_ = true;
    failed_ = -1;
    for (QWidget* w : std::initializer_list<QWidget*>{start_, continue_, close_, tieOutButton_, balances_, openItems_, fix_, copied_})
        w->setEnabled(false);
    applyOptions();
    for (int i = first; i < int(states_.size()); ++i)
        setState(i, State::Waiting, {});
    // Set again because the period may have been edited since start() recorded it.
    record_->setPeriod(first_->text(), last_->text());

    for (int i = first; i < int(steps_.size()); ++i) {
        const OpeningStep& step = steps_[size_t(i)];
        // True only at the first of a row of deletion steps: with flags no, no, yes, yes it holds
        // at index 2 and not at 3. A run continued at index 3 therefore uses the order already in
        // the Form4 controls.
        if (step.deletion && (i == 0 || !steps_[size_t(i - 1)].deletion)) {
            // The deletion keeps the order the opening wrote unless another is named.
            const QString order = keptOrder_->text().trimmed().isEmpty() ? main_.text(QStringLiteral("Edit6")) : keptOrder_->text().trimmed();
            main_.setText(QStringLiteral("Form4.Edit1"), order);
            // With its database number: ids of other numbers repeat.
            if (order == main_.text(QStringLiteral("Edit6")))
                main_.setText(QStringLiteral("Form4.Edit4"), main_.text(QStringLiteral("Edit5")));
            if (keptOrder_->text().trimmed().isEmpty())
                keptOrder_->setText(order);
        }
        const Command* c = findCommand(step.handler);
        RecordedStep r{step.handler, c->caption, QDateTime::currentDateTime()};
        table_->scrollToItem(table_->item(i, StatusColumn));
        setState(i, State::Running, {});
        // A new console for each step, so that a refusal or cancellation of one cannot be taken
        // for the next one's. Its hooks refer to locals of this pass and must not outlive it.
        ForwardingConsole out(main_);
        out.messagesToLog = true;
        QString error, said;
        // Each message replaces the one before, so the status shows the step's last.
        out.onMessage = [&said](const QString& m) { said = m; };
        out.onLog = [this](const QString& l) { record_->addLog(l); };
        out.onError = [this, &error](const QString& e) {
            error = e;
            record_->addLog(QStringLiteral("[PS error] ") + e);
        };
        out.onProgress = [this, i, &r](int row, int count) {
            // The last count reported stands as the step's number of rows.
            r.rows = count;
            setState(i, State::Running, QStringLiteral("%1/%2").arg(row).arg(count));
        };
        QElapsedTimer clock;
        clock.start();
        // A question or dialog of the step closed with Cancel: the command
        // returned without its work, and what follows must not run on it.
        const bool ran = main_.run(step.handler, out);
        const bool cancelled = ran && out.refusal().isEmpty() && out.cancelled();
        // A step is good only if it ran, was not refused and was not cancelled. A refusal counts
        // as a failure even when run() returned true, and its reason replaces any earlier error
        // text.
        const bool ok = ran && out.refusal().isEmpty() && !cancelled;
        if (!out.refusal().isEmpty())
            error = out.refusal();
        if (cancelled)
            error = QStringLiteral("cancelled by the operator; \"continue\" runs this step again");
        r.milliseconds = clock.elapsed();
        r.ok = ok;
        // The error can be empty here only when run() returned false without reporting one, which
        // is told as the main window being busy.
        r.error = ok ? QString() : (error.isEmpty() ? QStringLiteral("the main window is busy with another command") : error);
        // Recorded before the outcome is acted on, so that a failed or cancelled step is in the
        // record too.
        record_->addStep(r);
        if (!ok) {
            setState(i, cancelled ? State::Cancelled : State::Failed, QString(r.error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            // A cancelled step is marked here as well, so "continue" starts again at that step.
            failed_ = i;
            break;
        }
        QString done = duration(r.milliseconds);
        if (r.rows > 0)
            done += QStringLiteral(", %1 rows").arg(r.rows);
        if (!said.isEmpty())
            done += QStringLiteral("  ") + QString(said).replace(QLatin1Char('\n'), QLatin1Char(' '));
        setState(i, State::Done, done);
    }

    // Must be cleared before showTieOut() below, which returns at once while a run is on.
    running_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{start_, close_, tieOutButton_, balances_, openItems_, fix_, copied_})
        w->setEnabled(true);
    continue_->setEnabled(failed_ >= 0);
    if (failed_ >= 0)
        table_->selectRow(failed_);
    else
        table_->clearSelection();
    // Written before the tie-out, so the steps are kept even if the tie-out fails; showTieOut()
    // writes the record again with its result.
    writeRecord();
    if (failed_ < 0)
        showTieOut(); // the run ended: what it carried, against last year
}

// Throws when either field is no date, so a caller needs a try around it unless the fields have
// been parsed just before.
reconcile::Period GuidedOpening::period() const
{
    return {format::parseDate(first_->text()), format::parseDate(last_->text())};
}

// Returns true when the run may begin; each refusal has already been told in the error box. The
// findings are kept as a member because the tie-out window shows them later.
bool GuidedOpening::preflightAllows()
{
    db::Session& s = main_.session();
    try {
        reconcile::Opening o;
        if (copied_->isChecked())
            o = {reconcile::Opening::Copied, format::parseDate(cutOff_->text())};
        findings_ = reconcile::preflight(s.db1, s.tr1, s.db2, s.tr2, period(), o);
    } catch (const std::exception& e) {
        main_.error(QString::fromUtf8(e.what()));
        return false;
    }
    const QStringList lines = reconcile::preflightLines(findings_);
    preflight_->setPlainText(lines.join(QLatin1Char('\n')));
    record_->setPreflight(lines);
    const auto stops = std::count_if(findings_.begin(), findings_.end(), [](const reconcile::Finding& f) { return f.level == reconcile::Level::Stop; });
    // Another cut-off deletes the new year's own work or keeps last year's
    // beside the opening: no tick passes it, as no option of the script does.
    if (copied_->isChecked()) {
        const QString first = format::date(period().dayAfter());
        // Compared as text, so the field must read exactly as format::date() writes the day. For a
        // period ending on 31 December 2024 that is 1 January 2025.
        if (cutOff_->text() != first) {
            main_.error(QStringLiteral("Provera pre prenosa: the cut-off %1 is not the new year's first day %2, the day after %3; nothing was run. "
                                       "Give %2 as the cut-off.")
                            .arg(cutOff_->text(), first, last_->text()));
            return false;
        }
    }
    if (stops == 0 || goOn_->isChecked())
        return true;
    // The box names the stop lines (the first ten; all are in the check's pane).
    QStringList stopLines;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("stop: ")))
            stopLines << l;
    // The size is read before the shortened list is assigned: 13 stop lines become the first ten
    // and "... 3 more, in the check's pane".
    if (stopLines.size() > 10)
        stopLines = stopLines.mid(0, 10) << QStringLiteral("... %1 more, in the check's pane").arg(stopLines.size() - 10);
    main_.error(QStringLiteral("Provera pre prenosa: %1 stop line(s); nothing was run. Mend them, or tick \"%2\" to run all the same.\n%3")
                    .arg(stops)
                    .arg(goOn_->text(), stopLines.join(QLatin1Char('\n'))));
    return false;
}

// Compares the databases over the period now in the fields, which need not be that of the last
// run. It works before any start too; then there is no record to write and the header has no
// steps.
void GuidedOpening::showTieOut()
{
    if (running_)
        return;
    db::Session& s = main_.session();
    reconcile::ReportHeader h{s.db1.databaseName(), s.db2.databaseName(), {}, QDateTime::currentDateTime(), reconcile::operatorName()};
    reconcile::TieOut t;
    try {
        h.period = period();
        t = reconcile::tieOut(s.db1, s.tr1, s.db2, s.tr2, h.period);
    } catch (const std::exception& e) {
        main_.error(QString::fromUtf8(e.what()));
        return;
    }
    if (record_) {
        h.steps = record_->stepLines();
        // The lines are taken while t is still whole; it is moved into the window at the end.
        record_->setTieOut(reconcile::tieOutLines(t));
        writeRecord();
    }
    if (!tieOutWindow_) {
        tieOutWindow_ = new TieOutWindow(this);
        // A child widget would otherwise be drawn inside this dialog. Changing the flag hides a
        // widget, so it is done once, at creation, before show().
        tieOutWindow_->setWindowFlag(Qt::Window);
    }
    tieOutWindow_->show(h, findings_, std::move(t));
}

// Esc hides a dialog without a close event: not while a step runs.
void GuidedOpening::reject()
{
    if (!running_)
        QDialog::reject();
}

// The title bar's close button comes here as well, which disabling close_ during a run does not
// cover.
void GuidedOpening::closeEvent(QCloseEvent* e)
{
    if (running_)
        e->ignore(); // a step is still running
    else
        QDialog::closeEvent(e);
}

// Needs record_ to be set. A failed write is reported but not passed on, so it neither stops the
// caller nor changes the outcome of the steps.
void GuidedOpening::writeRecord()
{
    try {
        record_->write();
    } catch (const std::exception& e) {
        main_.error(QString::fromUtf8(e.what()));
    }
}

} // namespace app
