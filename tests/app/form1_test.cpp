// The main window as the operator meets it, offscreen, against real databases.
#include "app/commands.h"
#include "app/form1.h"
#include "db/settings.h"
#include "db/generator.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QFileDialog>
#include <QMenu>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <functional>

// What the window systems' platform plugins (xcb, windows, cocoa) put into a
// title bar for a window title: Qt's own function, exported by QtGui, whose
// header is private.
class QPlatformWindow {
public:
    // Declared without a body, so the linker has to find it in QtGui: the class name, the
    // parameter types and the global namespace must match the exported symbol, or the test does
    // not link.
    static QString formatWindowTitle(const QString& title, const QString& separator);
};

using testdb::Session;
using testdb::TempDb;

namespace {
// Closes every modal window that opens while it lives and remembers what each said.
struct ModalCatcher {
    // titles and texts grow in step, one entry a window, with an empty text for anything but a
    // message box. filters gathers the name filters of file dialogs alone.
    QStringList titles, texts, filters;
    // When set, it has to close the dialog itself: the handler returns right after calling it,
    // without accept or reject.
    std::function<void(QFileDialog*)> fill; // what the operator types into a file dialog
    // Declared after the lists and fill, so it is destroyed before them and its callback cannot
    // reach a member that is already gone.
    testwin::ModalWatch watch;
    explicit ModalCatcher(bool accept = true)
        : watch(20, [this, accept](QWidget* w) {
            titles << w->windowTitle();
            auto* box = qobject_cast<QMessageBox*>(w);
            texts << (box ? box->text() : QString());
            if (auto* files = qobject_cast<QFileDialog*>(w)) {
                filters << files->nameFilters();
                if (fill) {
                    fill(files);
                    return;
                }
            }
            // The call goes through QDialog because QFileDialog makes its own accept protected. A
            // modal widget that is no QDialog is recorded but left open.
            if (auto* d = qobject_cast<QDialog*>(w))
                accept ? d->accept() : d->reject();
        })
    {
    }
    int seen() const { return int(titles.size()); }
};

using testwin::Nowhere;
using testwin::settings;


QStringList logLines(const app::Form1& f)
{
    // Empty lines are dropped, so sizes and indexes in the tests count filled lines. Tests that
    // care about the very last line, blank or not, split the pane's text themselves.
    return f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class Form1Test : public QObject {
    Q_OBJECT
    QTemporaryDir config_; // the settings file of these runs

private slots:
    // Runs once before the first test. The path has to be redirected before any settings object is
    // made, because setPath does not affect existing ones; from then on the runs write to the
    // temporary directory and not to the user's own settings.
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_.path());
    }
    // Runs before every test, so none starts with a connection stored by the one before. The
    // result is ignored, as there may be no file to remove.
    void init() { QFile::remove(db::ConnectionSettings::fileName()); }

    void startsWithNothingReachable()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        QCOMPARE(f.windowTitle(), QStringLiteral("d[ o_0 ]b     <~ PS 2020 ~>     c[_]"));
        QCOMPARE(f.size(), QSize(938, 625));
        // isHidden and not isVisible: the form is not shown in this test, so isVisible would be
        // false for every child, while isHidden tells whether the mark itself was hidden.
        QVERIFY(!f.findChild<QLabel*>(QStringLiteral("P1_NO"))->isHidden());
        QVERIFY(f.findChild<QLabel*>(QStringLiteral("P2_YES"))->isHidden());
        // One line a row, saying which name failed and why.
        const QStringList log = logLines(f);
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].startsWith(QStringLiteral("Source DB is not successfully connected! (")));
        QVERIFY(log[1].startsWith(QStringLiteral("Destination DB is not successfully connected! (")));
        for (const QString& line : log)
            QVERIFY2(line.contains(QStringLiteral("Database: ") + Nowhere + QStringLiteral(")")), qPrintable(line));
        QCOMPARE(f.text(QStringLiteral("Edit1")), QStringLiteral("... putanja"));
        QCOMPARE(f.text(QStringLiteral("Edit9")), QStringLiteral("Edit9"));
        QCOMPARE(f.text(QStringLiteral("Edit3")), QString());
        // text() reads controls of several kinds as a string: a ticked box or a chosen radio
        // button gives "1", an edit its content, and a marker panel its number.
        QCOMPARE(f.text(QStringLiteral("CheckBox5")), QStringLiteral("1"));
        QCOMPARE(f.text(QStringLiteral("RadioButton1")), QStringLiteral("1"));
        QVERIFY(!f.findChild<QAbstractButton*>(QStringLiteral("Button15"))->isEnabled());
        QCOMPARE(f.text(QStringLiteral("Panel8")), QStringLiteral("0"));
        // The secondary windows exist, hidden, with their captions.
        QCOMPARE(f.window(QStringLiteral("Form4"))->windowTitle(), QStringLiteral("Brisanje prethodne godine"));
        QVERIFY(f.window(QStringLiteral("debugform"))->isHidden());
        QVERIFY(!f.session().db1.isAttached());
    }

    void defaultsAttachVisiblyAndCommandsWorkAtOnce()
    {
        TempDb src, dst;
        {
            // The block ends this session before the form opens the same file. The id 900 is the
            // value the generator check at the end of the test looks for.
            Session s(dst.path());
            s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 900, 'K', 'n')"));
        }
        // The source through the server, the destination in-process.
        app::Form1 f(settings(src.serverName(), dst.path()));
        QVERIFY(f.session().db1.isAttached());
        QVERIFY(f.session().tr2.isActive());
        for (const char* row : {"P1", "P2"}) {
            QVERIFY(f.findChild<QLabel*>(QString::fromLatin1(row) + QStringLiteral("_NO"))->isHidden());
            QVERIFY(!f.findChild<QLabel*>(QString::fromLatin1(row) + QStringLiteral("_YES"))->isHidden());
        }
        // The list stands in its own parentheses because the preprocessor would otherwise take the
        // commas inside the braces as separators of macro arguments.
        QCOMPARE(logLines(f), (QStringList{QStringLiteral("Source DB is now successfully connected."),
                                           QStringLiteral("Destination DB is now successfully connected.")}));
        QCOMPARE(f.text(QStringLiteral("Edit13")), QStringLiteral("127.0.0.1"));
        QCOMPARE(f.text(QStringLiteral("Edit1")), src.path());
        QCOMPARE(f.text(QStringLiteral("Edit12")), QString());
        QCOMPARE(f.text(QStringLiteral("Edit2")), dst.path());
        // The natural first click reconnects to the same databases.
        QVERIFY(f.click(QStringLiteral("Button3Click")));
        QVERIFY(f.click(QStringLiteral("Button4Click")));
        // The two fields are joined again on connecting, so the names come out as they were
        // configured at the start.
        QCOMPARE(f.session().db1.databaseName(), src.serverName());
        QCOMPARE(f.session().db2.databaseName(), dst.path());
        QCOMPARE(logLines(f).last(), QStringLiteral("Destination DB is now successfully connected."));
        QVERIFY(f.click(QStringLiteral("Button22Click")));
        QCOMPARE(f.text(QStringLiteral("Panel8")), QStringLiteral("1"));
        QVERIFY(f.click(QStringLiteral("BitBtn3Click")));
        Session check(dst.path());
        // Reads the generator from a separate session. gen_id with step 0 returns the current
        // value without advancing it, and 900 is the id of the one row inserted above.
        QCOMPARE(check.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(), 900);
    }

    void oneDatabaseOnBothRowsIsRefusedAtStartAndOnConnect()
    {
        TempDb db;
        // The source attaches first and keeps its connection; the destination, which names the
        // same file, is the one turned away.
        app::Form1 f(settings(db.path(), db.path()));
        QVERIFY(f.session().db1.isAttached());
        QVERIFY(!f.session().db2.isAttached());
        QVERIFY2(logLines(f).last().contains(QStringLiteral("are the same database")), qPrintable(logLines(f).last()));
        f.setText(QStringLiteral("Edit12"), QString());
        f.setText(QStringLiteral("Edit2"), db.path());
        // click still returns true: a refused connection is an outcome the row reports, unlike a
        // command that fails with the error box.
        QVERIFY(f.click(QStringLiteral("Button4Click")));
        QVERIFY(f.session().db1.isAttached());
        QVERIFY(!f.session().db2.isAttached());
        // Takes the line before the last, since a failure is logged as a headline followed by its
        // reason: with 5 lines, mid(3, 1) gives the fourth.
        QCOMPARE(logLines(f).mid(logLines(f).size() - 2, 1), QStringList{QStringLiteral("Destination DB is not successfully connected!")});
        // A single arg() replaces both occurrences of %1, which suits a message that names the
        // same path twice.
        QVERIFY(logLines(f).last().contains(QStringLiteral("The source database %1 and the destination database %1 are the same database")
                                                .arg(db.path())));
    }

    void connectRowsReportTheirOutcome()
    {
        TempDb dst;
        app::Form1 f(settings(Nowhere, Nowhere));
        auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        // Drops the two lines the start has logged, so that the count of 2 below belongs to the
        // click alone.
        memo->clear();
        // The path field still reads "... putanja": the line, then the server's reason.
        QVERIFY(f.click(QStringLiteral("Button3Click")));
        QStringList log = logLines(f);
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0], QStringLiteral("Source DB is not successfully connected!"));
        QVERIFY(log[1].contains(QStringLiteral("... putanja")));
        // The failure is also kept as the tooltip of the row's red mark, not just in the log.
        QVERIFY(!f.findChild<QLabel*>(QStringLiteral("P1_NO"))->toolTip().isEmpty());
        QVERIFY(f.findChild<QLabel*>(QStringLiteral("P1_YES"))->isHidden());
        QCOMPARE(db::ConnectionSettings::load().sourceName, db::ConnectionSettings::DefaultDatabaseName); // nothing stored

        // An empty server field opens the file without a server.
        f.setText(QStringLiteral("Edit12"), QString());
        f.setText(QStringLiteral("Edit2"), dst.path());
        QVERIFY(f.click(QStringLiteral("Button4Click")));
        // Split without skipping empty parts, so a stray blank line after the message would make
        // the comparison fail.
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')).last(), QStringLiteral("Destination DB is now successfully connected."));
        QVERIFY(!f.findChild<QLabel*>(QStringLiteral("P2_YES"))->isHidden());
        QVERIFY(f.findChild<QLabel*>(QStringLiteral("P2_NO"))->isHidden());
        // It is the row's default from now on, in a file only its owner reads.
        QCOMPARE(db::ConnectionSettings::load().destinationName, dst.path());
        QCOMPARE(db::ConnectionSettings::load().sourceName, db::ConnectionSettings::DefaultDatabaseName);
        const QFileInfo file(db::ConnectionSettings::fileName());
        // Confirms that the redirection in initTestCase took effect before anything is said about
        // the file's permissions.
        QVERIFY(file.filePath().startsWith(config_.path()));
        // Masks out the owner's bits and compares what is left with no permissions at all, so one
        // read or write bit for group or others is enough to fail.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());

        // Reconnecting commits what was written before.
        f.session().work2.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 5, 'A', 'a')"));
        // The row is written but not committed by the test itself; what happens to it depends on
        // the reconnect that follows.
        f.session().work2.execute();
        QVERIFY(f.click(QStringLiteral("Button4Click")));
        // Undoes whatever is still pending after the reconnect. The row can then be seen by the
        // separate session only if the reconnect committed it: the count is 1, and would be 0 if
        // it had been carried along uncommitted.
        f.session().tr2.rollbackRetaining();
        Session check(dst.path());
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 1);

        // Through the server as well (a file the server can have to itself).
        TempDb src;
        f.setText(QStringLiteral("Edit13"), QStringLiteral("127.0.0.1"));
        f.setText(QStringLiteral("Edit1"), src.path());
        QVERIFY(f.click(QStringLiteral("Button3Click")));
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')).last(), QStringLiteral("Source DB is now successfully connected."));
        // The stored name carries the server as well as the path, so the next start connects the
        // same way.
        QCOMPARE(f.session().db1.databaseName(), src.serverName());
        QCOMPARE(db::ConnectionSettings::load().sourceName, src.serverName());
    }

    // The character set beside the path is stored with the name, and the next start takes both.
    void connectStoresTheRowsCharsetAndTheNextStartRestoresIt()
    {
        TempDb dst;
        {
            // The block destroys the first window before the second one opens the same file, as a
            // real restart would.
            app::Form1 f(settings(Nowhere, Nowhere));
            auto* box = f.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
            box->setCurrentText(QStringLiteral("WIN1250"));
            QVERIFY(f.click(QStringLiteral("Button4Click"))); // "... putanja": fails, stores nothing
            // The chosen character set alone does not create the file; it takes a successful
            // connect to store the row.
            QVERIFY(!QFile::exists(db::ConnectionSettings::fileName()));
            f.setText(QStringLiteral("Edit12"), QString());
            f.setText(QStringLiteral("Edit2"), dst.path());
            QVERIFY(f.click(QStringLiteral("Button4Click")));
            QCOMPARE(db::ConnectionSettings::load().destinationCharset, QStringLiteral("WIN1250"));
            // Only the destination row was connected, so the source keeps "detect" although both
            // are read from the same settings.
            QCOMPARE(db::ConnectionSettings::load().sourceCharset, QStringLiteral("detect"));
        }
        db::ConnectionSettings stored = db::ConnectionSettings::load();
        // User and password are supplied by the test; the name and the character set under test
        // come from the file.
        stored.user = QStringLiteral("SYSDBA");
        stored.password = testdb::serverPassword();
        {
            app::Form1 f(stored);
            QVERIFY(f.session().db2.isAttached());
            QCOMPARE(f.session().db2.databaseName(), dst.path());
            QCOMPARE(f.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->currentText(), QStringLiteral("WIN1250"));
            // Checks the connection as well as the box, since the box could show the right entry
            // while the database was opened with another.
            QCOMPARE(f.session().db2.configuredCharset(), QStringLiteral("WIN1250"));
            // Back to "detect": stored as such.
            f.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("detect"));
            QVERIFY(f.click(QStringLiteral("Button4Click")));
            QCOMPARE(db::ConnectionSettings::load().destinationCharset, QStringLiteral("detect"));
        }
    }

    void aRefusedLoginSaysWhyButNeverThePassword()
    {
        TempDb src;
        db::ConnectionSettings wrong = settings(Nowhere, Nowhere);
        // A made-up value that no ordinary message would contain, so finding it anywhere below
        // means the password leaked into the text.
        wrong.password = QStringLiteral("not-the-pw-4711");
        app::Form1 f(wrong);
        f.setText(QStringLiteral("Edit1"), src.path()); // through the server, which checks the password
        QVERIFY(f.click(QStringLiteral("Button3Click")));
        const QStringList log = logLines(f);
        QCOMPARE(log[log.size() - 2], QStringLiteral("Source DB is not successfully connected!"));
        // Looks for the word in any case and not for a full sentence, because the wording of the
        // reason is the server's.
        QVERIFY2(log.last().contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(log.last()));
        QVERIFY(!log.join(QLatin1Char('\n')).contains(wrong.password));
        QVERIFY(!f.findChild<QLabel*>(QStringLiteral("P1_NO"))->toolTip().contains(wrong.password));
        // The refused login may leave no settings file at all. Then open fails and there is
        // nothing to search, which meets the rule as well.
        QFile file(db::ConnectionSettings::fileName());
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains("not-the-pw-4711"));
    }

    void titleBarsReadAsTheirCaptions()
    {
        // Sets the application's names for the whole process, so they also hold for the tests that
        // run after this one.
        app::setUpApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("PS"));
        app::Form1 f(settings(Nowhere, Nowhere));
        const QString separator = QString::fromUtf8(" \u2014 ");
        QStringList bars;
        // Qt appends the separator and the application's display name to a title that does not
        // already end with it. Equality with the bare captions below shows that nothing is
        // appended.
        bars << QPlatformWindow::formatWindowTitle(f.windowTitle(), separator);
        for (const char* name : {"nalform", "dokform", "debugform", "Form2", "PS_IOSfixForm", "Form4"})
            bars << QPlatformWindow::formatWindowTitle(f.window(QString::fromLatin1(name))->windowTitle(), separator);
        QCOMPARE(bars, (QStringList{QStringLiteral("d[ o_0 ]b     <~ PS 2020 ~>     c[_]"), QStringLiteral("Nalog pocetnog stanja"),
                                    QStringLiteral("DOKUMENT POCETNOG STANJA"), QStringLiteral("debug form"), QStringLiteral("Form2"),
                                    QStringLiteral("Provera stanja analitickih kartica po IOS-u"), QStringLiteral("Brisanje prethodne godine")}));
        QCOMPARE(QPlatformWindow::formatWindowTitle(QStringLiteral("PS"), separator), QStringLiteral("PS")); // the message boxes
    }

    void everyCommandButtonExplainsItself()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        QStringList captions; // as shown: "&&" a single ampersand, "&C" an accelerator
        // The double ampersand is parked as the character 1 while single ones are removed, then
        // put back as one: "A && B" becomes "A & B" and "&Copy" becomes "Copy". Removing
        // ampersands directly would lose the real one.
        for (const auto& c : app::commands())
            captions << QString(c.caption).replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        // The lazy group stops at the earliest " first", so "run X, Y and Z first" captures "X, Y
        // and Z", which is split below into three names.
        const QRegularExpression needs(QStringLiteral("run (.+?) first"));
        for (const auto& c : app::commands()) {
            // Checked before the button is looked up, so a command without a button needs a
            // tooltip too.
            QVERIFY2(!c.tooltip.isEmpty(), qPrintable(c.handler));
            if (c.control.isEmpty())
                continue; // a step without a button
            // A control is either a name on the main window or "window.name":
            // "PS_IOSfixForm.Button1" gives the window PS_IOSfixForm and the button Button1, and
            // without a dot the owner is the form itself.
            const qsizetype dot = c.control.indexOf(QLatin1Char('.'));
            QWidget* owner = dot < 0 ? &f : f.window(c.control.left(dot));
            auto* button = owner->findChild<QAbstractButton*>(dot < 0 ? c.control : c.control.mid(dot + 1));
            QVERIFY2(button, qPrintable(c.control));
            QCOMPARE(button->toolTip(), c.tooltip);
            // What a tooltip says to run first is a command of the window.
            const auto m = needs.match(c.tooltip);
            if (m.hasMatch())
                for (const QString& name : m.captured(1).split(QRegularExpression(QStringLiteral(", | and "))))
                    QVERIFY2(captions.contains(name.trimmed()), qPrintable(c.handler + QStringLiteral(": ") + name));
        }
    }

    void charsetChoiceBesidePathNamesANoneDatabasesSet()
    {
        TempDb src("NONE");
        // Inserted over a NONE connection and as a hexadecimal literal, so the bytes reach the
        // table without a character set conversion.
        testdb::rawExec(src.path(), QStringLiteral("NONE"),
                        QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 5, x'8A35', 'x')"));
        db::ConnectionSettings named = settings(Nowhere, Nowhere);
        named.destinationCharset = QStringLiteral("WIN1250");
        app::Form1 f(named);
        auto* source = f.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        auto* destination = f.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        QVERIFY(source && destination);
        QCOMPARE(source->currentText(), QStringLiteral("detect"));
        QCOMPARE(destination->currentText(), QStringLiteral("WIN1250"));
        // Beside the path, before the browse button.
        const QWidget* path = f.findChild<QWidget*>(QStringLiteral("Edit1"));
        const QWidget* browse = f.findChild<QWidget*>(QStringLiteral("Button1"));
        // The comparison works because these widgets are placed in the same coordinates. right()
        // is the last pixel inside a widget, so the strict sign still allows two that touch.
        QVERIFY(path->geometry().right() < source->geometry().left());
        QVERIFY(source->geometry().right() < browse->geometry().left());

        f.setText(QStringLiteral("Edit13"), QString());
        f.setText(QStringLiteral("Edit1"), src.path());
        QVERIFY(f.click(QStringLiteral("Button3Click")));
        // The command itself succeeds while the database holds a refusal: with "detect" nothing
        // names the character set of the bytes stored above.
        QVERIFY(!f.session().db1.refusal().isEmpty());
        // The same path is connected again with the set named by hand, so the choice in the box is
        // the one thing that differs between refusal and acceptance.
        source->setCurrentText(QStringLiteral("WIN1250"));
        QVERIFY(f.click(QStringLiteral("Button3Click")));
        QVERIFY(f.session().db1.refusal().isEmpty());
        QCOMPARE(f.session().db1.charset().name(), QStringLiteral("WIN1250"));
    }

    void browseCancelledKeepsThePath()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        // Has to exist before the click: the dialog is modal and the click returns only once
        // something has closed it. false makes the catcher reject it.
        ModalCatcher cancel(false);
        QVERIFY(f.click(QStringLiteral("Button2Click")));
        QCOMPARE(cancel.seen(), 1);
        QCOMPARE(cancel.filters, (QStringList{QStringLiteral("Firebird databases (*.fdb *.gdb)"), QStringLiteral("All files (*)")}));
        QCOMPARE(f.text(QStringLiteral("Edit2")), QStringLiteral("... putanja"));
    }

    void theLogPaneSavesAsUtf8AndClears()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        memo->clear();
        f.log(QStringLiteral("Šifra čćžđ"));
        f.log(QStringLiteral("Gotovo: IOS kartice."));
        f.show();
        // The key press below is sent to the log pane as it would arrive from the operator, which
        // calls for a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f));

        // Ctrl+S asks for the file and writes UTF-8, a line a line.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ps-log.txt")); // the name it offers
        {
            ModalCatcher save;
            save.fill = [&dir](QFileDialog* d) {
                // Changes the directory and leaves the file name alone, so finding ps-log.txt
                // there proves that the dialog offered that name.
                d->setDirectory(dir.path());
                // Cast to QDialog because accept is protected in QFileDialog. Without this call
                // the dialog would stay open, since the catcher leaves closing to fill.
                static_cast<QDialog*>(d)->accept(); // as the Save button does
            };
            QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(save.seen(), 1);
            QCOMPARE(save.titles.first(), QStringLiteral("Save log as"));
        }
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compared as bytes, so neither a byte order mark nor another encoding gets past. The
        // accented letters take two bytes each, and the last line ends with a line feed too.
        QCOMPARE(saved.readAll(), QByteArray("\xc5\xa0ifra \xc4\x8d\xc4\x87\xc5\xbe\xc4\x91\nGotovo: IOS kartice.\n"));
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Šifra")));

        // An unwritable place says so in the error box.
        {
            ModalCatcher box;
            // With a path given no file dialog is involved, so the one window caught is the error
            // box, and the failure also comes back as false.
            QVERIFY(!f.saveLog(QStringLiteral("/nonexistent-dir/log.txt")));
            QCOMPARE(box.titles, QStringList{QStringLiteral("PS")});
        }

        // The context menu offers both; "Clear" empties the pane.
        QStringList offered;
        // Queued before the menu is asked for: the menu runs its own event loop and holds up the
        // emit below, so the operator's part has to come from a timer.
        QTimer::singleShot(50, [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the list stays empty and the checks after the emit report it, where a
            // null pointer would crash the run.
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    offered << a->text();
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Clear"))
                    menu->setActiveAction(a);
            // Return triggers the action made active above, the way a keyboard user would choose
            // it, and closes the menu so that the emit can return.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        emit memo->customContextMenuRequested(QPoint(10, 10));
        QVERIFY2(offered.contains(QStringLiteral("Save log as…")), qPrintable(offered.join(QLatin1Char('|'))));
        QVERIFY(offered.contains(QStringLiteral("Clear")));
        QVERIFY(memo->toPlainText().isEmpty());
    }

    void failingCommandShowsTheErrorBoxAndNoMarker()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        ModalCatcher box;
        // click returns false for a command that ended in the error box. The rest of the test
        // checks that the marker did not move and that the window is usable again.
        QVERIFY(!f.click(QStringLiteral("Button22Click"))); // no destination attached
        QCOMPARE(box.titles, QStringList{QStringLiteral("PS")});
        QVERIFY(!box.texts.first().isEmpty());
        QCOMPARE(f.text(QStringLiteral("Panel8")), QStringLiteral("0"));
        QVERIFY(!f.isBusy());
    }

    // "check" with the account list never filled: nothing to compare, and the
    // window says so; its bar (as every bar of 0 rows) stands still, not busy.
    void aCheckOfNothingSaysSoAndItsBarStandsStill()
    {
        TempDb src, dst;
        app::Form1 f(settings(src.path(), dst.path()));
        auto* window = f.findChild<QDialog*>(QStringLiteral("PS_IOSfixForm"));
        QVERIFY(window);
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        // A command of a secondary window is addressed with the window's name before the dot, the
        // same form the command table uses for controls.
        QVERIFY(f.click(QStringLiteral("PS_IOSfixForm.Button1Click")));
        // A QProgressBar whose minimum and maximum are both 0 shows the moving busy indicator, so
        // an empty run still needs a range wider than zero.
        QCOMPARE_GT(bar->maximum(), bar->minimum());
        QCOMPARE(bar->value(), 0);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("0/0"));
        QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n')).last(),
                 QStringLiteral("no account selected in Konta sa subanalitikom (Pripremi ANALITIKU fills the list): nothing compared"));
    }

    void closingCommitsAndDeletionWindowReportsOk()
    {
        TempDb dst;
        {
            app::Form1 f(settings(Nowhere, dst.path()));
            f.session().work2.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 6, 'B', 'b')"));
            // Left uncommitted, so the count at the end of the test depends on what closing the
            // window does with it.
            f.session().work2.execute();
            {
                // Lives in its own block, so it stops closing windows before the form itself is
                // shown and closed below.
                ModalCatcher ok; // the deletion window, closed with OK without a run: nothing to report
                QVERIFY(f.click(QStringLiteral("SpeedButton2Click")));
                QCOMPARE(ok.titles, QStringList{QStringLiteral("Brisanje prethodne godine")});
            }
            // Presses the real button and not the handler by name, so the connection between the
            // two is covered as well.
            f.findChild<QAbstractButton*>(QStringLiteral("Button37"))->click();
            QCOMPARE(f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n')).last(),
                     QStringLiteral("otvaram tabelu identifikatora>"));
            f.show();
            QVERIFY(f.close());
            QVERIFY(!f.session().db2.isAttached());
        }
        Session check(dst.path());
        // A new session sees committed rows only: 1 means that closing committed the insert, while
        // a rollback would give 0.
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from SIFRE where SIF_ID = 6")).toInt(), 1);
    }

    void debugWindowsKeepTheirOwnLinesAndGoWhenClosed()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        f.newDebugWindow();
        f.debug(QStringLiteral("first run"));
        // A QPointer turns null when its widget is deleted, which lets the test see the release
        // below without touching freed memory.
        QPointer<QWidget> first = f.debugMemo()->window();
        f.newDebugWindow();
        f.debug(QStringLiteral("second run"));
        QPointer<QWidget> second = f.debugMemo()->window();
        // A second call opens another window and directs later lines there; the first keeps the
        // text it has.
        QVERIFY(first != second);
        QCOMPARE(first->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), QStringLiteral("first run"));
        QCOMPARE(f.debugMemo()->toPlainText(), QStringLiteral("second run"));
        QCOMPARE(second->windowTitle(), QStringLiteral("debug form"));
        QVERIFY(second->isVisible());
        first->close();
        second->close();
        // The deletion may wait for the event loop, so the condition is polled and not checked
        // once right after close().
        QTRY_VERIFY(first.isNull() && second.isNull()); // closing releases the window
        f.debug(QStringLiteral("after close")); // dropped, nothing to write to
        // A null memo marks the state without a debug window, in which debug() has to accept a
        // line and drop it.
        QVERIFY(f.debugMemo() == nullptr);
        f.newDebugWindow();
        QVERIFY(f.debugMemo()->toPlainText().isEmpty());
    }

    void captionsFitAndNothingOverlaps()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Collects every caption that does not fit, so one run reports them all and not just the
        // first.
        QStringList cut;
        // Direct children only: their geometries share one coordinate system, which the overlap
        // check further down depends on.
        const QList<QWidget*> controls = f.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* w : controls) {
            const QFontMetrics fm(w->font());
            auto needs = [&](const QString& caption, int around) {
                // Removes an ampersand that is not followed by another: "&Copy" is measured as
                // "Copy", and "A && B" as "A & B", since the first of the two stays and the second
                // goes.
                const int wanted = fm.horizontalAdvance(QString(caption).remove(QRegularExpression(QStringLiteral("&(?!&)")))) + around;
                if (wanted > w->width())
                    cut << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(w->objectName(), caption).arg(wanted).arg(w->width());
            };
            QStyle* st = w->style();
            if (auto* check = qobject_cast<QCheckBox*>(w))
                needs(check->text(), st->pixelMetric(QStyle::PM_IndicatorWidth) + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2);
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                needs(radio->text(), st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 2);
            else if (auto* button = qobject_cast<QPushButton*>(w))
                needs(button->text(), 2 * st->pixelMetric(QStyle::PM_ButtonMargin));
            else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
                needs(label->text(), 0);
            else if (auto* grid = qobject_cast<QTableView*>(w)) {
                // Every column title shows whole, without scrolling sideways.
                QHeaderView* h = grid->horizontalHeader();
                for (int i = 0; i < h->count(); ++i) {
                    const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
                    // The header's margin counts twice, once for each side of the title.
                    const int wanted = QFontMetrics(h->font()).horizontalAdvance(title) + 2 * st->pixelMetric(QStyle::PM_HeaderMargin);
                    if (wanted > h->sectionSize(i))
                        cut << QStringLiteral("%1 column \"%2\" needs %3, has %4").arg(w->objectName(), title).arg(wanted).arg(h->sectionSize(i));
                }
                // Single columns can all be wide enough and still add up to more than the grid
                // shows, so the total is checked against the viewport too.
                if (h->length() > grid->viewport()->width())
                    cut << QStringLiteral("%1 scrolls sideways: %2 > %3").arg(w->objectName()).arg(h->length()).arg(grid->viewport()->width());
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

        // Controls do not lie on each other (frames hold them; a row's two marks share a place).
        QStringList overlapping;
        for (QWidget* a : controls)
            for (QWidget* b : controls) {
                // Comparing the pointers visits each pair once and leaves out a control with
                // itself. Plain frames are skipped because they enclose other controls; scroll
                // areas and labels also derive from QFrame, so they are taken back into the check.
                if (a >= b || (qobject_cast<QFrame*>(a) && !qobject_cast<QAbstractScrollArea*>(a) && !qobject_cast<QLabel*>(a)))
                    continue;
                if (qobject_cast<QFrame*>(b) && !qobject_cast<QAbstractScrollArea*>(b) && !qobject_cast<QLabel*>(b))
                    continue;
                // P1_NO and P1_YES share the first three characters "P1_", while P1_NO and P2_NO
                // do not, so marks of different rows are still compared.
                if (a->objectName().left(3) == b->objectName().left(3) && a->objectName().startsWith(QLatin1Char('P')) && a->objectName().contains(QLatin1Char('_')))
                    continue; // P1_NO / P1_YES
                if (a->geometry().intersects(b->geometry()))
                    overlapping << a->objectName() + QStringLiteral(" / ") + b->objectName();
            }
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QLatin1Char('\n'))));
    }

    void theWindowHasAMinimumAndTheLogPaneGrowsWithIt()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        const QRect before = memo->geometry();
        f.resize(f.width() + 200, f.height() + 150);
        // The pane takes up the whole growth in both directions. The comparison is retried because
        // the layout may follow the resize a little later.
        QTRY_COMPARE(memo->geometry().size(), before.size() + QSize(200, 150));
        QCOMPARE(memo->geometry().topLeft(), before.topLeft());
        // Asks for less than the minimum, so the window has to stop at its minimum size, whose
        // width equals the 938 it starts with.
        f.resize(300, 200);
        QTRY_COMPARE(f.size(), f.minimumSize());
        QCOMPARE(f.minimumWidth(), 938);
        QVERIFY(memo->height() >= 80);
        // At the smallest size the pane must still lie fully inside the central widget, not just
        // keep its height.
        QVERIFY(memo->geometry().bottom() < f.centralWidget()->height());
    }

    void screenshot()
    {
        TempDb src;
        // One row reachable and one not, so a single picture shows both a green and a red mark.
        app::Form1 f(settings(src.path(), Nowhere));
        f.showDone(QStringLiteral("Panel1"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QPixmap shot = f.grab();
        // The variable chooses where the picture is kept; without it the system's temporary
        // directory is used.
        const QString dir = qEnvironmentVariable("PS_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + QStringLiteral("/form1.png")));
        // What the picture shows: the source row green, the destination row red.
        const QImage image = shot.toImage();
        auto colourAt = [&](const char* mark) {
            const QWidget* w = f.findChild<QWidget*>(QString::fromLatin1(mark));
            const QPoint centre = w->mapTo(&f, w->rect().center() - QPoint(0, 5)); // above the white tick or cross
            // The image is in device pixels while widget positions are logical: at a ratio of 2
            // the point (100, 50) is read at (200, 100).
            return image.pixelColor(centre * shot.devicePixelRatio());
        };
        const QColor source = colourAt("P1_YES"), destination = colourAt("P2_NO");
        // Ranges and not exact colours, so a slight change of shade passes while a swapped or
        // missing mark fails.
        QVERIFY2(source.green() > 100 && source.red() < 60, qPrintable(source.name()));
        QVERIFY2(destination.red() > 150 && destination.green() < 60, qPrintable(destination.name()));
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots in the order
// they are declared. The include after it brings in the generated code for Q_OBJECT, needed
// because the class is declared in a source file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
