// tieout --csv and --pdf: the rows as CSV, and one PDF document holding
// both database names, the period, the operator, the check's lines and the
// tie-out, read back with pdftotext.
#include "support/program.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testdb::fill;

// Last year: partner K001 owes 100 on 2040/01 against 4350/00; partner K002,
// whose key pair the new year gives to a good; the new year holds a
// balanced opening order of 60 on the two accounts and no K002.
const QStringList Source{
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'K001', 'Kupac; prvi')",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 10)",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 11, 'K002', 'Drugi')",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 11)",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 1, '2040', 'Kupci', 1)",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 4, '4350', 'Dobavljaci', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 2, 0, 1, 0, '01', 'Kupci u zemlji', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 3, 0, 4, 0, '00', 'Dobavljaci', 0)",
    "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 20, 1, '1', '2021-03-15', 'N')",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 21, 0, 1, 'D1', '2021-03-15', 1)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 22, 0, 20, 0, 21)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 23, 0, 22, 0, 2, 0, 10, 100, 1)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) "
    "values (0, 24, 0, 22, 0, 3, 100, 1)",
};

// Ids are shifted against Source: partner K001 is 0/110 here and 0/10 there, account 2040/01 is
// 0/102 here and 0/2 there. A comparison by id would pair nothing on them, so the expected rows
// hold only if partners and accounts are matched by their codes.
const QStringList Destination{
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 110, 'K001', 'Kupac')",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 110)",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 11, 'R9', 'Roba')",
    "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 11, 'R', 'kom')",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 101, '2040', 'Kupci', 1)",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 104, '4350', 'Dobavljaci', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 102, 0, 101, 0, '01', 'Kupci u zemlji', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 103, 0, 104, 0, '00', 'Dobavljaci', 0)",
    "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 120, 0, '00', '2022-01-01', 'PS')",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 121, 0, 0, 'PS', '2022-01-01', 0)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 122, 0, 120, 0, 121)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 123, 0, 122, 0, 102, 0, 110, 60, 0)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) "
    "values (0, 124, 0, 122, 0, 103, 60, 0)",
};

// A file that cannot be opened gives a null string, just like an empty one, so a caller has to
// check for content itself before it looks at single rows.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program runs twice on the same two databases, first without and then with the file options,
// so that the printed output of the two runs can be compared before the files are read back.
TEST(Report, CsvAndPdfHoldTheTieOutAndTheCheck)
{
    testdb::TempDb source, destination;
    fill(source.path(), Source);
    fill(destination.path(), Destination);
    // The directory and both reports go when this object is destroyed at the end of the test, so
    // everything has to be read back inside it.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("tieout.csv"));
    const QString pdf = dir.filePath(QStringLiteral("tieout.pdf"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The expected texts are fixed, decimal points included, so the locale of the machine must not
    // reach the program. USER is set for the same reason: the PDF is searched for this operator
    // name further down.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("USER"), QStringLiteral("operater7"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // it finds its own way without a screen
    const QStringList args{QStringLiteral("--source"), source.path(), QStringLiteral("--destination"), destination.path()};
    // This is the baseline. It shares arguments and environment with the second run, so a
    // difference in output can come only from the two file options.
    const testdb::ProgramRun plain = testdb::runProgram(QStringLiteral(TIEOUT), args, 60000, env);
    const testdb::ProgramRun r = testdb::runProgram(
        QStringLiteral(TIEOUT), args + QStringList{QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), pdf}, 60000, env);
    // The two databases differ, and the run is expected to end with 1, while a report that cannot
    // be written is expected to give 2. The check stops the test here because the rest reads files
    // that a failed run may not have left behind.
    ASSERT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.out, plain.out); // the files change nothing it prints
    // Only the program's own error prefix is ruled out. Other text on the error stream does not
    // fail the test.
    EXPECT_FALSE(r.err.contains(QLatin1String("tieout:"))) << r.err.toStdString();

    // Skipping empty parts drops the empty string that split would give after a final line break,
    // and any blank lines between rows.
    const QStringList rows = readAll(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("kind;code;name;source;destination;difference"));
    // The last column is destination minus source: 60 - 100 = -40 for 204001. In the accounts
    // total the signed balances cancel, 100 - 100 last year and 60 - 60 in the new one, so it
    // reads 0.00 although both accounts differ. A missing code counts as 1.00 against 0.00.
    for (const char* row : {"accounts;204001;Kupci u zemlji;100.00;60.00;-40.00", "partners;K001;on account 204001;100.00;60.00;-40.00",
                            "opening orders;00;0/120;60.00;60.00;0.00", "code lists;K002;partner, source id 11;1.00;0.00;-1.00",
                            "accounts;total;2 compared, 2 differ;0.00;0.00;0.00",
                            "code lists;total;4 compared, 1 not in the destination;0.00;0.00;-1.00"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row << "\n" << rows.join(QLatin1Char('\n')).toStdString();

    // The final "-" sends the extracted text to standard output, which is where text.out takes it
    // from.
    const testdb::ProgramRun text = testdb::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_EQ(text.status, 0) << "pdftotext (poppler-utils) " << text.err.toStdString();
    // The -layout option pads columns with spaces, and a phrase may run over a line end.
    // simplified() turns each run of white space into one space, so the phrases below match
    // wherever words are separated.
    const QString all = text.out.join(QLatin1Char('\n')).simplified();
    // The period is the whole calendar year of the source's entry of 2021-03-15. K002 is reported
    // by its key pair 0/11, which the destination has given to R9.
    for (const QString& part : {source.path(), destination.path(), QStringLiteral("01.01.2021 - 31.12.2021"), QStringLiteral("operater7"),
                                QStringLiteral("Provera pre prenosa"), QStringLiteral("partner K002 (0/11): not in the destination"),
                                QStringLiteral("already holds opening order 00"), QStringLiteral("2 compared, 2 differ"),
                                QStringLiteral("1 compared, 0 differ"), QStringLiteral("100.00"), QStringLiteral("-40.00")})
        EXPECT_TRUE(all.contains(part)) << part.toStdString() << "\n" << all.toStdString();
}

TEST(Report, AFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    // Nothing is filled in, so the test needs no rows and turns on the output path alone.
    testdb::TempDb source, destination;
    const QString nowhere = QStringLiteral("/nonexistent-dir/report");
    for (const char* option : {"--csv", "--pdf"}) {
        // Each option runs by itself, so one failure cannot hide the other. mid(1) cuts one dash:
        // "--csv" gives the path /nonexistent-dir/report-csv.
        const testdb::ProgramRun r = testdb::runProgram(
            QStringLiteral(TIEOUT),
            {QStringLiteral("--source"), source.path(), QStringLiteral("--destination"), destination.path(), QString::fromLatin1(option),
             nowhere + QString::fromLatin1(option).mid(1)});
        EXPECT_EQ(r.status, 2) << option;
        // The check looks for the part that both paths share, so it holds for either option.
        EXPECT_TRUE(r.err.contains(nowhere)) << option << r.err.toStdString();
    }
}

} // namespace
