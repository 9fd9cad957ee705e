// The opening-order editor: the difference "UREDI NALOG" shows, "fix" and "uredi".

#include "console/format.h"
#include "db/error.h"
#include "review/editor.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// QString, outside the unnamed one below. Without it a failed comparison would print the string as
// a container of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// GoogleTest builds a new fixture for each test, so databases, console texts and recorded messages
// start afresh. The tests put rows in through t, call the review functions with s and c, and then
// read back inside the session's own transactions.
struct Editor : ::testing::Test {
    testdb::TwoDatabases t;
    // Both references point into t, and members are initialized in the order of declaration, so t
    // has to stay above them.
    db::Session& s = *t.session;
    testdb::RecordingConsole& c = t.out;

    Editor()
    {
        // The locale outlives a fixture. One test switches it to German, and this line brings the
        // decimal point back for whichever test runs next.
        format::setLocale(QLocale::c());
        // The two fields together name the opening order: database number 0 and id 20. Tests that
        // want another order of base 0 change Edit6 alone.
        c.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
        c.setText(QStringLiteral("Edit6"), QStringLiteral("20"));
    }

    // One journal row of an order (base 0) on a document and link of its own.
    void line(int order, int id, const char* debit, const char* credit)
    {
        // One call uses three ids: the document takes id, the link id + 1 and the journal row id +
        // 2. Calls therefore have to be at least three apart, and line(20, 100, ...) is found
        // later as journal row 102.
        t.destination(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                     "values (0, %1, 0, 0, 'D%1', '2022-01-01', 1)")
                          .arg(id));
        t.destination(QStringLiteral("insert into DOKUMENTINANALOGU values (0, %1, 0, %2, 0, %3)").arg(id + 1).arg(order).arg(id));
        // Debit and credit go into the statement as bare SQL text, so "null" stores a real NULL
        // and "0" a zero. Tests use both to cover lines whose other side is empty in either way.
        t.destination(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                     "DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (0, %1, 0, %2, 0, 111, %3, %4, 0)")
                          .arg(id + 2)
                          .arg(id + 1)
                          .arg(QLatin1String(debit), QLatin1String(credit)));
    }
    // The opening order 0/20 with three credit lines over 0.005, one under,
    // two debit lines; order 0/21 with one of each.
    void orders()
    {
        // Order 20 is far from balanced, with debits of 150.5 against credits of 60.004, and this
        // does no harm: the fix takes the difference from the Form2Saldo text, which the tests set
        // themselves.
        t.destination(QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"));
        t.destination(QStringLiteral("insert into NALOZI values (0, 21, 0, '01', '2022-01-01', 'drugi', null, null)"));
        line(20, 100, "0", "10");
        line(20, 110, "0", "20");
        line(20, 120, "null", "30");
        // Journal row 132 lies under the 0.005 limit, so a fix that touches it fails the test, as
        // does one that touches rows 202 and 212 of order 21 below.
        line(20, 130, "0", "0.004");
        line(20, 140, "100", "0");
        line(20, 150, "50.5", "null");
        line(21, 200, "0", "5");
        line(21, 210, "5", "0");
    }
    // Each journal row's debit and credit, by DNE_ID.
    std::map<std::int64_t, std::pair<double, double>> amounts()
    {
        // The query runs in the destination transaction that the fix works in, so it sees changes
        // not yet committed. It takes the whole table, not one order, so that a change to a
        // foreign row shows up too.
        db::Query q(QStringLiteral("check"), s.db2, s.tr2);
        q.setSelectSql(QStringLiteral("select DNE_ID, DNE_DUGUJE, DNE_POTRAZUJE from DNEVNIK"));
        q.open();
        q.fetchAll();
        std::map<std::int64_t, std::pair<double, double>> m;
        for (int r = 0; r < q.recordCount(); ++r)
            m[q.cell(r, 0).toInt()] = {q.cell(r, 1).toDouble(), q.cell(r, 2).toDouble()};
        return m;
    }
    db::Value sourceScalar(const QString& sql)
    {
        // This reads in the source transaction, pending changes included. To learn what was really
        // committed, a test first rolls that transaction back. A query without rows gives a
        // default Value.
        db::Query q(QStringLiteral("check"), s.db1, s.tr1);
        q.setSelectSql(sql);
        q.open();
        return q.isEmpty() ? db::Value() : q.cell(0, 0);
    }
};

// In thousandths, rounded: what "fix" added to each line.
std::map<std::int64_t, std::pair<int, int>> added(const std::map<std::int64_t, std::pair<double, double>>& before,
                                                  const std::map<std::int64_t, std::pair<double, double>>& after)
{
    // Rows without a change are left out, so an empty map means nothing was altered. A row that
    // appears only afterwards makes before.at throw and fails the test.
    std::map<std::int64_t, std::pair<int, int>> d;
    for (const auto& [id, v] : after) {
        const auto& b = before.at(id);
        // A difference of two doubles is rarely exact: 10.001 - 10 is only close to 0.001.
        // Rounding the thousandths to whole numbers lets the tests compare them with ==.
        const int debit = int(std::lround((v.first - b.first) * 1000)), credit = int(std::lround((v.second - b.second) * 1000));
        if (debit || credit)
            d[id] = {debit, credit};
    }
    return d;
}

TEST_F(Editor, TheDifferenceIsShownWithSevenDecimals)
{
    // The shown figure is debit minus credit. Order 20 gives 100.004 - 100 = 0.004, order 21
    // starts level at 5 to 5, and order 22 has no rows at all, which must show as zero and not as
    // an empty text.
    const struct {
        const char* what;
        const char* order;
        QString shown;
    } cases[] = {{"debit ahead", "20", QStringLiteral("0.0040000")},
                 {"credit ahead", "21", QStringLiteral("0.0000000")},
                 {"no journal rows", "22", QStringLiteral("0.0000000")}};
    t.destination(QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"));
    t.destination(QStringLiteral("insert into NALOZI values (0, 21, 0, '01', '2022-01-01', 'drugi', null, null)"));
    t.destination(QStringLiteral("insert into NALOZI values (0, 22, 0, '02', '2022-01-01', 'prazan', null, null)"));
    line(20, 100, "100.004", "0");
    line(20, 110, "0", "100");
    line(21, 200, "5", "5");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.setText(QStringLiteral("Edit6"), QLatin1String(k.order));
        review::editOpeningOrder(s, c);
        EXPECT_EQ(c.text(review::Form2Saldo), k.shown);
    }
    // Each of the three calls opened the window once. The check has to come before the further
    // calls below, which add to the same list.
    EXPECT_EQ(c.modals, (QStringList(3, QStringLiteral("Form2"))));

    // A second line brings order 21 to 5 - 5.002 = -0.002, so the sign shows which side is ahead.
    // It also shows that the sums are read again at each opening.
    line(21, 210, "0", "0.002");
    c.setText(QStringLiteral("Edit6"), QStringLiteral("21"));
    review::editOpeningOrder(s, c);
    EXPECT_EQ(c.text(review::Form2Saldo), QStringLiteral("-0.0020000"));

    // Nothing in the data changes here, only the locale, so the comma proves that the text is made
    // with the set locale and not with a fixed decimal point.
    format::setLocale(QLocale(QLocale::German));
    review::editOpeningOrder(s, c);
    EXPECT_EQ(c.text(review::Form2Saldo), QStringLiteral("-0,0020000"));
}

TEST_F(Editor, FixAddsOneThousandthToAsManyLinesOfTheOpeningOrderAsTheDifferenceHas)
{
    orders();
    const auto before = amounts();
    using Added = std::map<std::int64_t, std::pair<int, int>>;
    // The sign picks the side. A positive difference means debit is ahead and raises credit lines,
    // a negative one raises debit lines. The first case needs all three credit lines, so its
    // result is given exactly; where fewer are needed, the test leaves open which ones are taken.
    const struct {
        const char* saldo;
        Added expected; // when not empty; otherwise `total` thousandths over `side`
        int total;
        bool credit;
    } cases[] = {
        {"0.0030000", Added{{102, {0, 1}}, {112, {0, 1}}, {122, {0, 1}}}, 3, true},
        {"-0.0020000", {}, 2, false},
        {"0.0000000", Added{}, 0, true},
        {"0.0025", {}, 2, true},  // halves to even
        {"0.0035", {}, 4, true},  // more than there are lines: the last takes the rest
        {" 0.001 ", {}, 1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.saldo);
        c.setText(review::Form2Saldo, QLatin1String(k.saldo));
        review::fixOrderBalance(s, c);
        const Added d = added(before, amounts());
        // An empty expected map has two meanings, told apart by total: with 0 nothing may change,
        // otherwise the looser checks of the other branch apply.
        if (!k.expected.empty() || k.total == 0) {
            EXPECT_EQ(d, k.expected);
        } else {
            // Only lines of order 20 over 0.005 on the side that is short.
            const std::set<std::int64_t> allowed = k.credit ? std::set<std::int64_t>{102, 112, 122} : std::set<std::int64_t>{142, 152};
            int sum = 0;
            for (const auto& [id, v] : d) {
                EXPECT_TRUE(allowed.count(id)) << id;
                EXPECT_EQ(k.credit ? v.first : v.second, 0) << id;
                const int got = k.credit ? v.second : v.first;
                // Together with the sum below, this rules out a result that reaches the right
                // total by taking from one line and giving too much to another.
                EXPECT_GE(got, 1) << id;
                sum += got;
            }
            EXPECT_EQ(sum, k.total);
            // The thousandths are spread as widely as possible. For 0.0035 the total is 4 over
            // three lines, so all three change and one of them gets 2; for 0.001 a single line
            // changes.
            EXPECT_EQ(int(d.size()), std::min<int>(k.total, int(allowed.size())));
        }
        // The fix stays uncommitted, so this rollback restores the amounts held in before, and
        // each case starts from the same rows.
        s.tr2.rollbackRetaining();
    }
}

TEST_F(Editor, FixRefusesADifferenceThatIsNotANumber)
{
    orders();
    const auto before = amounts();
    // Under the C locale "0,003" is no number, and "0.003x" must not be read up to the x. "1e300"
    // is a finite double and is refused all the same.
    for (const char* text : {"", "abc", "0,003", "0.003x", "inf", "nan", "1e300"}) {
        SCOPED_TRACE(text);
        c.setText(review::Form2Saldo, QLatin1String(text));
        EXPECT_THROW(review::fixOrderBalance(s, c), db::AppError);
        // Exact comparison of doubles is right here: a refused fix must leave each amount just as
        // it was.
        EXPECT_EQ(amounts(), before);
    }
    // The order fields are read only when there is something to fix.
    c.setText(QStringLiteral("Edit6"), QStringLiteral("x"));
    c.setText(review::Form2Saldo, QStringLiteral("0.001"));
    EXPECT_THROW(review::fixOrderBalance(s, c), db::AppError);
    // Edit6 still holds "x". The call that has just failed with 0.001 now passes, because a zero
    // difference ends the work before the order is looked up.
    c.setText(review::Form2Saldo, QStringLiteral("0.0000000"));
    EXPECT_NO_THROW(review::fixOrderBalance(s, c));
}

// Last year's order 1/500 whose document R1 carries three partner lines on a
// subanalytic account (one without partner), and document R2 one line.
struct Split : Editor {
    Split()
    {
        // The base constructor has already set Edit5 and Edit6 to 0/20. This puts that order into
        // the destination, while the order to be split lives in the source.
        t.destination(QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"));
        // The generator is set to 3000, above the ids written by hand here, so that ids drawn from
        // it stay clear of them.
        for (const char* sql :
             {"insert into TIPOVINALOGA (TNA_ID) values (1)",
              "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)",
              "insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)",
              "insert into NALOZI values (1, 500, 1, 'N1', '2021-06-30', 'nalog', null, null)",
              "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS, "
              "DOK_VALUTA, DOK_PREOSTALO) values (1, 401, 0, 3, 'R1', '2021-06-30', 'racun', 1, 2, '2021-07-30', 12.5)",
              "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (1, 402, 0, 3, 'R2', "
              "'2021-06-30', 1)",
              "insert into DOKUMENTINANALOGU values (1, 1401, 1, 500, 1, 401)",
              "insert into DOKUMENTINANALOGU values (1, 1402, 1, 500, 1, 402)",
              "set generator IDGEN to 3000"})
            t.source(QLatin1String(sql));
        // Link 1401 carries partners 300, 301 and 302 and one row without a partner, so R1 has to
        // be split. R2 has a single partner row and must stay whole.
        journal(701, 1401, "300");
        journal(702, 1401, "301");
        journal(703, 1401, "302");
        journal(704, 1401, "null");
        journal(705, 1402, "300");
    }
    // The partner is inserted as SQL text, so "null" gives a row without one. Each row has a debit
    // of 1, which makes the partners' shares of a document equal.
    void journal(int id, int link, const char* partner)
    {
        t.source(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, %1, 1, %2, 1, 11, 1, %3, 1, 1)")
                     .arg(id)
                     .arg(link)
                     .arg(QLatin1String(partner)));
    }
    // Each source journal row of the order with its document, through the whole key pairs.
    QStringList placed()
    {
        // The join asks for a link on order 1/500, so a row moved to a link on any other order
        // would drop out of the list and fail the comparison. The database numbers are selected to
        // show which documents and links are new.
        return sourceRows(QStringLiteral(
            "select DNE_ID, DNN_BAZA, DOK_BAZA, DOK_BROJ, DOK_TIP_ID, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS, DOK_VALUTA, DOK_PREOSTALO, "
            "DOK_DOKUMENT_ID from DNEVNIK inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID and DNN_NALOG_BAZA=1 "
            "and DNN_NALOG_ID=500) inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) order by DNE_ID"));
    }
    // The rows of a query on the source, as the source transaction sees them.
    QStringList sourceRows(const QString& sql)
    {
        db::Query q(QStringLiteral("check"), s.db1, s.tr1);
        q.setSelectSql(sql);
        q.open();
        q.fetchAll();
        QStringList out;
        // A row becomes one string with "|" between the cells and "-" for NULL, so an empty field
        // stays distinct from a zero such as a remainder of 0.
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << (q.cell(r, i).isNull() ? QStringLiteral("-") : q.cell(r, i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(Split, EveryFurtherPartnerLineOfADocumentMovesToACopyOfItWithALinkOfItsOwn)
{
    // With Cancel the editor closes without a commit, so the split can be undone at the end of the
    // test.
    c.setAnswer(console::ModalResult::Cancel);
    review::editOpeningOrder(s, c); // reads the list the window shows
    // The list has one row for each document to split, not one for each partner: R1 alone is on
    // it.
    ASSERT_EQ(review::dupladok(s).recordCount(), 1);
    review::splitDocuments(s, c);

    EXPECT_EQ(c.messages, QStringList{QStringLiteral("KRAJ.")});
    // Each partner keeps its share of the remainder 12.5, the first one on the document itself.
    const QString kept = QStringLiteral("R1|3|30.06.2021|racun|1|2|30.07.2021|4.17|-");
    // A third of 12.5 is 4.1666, so two partners get 4.17 and the last takes the rest, 4.16, which
    // keeps the sum at 12.5. The copies lie in base 0 under the number "R1.", and row 704, having
    // no partner, stays with the original.
    EXPECT_EQ(placed(), (QStringList{QStringLiteral("701|1|1|") + kept, QStringLiteral("702|0|0|R1.|3|30.06.2021|racun|1|2|30.07.2021|4.17|-"),
                                     QStringLiteral("703|0|0|R1.|3|30.06.2021|racun|1|2|30.07.2021|4.16|-"), QStringLiteral("704|1|1|") + kept,
                                     QStringLiteral("705|1|1|R2|3|30.06.2021|-|1|-|-|-|-")}));
    // The document columns alone would not show rows sharing a link, so the links are counted
    // separately.
    EXPECT_EQ(sourceScalar(QStringLiteral("select count(distinct DNE_DNN_ID) from DNEVNIK where DNE_ID in (701, 702, 703)")).toInt(), 3);

    // A second "uredi" starts at the end of the list.
    review::splitDocuments(s, c);
    EXPECT_EQ(c.messages, (QStringList{QStringLiteral("KRAJ."), QStringLiteral("KRAJ.")}));
    // Two documents and two copies make four. The second call added nothing but its message.
    EXPECT_EQ(sourceScalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 4);

    // Closed other than with OK: nothing of it was committed.
    s.tr1.rollbackRetaining();
    EXPECT_EQ(sourceScalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 2);
    EXPECT_EQ(sourceScalar(QStringLiteral("select count(distinct DNE_DNN_ID) from DNEVNIK where DNE_ID in (701, 702, 703)")).toInt(), 1);
}

// Rows of another database number sharing the ids of the order, its link,
// its document or its account: neither listed nor split, and R1 split as
// when they are not there.
TEST_F(Split, RowsOfAnotherDatabaseNumberSharingIdsAreLeftAlone)
{
    const QString kept = QStringLiteral("R1|3|30.06.2021|racun|1|2|30.07.2021|4.17|-");
    // These are the same rows as in the test without foreign data, so anything leaking in from
    // base 2 would change a share, a number or a link.
    const QStringList split{QStringLiteral("701|1|1|") + kept, QStringLiteral("702|0|0|R1.|3|30.06.2021|racun|1|2|30.07.2021|4.17|-"),
                            QStringLiteral("703|0|0|R1.|3|30.06.2021|racun|1|2|30.07.2021|4.16|-"), QStringLiteral("704|1|1|") + kept,
                            QStringLiteral("705|1|1|R2|3|30.06.2021|-|1|-|-|-|-")};
    // This account shares id 11 with the account of the order but is not kept per partner.
    const char* otherAccount = "insert into ANALITIKA values (2, 11, 1, 100, 1, '09', 'Nije po partneru', 0)";
    // Each case fits a query that compares ids and leaves out the database number. The first would
    // mix in a whole second order, the second would give R1 a fourth partner, and the third would
    // put R3 on the list through the wrong account.
    const struct {
        const char* name;
        std::vector<const char*> rows; // each DNEVNIK row of base 2 or on the account (2, 11)
    } cases[] = {
        {"order 2/500, its link 2/1401 and document 2/401 with two partner lines",
         {"insert into NALOZI values (2, 500, 1, 'N1', '2021-06-30', 'drugi', null, null)",
          "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN, DOK_PREOSTALO) "
          "values (2, 401, 0, 3, 'S1', '2021-06-30', 1, 8)",
          "insert into DOKUMENTINANALOGU values (2, 1401, 2, 500, 2, 401)", otherAccount,
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (2, 801, 2, 1401, 2, 11, 1, 300, 1, 1)",
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (2, 802, 2, 1401, 2, 11, 1, 301, 1, 1)"}},
        {"document 2/401 numbered R1 on the same order, one line",
         {"insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN, DOK_PREOSTALO) "
          "values (2, 401, 0, 3, 'R1', '2021-06-30', 1, 8)",
          "insert into DOKUMENTINANALOGU values (1, 1403, 1, 500, 2, 401)",
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (2, 801, 1, 1403, 1, 11, 1, 303, 1, 1)"}},
        {"two partner lines of another order on account 2/11, not kept per partner",
         {"insert into NALOZI values (1, 501, 1, 'N2', '2021-07-30', 'drugi', null, null)",
          "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (1, 403, 0, 3, 'R3', "
          "'2021-07-30', 1)",
          "insert into DOKUMENTINANALOGU values (1, 1404, 1, 501, 1, 403)", otherAccount,
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (2, 801, 1, 1404, 2, 11, 1, 300, 1, 1)",
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (2, 802, 1, 1404, 2, 11, 1, 301, 1, 1)"}},
    };
    const QString others = QStringLiteral("select DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID from DNEVNIK where DNE_BAZA=2 order by DNE_ID");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* sql : k.rows)
            t.source(QLatin1String(sql));
        // The count is taken after the rows of the case are in, since the cases add one document
        // each and the check below expects exactly two copies more.
        const std::int64_t documents = sourceScalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt();
        const QStringList before = sourceRows(others);

        c.setAnswer(console::ModalResult::Cancel);
        review::editOpeningOrder(s, c);
        ASSERT_EQ(review::dupladok(s).recordCount(), 1);
        review::splitDocuments(s, c);

        QStringList ours = placed();
        // In the second case row 801 hangs on order 1/500 itself and so turns up in placed(). Its
        // own state is checked through the other query, and here rows are told apart by the
        // leading 8 of their ids.
        ours.erase(std::remove_if(ours.begin(), ours.end(), [](const QString& r) { return r.startsWith(QLatin1Char('8')); }), ours.end());
        EXPECT_EQ(ours, split);
        EXPECT_EQ(sourceRows(others), before);
        EXPECT_EQ(sourceScalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), documents + 2);
        s.tr1.rollbackRetaining();
        // The rollback undoes the split but not the rows of the case, so these are deleted by
        // hand, journal rows first, then links, and only then the documents and orders they point
        // to.
        t.source(QStringLiteral("delete from DNEVNIK where DNE_BAZA=2"));
        // Some rows of the second and third case belong to base 1, so they are named by id. Left
        // in place, they would still be there when the next case counts and lists.
        for (const char* table : {"DOKUMENTINANALOGU where DNN_ID in (1403, 1404) or DNN_BAZA=2", "DOKUMENTI where DOK_BAZA=2 or DOK_ID=403",
                                  "NALOZI where NAL_BAZA=2 or NAL_ID=501", "ANALITIKA where ANA_BAZA=2"})
            t.source(QStringLiteral("delete from ") + QLatin1String(table));
    }
}

// R3 owed 10 by partner 310 and 20 by 311, who paid his 20 on a statement:
// the 10 left is all 310's, and the copy of 311's line carries nothing (a
// share in proportion would give 3.33 and 6.67).
TEST_F(Split, EachCopyCarriesWhatItsPartnerStillOwes)
{
    for (const char* sql :
         {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 310, 'P310', 'Partner')",
          "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 310)",
          "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 311, 'P311', 'Partner')",
          "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 311)",
          "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN, DOK_STATUS, DOK_PREOSTALO) "
          "values (1, 403, 0, 3, 'R3', '2021-06-30', 1, 2, 10)",
          "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN, DOK_STATUS) "
          "values (1, 404, 0, 18, 'IZ1', '2021-07-10', 1, 1)",
          "insert into DOKUMENTINANALOGU values (1, 1403, 1, 500, 1, 403)", "insert into DOKUMENTINANALOGU values (1, 1404, 1, 500, 1, 404)",
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (1, 711, 1, 1403, 1, 11, 1, 310, 10, 1)",
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_DUGUJE, DNE_OBRADJENO) values (1, 712, 1, 1403, 1, 11, 1, 311, 20, 1)",
          "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_SIFRA_BAZA, DNE_SIFRA_ID, "
          "DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 713, 1, 1404, 1, 11, 1, 311, 20, 1)"})
        t.source(QLatin1String(sql));

    c.setAnswer(console::ModalResult::Cancel);
    review::editOpeningOrder(s, c);
    // R1 from the fixture is on the list beside R3. The statement IZ1 has one partner line and is
    // not.
    ASSERT_EQ(review::dupladok(s).recordCount(), 2);
    review::splitDocuments(s, c);
    // Partner 310 owes 10 - 0 = 10 and partner 311 owes 20 - 20 = 0, which adds up to the
    // remainder of R3. R1 has no payments, so its copies keep the even shares of 4.17 and 4.16.
    EXPECT_EQ(sourceRows(QStringLiteral("select DNE_ID, DOK_BROJ, DOK_PREOSTALO from DNEVNIK inner join DOKUMENTINANALOGU on "
                                        "(DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID) inner join DOKUMENTI on "
                                        "(DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID) where DNE_ID in (702, 703, 711, 712) order by DNE_ID")),
              (QStringList{QStringLiteral("702|R1.|4.17"), QStringLiteral("703|R1.|4.16"), QStringLiteral("711|R3|10"), QStringLiteral("712|R3.|0")}));
}

TEST_F(Split, OkCommitsTheSourceAndNothingElse)
{
    line(20, 100, "1", "0");
    // The order of the cases matters. Cancel leaves the two documents of the fixture, while Ok
    // makes the pending one permanent and would spoil the count for a case after it.
    const struct {
        console::ModalResult answer;
        std::int64_t documents;
    } cases[] = {{console::ModalResult::Cancel, 2}, {console::ModalResult::Ok, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.answer));
        // A pending source document and a pending destination fix.
        db::Statement st(QStringLiteral("pending"), s.db1, s.tr1);
        st.setText(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                  "values (0, 9, 0, 0, 'P', '2021-01-01', 1)"));
        // Run directly in the session's source transaction, the insert stays pending until the
        // editor commits it or the rollback below removes it.
        st.execute();
        // Credit is ahead by 0.001, so the fix raises the debit of row 102 to 1.001 in the
        // destination transaction, still uncommitted.
        c.setText(review::Form2Saldo, QStringLiteral("-0.001"));
        review::fixOrderBalance(s, c);
        c.setAnswer(k.answer);
        review::editOpeningOrder(s, c);
        // After both rollbacks only what the editor itself committed is left, so the two checks
        // below read the permanent state.
        s.tr1.rollbackRetaining();
        s.tr2.rollbackRetaining();
        EXPECT_EQ(sourceScalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), k.documents);
        // The debit is back at 1.0 in both cases: Ok in the editor commits the source and leaves
        // the destination fix pending.
        EXPECT_EQ(amounts().at(102).first, 1.0);
    }
}

} // namespace
