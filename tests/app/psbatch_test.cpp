// psbatch's contract, which scripts rely on: what it prints and how it exits.
#include "app/commands.h"
#include "console/controls.h"
#include "support/program.h"
#include "support/testdb.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstring>

using testdb::Session;
using testdb::TempDb;

namespace {
using BatchRun = testdb::ProgramRun;

// Runs the built psbatch program as a child process and checks its exit status, standard output
// and standard error. Tests that need data first fill temporary databases in a session of their
// own, which is closed before psbatch opens the file, and afterwards open the file again to see
// what was really committed. Three statuses are told apart: 0 for a run that finished, 1 for an
// error that stopped the steps, and 2 for a command line refused before the first step. Where a
// later step must not have run, the tests look for the missing line it would have logged or for
// unchanged rows.
BatchRun psbatch(const QStringList& args) { return testdb::runProgram(QStringLiteral(PSBATCH), args); }

// An increment of 0 reads the generator without moving it, so the check does not disturb what it
// measures. It opens its own session on the file, so call it once psbatch has ended.
std::int64_t generator(const QString& path)
{
    Session s(path);
    return s.scalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt();
}
} // namespace

// Each "?" step prints the control's value at that point of the run, so the same query before and
// after a command shows the effect of the command: Panel8 is 0 before Button22Click and 1 after
// it.
TEST(Psbatch, RunsStepsInOrderAndPrintsWhatTheWindowWouldShow)
{
    TempDb dst;
    {
        // The inner block ends the session before psbatch opens the same file.
        Session s(dst.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 4321, 'K', 'n')"));
    }
    const BatchRun r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("Button37Click"), QStringLiteral("?Panel8"),
                           QStringLiteral("Button22Click"), QStringLiteral("?Panel8"), QStringLiteral("Edit10=M01"),
                           QStringLiteral("?Edit10"), QStringLiteral("RadioButton2=1"), QStringLiteral("?RadioButton1"),
                           QStringLiteral("?MaskEdit2"), QStringLiteral("SpeedButton2Click"), QStringLiteral("--answer=cancel"),
                           QStringLiteral("SpeedButton2Click")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The whole output is compared, so a step that prints something extra fails too. Setting
    // Edit10 or RadioButton2 prints nothing by itself; setting RadioButton2 to 1 clears
    // RadioButton1, which then reads 0.
    EXPECT_EQ(r.out, (QStringList{QStringLiteral("otvaram tabelu identifikatora>"), QStringLiteral("Panel8=0"),
                                  QStringLiteral("Panel8=1"), QStringLiteral("Edit10=M01"), QStringLiteral("RadioButton1=0"),
                                  QStringLiteral("MaskEdit2=31.12.2021")}));
    // 4321 is the SIF_ID inserted above: the run leaves the generator at the id already in use.
    EXPECT_EQ(generator(dst.path()), 4321);
}

TEST(Psbatch, FirstErrorRollsBackTheDestinationAndExitsOne)
{
    TempDb dst;
    // Attach with a wrong name for the source: the error box, nothing else runs.
    BatchRun r = psbatch({QStringLiteral("--source"), QStringLiteral("/no/such/year.fdb"), QStringLiteral("Button37Click")});
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_TRUE(r.out.first().startsWith(QStringLiteral("[PS error] "))) << r.out.first().toStdString();
    // This is the line Button37Click logs when it runs, as the first test shows; its absence
    // proves the step was never reached.
    EXPECT_FALSE(r.out.contains(QStringLiteral("otvaram tabelu identifikatora>")));

    // A grid row that does not exist is an error box too.
    r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("ZeltaDBGrid1=3"), QStringLiteral("Button37Click")});
    EXPECT_EQ(r.status, 1);
    // One line is the error alone. Had the run gone on, Button37Click would have added its own
    // line.
    EXPECT_EQ(r.out.size(), 1);

    // A command that refuses to run without its earlier step ends the run so
    // too: its message, then the error line naming it, and no later step.
    r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("Button20Click"), QStringLiteral("Button37Click")});
    EXPECT_EQ(r.status, 1);
    // The message box and the error line both appear, in this order, and nothing from
    // Button37Click follows them.
    EXPECT_EQ(r.out, (QStringList{QStringLiteral("[PS] Mora postojati dokument na nalogu."),
                                  QStringLiteral("[PS error] Button20Click did not run: Mora postojati dokument na nalogu.")}));
}

// The whole command line is checked before the first step. Every case starts with a good
// Button37Click, which would print a line if steps were run as they are read.
TEST(Psbatch, MalformedStepsRunNothingAndExitTwo)
{
    TempDb dst;
    // The cases cover unknown commands, controls, queries, answers and character sets, a check box
    // value other than 0 or 1, and options whose value is absent or empty. Panel8 may be queried
    // but not set. In "--destination --answer=ok" the next option does not count as the database
    // name.
    for (const QStringList& args : {QStringList{QStringLiteral("NoSuchClick")}, QStringList{QStringLiteral("Bogus=1")},
                                    QStringList{QStringLiteral("CheckBox5=2")}, QStringList{QStringLiteral("?Nothing")},
                                    QStringList{QStringLiteral("--answer=maybe")}, QStringList{QStringLiteral("--source")},
                                    QStringList{QStringLiteral("Panel8=1")}, QStringList{QStringLiteral("--source=")},
                                    QStringList{QStringLiteral("--destination=")}, QStringList{QStringLiteral("--source"), QString()},
                                    QStringList{QStringLiteral("--destination"), QStringLiteral("--answer=ok")},
                                    QStringList{QStringLiteral("--source-charset"), QStringLiteral("EBCDIC")},
                                    QStringList{QStringLiteral("--destination-charset")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // The bad argument comes last, after a valid destination and a valid step, so it alone can
        // cause the refusal.
        const BatchRun r = psbatch(QStringList{QStringLiteral("--destination"), dst.path(), QStringLiteral("Button37Click")} + args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: psbatch")));
    }
}

// SpeedButton2Click runs once before the deletion and twice after it, yet the message may appear
// only once: the click before the deletion does not give it, and neither do both of the later
// ones.
TEST(Psbatch, TheYearsAreSeparatedOnlyAfterADeletionRun)
{
    TempDb dst;
    const QString separated = QStringLiteral("[PS] Godine su uspesno razdvojene u destination DB.");
    const BatchRun r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("SpeedButton2Click"),
                                QStringLiteral("Form4.Button4Click"), QStringLiteral("SpeedButton2Click"),
                                QStringLiteral("SpeedButton2Click")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(separated), 1) << r.out.join(QLatin1Char('\n')).toStdString();
    // The order of the lines ties the message to the finished deletion, not to the first click.
    EXPECT_GT(r.out.indexOf(separated), r.out.indexOf(QStringLiteral("[PS] Zavrseno brisanje naloga i dokumenata!")));
}

TEST(Psbatch, AMaskedControlTakesOnlyItsMasksFormAndNothingRuns)
{
    TempDb dst;
    {
        Session s(dst.path());
        // This row must still be there after all the refused runs; the count at the end looks for
        // it.
        s.exec(QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) "
                              "values (0, 1, 1, '1', '01.01.2022 08:00', 'on the cut-off day')"));
    }
    // "why" is the part of the error that tells the two kinds of refusal apart: the expected form
    // when the shape is wrong, "no such day" when the shape fits but the calendar has no such
    // date.
    struct Refused {
        const char *control, *value, *why;
    } refused[] = {
        {"Form4.MaskEdit1", "01.01.2022 12:00", "dd.mm.yyyy"}, {"MaskEdit1", "hello", "dd.mm.yyyy"},
        {"MaskEdit2", "31.12.2021 23:59:59", "dd.mm.yyyy"}, {"dokform.MaskEdit1", "2022-01-01", "dd.mm.yyyy"},
        {"nalform.MaskEdit1", "1.1.2022", "dd.mm.yyyy"},
        // The form fits, the day does not exist.
        {"MaskEdit2", "31.02.2021", "no such day"}, {"Form4.MaskEdit1", "29.02.2023", "no such day"},
        {"MaskEdit1", "00.01.2021", "no such day"}, {"nalform.MaskEdit1", "01.13.2022", "no such day"},
        {"dokform.MaskEdit1", "31.04.", "no such day"}};
    // 29.02.2023 fails because 2023 is not a leap year, and "31.04." fails without any year
    // because April has 30 days. A time after the date, ISO order and single digits for day or
    // month are refused for their shape.
    for (const auto& [control, value, why] : refused) {
        SCOPED_TRACE(control);
        // The bad value stands between two good commands. The first would print a line and the
        // last would start a deletion, so empty output shows that the value was checked before
        // either ran.
        const BatchRun r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("Button37Click"),
                                    QString::fromLatin1(control) + QLatin1Char('=') + QString::fromUtf8(value),
                                    QStringLiteral("Form4.Button4Click")});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(control) + QStringLiteral(" does not take"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(why))) << r.err.toStdString();
    }
    Session s(dst.path());
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from NALOZI")).toInt(), 1);
}

// Both dates are valid by themselves, so setting them succeeds and the status is 1, not 2. The
// reversal comes to light only when a command reads the two fields together.
TEST(Psbatch, AReversedPeriodIsRefusedNamingBothFieldsAndNothingIsWritten)
{
    // Each command that reads the period, after the steps that write the opening's header.
    const std::vector<QStringList> runs = {
        {QStringLiteral("prepanaClick")},
        {QStringLiteral("Button16Click"), QStringLiteral("Button18Click"), QStringLiteral("Button19Click")},
        {QStringLiteral("Button16Click"), QStringLiteral("Button18Click"), QStringLiteral("Button20Click")},
        {QStringLiteral("Button16Click"), QStringLiteral("Button18Click"), QStringLiteral("Button6Click")},
        {QStringLiteral("Preflight")},
    };
    for (const QStringList& steps : runs) {
        SCOPED_TRACE(steps.join(QLatin1Char(' ')).toStdString());
        // Fresh databases for each list of steps, so the zero counts below speak for that run
        // alone.
        TempDb src, dst;
        const BatchRun r = psbatch(QStringList{QStringLiteral("--source"), src.path(), QStringLiteral("--destination"), dst.path(),
                                               QStringLiteral("MaskEdit1=31.12.2021"), QStringLiteral("MaskEdit2=01.01.2021")} +
                                   steps);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("the period is reversed: MaskEdit1 (31.12.2021) is after MaskEdit2 (01.01.2021)")))
            << r.err.toStdString();
        EXPECT_FALSE(r.out.join(QLatin1Char('\n')).contains(QStringLiteral("Gotovo: PS konta"))) << r.out.join(QLatin1Char('\n')).toStdString();
        Session s(dst.path());
        // In the longer lists Button16Click and Button18Click come before the refused command.
        // Zero rows here means that what they wrote was rolled back with it.
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from NALOZI")).toInt(), 0);
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 0);
    }
}

// Source and destination must be recognised as one file even when their names differ as text, both
// for plain paths and for names that go through the server.
TEST(Psbatch, OneDatabaseAsSourceAndDestinationIsRefusedBeforeAnyStep)
{
    TempDb db;
    const QFileInfo file(db.path());
    // "/./" leaves the path pointing at the same file while making the string different, so
    // comparing the names letter by letter would miss it.
    const QString other = file.absolutePath() + QStringLiteral("/./") + file.fileName(); // another spelling, one file
    const std::pair<QString, QString> same[] = {
        {db.path(), db.path()},
        {db.path(), other},
        {db.serverName(), db.serverName()},
        {db.serverName(), QStringLiteral("localhost:") + other},
    };
    for (const auto& [source, destination] : same) {
        SCOPED_TRACE((source + QStringLiteral(" / ") + destination).toStdString());
        const BatchRun r = psbatch({QStringLiteral("--source"), source, QStringLiteral("--destination"), destination,
                                    QStringLiteral("Button16Click")});
        // Both names are well formed, so this is a failed run with status 1 and not a usage error
        // with status 2.
        EXPECT_EQ(r.status, 1);
        // The error quotes each name as it was given on the command line, not a normalised path.
        EXPECT_TRUE(r.err.contains(QStringLiteral("The source database %1 and the destination database %2 are the same database")
                                       .arg(source, destination)))
            << r.err.toStdString();
        EXPECT_FALSE(r.out.join(QLatin1Char('\n')).contains(QStringLiteral("Gotovo"))) << r.out.join(QLatin1Char('\n')).toStdString();
    }
    Session s(db.path());
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 0);
}

TEST(Psbatch, EndingCommitsAndRollbackUndoes)
{
    TempDb dst;
    {
        Session s(dst.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 7000, 'K', 'n')"));
    }
    // Set generator commits and resynchronises; a rollback after it keeps the generator.
    BatchRun r = psbatch({QStringLiteral("--destination"), dst.path(), QStringLiteral("BitBtn3Click"), QStringLiteral("BitBtn2Click")});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    // Generators stand outside transactions in Firebird, so BitBtn2Click cannot take back the 7000
    // that BitBtn3Click set.
    EXPECT_EQ(generator(dst.path()), 7000);
}

// On a terminal each step says on standard error that it starts (a transfer of
// a large year logs nothing for minutes); off one (above) nothing is added.
TEST(Psbatch, OnATerminalEachStepSaysItStarts)
{
    TempDb dst;
    QProcess term; // script(1) gives psbatch a terminal
    // -q keeps script's own messages out, -e hands on the exit status and -c gives the command.
    // The record of the session goes to /dev/null, while its standard output carries all that
    // psbatch wrote to the terminal, standard error included.
    term.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                          QStringLiteral("'%1' --destination '%2' BitBtn3Click Button10Click").arg(QStringLiteral(PSBATCH), dst.path()),
                                          QStringLiteral("/dev/null")});
    ASSERT_TRUE(term.waitForFinished(60000));
    const QString out = QString::fromUtf8(term.readAllStandardOutput());
    // The terminal turns each newline into a carriage return and a newline, hence "\r\n" here.
    // After the handler comes the caption of its button.
    EXPECT_TRUE(out.contains(QStringLiteral("BitBtn3Click commit ...\r\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Button10Click ANA & SIN ...\r\n"))) << out.toStdString();
    EXPECT_LT(out.indexOf(QStringLiteral("BitBtn3Click")), out.indexOf(QStringLiteral("Button10Click")));
}

// The error is provoked by a clash of keys: both databases use the pair 1/5 in SIFRE, the source
// for 'RJ1' and the destination for 'X', so copying the source row breaks the unique key.
TEST(Psbatch, EveryLineOfAnErrorIsMarkedAndGoesToStandardErrorToo)
{
    TempDb src, dst;
    {
        Session s(src.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 5, 'RJ1', 'n')"));
        // The work unit refers to the SIFRE row by the same key pair, which is why Button13Click
        // has to bring that row over.
        s.exec(QStringLiteral("insert into RADNEJEDINICE (RAJ_BAZA, RAJ_ID) values (1, 5)"));
    }
    {
        Session s(dst.path());
        s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 5, 'X', 'n')"));
    }
    // The refused key pair's line, the server's message in several lines, then the statement's.
    const QStringList args{QStringLiteral("--source"), src.path(), QStringLiteral("--destination"), dst.path(), QStringLiteral("Button13Click")};
    const BatchRun r = psbatch(args);
    EXPECT_EQ(r.status, 1);
    // Stops the test here when there are too few lines, because the checks below index into the
    // list.
    ASSERT_GE(r.out.size(), 3);
    for (const QString& line : r.out)
        EXPECT_TRUE(line.startsWith(QLatin1String("[PS error] "))) << line.toStdString();
    EXPECT_EQ(r.out[0], QStringLiteral("[PS error] code list RADNEJEDINICE RJ1 (1/5): the destination gives this key pair to 'X'"));
    EXPECT_TRUE(r.out.size() > 1 && r.out[1].startsWith(QLatin1String("[PS error]   violation of PRIMARY or UNIQUE KEY")))
        << r.out.join(QLatin1Char('\n')).toStdString();
    // The box's later lines are indented under its first.
    EXPECT_TRUE(r.out.contains(QStringLiteral("[PS error]   SQL: insert into SIFRE"))) << r.out.join(QLatin1Char('\n')).toStdString();
    // One space and then a visible character after the mark is the first line of an error box;
    // detail lines have more spaces. Exactly one match means one error, however many lines it
    // takes.
    EXPECT_EQ(r.out.filter(QRegularExpression(QStringLiteral("^\\[PS error\\] \\S"))).size(), 1);
    // runProgram gives standard output as lines and standard error as raw text, so the lines are
    // joined again, with the last newline put back, before comparing.
    EXPECT_EQ(r.err, r.out.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // Both streams into one file: each line once.
    QStringList quoted;
    for (const QString& a : QStringList{QStringLiteral(PSBATCH)} + args)
        quoted << QStringLiteral("'%1'").arg(a);
    // With 2>&1 both streams end in the same place. Writing every error line to each of them would
    // then double it, and the comparison with r.out below would fail.
    const BatchRun merged = testdb::runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), quoted.join(QLatin1Char(' ')) + QStringLiteral(" 2>&1")});
    EXPECT_EQ(merged.status, 1);
    EXPECT_EQ(merged.out, r.out);
}

TEST(Psbatch, HelpAndListsNameEveryCommandAndEveryControlAStepMaySet)
{
    const BatchRun list = psbatch({QStringLiteral("--list")});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.err.isEmpty());
    // The loop below uses one index for both lists, so their sizes must agree first.
    ASSERT_EQ(list.out.size(), qsizetype(app::commands().size()));
    for (std::size_t i = 0; i < app::commands().size(); ++i) {
        // The fields are handler, form, caption and tooltip. A tab inside any of them would change
        // the count.
        const QStringList fields = list.out[qsizetype(i)].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 4) << list.out[qsizetype(i)].toStdString();
        EXPECT_EQ(fields[0], app::commands()[i].handler);
        EXPECT_EQ(fields[3], app::commands()[i].tooltip);
    }
    // Found by the caption the button shows.
    for (const char* prefix : {"Button16Click\tForm1\tPS_DOK\t", "Button10Click\tForm1\tANA & SIN\t", "BitBtn1Click\tForm1\tClose\t",
                               "Form4.Button4Click\tForm4\tBrisanje\t", "PS_IOSfixForm.Button1Click\tPS_IOSfixForm\tcheck\t"}) {
        SCOPED_TRACE(prefix);
        // The prefix is escaped because the dot in names such as Form4.Button4Click would
        // otherwise match any character.
        const QStringList hits = list.out.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QString::fromUtf8(prefix))));
        ASSERT_EQ(hits.size(), 1);
        // The prefix ends with the tab before the tooltip, so a longer line means that the tooltip
        // is not empty.
        EXPECT_GT(hits[0].size(), qsizetype(std::strlen(prefix)));
    }

    // Help: the usage, then the same list, on standard output.
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const BatchRun help = psbatch({QString::fromLatin1(option)});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.err.isEmpty());
        ASSERT_GT(help.out.size(), list.out.size() + 2);
        EXPECT_TRUE(help.out.first().startsWith(QLatin1String("usage: psbatch")));
        EXPECT_TRUE(help.out.contains(QStringLiteral("  --list-controls the controls a step may set: name, form, default (tab-separated)")));
        // The 2 stands for the empty line and the "commands:" heading before the list. The tail of
        // the help must equal the output of --list line for line.
        EXPECT_EQ(help.out.mid(help.out.size() - list.out.size() - 2), QStringList({QString(), QStringLiteral("commands:")}) + list.out);
    }
    // No arguments: the usage on standard error.
    const BatchRun none = psbatch({});
    // An empty command line counts as malformed: status 2 and usage on standard error, while a
    // request for help gets status 0 and standard output.
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.startsWith(QLatin1String("usage: psbatch")));

    const BatchRun controls = psbatch({QStringLiteral("--list-controls")});
    EXPECT_EQ(controls.status, 0);
    for (const char* line : {"MaskEdit2\tdd.mm.yyyy (mask 00.00.9999)\t31.12.2021",
                             "Form4.MaskEdit1\tdd.mm.yyyy (mask 00.00.0000)\t01.01.2022", "CheckBox5\t0|1\t1", "Edit3\ttext\t",
                             "RadioButton2\t0|1, one of RadioButton1 RadioButton2\t0", "ZeltaDBGrid1\trow 1.. of Subana\t0",
                             "Form4.Edit1\ttext\t-1"})
        EXPECT_TRUE(controls.out.contains(QString::fromUtf8(line))) << line;
    // Panels can be read with "?" but not set, so they must not be offered here.
    EXPECT_TRUE(controls.out.filter(QRegularExpression(QStringLiteral("^Panel"))).isEmpty());
    // Every listed default is a value a step may set, and reads back as listed.
    QStringList steps, shown;
    for (const QString& line : controls.out) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        // An assertion and not an expectation, because the next line dereferences the result.
        ASSERT_NE(console::findControl(fields[0]), nullptr) << line.toStdString();
        if (console::findControl(fields[0])->kind == console::ControlKind::Grid)
            continue; // its default is "no row yet"
        // Each control gives two steps and one expected line. "CheckBox5", "0|1", "1" becomes the
        // steps CheckBox5=1 and ?CheckBox5, and the output must show CheckBox5=1.
        steps << fields[0] + QLatin1Char('=') + fields[2] << QLatin1Char('?') + fields[0];
        shown << fields[0] + QLatin1Char('=') + fields[2];
    }
    TempDb dst;
    const BatchRun back = psbatch(QStringList{QStringLiteral("--destination"), dst.path()} + steps);
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_EQ(back.out, shown);
}

// The character set of a NONE source comes from the command line; without
// it nothing runs, and a text the destination cannot hold undoes the run.
TEST(Psbatch, CharsetOptionsNameTheSetOfANoneDatabase)
{
    TempDb src("NONE"), dst("WIN1250");
    // The texts are written as raw bytes because 0x8A lies outside ASCII: its meaning depends on
    // the character set, which a NONE database does not record.
    for (const char* sql : {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 101, x'8A35', x'8A696D65')",
                            "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 101)"})
        testdb::rawExec(src.path(), QStringLiteral("NONE"), QString::fromLatin1(sql));
    const QStringList names{QStringLiteral("--source"), src.path(), QStringLiteral("--destination"), dst.path()};
    // Reads the stored bytes afresh at each call, so the same check serves before and after a run.
    const auto partners = [&] { return testdb::rawColumn(dst.path(), QStringLiteral("WIN1250"), QStringLiteral("select SIF_SIFRA from SIFRE")); };

    BatchRun r = psbatch(names + QStringList{QStringLiteral("Button7Click")});
    EXPECT_EQ(r.status, 1);
    const QString out = r.out.join(QLatin1Char('\n'));
    EXPECT_TRUE(out.contains(QStringLiteral("[PS error] The source database ") + src.path())) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("--source-charset WIN1250")));
    // The refusal came before any row was written.
    EXPECT_TRUE(partners().isEmpty());

    r = psbatch(names + QStringList{QStringLiteral("--source-charset=WIN1250"), QStringLiteral("Button7Click")});
    EXPECT_EQ(r.status, 0) << r.out.join(QLatin1Char('\n')).toStdString();
    // The bytes arrive as they were in the source, 8A 35. The literal is split in two because
    // "\x8a5" would be read as one longer hex escape.
    EXPECT_EQ(partners(), QList<QByteArray>{QByteArray("\x8a" "5")});

    // A second partner named in Cyrillic: the first one written in this run goes with the rollback.
    TempDb utf8, win1250("WIN1250");
    testdb::Session s(utf8.path());
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 101, 'A1', 'prvi')"));
    s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 102, 'A2', 'Жарко')"));
    s.exec(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 101)"));
    s.exec(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 102)"));
    // The session object lives until the end of the test, so it has to let go of the file here,
    // before psbatch opens it.
    s.db.detach();
    r = psbatch({QStringLiteral("--source"), utf8.path(), QStringLiteral("--destination"), win1250.path(), QStringLiteral("Button7Click")});
    EXPECT_EQ(r.status, 1);
    // WIN1250 has no Cyrillic letters. The error names the table, the column, the key of the row
    // and the text, so the operator can find the row.
    EXPECT_TRUE(r.out.join(QLatin1Char('\n')).contains(QStringLiteral("SIFRE.SIF_NAZIV of the row SIF_BAZA 1, SIF_ID 102 cannot hold the text \"Жарко\"")))
        << r.out.join(QLatin1Char('\n')).toStdString();
    // Partner 101 has plain ASCII texts and could be stored; an empty table shows that it did not
    // survive the failure of 102.
    EXPECT_TRUE(testdb::rawColumn(win1250.path(), QStringLiteral("WIN1250"), QStringLiteral("select SIF_SIFRA from SIFRE")).isEmpty());
}

TEST(Psbatch, ASignalStopsTheRunningCommandWithOneErrorLineRollsBackAndExitsOne)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDb dst;
        {
            // The deletion run's first update takes long: the signal finds it running.
            Session s(dst.path());
            // The loop counts to 100 million for each updated row, which holds the update open
            // long enough for a signal to arrive in the middle.
            s.exec(QStringLiteral("create trigger ZALIHE_SLOW for ZALIHE before update as declare i integer = 0; "
                                  "begin while (i < 100000000) do i = i + 1; end"));
            // ZAL_LAST_DOK_ID starts at 5. That value is read back at the end to show that the
            // update was undone.
            s.exec(QStringLiteral("insert into ZALIHE (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, "
                                  "ZAL_KOLICINA, ZAL_COUNTER, ZAL_CENA, ZAL_LAST_DOK_BAZA, ZAL_LAST_DOK_ID) "
                                  "values (0, 1, 0, 1, 0, 1, 5, 1, 10, 0, 5)"));
        }
        QProcess p;
        p.start(QStringLiteral(PSBATCH), {QStringLiteral("--destination"), dst.path(), QStringLiteral("Form4.Button4Click")});
        QByteArray out;
        // Collects output until the confirmation question shows that the deletion command has
        // begun. It gives up when nothing new arrives for 20 seconds.
        while (!out.contains("Nastaviti?") && p.waitForReadyRead(20000))
            out += p.readAllStandardOutput();
        ASSERT_TRUE(out.contains("Nastaviti?")) << out.toStdString();
        QThread::msleep(300); // past the switch-off, into the update
        ASSERT_EQ(::kill(pid_t(p.processId()), signal), 0);
        ASSERT_TRUE(p.waitForFinished(30000)); // at once when the update is running; after it, if the signal came before
        out += p.readAllStandardOutput();
        const QString printed = QString::fromUtf8(out), err = QString::fromUtf8(p.readAllStandardError());

        // A process killed by the signal itself would be reported as CrashExit. NormalExit means
        // that psbatch caught the signal and ended on its own terms.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        // One error line, on standard output and (as every error) on standard error.
        for (const QString& stream : {printed, err}) {
            EXPECT_EQ(stream.count(QStringLiteral("[PS error]")), 1) << stream.toStdString();
            EXPECT_TRUE(stream.contains(QStringLiteral("[PS error] Stopped by a signal ("))) << stream.toStdString();
        }
        Session s(dst.path());
        // Rolled back, and the triggers the run had switched off are on again.
        EXPECT_EQ(s.scalar(QStringLiteral("select ZAL_LAST_DOK_ID from ZALIHE")).toInt(), 5);
        // The rollback alone is not enough: a trigger left inactive would stay so for everyone who
        // uses the database later.
        EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_inactive = 1")).toInt(), 0);
    }
}
