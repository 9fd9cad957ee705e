// The check before an opening: each case on the smallest pair of databases
// that holds it, and nothing at all on a clean demo year.
#include "reconcile/preflight.h"
#include "support/program.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <tuple>

namespace {

using testdb::fill;

// The code goes between quotes as it is, and statements() later cuts at semicolons, so a code
// given here must hold neither a quote nor a semicolon. Blanks are kept, which the cases on padded
// codes need.
QString codeRow(int id, const char* code) { return QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'N')").arg(id).arg(QString::fromLatin1(code)); }
// Two statements in one string, parted by a semicolon for statements() to cut. The partner row
// shares the key pair of its SIFRE row, which is inserted first.
QString partner(int id, const char* code) { return codeRow(id, code) + QStringLiteral(";insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, %1)").arg(id); }
// Takes the database number too, so that goods 0/30 and 1/30 can stand side by side under the one
// code R1. The markers %1 and %2 each occur in both statements and are filled in both by a single
// arg().
QString goodIn(int base, int id, const char* code)
{
    return QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, '%3', 'N');"
                          "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (%1, %2, 'R', 'kom')")
        .arg(base)
        .arg(id)
        .arg(QString::fromLatin1(code));
}
// Goods, partners and warehouses all keep their code in SIFRE. A good 0/10 in the destination
// therefore occupies the key pair that a source partner 0/10 would need, and several cases are
// built on that.
QString good(int id, const char* code) { return codeRow(id, code) + QStringLiteral(";insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'R', 'kom')").arg(id); }
QString warehouse(int id, const char* code) { return codeRow(id, code) + QStringLiteral(";insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, %1, 0)").arg(id); }

// An account 2040/<suffix> with its synthetic account, flag as given ("null", "0", "1").
QString account(int id, const char* suffix, const char* flag)
{
    // Takes two ids: the synthetic account gets id and the analytic one id + 1, so account(1,
    // "01", ...) is account 204001 with the key pair 0/2, the one journal() posts to. A second
    // account in the same database needs an id clear of both, as 100 is. The flag is put in
    // without quotes so that "null" becomes an SQL null.
    return QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, %1, '2040', 'K', 1);"
                          "insert into ANALITIKA (ANA_BAZA, ANA_ID, ANA_SINTETIKA_BAZA, ANA_SINTETIKA_ID, ANA_TIP_ANALITIKE, ANA_KONTO, "
                          "ANA_OPIS, ANA_SUBANALITIKA) values (0, %2, 0, %1, 0, '%3', 'A', %4)")
        .arg(id)
        .arg(id + 1)
        .arg(QString::fromLatin1(suffix), QString::fromLatin1(flag));
}

// An order and document of 15.03.2021 with one journal row on account id 2
// (partner id 10 unless 0), debit as given, processed or not.
QString journal(double debit, int processed, int partnerId = 10)
{
    // The ids 20 to 23 are fixed, so a database can take this once, and not together with an
    // order() of id 20. The row posts to analytic account 0/2, so the case must also hold
    // account(1, ...). With partnerId 0 both halves of the partner key are null. The "flags" cases
    // turn on that: where the source flag was never set, a debit of 100 without a partner is
    // expected as 100.00, and with partner 10 as 0.00.
    return QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 20, 1, '1', '2021-03-15', 'N');"
                          "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 21, 0, 1, 'D1', '2021-03-15', 1);"
                          "insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, 22, 0, 20, 0, 21);"
                          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
                          "DNE_DUGUJE, DNE_OBRADJENO) values (0, 23, 0, 22, 0, 2, %1, %2, %3, %4)")
        .arg(partnerId ? QStringLiteral("0") : QStringLiteral("null"), partnerId ? QString::number(partnerId) : QStringLiteral("null"))
        .arg(debit)
        .arg(processed);
}

// 5 of good 0/30 received into warehouse 0/31 on 15.03.2021 at the price given.
QString received(const char* price)
{
    // Needs good(30, ...) and warehouse(31, ...) in the same case. The price decides the outcome:
    // 5 pieces at "0" are expected as a "price" warning of 5.00, at "2" as no line. issued() swaps
    // the name PZL_ULAZ in this text for PZL_IZLAZ and leaves the values alone, so the same 5
    // leave the warehouse and the stock is -5. Renaming the column here would make that
    // replacement do nothing.
    return QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, 41, 0, 1, 'P1', '2021-03-15', 1);"
                          "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, "
                          "PZL_ULAZ, PZL_CENA) values (0, 42, 0, 31, 0, 41, 0, 30, 5, %1)")
        .arg(QString::fromLatin1(price));
}

// An order of the type given (0: an opening order "00") on the day given.
QString order(int id, int type, const char* day)
{
    // Inserts the order alone, without documents or journal rows. The id comes back in the
    // findings as the key pair, so order(120, 0, ...) is expected as "0/120".
    return QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, %1, %2, '%3', '%4', 'N')")
        .arg(id)
        .arg(type)
        .arg(type == 0 ? QStringLiteral("00") : QStringLiteral("1"), QString::fromLatin1(day));
}

// A receipt of 28.12.2021 in the copy with a movement of 4, booked in the
// January order 0/21 or in none.
QString lateReceipt(int id, bool booked)
{
    // The movement takes id + 100 and the booking below id + 200, so receipts 50, 51 and 52 can
    // share a database: 50 brings movement 150 and booking 250. The good 0/30 and warehouse 0/31
    // named here are not inserted by the cases that use this.
    QString sql = QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                 "values (0, %1, 0, 7, 'K%1', '2021-12-28', 1);"
                                 "insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, "
                                 "PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, %2, 0, 31, 0, %1, 0, 30, 4, 2)")
                      .arg(id)
                      .arg(id + 100);
    // Order 0/21 must be in the same case when booked is true. The insert names no columns, so its
    // values follow the column order of the table, the one spelled out in journal(). In the case
    // with three receipts, 50 is also in the source and 52 has no booking, which leaves 0/51 as
    // the one "kept document".
    if (booked)
        sql += QStringLiteral(";insert into DOKUMENTINANALOGU values (0, %1, 0, 21, 0, %2)").arg(id + 200).arg(id);
    return sql;
}

// A copy of last year, deleted up to the day given (the new year's first day
// is 01.01.2022); made into the check's input when the case runs.
struct Copy {
    // A default Copy stands for a new year, so a case that says nothing about a copy is checked as
    // an opening into a new year.
    reconcile::Opening::Run run = reconcile::Opening::NewYear;
    int year = 0, month = 0, day = 0;
    // The day is used only when the run is not NewYear; for a new year an empty DateTime is
    // passed, and the zeros in year, month and day never reach QDate.
    reconcile::Opening opening() const { return {run, run == reconcile::Opening::NewYear ? db::DateTime{} : db::DateTime::fromDate(QDate(year, month, day))}; }
};
// Copied unless told otherwise; the cases on the deletion alone pass DeletionOnly as the fourth
// argument.
Copy copied(int year, int month, int day, reconcile::Opening::Run run = reconcile::Opening::Copied) { return {run, year, month, day}; }

// The same 5 issued instead, with nothing received: stock -5 on the last day.
QString issued(const char* price) { return received(price).replace(QStringLiteral("PZL_ULAZ"), QStringLiteral("PZL_IZLAZ")); }

QStringList statements(const QStringList& parts)
{
    QStringList sql;
    // A helper may return several statements in one string, so each part is cut at its semicolons
    // and the pieces stay in the order given. Empty pieces are kept, so a part must not end in a
    // semicolon. The cut does not know about quotes: a semicolon inside a text would break the
    // statement.
    for (const QString& p : parts)
        sql << p.split(QLatin1Char(';'));
    return sql;
}

using Line = std::tuple<reconcile::Level, QString, QString, QString>; // level, check, subject, figure

struct Case {
    // Also becomes the name of the test, with everything but letters and digits turned into
    // underscores, so two cases must still differ after that.
    const char* what;
    // SQL for last year's database, run before the check; an empty list adds no rows. The parts
    // run in the order listed.
    QStringList source;
    QStringList destination;
    // A set, so the order in which the check reports does not matter. An empty set is a claim too:
    // the case must then produce no finding at all, not even an info line.
    std::set<Line> expected;
    // Has a default so that most cases can end after the expected lines.
    Copy copy = {};
};

// GoogleTest finds this by the type of its argument and prints the description of a failing case;
// without it the raw bytes of the struct would be shown.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

using reconcile::Level;
Line line(Level l, const char* check, const char* subject, const char* figure)
{
    // Subject and figure are read as UTF-8 because a period is written with an en dash, as in
    // "01.01.2021–31.12.2021", which Latin-1 would turn into other characters. The check names are
    // plain ASCII.
    return {l, QString::fromLatin1(check), QString::fromUtf8(subject), QString::fromUtf8(figure)};
}

// Ids follow a habit that makes the cases readable: partners from 10, goods from 30, warehouses
// from 31, and the same code under another key pair about 100 higher. So partner(10, "K001")
// against partner(110, "K001") is one partner with two key pairs, while partner(10, "K001")
// against good(10, "R9") is one key pair with two codes. The first expects no finding, the second
// a "code" stop with the figure 0/10. When adding a case, mind the fixed ids in journal() and
// received().
const Case Cases[] = {
    {"nothing", {}, {}, {}},
    {"a missing partner its transfer creates", {partner(10, "K001")}, {}, {}},
    {"the same partner in both", {partner(10, "K001")}, {partner(110, "K001")}, {}},
    {"a missing partner whose key pair the destination gives to another code",
     {partner(10, "K001")},
     {good(10, "R9")},
     {line(Level::Stop, "code", "K001", "0/10")}},
    {"an account whose key pair holds another account",
     {account(1, "01", "1")},
     {account(1, "02", "1")},
     {line(Level::Stop, "code", "204001", "0/2")}},
    {"a good the destination has, its key pair taken by another code",
     {good(30, "R1")},
     {good(130, "R1"), partner(30, "K7")},
     {line(Level::Stop, "collision", "R1", "0/30"), line(Level::Warn, "duplicate", "'R1'", "(0/30)")}},
    {"goods of one code in two database numbers, one the new year holds already",
     {good(30, "R1"), goodIn(1, 30, "R1"), good(31, "R1 ")},
     {good(130, "R1")},
     {line(Level::Warn, "goods", "'R1'", "2"), line(Level::Warn, "duplicate", "'R1'", "(0/30), (1/30)")}},
    {"goods of one code in two database numbers on a copy, which holds them",
     {good(30, "R1"), goodIn(1, 30, "R1")},
     {good(30, "R1"), goodIn(1, 30, "R1"), good(130, "R1"), order(20, 1, "2021-03-15")},
     {line(Level::Warn, "goods", "'R1'", "2")},
     copied(2022, 1, 1)},
    {"a partner the destination has, its key pair taken: the transfer leaves it out",
     {partner(10, "K001")},
     {partner(110, "K001"), good(10, "R9")},
     {}},
    {"partner codes with blanks and differing only by them",
     {partner(10, "K001 "), partner(11, "K002"), partner(12, " K002")},
     {},
     {line(Level::Info, "blanks", "K001", "0/10"), line(Level::Info, "blanks", "K002", "0/12"),
      line(Level::Warn, "blanks", "K002", "2")}},
    {"partner codes of blanks only or none, both written ?",
     {partner(10, "   "), partner(11, "")},
     {},
     {line(Level::Info, "blanks", "?", "0/10"), line(Level::Info, "blanks", "?", "0/11"), line(Level::Warn, "blanks", "?", "2")}},
    // The new year's partners typed in January: the destination's codes are not carried.
    {"a destination partner whose code differs only by blanks is the source partner's",
     {partner(10, "K001"), partner(11, " K002 ")},
     {partner(110, "K001 "), partner(111, "K002")},
     {line(Level::Info, "blanks", "K002", "0/11"), line(Level::Warn, "blanks", "K001", "0/10"), line(Level::Warn, "blanks", "K002", "0/11")}},
    {"two source partners answer to one destination partner",
     {partner(10, "K001"), partner(11, "K001 ")},
     {partner(110, "K001")},
     {line(Level::Info, "blanks", "K001", "0/11"), line(Level::Warn, "blanks", "K001", "2"), line(Level::Stop, "blanks", "K001", "0/11")}},
    {"one source partner answers to two destination partners",
     {partner(10, "K001")},
     {partner(110, "K001 "), partner(111, " K001")},
     {line(Level::Warn, "blanks", "K001", "2"), line(Level::Stop, "blanks", "K001", "0/10")}},
    // The copy's 'K001 ' is its own partner's: 'K001' goes beside it under its own key pair.
    {"a copy's own padded code is its own partner's",
     {partner(10, "K001 "), partner(11, "K001")},
     {partner(10, "K001 ")},
     {line(Level::Info, "blanks", "K001", "0/10"), line(Level::Warn, "blanks", "K001", "2")}},
    {"a subanalytic flag never set", {account(1, "01", "null")}, {}, {line(Level::Info, "subanalytic", "204001", "0")}},
    {"a subanalytic flag never set on an account with partner rows",
     {account(1, "01", "null"), partner(10, "K001"), journal(100, 1)},
     {},
     {line(Level::Warn, "subanalytic", "204001", "1")}},
    {"partner rows on an account not kept per partner",
     {account(1, "01", "0"), partner(10, "K001"), journal(100, 1)},
     {},
     {line(Level::Warn, "subanalytic", "204001", "1")}},
    // The flag never set and the new year per partner: partners per partner, the figure what goes without one.
    {"an account the source does not keep per partner and the destination does",
     {account(1, "01", "null"), journal(100, 1, 0)},
     {account(1, "01", "1")},
     {line(Level::Warn, "flags", "204001", "100.00")}},
    {"partner rows on an account whose flag was never set, kept per partner in the destination",
     {account(1, "01", "null"), partner(10, "K001"), journal(100, 1)},
     {account(1, "01", "1")},
     {line(Level::Warn, "flags", "204001", "0.00")}},
    {"partner rows on an account flagged not per partner, kept per partner in the destination",
     {account(1, "01", "0"), partner(10, "K001"), journal(100, 1)},
     {account(1, "01", "1")},
     {line(Level::Warn, "flags", "204001", "100.00"), line(Level::Warn, "subanalytic", "204001", "1")}},
    {"accounts the destination holds under other key pairs: the transfer appends a second",
     {account(1, "01", "1")},
     {account(100, "01", "1")},
     {line(Level::Warn, "duplicate", "2040", "0/1"), line(Level::Warn, "duplicate", "204001", "0/2")}},
    {"accounts the destination holds twice already",
     {account(1, "01", "1")},
     {account(1, "01", "1"), account(100, "01", "1")},
     {line(Level::Warn, "duplicate", "2040", "2"), line(Level::Warn, "duplicate", "204001", "2")}},
    {"unprocessed journal rows in the period",
     {account(1, "01", "1"), partner(10, "K001"), journal(1234.5, 0)},
     {},
     {line(Level::Info, "unprocessed", "204001", "1,234.50")}},
    {"stock without a price on the last day",
     {good(30, "R1"), warehouse(31, "M1"), received("0")},
     {},
     {line(Level::Warn, "price", "R1", "5.00")}},
    {"stock at a price", {good(30, "R1"), warehouse(31, "M1"), received("2")}, {}, {}},
    {"negative stock on the last day", {good(30, "R1"), warehouse(31, "M1"), issued("2")}, {}, {line(Level::Warn, "negative", "R1", "-5.00")}},
    {"a warehouse with stock whose key pair is another warehouse in the destination",
     {good(30, "R1"), warehouse(31, "M1"), received("2")},
     {warehouse(31, "M2"), warehouse(131, "M1"), good(30, "R1")},
     {line(Level::Stop, "warehouse", "M1", "5.00"), line(Level::Stop, "collision", "M1", "0/31")}},
    {"a warehouse with stock the destination has under another key pair only",
     {good(30, "R1"), warehouse(31, "M1"), received("2")},
     {warehouse(131, "M1"), good(30, "R1")},
     {line(Level::Stop, "warehouse", "M1", "5.00")}},
    {"last year's opening order in a copied destination",
     {order(120, 0, "2021-01-01")},
     {order(120, 0, "2021-01-01")},
     {line(Level::Info, "opening order", "0/120", "0.00")},
     copied(2022, 1, 1)},
    {"a copy of last year opened as a new year",
     {order(120, 0, "2021-01-01"), order(20, 1, "2021-03-15")},
     {order(120, 0, "2021-01-01"), order(20, 1, "2021-03-15")},
     {line(Level::Stop, "opening order", "0/120", "0.00"), line(Level::Stop, "period", "01.01.2021–31.12.2021", "1")}},
    {"an opening order the source lacks, dated in the period",
     {},
     {order(130, 0, "2021-01-01")},
     {line(Level::Stop, "opening order", "0/130", "0.00")},
     copied(2022, 1, 1)},
    {"a source whose orders lie outside the period",
     {order(20, 1, "2022-03-15"), order(21, 1, "2022-05-15")},
     {},
     {line(Level::Stop, "period", "01.01.2021–31.12.2021", "2")}},
    {"a copy deleted up to a day after the new year's first",
     {},
     {order(20, 1, "2021-03-15"), order(21, 1, "2022-01-10"), order(22, 1, "2022-02-01")},
     {line(Level::Stop, "cut-off", "01.02.2022", "1")},
     copied(2022, 2, 1)},
    {"a copy deleted up to a day before the new year's first",
     {},
     {order(20, 1, "2021-03-15"), order(21, 1, "2020-12-31")},
     {line(Level::Stop, "cut-off", "01.01.2021", "1")},
     copied(2021, 1, 1)},
    {"a copy whose cut-off deletes no order",
     {},
     {order(21, 1, "2022-01-10")},
     {line(Level::Stop, "cut-off", "01.01.2022", "0")},
     copied(2022, 1, 1)},
    // A year kept without a journal is a copy by its documents; those of the
    // new year alone (dated on or after the cut-off) make none.
    {"a copy of last year holding no journal, only its documents and stock",
     {},
     {lateReceipt(50, false)},
     {},
     copied(2022, 1, 1)},
    {"a new year whose documents are all of the new year",
     {},
     {QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                     "values (0, 50, 0, 7, 'K50', '2022-01-01', 1)")},
     {line(Level::Stop, "cut-off", "01.01.2022", "0")},
     copied(2022, 1, 1)},
    {"receipts of 28.12 on a January order of a copy: only the one last year's database lacks is named",
     {QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                     "values (0, 50, 0, 7, 'K50', '2021-12-28', 1)")},
     {order(20, 1, "2021-03-15"), order(21, 1, "2022-01-08"), lateReceipt(50, true), lateReceipt(51, true), lateReceipt(52, false)},
     {line(Level::Info, "kept document", "0/51", "1")},
     copied(2022, 1, 1)},
    {"the deletion alone, the period's opening in place",
     {},
     {order(20, 1, "2021-03-15"), order(120, 0, "2022-01-01")},
     {line(Level::Info, "opening order", "0/120", "0.00")},
     copied(2022, 1, 1, reconcile::Opening::DeletionOnly)},
    {"the deletion alone with no opening of the period",
     {},
     {order(20, 1, "2021-03-15")},
     {line(Level::Stop, "opening order", "01.01.2022", "0")},
     copied(2022, 1, 1, reconcile::Opening::DeletionOnly)},
    {"a warehouse with stock a destination holding warehouses lacks",
     {good(30, "R1"), warehouse(31, "M1"), received("2")},
     {warehouse(32, "M2"), good(30, "R1")},
     {line(Level::Warn, "warehouse", "M1", "5.00")}},
    {"a destination opened already",
     {},
     {QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 120, 0, '00', '2022-01-01', 'PS')")},
     {line(Level::Stop, "opening order", "0/120", "0.00")}},
};

// Carries no state of its own; it exists to hand each Case to the test body through GetParam().
class PreflightCase : public ::testing::TestWithParam<Case> {};

TEST_P(PreflightCase, FindsWhatTheFixtureHolds)
{
    const Case& c = GetParam();
    // Declared before the sessions, so they are destroyed after them: the connections close first,
    // then the temporary databases go.
    testdb::TempDb source, destination;
    // Both databases are filled before the sessions that the check reads through are opened.
    fill(source.path(), statements(c.source));
    fill(destination.path(), statements(c.destination));
    testdb::Session src(source.path());
    testdb::Session dst(destination.path());
    // The same period for all cases: a row dated in 2021 lies inside it, and the new year's first
    // day is the day after its end, 01.01.2022. Dates in the fixtures are chosen against these two
    // limits.
    const reconcile::Period period{db::DateTime::fromDate(QDate(2021, 1, 1)), db::DateTime::fromDate(QDate(2021, 12, 31))};
    const std::vector<reconcile::Finding> found = reconcile::preflight(src.db, src.tr, dst.db, dst.tr, period, c.copy.opening());
    std::set<Line> got;
    QString text;
    for (const reconcile::Finding& f : found) {
        // Level, check, subject and figure are compared exactly; the wording of the text is not,
        // so it can change without touching the table of cases.
        got.insert({f.level, f.check, f.subject, f.figure});
        // Gathers the findings in readable form, to be shown only if a comparison below fails.
        text += reconcile::levelName(f.level) + QStringLiteral(": ") + f.text + QLatin1Char('\n');
        // Whatever the wording, the sentence must name the subject it is about, for a reader sees
        // the text and not the separate field.
        EXPECT_TRUE(f.text.contains(f.subject)) << f.text.toStdString();
    }
    EXPECT_EQ(got, c.expected) << text.toStdString();
    // The set swallows repeats, so a finding reported twice would pass the comparison above.
    // Comparing the number of findings catches it.
    EXPECT_EQ(found.size(), c.expected.size()) << text.toStdString();
}

// Cases stands above this line in the same file and is therefore initialised before ValuesIn()
// copies it.
INSTANTIATE_TEST_SUITE_P(Cases, PreflightCase, ::testing::ValuesIn(Cases), [](const auto& test) {
    std::string name;
    // GoogleTest takes only letters, digits and underscores in a parameter name, so "stock at a
    // price" becomes "stock_at_a_price". The cast is needed because isalnum() is undefined for a
    // negative char.
    for (const char* p = test.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Texts the destination's set has no place for: every one is a stop line
// naming table, column, key pair, code and text, up to a cap with a count of
// the rest, so that one run shows all there is to mend.
TEST(Preflight, ListsEverySourceTextTheDestinationsSetCannotHold)
{
    // Runs the check on fresh databases and returns its stop lines, in the order reported, as
    // "check: text". The opening is left to its default.
    const auto check = [](const QStringList& sourceSql) {
        // Only the destination is limited to WIN1250. The source has to hold Cyrillic, ø and Ω
        // together, or the texts under test could not be stored in it.
        testdb::TempDb source, destination("WIN1250");
        fill(source.path(), statements(sourceSql));
        testdb::Session src(source.path());
        testdb::Session dst(destination.path());
        const reconcile::Period period{db::DateTime::fromDate(QDate(2021, 1, 1)), db::DateTime::fromDate(QDate(2021, 12, 31))};
        QStringList stops;
        // Lines of other levels are dropped: the code 'K001 ' below ends in a blank, which the
        // cases above expect as an info line of its own.
        for (const reconcile::Finding& f : reconcile::preflight(src.db, src.tr, dst.db, dst.tr, period))
            if (f.level == Level::Stop)
                stops << f.check + QStringLiteral(": ") + f.text;
        return stops;
    };
    // Five texts that are not plain ASCII, of which three must be reported. Čačak and Šraf use
    // letters WIN1250 has, so they show that the check looks at the set and not merely for letters
    // outside ASCII.
    const QStringList three = check(
        {QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'K001 ', 'Ђорђевић д.о.о.');"
                        "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD, KOM_ADRESA) values (0, 10, 'Smørum', 'Čačak');"
                        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 30, 'R1', 'Šraf');"
                        "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, 30, 'Ωmega', 'kom')")});
    // Compared as a list, so the order counts: SIFRE, KOMITENTI, ROBA. Each line names the first
    // character that does not fit, Ђ for a name that is Cyrillic throughout, and the code appears
    // without its trailing blank.
    EXPECT_EQ(three,
              (QStringList{QStringLiteral("text: source SIFRE.SIF_NAZIV of the row SIF_BAZA 0, SIF_ID 10, code 'K001' holds the text "
                                          "\"Ђорђевић д.о.о.\": the destination's character set WIN1250 has no place for \"Ђ\""),
                           QStringLiteral("text: source KOMITENTI.KOM_GRAD of the row KOM_BAZA 0, KOM_ID 10, code 'K001' holds the text "
                                          "\"Smørum\": the destination's character set WIN1250 has no place for \"ø\""),
                           QStringLiteral("text: source ROBA.ROB_KRATKI_NAZIV of the row ROB_BAZA 0, ROB_ID 30, code 'R1' holds the text "
                                          "\"Ωmega\": the destination's character set WIN1250 has no place for \"Ω\"")}))
        << three.join(QLatin1Char('\n')).toStdString();

    QStringList many;
    // Ids 100 to 152 make 53 partners. The quotes belong to the search texts: they confine the
    // replacement to the values 'K' and 'N', so that the K and N in table and column names stay.
    // Each partner ends up with its own code, K100 to K152, and one text the destination cannot
    // hold.
    for (int id = 100; id < 153; ++id)
        many << partner(id, "K").replace(QStringLiteral("'K'"), QStringLiteral("'K%1'").arg(id)).replace(QStringLiteral("'N'"), QStringLiteral("'Жарко'"));
    const QStringList capped = check(many);
    // 50 lines and one for the rest make 51. This is an ASSERT because the lines below index into
    // the list.
    ASSERT_EQ(capped.size(), 51) << capped.join(QLatin1Char('\n')).toStdString();
    // The fiftieth line is id 149, counted from 100, so the rows are listed in order of id.
    EXPECT_TRUE(capped[49].contains(QStringLiteral("SIF_ID 149, code 'K149' holds the text \"Жарко\""))) << capped[49].toStdString();
    // 53 texts less the 50 listed leave 3.
    EXPECT_EQ(capped[50], QStringLiteral("text: 3 more source texts the destination cannot hold are not listed here"));
}

QProcessEnvironment cLocale()
{
    // Starts from the present environment, so that the program keeps the paths and settings it may
    // need to run, and changes one variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the output compared here does not depend on
    // the language settings of the machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

// A clean demo year before its opening: into the empty new year and into
// the copy of last year, tieout --preflight and the Preflight step find nothing.
TEST(Preflight, FindsNothingOnACleanDemoYear)
{
    // Removes the directory with the demo databases in it when the test ends.
    QTemporaryDir dir;
    const QString demo = dir.filePath(QStringLiteral("demo"));
    // Size and seed are given so that each run asks for the same demo year.
    const testdb::ProgramRun made =
        testdb::runProgram(QStringLiteral(MKDEMO), {QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--seed"),
                                                    QStringLiteral("3"), demo}, 300000);
    // Without the demo databases nothing below means anything, so the test ends here with the
    // program's own error text.
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString source = demo + QStringLiteral("/source.fdb");
    // The demo carries what the opening takes as it is meant to (codes with
    // blanks, unprocessed rows, last year's opening order in the copy): at
    // most info lines.
    const QRegularExpression nothing(QStringLiteral("^total preflight: 0 stop, 0 warn, \\d+ info$"));
    // Takes the output of either program. One line starting with "stop:" or "warn:" is enough to
    // fail it; other lines, such as a heading, are passed over.
    auto clean = [&](const QStringList& out) {
        for (const QString& l : out)
            if (l.startsWith(QLatin1String("stop:")) || l.startsWith(QLatin1String("warn:")))
                return false;
        // The total line must be there as well. Without this a program that printed nothing would
        // count as having found nothing.
        return !out.filter(nothing).isEmpty();
    };
    // The same source is checked against both kinds of destination: the empty new year and the
    // copy of last year.
    for (const char* destination : {"destination.fdb", "copied.fdb"}) {
        QStringList args{QStringLiteral("--preflight"), QStringLiteral("--source"), source, QStringLiteral("--destination"),
                         demo + QLatin1Char('/') + QString::fromLatin1(destination)};
        // Comparing through QByteArray compares the characters; two char pointers would compare
        // addresses. The copy needs its cut-off day on the command line, here the day after the
        // period's end.
        if (QByteArray(destination) == "copied.fdb")
            args << QStringLiteral("--copied") << QStringLiteral("01.01.2022");
        const testdb::ProgramRun r = testdb::runProgram(QStringLiteral(TIEOUT), args, 60000, cLocale());
        EXPECT_EQ(r.status, 0) << destination << r.err.toStdString();
        EXPECT_TRUE(clean(r.out)) << destination << "\n" << r.out.join(QLatin1Char('\n')).toStdString();
    }
    // The step is run against the empty new year. The period is handed over in MaskEdit1 and
    // MaskEdit2, as first and last day.
    const testdb::ProgramRun step =
        testdb::runProgram(QStringLiteral(PSBATCH),
                           {QStringLiteral("--source"), source, QStringLiteral("--destination"), demo + QStringLiteral("/destination.fdb"),
                            QStringLiteral("MaskEdit1=01.01.2021"), QStringLiteral("MaskEdit2=31.12.2021"), QStringLiteral("Preflight")},
                           60000, cLocale());
    EXPECT_EQ(step.status, 0) << step.err.toStdString();
    // The heading repeats both dates, which shows that the values given above reached the step.
    // The comparison is with a whole line of output.
    EXPECT_TRUE(step.out.contains(QStringLiteral("Provera pre prenosa: 01.01.2021 - 31.12.2021"))) << step.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(clean(step.out)) << step.out.join(QLatin1Char('\n')).toStdString();
}

// A stop line makes tieout --preflight exit 1, and the psbatch step logs it.
TEST(Preflight, AStopLineIsTheExitStatusAndTheStepLogsIt)
{
    // The smallest case of a stop: the source has partner K001 at 0/10, and the destination holds
    // good R9 under that key pair.
    testdb::TempDb source, destination;
    fill(source.path(), statements({partner(10, "K001")}));
    fill(destination.path(), statements({good(10, "R9")}));
    const testdb::ProgramRun r =
        testdb::runProgram(QStringLiteral(TIEOUT),
                           {QStringLiteral("--source"), source.path(), QStringLiteral("--destination"), destination.path(),
                            QStringLiteral("--preflight")},
                           60000, cLocale());
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // Exactly two lines, the finding and the total; checked by ASSERT because both are indexed
    // below.
    ASSERT_EQ(r.out.size(), 2) << r.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.out[0].startsWith(QLatin1String("stop: partner K001 (0/10): not in the destination"))) << r.out[0].toStdString();
    EXPECT_EQ(r.out[1], QStringLiteral("total preflight: 1 stop, 0 warn, 0 info"));

    const testdb::ProgramRun step =
        testdb::runProgram(QStringLiteral(PSBATCH),
                           {QStringLiteral("--source"), source.path(), QStringLiteral("--destination"), destination.path(),
                            QStringLiteral("Preflight")},
                           60000, cLocale());
    // Unlike tieout, psbatch exits 0 here: the stop line is in its log and not in its status, so a
    // caller has to read the output to learn of it.
    EXPECT_EQ(step.status, 0) << step.err.toStdString();
    // Looks for a whole line equal to the one tieout printed, so both programs must word a finding
    // alike, level included.
    EXPECT_TRUE(step.out.contains(r.out[0])) << step.out.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// A NONE source with no set named can be read not at all: the check says so
// and stops there; named, it reads the source in that set.
TEST(Preflight, ANoneDatabaseWithoutASetIsAStopLine)
{
    // Neither database is given any rows, so the character set alone decides what is reported.
    testdb::TempDb source("NONE");
    testdb::TempDb destination;
    const QStringList args{QStringLiteral("--preflight"), QStringLiteral("--source"), source.path(), QStringLiteral("--destination"),
                           destination.path()};
    const testdb::ProgramRun refused = testdb::runProgram(QStringLiteral(TIEOUT), args, 60000, cLocale());
    EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
    // The refusal and the total line, nothing else: no further check has run on the source.
    ASSERT_EQ(refused.out.size(), 2) << refused.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refused.out[0].startsWith(QLatin1String("stop: The source database"))) << refused.out[0].toStdString();
    EXPECT_TRUE(refused.out[0].contains(QLatin1String("NONE"))) << refused.out[0].toStdString();

    // The same call with the set named. The arguments are otherwise unchanged, so the difference
    // in the result comes from --source-charset alone.
    const testdb::ProgramRun named = testdb::runProgram(
        QStringLiteral(TIEOUT), args + QStringList{QStringLiteral("--source-charset"), QStringLiteral("WIN1250")}, 60000, cLocale());
    // An info line does not fail the run; a stop line does, as the refusal above shows.
    EXPECT_EQ(named.status, 0) << named.err.toStdString();
    EXPECT_EQ(named.out,
              (QStringList{QStringLiteral("info: the source database holds texts of the character set NONE (default set NONE): read as "
                                          "WIN1250, as configured"),
                           QStringLiteral("total preflight: 0 stop, 0 warn, 1 info")}))
        << named.out.join(QLatin1Char('\n')).toStdString();
}

// A NONE source's bytes are decoded per text: a byte the set named does not
// define is a stop line of its own row, and the rest is still checked; a
// few decoded names show the letters a wrong set makes of them.
TEST(Preflight, NoneBytesAreCheckedTextByTextAndShowTheLettersOfTheSetNamed)
{
    testdb::TempDb source("NONE");
    testdb::TempDb destination;
    // "Knežević" in WIN1250, and a name holding 0x98, which WIN1250 does not define.
    testdb::rawExec(source.path(), QStringLiteral("NONE"),
                    QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'K1', x'4B6E659E657669E6')"));
    // The texts are written as hex literals over a NONE connection so that the bytes are stored as
    // given, with no conversion. This name ends in a blank after the byte 98, and both turn up
    // again in the expected output below.
    testdb::rawExec(source.path(), QStringLiteral("NONE"),
                    QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 11, 'K2', x'4669726D61209820')"));
    // Runs the check on the same pair of databases under the set given, so the two readings below
    // differ in nothing but the set.
    const auto lines = [&](const char* set) {
        return testdb::runProgram(QStringLiteral(TIEOUT),
                                  {QStringLiteral("--preflight"), QStringLiteral("--source"), source.path(), QStringLiteral("--destination"),
                                   destination.path(), QStringLiteral("--source-charset"), QString::fromLatin1(set)},
                                  60000, cLocale());
    };
    // One row that cannot be read is enough for a stop and so for status 1.
    const testdb::ProgramRun right = lines("WIN1250");
    EXPECT_EQ(right.status, 1) << right.err.toStdString();
    const QString rightText = right.out.join(QLatin1Char('\n'));
    // The bytes are printed in hex because there is no text to show for them. The row is found by
    // its key pair and code, 0/11 and K2.
    EXPECT_TRUE(right.out.contains(QStringLiteral("stop: source SIFRE.SIF_NAZIV of the row SIF_BAZA 0, SIF_ID 11, code 'K2' holds bytes "
                                                  "that are not WIN1250 text: 46 69 72 6D 61 20 98 20 (is WIN1250 the set the "
                                                  "source's texts were written in?)")))
        << rightText.toStdString();
    // The other name is still decoded and shown, so the row with the undefined byte did not end
    // the check.
    EXPECT_TRUE(rightText.contains(QStringLiteral("info: source names read as WIN1250: 'Knežević'"))) << rightText.toStdString();

    const testdb::ProgramRun wrong = lines("WIN1252");
    // WIN1252 defines every byte used here, so the wrong set raises no stop and the status is 0.
    // The program cannot tell that the set is wrong; that is why the decoded names are shown.
    EXPECT_EQ(wrong.status, 0) << wrong.err.toStdString();
    // The byte E6 is ć in WIN1250 and æ in WIN1252, so 'Kneževiæ' gives the wrong set away to a
    // reader, while ž comes out the same in both. The second name is now readable too, with ˜ for
    // the byte 98, and keeps its trailing blank inside the quotes.
    EXPECT_TRUE(wrong.out.join(QLatin1Char('\n')).contains(QStringLiteral("info: source names read as WIN1252: 'Kneževiæ', 'Firma ˜ '")))
        << wrong.out.join(QLatin1Char('\n')).toStdString();
}

} // namespace
