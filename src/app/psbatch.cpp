// psbatch: the commands of the main window without windows.
//
//   psbatch [--source NAME] [--destination NAME] [--source-charset SET] [--destination-charset SET] STEP...
//   psbatch --help | --list | --list-controls
//
// A step is a handler name (Button7Click, Form4.Button4Click), CONTROL=VALUE,
// ?CONTROL, or --answer=ok|cancel. Output: the log lines, messages as
// "[PS] text", every line of an error as "[PS error] text" (on standard
// error too), other windows' lines prefixed with the window's name. Exit 0; 1 at the first error box (the destination's
// uncommitted work is rolled back); 2 for a malformed command line or none;
// 3 when the run ended (its work kept) but --tie-out finds differences.

#include "app/commands.h"
#include "app/runrecord.h"
#include "app/shell.h"
#include "app/signals.h"
#include "app/yearopening.h"
#include "console/batchconsole.h"
#include "reconcile/tieout.h"
#include "console/controls.h"
#include "db/error.h"
#include "db/query.h"
#include "db/settings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

// The first line of a step's error when another connection to the destination
// stands in its way: a lock or update conflict, or a key taken while another
// connection has work it has not committed (the key may be one of its rows,
// which this connection cannot see). Empty otherwise.
QString lockedOut(db::Session& session, const std::exception& e, const QString& step, const QString& committedUpTo, bool committedItself)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d)
        return {};
    QString why;
    if (d->hasCode(isc_lock_conflict) || d->hasCode(isc_update_conflict) || d->hasCode(isc_deadlock)) {
        why = QStringLiteral("another connection to the destination is changing the rows it writes (a lock conflict)");
    } else if (d->hasCode(isc_unique_key_violation)) {
        try {
            // A transaction of its own: the monitoring tables keep the view
            // a transaction first took of them, and the destination's is old.
            db::Transaction now(session.db2, QStringLiteral("otherWork"));
            now.start();
            db::Query others(QStringLiteral("otherWork"), session.db2, now);
            others.setSelectSql(QStringLiteral("select count(*) from MON$TRANSACTIONS t inner join MON$ATTACHMENTS a on "
                                               "(a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID) where a.MON$ATTACHMENT_ID <> current_connection "
                                               "and a.MON$SYSTEM_FLAG = 0"));
            others.open();
            others.fetchAll();
            if (others.isEmpty() || others.cell(0, 0).toInt() == 0)
                return {};
        } catch (const db::Error&) {
            return {};
        }
        why = QStringLiteral("a key it writes is taken, and another connection to the destination has work it has not committed "
                             "(the key may be one of its rows)");
    } else {
        return {};
    }
    const QString close = QStringLiteral("Close the other programs on this database and run again.");
    // A step that commits as it goes (the deletion run) keeps what it committed.
    if (committedItself)
        return QStringLiteral("\"%1\" stopped: %2; it had committed part of its work as it went, which stays; what it wrote since "
                              "its last commit was rolled back. %3")
            .arg(step, why, close);
    const QString before = committedUpTo.isEmpty()
                               ? QStringLiteral("nothing was committed before it")
                               : QStringLiteral("the steps up to \"%1\" were committed and stay").arg(committedUpTo);
    return QStringLiteral("\"%1\" stopped: %2; nothing of this step was kept (rolled back with the steps since the last commit); %3. %4")
        .arg(step, why, before, close);
}

struct Step {
    enum Kind { Run, Set, Show, Answer } kind;
    QString name;
    QString value;
};

struct Options {
    std::optional<QString> source, destination;
    std::optional<QString> sourceCharset, destinationCharset;
    std::vector<Step> steps;
    bool record = false;
    bool tieOut = false;
    bool verbose = false;
};

const char* const Usage =
    "usage: psbatch [--source NAME] [--destination NAME] [--source-charset SET] [--destination-charset SET] STEP...\n"
    "       psbatch --help | --list | --list-controls\n"
    "       psbatch --year-opening-steps [open-items] [selected] [fix] [copied] [deletion]\n"
    "  NAME        server:path, or a path opened without a server\n"
    "  SET         the character set a NONE database's texts are in (WIN1250, ...), or detect\n"
    "  HANDLER     runs a command as a click would (Button7Click, BitBtn3Click, Form4.Button4Click)\n"
    "  CONTROL=V   sets a control before later steps (Edit10=M01, CheckBox5=0, ZeltaDBGrid1=2)\n"
    "  ?CONTROL    prints CONTROL=VALUE\n"
    "  --answer=ok|cancel  how later modal windows and questions close (default ok)\n"
    "  --list          every handler: handler, window, caption, tooltip (tab-separated)\n"
    "  --list-controls the controls a step may set: name, form, default (tab-separated)\n"
    "  --record    writes the run's steps, times and log to a file of the data folder\n"
    "  --tie-out   with --record: the tie-out of both databases at the end of the run too;\n"
    "              its totals are printed, and a tie-out that differs exits 3\n"
    "  --verbose   prints the windows' memo lines of one document id each too (the deletion\n"
    "              run's, thousands a year); else one line counts them, the record keeps them\n"
    "  --year-opening-steps  the handlers of a year opening, one a line (selected: the\n"
    "              partner balances and the selected account's open items; deletion:\n"
    "              the deletion run after a copied year's opening)\n";

[[noreturn]] void usage(const QString& why = {})
{
    if (!why.isEmpty())
        std::fprintf(stderr, "psbatch: %s\n", why.toUtf8().constData());
    std::fputs(Usage, stderr);
    std::exit(2);
}

bool validValue(const console::ControlInfo& c, const QString& v)
{
    switch (c.kind) {
    case console::ControlKind::Check:
    case console::ControlKind::Radio: return v == QLatin1String("0") || v == QLatin1String("1");
    case console::ControlKind::Grid: {
        bool ok = false;
        return v.toInt(&ok) >= 1 && ok;
    }
    case console::ControlKind::Marker: return false; // shown by commands only
    case console::ControlKind::MaskEdit: return console::dateMisfit(c, v).isEmpty();
    default: return true;
    }
}

void printLine(const QStringList& fields)
{
    QStringList clean = fields;
    for (QString& f : clean) // one field, one line
        f.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\n", clean.join(QLatin1Char('\t')).toUtf8().constData());
}

// The caption as the button shows it: "&&" is one ampersand, "&" before a
// letter only marks the accelerator.

void listCommands()
{
    for (const app::Command& c : app::commands()) {
        const qsizetype dot = c.control.indexOf(QLatin1Char('.'));
        const QString window = dot < 0 ? QStringLiteral("Form1") : c.control.left(dot);
        printLine({c.handler, window, app::shownCaption(c.caption), c.tooltip});
    }
}

// What a step may write into a control, as its value would be checked.
QString controlForm(const console::ControlInfo& c)
{
    switch (c.kind) {
    case console::ControlKind::Edit: return QStringLiteral("text");
    case console::ControlKind::MaskEdit: // the mask without the blank it shows for an empty place
        return QStringLiteral("%1 (mask %2)").arg(c.mask.form, c.mask.input.section(QLatin1Char(';'), 0, 0));
    case console::ControlKind::Check: return QStringLiteral("0|1");
    case console::ControlKind::Radio: {
        QStringList group;
        for (const auto& other : console::controls())
            if (other.kind == console::ControlKind::Radio && other.group == c.group)
                group << other.name;
        return QStringLiteral("0|1, one of ") + group.join(QLatin1Char(' '));
    }
    case console::ControlKind::Grid: return QStringLiteral("row 1.. of ") + c.group;
    case console::ControlKind::Marker: break;
    }
    return {};
}

void listControls()
{
    for (const console::ControlInfo& c : console::controls())
        if (c.kind != console::ControlKind::Marker) // shown by commands only
            printLine({c.name, controlForm(c), c.defaultText});
}

// A database name given with its option; an empty or missing one is a usage error.
QString databaseName(const QString& option, const QString& value)
{
    if (value.isEmpty() || value.startsWith(QLatin1String("--")))
        usage(option + QStringLiteral(" needs a database name"));
    return value;
}

Options parse(const QStringList& args)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::printf("%s\ncommands:\n", Usage);
            listCommands();
            std::exit(0);
        } else if (a == QLatin1String("--list") || a == QLatin1String("--list-controls")) {
            a == QLatin1String("--list") ? listCommands() : listControls();
            std::exit(0);
        } else if (a == QLatin1String("--year-opening-steps")) {
            app::OpeningOptions y;
            bool deletion = false;
            for (const QString& w : args.mid(i + 1)) {
                if (w == QLatin1String("open-items"))
                    y.openItems = true;
                else if (w == QLatin1String("fix"))
                    y.fix = true;
                else if (w == QLatin1String("selected"))
                    y.selectedAccount = true;
                else if (w == QLatin1String("copied"))
                    y.copied = true;
                else if (w == QLatin1String("deletion"))
                    deletion = y.copied = true;
                else
                    usage(QStringLiteral("--year-opening-steps does not take %1").arg(w));
            }
            for (const QString& h : app::openingHandlers(y, deletion))
                std::printf("%s\n", h.toUtf8().constData());
            std::exit(0);
        } else if (a == QLatin1String("--verbose")) {
            o.verbose = true;
        } else if (a == QLatin1String("--record")) {
            o.record = true;
        } else if (a == QLatin1String("--tie-out")) {
            o.tieOut = true;
        } else if (a == QLatin1String("--source") || a == QLatin1String("--destination")) {
            const QString value = i + 1 < args.size() ? args[++i] : QString();
            (a == QLatin1String("--source") ? o.source : o.destination) = databaseName(a, value);
        } else if (a == QLatin1String("--source-charset") || a == QLatin1String("--destination-charset") ||
                   a.startsWith(QLatin1String("--source-charset=")) || a.startsWith(QLatin1String("--destination-charset="))) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            const QString option = eq < 0 ? a : a.left(eq);
            if (eq < 0 && i + 1 >= args.size())
                usage(option + QStringLiteral(" needs a character set"));
            const QString set = eq < 0 ? args[++i] : a.mid(eq + 1);
            if (set.compare(QLatin1String("detect"), Qt::CaseInsensitive) != 0 && !db::Charset::find(set))
                usage(QStringLiteral("%1 takes detect or one of %2").arg(option, db::Charset::names().join(QStringLiteral(", "))));
            (option == QLatin1String("--source-charset") ? o.sourceCharset : o.destinationCharset) = set;
        } else if (a.startsWith(QLatin1String("--source="))) {
            o.source = databaseName(QStringLiteral("--source"), a.mid(9));
        } else if (a.startsWith(QLatin1String("--destination="))) {
            o.destination = databaseName(QStringLiteral("--destination"), a.mid(14));
        } else if (a.startsWith(QLatin1String("--answer="))) {
            const QString v = a.mid(9);
            if (v != QLatin1String("ok") && v != QLatin1String("cancel"))
                usage(QStringLiteral("--answer takes ok or cancel"));
            o.steps.push_back({Step::Answer, {}, v});
        } else if (a.startsWith(QLatin1Char('?'))) {
            if (!console::findControl(a.mid(1)))
                usage(QStringLiteral("unknown control %1").arg(a.mid(1)));
            o.steps.push_back({Step::Show, a.mid(1), {}});
        } else if (const qsizetype eq = a.indexOf(QLatin1Char('=')); eq > 0) {
            const QString name = a.left(eq), value = a.mid(eq + 1);
            const console::ControlInfo* c = console::findControl(name);
            if (!c)
                usage(QStringLiteral("unknown control %1").arg(name));
            if (c->kind == console::ControlKind::MaskEdit && !validValue(*c, value))
                usage(console::dateMisfit(*c, value));
            if (!validValue(*c, value))
                usage(c->mask.form.isEmpty() ? QStringLiteral("%1 does not take %2").arg(name, value)
                                             : QStringLiteral("%1 does not take %2: it takes %3").arg(name, value, c->mask.form));
            o.steps.push_back({Step::Set, name, value});
        } else if (app::findCommand(a)) {
            o.steps.push_back({Step::Run, a, {}});
        } else {
            usage(QStringLiteral("unknown handler or malformed step: %1").arg(a));
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    app::blockTerminationSignals();
    QCoreApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("PS")); // the main window's data folder
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty())
        usage();
    const Options opt = parse(args);

    db::ConnectionSettings settings = db::ConnectionSettings::load();
    if (opt.sourceCharset)
        settings.sourceCharset = *opt.sourceCharset;
    if (opt.destinationCharset)
        settings.destinationCharset = *opt.destinationCharset;
    db::Session session(settings);
    console::BatchConsole out;
    // A signal stops the running command where it stands (a running statement
    // is cancelled); the run then ends as at an error box, rolled back.
    app::waitForTerminationSignals([&](int signal) {
        out.interrupt(signal);
        session.db1.cancelOperation();
        session.db2.cancelOperation();
    });

    std::optional<app::RunRecord> record;
    app::ForwardingConsole recorded(out);
    auto writeRecord = [&] {
        if (!record)
            return;
        // The period as the steps left it.
        record->setPeriod(out.text(QStringLiteral("MaskEdit1")), out.text(QStringLiteral("MaskEdit2")));
        try {
            record->write();
            std::printf("run record: %s\n", record->path().toUtf8().constData());
        } catch (const std::exception& e) {
            out.error(QString::fromUtf8(e.what()));
        }
    };
    if (opt.record) {
        record.emplace(QStringLiteral("psbatch"));
        recorded.onLog = [&](const QString& l) { record->addLog(l); };
        recorded.onError = [&](const QString& l) { record->addLog(QStringLiteral("[PS error] ") + l); };
    }
    out.setMemoIds(opt.verbose, record.has_value());

    auto fail = [&]() {
        // The first error box ends the run; the destination's pending work is undone.
        try {
            if (session.tr2.isActive())
                session.tr2.rollbackRetaining();
            app::endSession(session);
        } catch (const std::exception& e) {
            out.error(QString::fromUtf8(e.what()));
        }
        writeRecord();
        return 1;
    };

    // Named databases must attach; defaults attach silently or stay detached.
    db::ConnectionSettings names = settings;
    if (opt.source)
        names.sourceName = *opt.source;
    if (opt.destination)
        names.destinationName = *opt.destination;
    session.attachDefaults(names);
    if (record) {
        record->setDatabases(session.db1.databaseName(), session.db2.databaseName());
    }
    for (const auto& [given, side] : {std::pair{opt.source, db::Side::Source}, std::pair{opt.destination, db::Side::Destination}}) {
        if (given && !session.connection(side).isAttached()) {
            try {
                session.attach(side, *given);
            } catch (const db::Error& e) {
                out.error(e.message());
                return fail();
            }
        }
    }

    // What a failing step's error says first when another connection is in
    // its way: the rollback below undoes the step, the commits before it stay.
    QString lastStep, committedUpTo;
    const auto cause = [&](const app::Command& c) {
        return [&session, &committedUpTo, caption = c.caption, handler = c.handler, commits = session.tr2.commits()](const std::exception& e) {
            return lockedOut(session, e, caption.isEmpty() ? handler : app::shownCaption(caption), committedUpTo, session.tr2.commits() > commits);
        };
    };

    const auto passed = [&](const app::Command& c) {
        if (c.handler == QLatin1String("BitBtn3Click") || c.handler == QLatin1String("Button22Click"))
            committedUpTo = lastStep;
        else
            lastStep = c.caption.isEmpty() ? c.handler : app::shownCaption(c.caption);
    };

    // A row past the end of the account list is refused before the first
    // command, not after the transfers: the list is the source's alone.
    bool rowsChecked = false;
    const auto rowFits = [&] {
        rowsChecked = true;
        const auto row = std::find_if(opt.steps.begin(), opt.steps.end(),
                                      [](const Step& s) { return s.kind == Step::Set && s.name == QLatin1String("ZeltaDBGrid1"); });
        if (row == opt.steps.end())
            return true;
        int rows = 0;
        try {
            rows = app::accountListRows(session, out);
        } catch (const std::exception&) {
            return true; // left to the row's own step, in the error of the list's command
        }
        if (row->value.toInt() <= rows)
            return true;
        out.error(QStringLiteral("%1 has no row %2: the source's account list of the period holds %3; nothing was run")
                      .arg(row->name, row->value)
                      .arg(rows));
        return false;
    };

    for (const Step& step : opt.steps) {
        if (step.kind == Step::Run && !rowsChecked && !rowFits())
            return fail();
        switch (step.kind) {
        case Step::Answer:
            out.setAnswer(step.value == QLatin1String("ok") ? console::ModalResult::Ok : console::ModalResult::Cancel);
            break;
        case Step::Set: {
            const console::ControlInfo* c = console::findControl(step.name);
            if (c->kind == console::ControlKind::Grid) {
                db::Query* q = session.findDefinition(c->group);
                if (!q || !q->isOpen() || !q->moveTo(step.value.toInt())) {
                    out.error(QStringLiteral("%1 has no row %2").arg(step.name, step.value));
                    return fail();
                }
            } else {
                out.setText(step.name, step.value);
            }
            break;
        }
        case Step::Show: {
            const console::ControlInfo* c = console::findControl(step.name);
            QString value = out.text(step.name);
            if (c->kind == console::ControlKind::Grid) {
                db::Query* q = session.findDefinition(c->group);
                value = QString::number(q && q->isOpen() ? q->recNo() : 0);
            }
            std::printf("%s=%s\n", step.name.toUtf8().constData(), value.toUtf8().constData());
            std::fflush(stdout);
            break;
        }
        case Step::Run: {
            const app::Command& c = *app::findCommand(step.name);
            out.stepStarted(c.caption.isEmpty() ? c.handler : c.handler + QLatin1Char(' ') + app::shownCaption(c.caption));
            // The count of memo ids left out closes the step's lines.
            const struct EndOfStep {
                console::BatchConsole& out;
                ~EndOfStep() { out.endOfStep(); }
            } endOfStep{out};
            // A command that refused to run ends the run as an error would.
            auto refused = [&](console::Console& ran) {
                if (ran.refusal().isEmpty())
                    return false;
                ran.error(QStringLiteral("%1 did not run: %2").arg(c.handler, ran.refusal()));
                return true;
            };
            if (!record) {
                if (!app::runCommand(c, session, out, cause(c)) || refused(out))
                    return fail();
                passed(c);
                break;
            }
            app::RecordedStep r{c.handler, c.caption, QDateTime::currentDateTime()};
            recorded.onProgress = [&r](int, int count) { r.rows = count; };
            QString error;
            recorded.onError = [&](const QString& l) {
                error = l;
                record->addLog(QStringLiteral("[PS error] ") + l);
            };
            QStringList lines;
            recorded.onLog = [&](const QString& l) {
                lines << l;
                record->addLog(l);
            };
            r.ok = app::runCommand(c, session, recorded, cause(c)) && !refused(recorded);
            if (c.handler == QLatin1String("Preflight"))
                record->setPreflight(lines);
            r.milliseconds = r.started.msecsTo(QDateTime::currentDateTime());
            r.error = error;
            record->addStep(r);
            if (!r.ok)
                return fail();
            passed(c);
            break;
        }
        }
        if (out.interrupted()) {
            out.error(QStringLiteral("the run was stopped"));
            return fail();
        }
        if (out.closeRequested())
            break;
    }

    int differ = 0;
    QStringList totals;
    try {
        // The tie-out of what the run leaves, read before the session ends.
        if (record && opt.tieOut && session.db1.isAttached() && session.db2.isAttached()) {
            const console::Period period = console::period(out, QString(), QString());
            const reconcile::Period p{period.first, period.last};
            const reconcile::TieOut t = reconcile::tieOut(session.db1, session.tr1, session.db2, session.tr2, p);
            const QStringList lines = reconcile::tieOutLines(t);
            record->setTieOut(lines);
            totals = lines.filter(QRegularExpression(QStringLiteral("^total ")));
            differ = t.differences();
        }
        app::endSession(session);
    } catch (const std::exception& e) {
        out.error(QString::fromUtf8(e.what()));
        writeRecord();
        return 1;
    }
    writeRecord();
    // The work is kept either way; a tie-out that differs is no success.
    for (const QString& l : totals)
        std::printf("tie-out: %s\n", l.toUtf8().constData());
    std::fflush(stdout);
    if (differ > 0) {
        out.error(QStringLiteral("the tie-out differs: %1 lines, see %2").arg(differ).arg(record->path()));
        return 3;
    }
    return 0;
}
