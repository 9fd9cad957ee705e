// The guided year opening driven as the operator drives it, offscreen, on a
// small demo year made by mkdemo.
#include "app/form1.h"
#include "app/guidedopening.h"
#include "app/tieoutwindow.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Closes every modal window that opens while it lives (the opening's own
// dialogs are accepted as they stand, questions answered OK) and remembers
// each error box's text.
// With `cancel`, a question is answered Cancel instead.
struct ModalCatcher {
    QStringList errors;
    testwin::ModalWatch watch;
    explicit ModalCatcher(bool cancel = false)
        : watch(10, [this, cancel](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->icon() == QMessageBox::Critical)
                errors << box->text();
            if (QAbstractButton* no = cancel && box ? box->button(QMessageBox::Cancel) : nullptr)
                no->click();
            else if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr)
                ok->click(); // a question is answered OK
            else if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        })
    {
    }
};

using testwin::settings;

// What another connection sees committed.
int count(const QString& database, const char* table)
{
    testdb::Session check(database);
    return check.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))).toInt();
}

void click(QWidget& w, const char* name)
{
    auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}
} // namespace

class GuidedOpeningTest : public QObject {
    Q_OBJECT
    QTemporaryDir work_;
    QString demo_;

    // A fresh copy of the demo's databases for one test.
    QString copyOf(const char* name)
    {
        const QString to = work_.filePath(QStringLiteral("%1-%2").arg(QTest::currentTestFunction(), QString::fromLatin1(name)));
        QFile::remove(to);
        if (!QFile::copy(QDir(demo_).filePath(QString::fromLatin1(name)), to))
            qFatal("cannot copy %s", name);
        return to;
    }

    static app::GuidedOpening* openGuided(app::Form1& f)
    {
        f.findChild<QAbstractButton*>(QStringLiteral("GuidedOpeningButton"))->click();
        return qobject_cast<app::GuidedOpening*>(f.window(QStringLiteral("GuidedOpening")));
    }

    // After a clean run the tie-out window shows the totals alone, and its
    // PDF names both databases and holds every kind's totals.
    void verifyTiedOut(const app::GuidedOpening& g, app::Form1& f)
    {
        app::TieOutWindow* t = g.tieOutWindow();
        QVERIFY(t && t->isVisible());
        QCOMPARE(t->shownRows(), 0);
        QVERIFY(!t->tieOut().rows.empty()); // compared, all tied out
        QCOMPARE(t->tieOut().differences(), 0);
        const QString pdf = work_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentTestFunction()));
        t->exportPdf(pdf);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        // Long names wrap in their cells: compared without white space.
        auto bare = [](QString x) { return x.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const QString body = bare(QString::fromUtf8(text.readAllStandardOutput()));
        for (const auto& db : {f.session().db1.databaseName(), f.session().db2.databaseName()})
            QVERIFY2(body.contains(bare(db)), qPrintable(db));
        for (const auto& total : t->tieOut().totals)
            QVERIFY2(body.contains(bare(reconcile::totalName(total))), qPrintable(reconcile::totalName(total)));
        QVERIFY(body.contains(QStringLiteral("Button20Click")));
        QVERIFY(body.contains(reconcile::operatorName()));
        const QString csv = work_.filePath(QStringLiteral("%1.csv").arg(QTest::currentTestFunction()));
        t->exportCsv(csv);
        QFile rows(csv);
        QVERIFY(rows.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(rows.readAll()).count(QStringLiteral(";total;")), int(t->tieOut().totals.size()));
    }

    static void verifyAllDone(const app::GuidedOpening& g)
    {
        for (int i = 0; i < int(g.steps().size()); ++i)
            QVERIFY2(g.state(i) == app::GuidedOpening::State::Done,
                     qPrintable(g.steps()[size_t(i)].handler + QStringLiteral(": ") + g.statusText(i)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QApplication::setApplicationName(QStringLiteral("PS"));
        qputenv("XDG_DATA_HOME", work_.filePath(QStringLiteral("data")).toUtf8());
        demo_ = work_.filePath(QStringLiteral("demo"));
        QProcess mk;
        mk.start(QStringLiteral(MKDEMO), {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--seed"), QStringLiteral("3"), demo_});
        QVERIFY(mk.waitForFinished(300000));
        QVERIFY2(mk.exitCode() == 0, mk.readAllStandardError().constData());
    }

    void partnerBalancesEveryStepDoneAndRecorded()
    {
        app::Form1 f(settings(copyOf("source.fdb"), copyOf("destination.fdb")));
        QVERIFY(f.session().db1.isAttached() && f.session().db2.isAttached());
        app::GuidedOpening* g = openGuided(f);
        QVERIFY(g && g->isVisible());
        QCOMPARE(g->windowTitle(), QStringLiteral("Otvaranje godine"));
        QCOMPARE(g->steps().front().handler, QStringLiteral("Button7Click"));
        // Dialog dates left from another run: the opening is dated the day after the period all the same.
        f.setText(QStringLiteral("dokform.MaskEdit1"), QStringLiteral("05.05.2025"));
        f.setText(QStringLiteral("nalform.MaskEdit1"), QStringLiteral("05.05.2025"));
        ModalCatcher modal;
        click(*g, "start");
        QVERIFY(modal.errors.isEmpty());
        verifyAllDone(*g);
        QCOMPARE(count(f.session().db2.databaseName(), "NALOZI where NAL_DATUM = '2022-01-01'"), 1);
        QCOMPARE(count(f.session().db2.databaseName(), "DOKUMENTI where DOK_TIP_ID = 0 and DOK_DATUM <> '2022-01-01'"), 0);
        // A command's closing message goes into its row, not into a box to close.
        QVERIFY2(g->statusText(0).endsWith(QStringLiteral("  Gotovi komitenti!")), qPrintable(g->statusText(0)));
        // The demo year's blanks and unset flags are told, none stops the run.
        QVERIFY(!g->findings().empty());
        QVERIFY(std::none_of(g->findings().begin(), g->findings().end(), [](const auto& x) { return x.level == reconcile::Level::Stop; }));
        QVERIFY(g->findChild<QPlainTextEdit*>(QStringLiteral("preflight"))->toPlainText().contains(QStringLiteral("total preflight: 0 stop")));
        QCOMPARE(count(f.session().db2.databaseName(), "NALOZI"), 1);
        verifyTiedOut(*g, f);
        // The record: databases, period, every step with its time, the log.
        QFile record(g->recordPath());
        QVERIFY2(record.open(QIODevice::ReadOnly), qPrintable(g->recordPath()));
        QVERIFY(g->recordPath().startsWith(work_.filePath(QStringLiteral("data/PS/runs/year-opening-"))));
        const QString text = QString::fromUtf8(record.readAll());
        QVERIFY(text.contains(QStringLiteral("\ndestination: ") + f.session().db2.databaseName() + QLatin1Char('\n')));
        QVERIFY(text.contains(QStringLiteral("\nperiod: 01.01.2021 - 31.12.2021\n")));
        QCOMPARE(text.count(QStringLiteral("  done")), int(g->steps().size()));
        QVERIFY(text.contains(QStringLiteral("  Button10Click ANA & SIN  "))); // the caption as the button shows it
        QVERIFY(text.contains(QStringLiteral("\nGotovo: PS konta sintetike.\n")));
        QVERIFY(text.contains(QStringLiteral("\nTie-out:\n")));

        // Started again on the opened year, the check stops it before any step,
        // and the finished run still shows what it did.
        click(*g, "start");
        QCOMPARE(modal.errors.size(), 1);
        QVERIFY2(modal.errors.first().startsWith(QStringLiteral("Provera pre prenosa: ")), qPrintable(modal.errors.first()));
        QVERIFY(std::any_of(g->findings().begin(), g->findings().end(), [](const auto& x) { return x.level == reconcile::Level::Stop; }));
        for (const auto& x : g->findings())
            if (x.level == reconcile::Level::Stop)
                QVERIFY2(modal.errors.first().contains(QStringLiteral("\nstop: ") + x.text), qPrintable(modal.errors.first()));
        for (int i = 0; i < int(g->steps().size()); ++i)
            QCOMPARE(g->state(i), app::GuidedOpening::State::Done);
        QCOMPARE(count(f.session().db2.databaseName(), "NALOZI"), 1);
    }

    // Open items, with "fix PS" given a limit it cannot read: the run stops
    // there with the error box, the work before it pending; after the fix
    // the run goes on from that step.
    void failedStepStopsTheRunAndContinuesAfterTheFix()
    {
        app::Form1 f(settings(copyOf("source.fdb"), copyOf("destination.fdb")));
        app::GuidedOpening* g = openGuided(f);
        g->findChild<QRadioButton*>(QStringLiteral("openItems"))->setChecked(true);
        g->findChild<QCheckBox*>(QStringLiteral("fix"))->setChecked(true);
        g->findChild<QLineEdit*>(QStringLiteral("Edit17"))->setText(QStringLiteral("dva"));
        const auto& steps = g->steps();
        const int fix = int(std::find_if(steps.begin(), steps.end(), [](const auto& s) { return s.handler == QLatin1String("Button25Click"); }) - steps.begin());
        QVERIFY(fix < int(steps.size()) - 1);
        QVERIFY(std::any_of(steps.begin(), steps.end(), [](const auto& s) { return s.handler == QLatin1String("Button6Click"); }));
        {
            ModalCatcher modal;
            click(*g, "start");
            QCOMPARE(modal.errors.size(), 1);
        }
        QCOMPARE(g->failedStep(), fix);
        QCOMPARE(g->state(fix), app::GuidedOpening::State::Failed);
        QVERIFY2(g->statusText(fix).startsWith(QStringLiteral("failed: ")), qPrintable(g->statusText(fix)));
        QCOMPARE(g->state(fix - 1), app::GuidedOpening::State::Done);
        QCOMPARE(g->state(fix + 1), app::GuidedOpening::State::Waiting);
        QVERIFY(f.session().tr2.isActive()); // the opening's work is pending, for the operator to keep or undo
        QVERIFY(!f.isBusy());
        {
            // Start again in place of continue: the check finds the opening half
            // written and refuses, and the run stands as it was.
            ModalCatcher modal;
            click(*g, "start");
            QCOMPARE(modal.errors.size(), 1);
            QVERIFY2(modal.errors.first().startsWith(QStringLiteral("Provera pre prenosa: ")), qPrintable(modal.errors.first()));
        }
        QCOMPARE(g->failedStep(), fix);
        QCOMPARE(g->state(fix), app::GuidedOpening::State::Failed);
        QCOMPARE(g->state(fix - 1), app::GuidedOpening::State::Done);

        g->findChild<QLineEdit*>(QStringLiteral("Edit17"))->setText(QStringLiteral("2"));
        {
            ModalCatcher modal;
            click(*g, "continue");
            QVERIFY(modal.errors.isEmpty());
        }
        verifyAllDone(*g);
        verifyTiedOut(*g, f);
        QCOMPARE(g->failedStep(), -1);
        QCOMPARE(count(f.session().db2.databaseName(), "NALOZI"), 1);
        QFile record(g->recordPath());
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(record.readAll());
        QCOMPARE(text.count(QStringLiteral("Button25Click fix PS")), 2); // failed, then done
        QCOMPARE(text.count(QStringLiteral("  failed")), 1);
    }

    void copiedYearOpenedThenPreviousYearDeleted()
    {
        app::Form1 f(settings(copyOf("source.fdb"), copyOf("copied.fdb")));
        app::GuidedOpening* g = openGuided(f);
        g->findChild<QCheckBox*>(QStringLiteral("copied"))->setChecked(true);
        QCOMPARE(g->steps().front().handler, QStringLiteral("prepanaClick")); // a copy holds the code lists
        QCOMPARE(g->steps().back().handler, QStringLiteral("Form4.Button5Click"));
        ModalCatcher modal;
        click(*g, "start");
        QVERIFY2(modal.errors.isEmpty(), qPrintable(modal.errors.join(QLatin1Char('\n'))));
        verifyAllDone(*g);
        verifyTiedOut(*g, f);
        // Only the new opening order survives the deletion.
        QCOMPARE(count(f.session().db2.databaseName(), "NALOZI"), 1);
        QCOMPARE(g->findChild<QLineEdit*>(QStringLiteral("keptOrder"))->text(), f.text(QStringLiteral("Edit6")));
    }

    // The deletion's question answered Cancel: the step did not run, so the
    // run stops there, "Potvrdi" does not commit after it and no tie-out
    // comes as after a clean run; "continue" asks again.
    void cancelledQuestionStopsTheRunAtItsStep()
    {
        const QString copy = copyOf("copied.fdb");
        app::Form1 f(settings(copyOf("source.fdb"), copy));
        app::GuidedOpening* g = openGuided(f);
        g->findChild<QCheckBox*>(QStringLiteral("copied"))->setChecked(true);
        const int deletion = int(g->steps().size()) - 2;
        QCOMPARE(g->steps()[size_t(deletion)].handler, QStringLiteral("Form4.Button4Click"));
        {
            ModalCatcher modal(true);
            click(*g, "start");
            QVERIFY2(modal.errors.isEmpty(), qPrintable(modal.errors.join(QLatin1Char('\n'))));
        }
        QCOMPARE(g->state(deletion), app::GuidedOpening::State::Cancelled);
        QVERIFY2(g->statusText(deletion).startsWith(QStringLiteral("cancelled: cancelled by the operator")), qPrintable(g->statusText(deletion)));
        QCOMPARE(g->state(deletion - 1), app::GuidedOpening::State::Done);
        QCOMPARE(g->state(deletion + 1), app::GuidedOpening::State::Waiting);
        QCOMPARE(g->failedStep(), deletion);
        QVERIFY(!g->tieOutWindow() || !g->tieOutWindow()->isVisible());
        QVERIFY(count(copy, "NALOZI") > 1); // last year's orders are all there

        ModalCatcher modal;
        click(*g, "continue");
        QVERIFY2(modal.errors.isEmpty(), qPrintable(modal.errors.join(QLatin1Char('\n'))));
        verifyAllDone(*g);
        verifyTiedOut(*g, f);
        QCOMPARE(count(copy, "NALOZI"), 1);
    }

    // The cut-off follows the period. One that is not the new year's first
    // day (late: deletes the new year's work; early: keeps last year's) is
    // refused even with "go on" ticked, and nothing runs.
    void copiedYearCutOffFollowsThePeriodAndGoOnPassesNoOther()
    {
        const QString copy = copyOf("copied.fdb");
        app::Form1 f(settings(copyOf("source.fdb"), copy));
        app::GuidedOpening* g = openGuided(f);
        auto* last = g->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"));
        auto* cutOff = g->findChild<QLineEdit*>(QStringLiteral("Form4_MaskEdit1"));
        QVERIFY(last && cutOff);
        last->setText(QStringLiteral("31.12.2022"));
        QCOMPARE(cutOff->text(), QStringLiteral("01.01.2023"));
        last->setText(QStringLiteral("31.12.2021"));
        QCOMPARE(cutOff->text(), QStringLiteral("01.01.2022"));

        g->findChild<QCheckBox*>(QStringLiteral("copied"))->setChecked(true);
        g->findChild<QCheckBox*>(QStringLiteral("goOn"))->setChecked(true);
        const int orders = count(copy, "NALOZI");
        for (const char* cut : {"01.02.2022", "01.01.2021"}) {
            cutOff->setText(QString::fromLatin1(cut));
            ModalCatcher modal;
            click(*g, "start");
            QCOMPARE(modal.errors.size(), 1);
            QVERIFY2(modal.errors.first().contains(QStringLiteral("the cut-off %1 is not the new year's first day 01.01.2022").arg(QString::fromLatin1(cut))),
                     qPrintable(modal.errors.first()));
            QVERIFY(g->state(0) == app::GuidedOpening::State::Waiting);
            QVERIFY(g->findChild<QPlainTextEdit*>(QStringLiteral("preflight"))->toPlainText().contains(QStringLiteral("stop: the cut-off")));
        }
        QCOMPARE(count(copy, "NALOZI"), orders);
    }
};

QTEST_MAIN(GuidedOpeningTest)
#include "guidedopening_test.moc"
