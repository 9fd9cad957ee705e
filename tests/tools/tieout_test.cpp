// tieout's report on a tiny opening: silent apart from its totals when the
// new year opened with what last year closed with, one named line per
// figure that does not tie out otherwise.
#include "support/program.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

using Report = testdb::ProgramRun;

Report tieout(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return testdb::runProgram(QStringLiteral(TIEOUT), args, 60000, env);
}

// Runs the statements in one transaction and commits them.
void fill(const QString& path, const QStringList& sql)
{
    testdb::Session s(path);
    for (const QString& q : sql)
        s.exec(q);
    s.tr.commit();
    s.db.detach();
}

// Last year: a partner account 2040/01 and an account 4350/00, one processed
// order in the year; besides it an unprocessed row and an order of the next
// year, which must not count. Stock: 5 of good R1 in warehouse M1 received
// in the year, 2 issued after it.
const QStringList Source{
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'K001', 'Kupac')",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 11, 'K002', 'Drugi kupac')",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 10)",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 11)",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 30, 'R1', 'Roba')",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 31, 'M1', 'Magacin')",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 1, '2040', 'Kupci', 1)",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 4, '4350', 'Dobavljaci', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 2, 0, 1, 0, '01', 'Kupci u zemlji', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 3, 0, 4, 0, '00', 'Dobavljaci', 0)",
    "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 20, 1, '1', '2021-03-15', 'N')",
    "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 40, 1, '2', '2022-01-01', 'N')",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 21, 0, 1, 'D1', '2021-03-15', 1)",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 41, 0, 1, 'D2', '2022-01-10', 1)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 22, 0, 20, 0, 21)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 42, 0, 40, 0, 41)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 23, 0, 22, 0, 2, 0, 10, 100, 1)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) "
    "values (0, 24, 0, 22, 0, 3, 100, 1)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 25, 0, 22, 0, 2, 0, 10, 55, 0)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) "
    "values (0, 43, 0, 42, 0, 3, 77, 1)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
    "PZL_ULAZ, PZL_CENA) values (0, 26, 0, 31, 0, 21, 0, 30, 5, 2)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
    "PZL_IZLAZ, PZL_CENA) values (0, 44, 0, 31, 0, 41, 0, 30, 2, 2)",
};

// The new year, its code rows under other ids: the opening order with its
// two journal rows, the stock row and its movement on the opening document,
// and an ordinary order that must not count.
const QStringList Destination{
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 110, 'K001', 'Kupac')",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 111, 'K002', 'Drugi kupac')",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 110)",
    "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 111)",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 130, 'R1', 'Roba')",
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 131, 'M1', 'Magacin')",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 101, '2040', 'Kupci', 1)",
    "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 104, '4350', 'Dobavljaci', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 102, 0, 101, 0, '01', 'Kupci u zemlji', 1)",
    "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
    "values (0, 103, 0, 104, 0, '00', 'Dobavljaci', 0)",
    "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 120, 0, '00', '2022-01-01', 'PS')",
    "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 140, 1, '1', '2022-01-05', 'N')",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 121, 0, 0, 'PS', '2022-01-01', 0)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 122, 0, 120, 0, 121)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 142, 0, 140, 0, 121)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 123, 0, 122, 0, 102, 0, 110, 100, 0)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) "
    "values (0, 124, 0, 122, 0, 103, 100.004, 0)",
    "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 143, 0, 142, 0, 102, 0, 110, 30, 1)",
    "insert into ZALIHE (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_COUNTER, ZAL_CENA) "
    "values (0, 125, 0, 131, 0, 130, 5, 1, 2)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
    "PZL_ULAZ, PZL_CENA) values (0, 126, 0, 131, 0, 121, 0, 130, 5, 2)",
};

struct Opening {
    testdb::TempDb source;
    testdb::TempDb destination;
    Opening(const QStringList& sourceExtra, const QStringList& destinationExtra)
    {
        fill(source.path(), Source + sourceExtra);
        fill(destination.path(), Destination + destinationExtra);
    }
    Report check() const
    {
        return tieout({QStringLiteral("--source"), source.path(), QStringLiteral("--destination"), destination.path(),
                       QStringLiteral("--from"), QStringLiteral("01.01.2021"), QStringLiteral("--to"), QStringLiteral("31.12.2021")});
    }
};

bool onlyTotals(const QStringList& lines)
{
    for (const QString& l : lines)
        if (!l.startsWith(QLatin1String("total ")))
            return false;
    return !lines.isEmpty();
}

TEST(Tieout, CleanOpeningPrintsOnlyTotals)
{
    const Opening o({}, {});
    const Report r = o.check();
    EXPECT_EQ(r.status, 0) << r.out.join(QLatin1Char('\n')).toStdString() << r.err.toStdString();
    EXPECT_TRUE(onlyTotals(r.out)) << r.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.out.size(), 6);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// A partner code of blanks only, or none, is written "?": the same partner.
TEST(Tieout, APartnerWithoutACodeTiesOutOnTheQuestionMarkItIsWrittenAs)
{
    for (const char* code : {"", "   "}) {
        SCOPED_TRACE(code);
        const Opening o({QStringLiteral("update SIFRE set SIF_SIFRA = '%1' where SIF_ID = 10").arg(QLatin1String(code))},
                        {QStringLiteral("update SIFRE set SIF_SIFRA = '?' where SIF_ID = 110")});
        const Report r = o.check();
        EXPECT_EQ(r.status, 0) << r.out.join(QLatin1Char('\n')).toStdString() << r.err.toStdString();
        EXPECT_TRUE(onlyTotals(r.out)) << r.out.join(QLatin1Char('\n')).toStdString();
    }
}

// A year copied from last year and in use: last year's documents and
// movements are still there (D1, as the source holds it: the deletion run
// keeps its type), a January receipt of 3, a stock count of 2 (a type-0
// document of 15.01, no opening) and a receipt of 28.12 typed into the copy
// alone and booked in a January order (4: the deletion run keeps it) have
// moved the stock row to 14. The opening's part of the row is still 5, its
// value the opening document's alone; a receipt with no stock row to hold it
// has no part in any.
const QStringList CopiedYearInUse{
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
    "values (0, 21, 0, 1, 'D1', '2021-03-15', 1)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
    "PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, 151, 0, 131, 0, 21, 0, 130, 5, 2)",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
    "values (0, 152, 0, 7, 'K1', '2022-01-10', 1)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
    "PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, 153, 0, 131, 0, 152, 0, 130, 3, 2)",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
    "values (0, 155, 0, 0, 'POPIS', '2022-01-15', 1)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
    "PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, 156, 0, 131, 0, 155, 0, 130, 2, 2)",
    "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
    "values (0, 157, 0, 7, 'K-LATE', '2021-12-28', 1)",
    "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) "
    "values (0, 158, 0, 140, 0, 157)",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
    "PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, 159, 0, 131, 0, 157, 0, 130, 4, 2)",
    "update ZALIHE set ZAL_KOLICINA = 14 where ZAL_ID = 125",
    "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
    "PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, 154, 0, 132, 0, 152, 0, 130, 4, 2)"};

TEST(Tieout, ACopiedYearInUseTiesOutOnTheOpeningsPartOfItsStockRows)
{
    const Opening o({}, CopiedYearInUse);
    const Report r = o.check();
    EXPECT_EQ(r.status, 0) << r.out.join(QLatin1Char('\n')).toStdString() << r.err.toStdString();
    EXPECT_TRUE(onlyTotals(r.out)) << r.out.join(QLatin1Char('\n')).toStdString();
}

// Last year's 2040/02 never had its flag set; its 60.00 of K002 is carried
// per partner where the new year keeps 2040/02 per partner, as one line
// otherwise. The partners' cards are compared only where the new year keeps
// them.
TEST(Tieout, AnAccountWithoutAFlagIsComparedPerPartnerWhereTheNewYearKeepsItSo)
{
    const QStringList source{
        "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, ANA_SUBANALITIKA) "
        "values (0, 5, 0, 1, 0, '02', 'Bez oznake', null)",
        "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
        "DNE_DUGUJE, DNE_OBRADJENO) values (0, 27, 0, 22, 0, 5, 0, 11, 60, 1)",
        "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) "
        "values (0, 28, 0, 22, 0, 3, 60, 1)"};
    const auto destination = [](const char* flag, const char* partner) {
        return QStringList{
            QStringLiteral("insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, "
                           "ANA_SUBANALITIKA) values (0, 105, 0, 101, 0, '02', 'Bez oznake', %1)").arg(QLatin1String(flag)),
            QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, "
                           "DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (0, 127, 0, 122, 0, 105, %1, 60, 0)").arg(QLatin1String(partner)),
            QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, "
                           "DNE_OBRADJENO) values (0, 128, 0, 122, 0, 103, 60, 0)")};
    };
    const struct {
        const char* what;
        const char* flag;
        const char* partner;
        QStringList named;
    } cases[] = {
        {"per partner onto one kept per partner", "1", "0, 111", {}},
        {"merged onto one not kept per partner", "null", "null, null", {}},
        {"merged onto one kept per partner", "1", "null, null",
         {QStringLiteral("partner (none) on account 204002: source 0.00, destination 60.00, differs by 60.00"),
          QStringLiteral("partner K002 on account 204002: source 60.00, destination 0.00, differs by -60.00")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Opening o(source, destination(k.flag, k.partner));
        const Report r = o.check();
        QStringList named;
        for (const QString& l : r.out)
            if (!l.startsWith(QLatin1String("total ")))
                named << l;
        EXPECT_EQ(named, k.named) << r.out.join(QLatin1Char('\n')).toStdString() << r.err.toStdString();
        EXPECT_EQ(r.status, k.named.isEmpty() ? 0 : 1);
    }
}

struct Fault {
    const char* what;
    QStringList source;
    QStringList destination;
    const char* line; // the start of the one line that must name the fault
    const char* by;   // the amount it names
    int named = 1;    // lines other than totals
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

class TieoutFault : public ::testing::TestWithParam<Fault> {};

TEST_P(TieoutFault, NamesWhatDiffersAndByHowMuch)
{
    const Fault& f = GetParam();
    const Opening o(f.source, f.destination);
    const Report r = o.check();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    QStringList named;
    for (const QString& l : r.out)
        if (!l.startsWith(QLatin1String("total ")))
            named << l;
    const QString all = r.out.join(QLatin1Char('\n'));
    ASSERT_EQ(named.size(), f.named) << all.toStdString();
    const auto it = std::find_if(named.cbegin(), named.cend(), [&](const QString& l) { return l.startsWith(QLatin1String(f.line)); });
    ASSERT_NE(it, named.cend()) << all.toStdString();
    EXPECT_TRUE(it->endsWith(QLatin1String(" ") + QLatin1String(f.by))) << it->toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TieoutFault,
    ::testing::Values(
        // Last year booked 10.00 more on 4350/00 than was carried.
        Fault{"account",
              {"insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, "
               "DNE_OBRADJENO) values (0, 27, 0, 22, 0, 3, 10, 1)"},
              {},
              "account 435000:",
              "10.00"},
        // The account ties out, but the balance went to the wrong partner.
        Fault{"partner", {}, {"update DNEVNIK set DNE_SIFRA_ID = 111 where DNE_ID = 123"}, "partner K001 on account 204001:", "-100.00", 2},
        Fault{"stock", {}, {"update ZALIHE set ZAL_KOLICINA = 4 where ZAL_ID = 125"}, "stock of good R1 in warehouse M1:", "-1.00"},
        // On the copy in use the row lost the late receipt the deletion run keeps.
        Fault{"lateReceipt", {}, CopiedYearInUse + QStringList{"update ZALIHE set ZAL_KOLICINA = 10 where ZAL_ID = 125"},
              "stock of good R1 in warehouse M1:", "-4.00"},
        // The stock carried at another price than the source's on the last day.
        Fault{"value", {}, {"update PROMENEZALIHA set PZL_CENA = 3 where PZL_ID = 126"}, "value of good R1 in warehouse M1:", "5.00"},
        // A partner the code-list transfer left out: nothing of it can be carried.
        Fault{"untranslated",
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 12, ' K003', 'Novi kupac')",
               "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 12)"},
              {},
              "partner K003 (source id 12):",
              "not in the destination"},
        // Goods, warehouses and accounts keep the blanks of their codes: last
        // year's twin differing by a trailing one (which the server's own
        // comparison ignores) is another row, and what went onto R1, M1 or
        // 435000 instead shows.
        Fault{"goodBlank",
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 33, 'R1 ', 'Roba')",
               "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
               "PZL_ULAZ, PZL_CENA) values (0, 27, 0, 31, 0, 21, 0, 33, 2, 2)"},
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 133, 'R1 ', 'Roba')",
               "update ZALIHE set ZAL_KOLICINA = 7 where ZAL_ID = 125", "update PROMENEZALIHA set PZL_ULAZ = 7 where PZL_ID = 126"},
              "stock of good R1 in warehouse M1:", "2.00", 4},
        Fault{"warehouseBlank",
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 34, 'M1 ', 'Magacin')",
               "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
               "PZL_ULAZ, PZL_CENA) values (0, 27, 0, 34, 0, 21, 0, 30, 2, 2)"},
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 134, 'M1 ', 'Magacin')",
               "update ZALIHE set ZAL_KOLICINA = 7 where ZAL_ID = 125", "update PROMENEZALIHA set PZL_ULAZ = 7 where PZL_ID = 126"},
              "stock of good R1 in warehouse M1:", "2.00", 4},
        Fault{"accountBlank",
              {"insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, "
               "ANA_SUBANALITIKA) values (0, 6, 0, 4, 0, '00 ', 'Dobavljaci', 0)",
               "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, "
               "DNE_OBRADJENO) values (0, 27, 0, 22, 0, 6, 10, 1)",
               "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_DUGUJE, "
               "DNE_OBRADJENO) values (0, 28, 0, 22, 0, 3, 10, 1)"},
              {"insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, ANA_OPIS, "
               "ANA_SUBANALITIKA) values (0, 106, 0, 104, 0, '00 ', 'Dobavljaci', 0)"},
              "account 435000:", "-10.00", 2},
        // Two goods R1 of two database numbers: the 3 of base 1 went onto base 0's.
        Fault{"goodOfAnotherBase",
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 30, 'R1', 'Roba filijale')",
               "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
               "PZL_ULAZ, PZL_CENA) values (1, 26, 0, 31, 0, 21, 1, 30, 3, 2)"},
              {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 135, 'R1', 'Roba filijale')",
               "update ZALIHE set ZAL_KOLICINA = 8 where ZAL_ID = 125", "update PROMENEZALIHA set PZL_ULAZ = 8 where PZL_ID = 126"},
              "stock of good R1 (base 1) in warehouse M1:", "-3.00", 4},
        // An opening order that does not balance, though every account ties out.
        Fault{"order",
              {"insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, "
               "DNE_OBRADJENO) values (0, 27, 0, 22, 0, 3, 10, 1)"},
              {"insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, "
               "DNE_OBRADJENO) values (0, 126, 0, 122, 0, 103, 10, 0)"},
              "opening order 00 (0/120):",
              "-10.00"}),
    [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.what); });

TEST(Tieout, BadArgumentsAndMissingDatabasesExitTwo)
{
    const testdb::TempDb db;
    const QString file = db.path();
    const QList<QStringList> cases{
        {QStringLiteral("--source"), file},
        {QStringLiteral("--source"), file, QStringLiteral("--destination"), file, QStringLiteral("--to"), QStringLiteral("31.13.2021")},
        {QStringLiteral("--source"), file, QStringLiteral("--destination"), file, QStringLiteral("--bogus")},
        {QStringLiteral("--source"), QStringLiteral("/no/such/year.fdb"), QStringLiteral("--destination"), file},
    };
    for (const QStringList& args : cases) {
        const Report r = tieout(args);
        EXPECT_EQ(r.status, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
