// "fix PS": sub-cent residues of the opening orders' journal amounts rounded
// away or added to, within the limits of Edit17..Edit20, every step logged.
#include "fixture.h"
#include "db/error.h"
#include "opening/fixps.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

using Amount = std::optional<double>;
const Amount None;

// One journal row: its debit and its credit.
struct Row {
    Amount debit, credit;
};

// The new year's opening order 0/20 with its link 0/30, where the rows go in
// the order given. Beside it, rows no repair may touch: an order of type 1
// (0/21), and an order copied from another database (1/20, link 1/30, row
// 1/701) whose numbers repeat those of the opening order, its link and its
// first row.
struct Opening : opentest::Databases {
    int rowCount = 0;

    Opening()
    {
        destination({QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                    "values (0, 10, 0, 0, '00', '2022-01-01', 1)"),
                     QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (0, 30, 0, 20, 0, 10)"),
                     QStringLiteral("insert into NALOZI values (0, 21, 1, '01', '2022-01-02', 'Izvod', null, null)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (0, 31, 0, 21, 0, 10)"),
                     QStringLiteral("insert into NALOZI values (1, 20, 1, '01', '2021-05-02', 'Stari', null, null)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (1, 30, 1, 20, 0, 10)"),
                     journal(0, 690, 0, 31, QStringLiteral("4.004"), QStringLiteral("null")),
                     journal(1, 701, 1, 30, QStringLiteral("3.004"), QStringLiteral("null"))});
    }

    static QString journal(int baza, int id, int dnnBaza, int dnn, const QString& debit, const QString& credit)
    {
        return QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                              "DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (%1, %2, %3, %4, 0, 111, %5, %6, 0)")
            .arg(baza)
            .arg(id)
            .arg(dnnBaza)
            .arg(dnn)
            .arg(debit, credit);
    }
    static QString sql(const Amount& a) { return a ? QString::number(*a, 'g', 17) : QStringLiteral("null"); }

    void opening(const std::vector<Row>& rs)
    {
        for (const Row& r : rs)
            t.destination(journal(0, 701 + rowCount++, 0, 30, sql(r.debit), sql(r.credit)));
    }

    void limits(const char* rd, const char* rp, const char* ad, const char* ap)
    {
        out.setText(QStringLiteral("Edit17"), QLatin1String(rd));
        out.setText(QStringLiteral("Edit18"), QLatin1String(rp));
        out.setText(QStringLiteral("Edit19"), QLatin1String(ad));
        out.setText(QStringLiteral("Edit20"), QLatin1String(ap));
    }

    // The opening rows as they stand in the open transaction, in the order given.
    std::vector<Row> amounts()
    {
        db::Query q(QStringLiteral("check"), s.db2, s.tr2);
        q.setSelectSql(QStringLiteral("select DNE_DUGUJE, DNE_POTRAZUJE from DNEVNIK where DNE_BAZA = 0 and DNE_DNN_ID = 30 order by DNE_ID"));
        q.open();
        q.fetchAll();
        std::vector<Row> v;
        for (int r = 0; r < q.recordCount(); ++r) {
            const db::Value d = q.cell(r, 0), p = q.cell(r, 1);
            v.push_back({d.isNull() ? None : Amount(d.toDouble()), p.isNull() ? None : Amount(p.toDouble())});
        }
        return v;
    }

    void expectForeignRowsUntouched()
    {
        EXPECT_EQ(scalar(QStringLiteral("select DNE_DUGUJE from DNEVNIK where DNE_BAZA = 0 and DNE_ID = 690")).toDouble(), 4.004);
        EXPECT_EQ(scalar(QStringLiteral("select DNE_DUGUJE from DNEVNIK where DNE_BAZA = 1 and DNE_ID = 701")).toDouble(), 3.004);
    }

    // The "row/count" lines, in the order logged.
    QStringList rowLines() const { return out.lines.filter(QRegularExpression(QStringLiteral("^\\d+/\\d+$"))); }
};

// The amount of a row that got 0.002 added, as the extended sum stores it.
double plus2(double x) { return double(static_cast<long double>(x) + 0.002L); }

void expectAmounts(const std::vector<Row>& got, const std::vector<Row>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("row %1").arg(i + 1).toStdString());
        EXPECT_EQ(got[i].debit, want[i].debit);
        EXPECT_EQ(got[i].credit, want[i].credit);
    }
}

std::vector<Row> wholeDebits(int n)
{
    std::vector<Row> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({double(i), None});
    return v;
}

TEST(ResidueOfAnAmount, RoundsTheStoredDoubleToTheCentWithHalvesToEven)
{
    struct Case {
        double x, rounded;
        bool positive;
    };
    for (const Case& c : {Case{10.004, 10, true}, Case{1.0099, 1.01, false}, Case{0.125, 0.12, true}, Case{0.375, 0.38, false},
                          Case{0.135, 0.14, false}, Case{-2.004, -2, false}, Case{-2.006, -2.01, true}, Case{7, 7, false}}) {
        SCOPED_TRACE(c.x);
        const opening::Residue v = opening::residue(c.x);
        EXPECT_EQ(v.rounded, c.rounded);
        EXPECT_EQ(v.rest > 0, c.positive);
        EXPECT_EQ(v.rest, c.x - c.rounded);
    }
    EXPECT_THROW(opening::residue(1e300), db::AppError);
}

struct FixPs : ::testing::Test, Opening {};

TEST_F(FixPs, RoundingDebitsLogsEveryChangeAndEveryRowAndNothingElseMoves)
{
    opening({{10.004, None}, {5.003, None}, {7.002, None}});
    limits("1", "", "", "");

    opening::fixOpeningOrder(s, out);

    expectAmounts(amounts(), {{10, None}, {5, None}, {7, None}});
    EXPECT_EQ(out.lines, (QStringList{QStringLiteral("d=10.004"), QStringLiteral("dround=10"), QStringLiteral("tval=0.00399999999999956"),
                                      QStringLiteral("s=0.00399999999999956"), QStringLiteral("1/3"), QStringLiteral("d=5.003"),
                                      QStringLiteral("dround=5"), QStringLiteral("tval=0.00300000000000011"),
                                      QStringLiteral("s=0.00699999999999967"), QStringLiteral("2/3"), QStringLiteral("d=7.002"),
                                      QStringLiteral("dround=7"), QStringLiteral("tval=0.00199999999999978"),
                                      QStringLiteral("s=0.00899999999999945"), QStringLiteral("3/3"), QStringLiteral("fix done> s=0")}));
    expectForeignRowsUntouched();
    // Nothing is committed.
    s.tr2.rollbackRetaining();
    expectAmounts(amounts(), {{10.004, None}, {5.003, None}, {7.002, None}});
}

TEST_F(FixPs, PhasesStopAtTheirLimitsAndEachGoesOnFromWhereTheLastOneStopped)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char *rd, *rp, *ad, *ap;
        std::vector<Row> after;
        QStringList rowLines;
        QString done;
    };
    const std::vector<Row> mixed = {{0.004, None}, {None, 0.003}, {0.004, None}, {0.004, None}, {None, 0.003},
                                    {None, 1.003}, {None, 2.003}, {None, 0.003}, {0.004, None}};
    const std::vector<Case> cases = {
        {"half-way amounts and a negative residue", {{1.0099, None}, {0.125, None}, {0.375, None}}, "1", "", "", "",
         {{1.0099, None}, {0.12, None}, {0.375, None}}, {"1/3", "2/3", "3/3"}, "fix done> s=0"},
        // The debit phase stops on row 4 (s = 0.012); the credit phase starts
        // there, so row 2 keeps its residue, and stops on row 7 (s = 0.021).
        {"rounding both sides", mixed, "1", "2", "", "",
         {{0, None}, {None, 0.003}, {0, None}, {0, None}, {None, 0}, {None, 1}, {None, 2}, {None, 0.003}, {0.004, None}},
         {"1/9", "2/9", "3/9", "4/9", "4/9", "5/9", "6/9", "7/9"}, "fix done> s=0"},
        {"the debit phase reaches the end", {{0.004, None}, {None, 0.003}}, "1", "5", "", "", {{0, None}, {None, 0.003}},
         {"1/2", "2/2"}, "fix done> s=0"},
        // Rows 2, 5, 6 and 7 make s = 0.012, past the limit: row 8 keeps its residue.
        {"credits alone", mixed, "", "1", "", "",
         {{0.004, None}, {None, 0}, {0.004, None}, {0.004, None}, {None, 0}, {None, 1}, {None, 2}, {None, 0.003}, {0.004, None}},
         {"1/9", "2/9", "3/9", "4/9", "5/9", "6/9", "7/9"}, "fix done> s=0"},
        // Five rows make s 0.9999999999999999 in this arithmetic, so a sixth follows.
        {"adding one hundredth", wholeDebits(12), "", "", "1", "",
         {{plus2(1), None}, {plus2(2), None}, {plus2(3), None}, {plus2(4), None}, {plus2(5), None}, {plus2(6), None},
          {7, None}, {8, None}, {9, None}, {10, None}, {11, None}, {12, None}},
         {"1/12", "2/12", "3/12", "4/12", "5/12", "6/12"}, "fix done> s=1.2"},
        {"adding two hundredths", wholeDebits(12), "", "", "2", "",
         {{plus2(1), None}, {plus2(2), None}, {plus2(3), None}, {plus2(4), None}, {plus2(5), None}, {plus2(6), None},
          {plus2(7), None}, {plus2(8), None}, {plus2(9), None}, {plus2(10), None}, {plus2(11), None}, {12, None}},
         {"1/12", "2/12", "3/12", "4/12", "5/12", "6/12", "7/12", "8/12", "9/12", "10/12", "11/12"}, "fix done> s=2.2"},
        // Debits take any residue below 0.0025, negative ones too; credits only small ones either way.
        {"which debits take an addition", {{0.996, None}, {0.004, None}, {1.0011, None}, {None, 0.996}}, "", "", "5", "",
         {{plus2(0.996), None}, {0.004, None}, {plus2(1.0011), None}, {None, 0.996}}, {"1/4", "2/4", "3/4", "4/4"}, "fix done> s=0.4"},
        {"which credits take an addition", {{None, 0.996}, {None, 0.004}, {None, 1.0011}, {0.996, None}}, "", "", "", "5",
         {{None, 0.996}, {None, 0.004}, {None, plus2(1.0011)}, {0.996, None}}, {"1/4", "2/4", "3/4", "4/4"}, "fix done> s=0.2"},
        // The debit adding phase stops on row 6 with s = 1.2, already past the credit limit.
        {"the credit adding phase starts where the debit one stopped", [] {
             std::vector<Row> v = wholeDebits(6);
             v.push_back({None, 5});
             return v;
         }(), "", "", "1", "1",
         [] {
             std::vector<Row> v;
             for (int i = 1; i <= 6; ++i)
                 v.push_back({plus2(i), None});
             v.push_back({None, 5});
             return v;
         }(),
         {"1/7", "2/7", "3/7", "4/7", "5/7", "6/7", "6/7"}, "fix done> s=1.2"},
        // The addition goes to the amount as read at the start, not to the rounded one.
        {"rounded, then added to", {{5.002, None}, {10.004, None}}, "9", "", "1", "", {{plus2(5.002), None}, {10, None}},
         {"1/2", "2/2", "1/2", "2/2"}, "fix done> s=0.2"},
        {"limits of 0 or below do nothing", {{10.004, None}, {None, 3}}, "0", "-3", "0", "-1", {{10.004, None}, {None, 3}}, {},
         "fix done> s=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opening f;
        f.opening(c.rows);
        f.limits(c.rd, c.rp, c.ad, c.ap);

        opening::fixOpeningOrder(f.s, f.out);

        expectAmounts(f.amounts(), c.after);
        EXPECT_EQ(f.rowLines(), c.rowLines);
        EXPECT_EQ(f.out.lines.last(), c.done);
        f.expectForeignRowsUntouched();
    }
}

TEST_F(FixPs, RunningTwiceAddsAgainButRoundsNoMore)
{
    opening({{10.004, None}, {3, None}});
    limits("5", "", "1", "");
    opening::fixOpeningOrder(s, out);
    expectAmounts(amounts(), {{10, None}, {plus2(3), None}});

    out.lines.clear();
    opening::fixOpeningOrder(s, out);
    // 10 now takes the addition; 3.002 has a residue of 0.002, and is rounded first.
    expectAmounts(amounts(), {{plus2(10), None}, {plus2(plus2(3)), None}});
    EXPECT_TRUE(out.lines.contains(QStringLiteral("d=3.002")));
}

TEST_F(FixPs, WithoutAnOpeningOrderOnlyTheEndLineIsLogged)
{
    limits("5", "5", "5", "5");
    opening::fixOpeningOrder(s, out);
    EXPECT_EQ(out.lines, QStringList{QStringLiteral("fix done> s=0")});
    expectForeignRowsUntouched();
}

TEST_F(FixPs, ALimitThatIsNotANumberStopsTheCommandBeforeAnythingChanges)
{
    struct Case {
        const char *rd, *rp, *ad, *ap;
    };
    // The adding limits too are read before the rounding changes a row.
    for (const Case& c : {Case{"x", "", "1", ""}, Case{"1", "1,5", "", ""}, Case{"   ", "", "", ""}, Case{"5", "", "abc", ""},
                          Case{"5", "", "1", "2.5"}, Case{"5", "", "", "99999999999"}}) {
        SCOPED_TRACE(QStringLiteral("%1|%2|%3|%4").arg(QLatin1String(c.rd), QLatin1String(c.rp), QLatin1String(c.ad), QLatin1String(c.ap))
                         .toStdString());
        Opening f;
        f.opening({{10.004, None}, {3, None}});
        f.limits(c.rd, c.rp, c.ad, c.ap);

        EXPECT_THROW(opening::fixOpeningOrder(f.s, f.out), db::AppError);

        expectAmounts(f.amounts(), {{10.004, None}, {3, None}});
        EXPECT_TRUE(f.out.lines.isEmpty());
    }
}

TEST(FixPsOnACopiedYear, OnlyTheOpeningOrderOfTheHandOverFieldsIsRepairedWhenTheyNameOne)
{
    // Last year's opening order 0/19 is still there, with a row of its own.
    const struct Case {
        const char *base, *id;
        double opening, lastYears; // after the repair
    } cases[] = {
        {"0", "20", 10, 2.004},
        {" 0 ", " 20 ", 10, 2.004},
        {"0", "19", 10.004, 2},
        {"", "", 10, 2}, // no order named: every opening order, as ever
        {"1", "20", 10.004, 2.004}, // another database's order of that number is no opening order
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QLatin1String(k.base), QLatin1String(k.id)).toStdString());
        Opening f;
        f.destination({QStringLiteral("insert into NALOZI values (0, 19, 0, '00', '2021-01-01', 'PS', null, null)"),
                       QStringLiteral("insert into DOKUMENTINANALOGU values (0, 29, 0, 19, 0, 10)"),
                       Opening::journal(0, 680, 0, 29, QStringLiteral("2.004"), QStringLiteral("null"))});
        f.opening({{10.004, None}});
        f.limits("5", "", "", "");
        f.out.setText(QStringLiteral("Edit5"), QLatin1String(k.base));
        f.out.setText(QStringLiteral("Edit6"), QLatin1String(k.id));

        opening::fixOpeningOrder(f.s, f.out);

        expectAmounts(f.amounts(), {{k.opening, None}});
        EXPECT_EQ(f.scalar(QStringLiteral("select DNE_DUGUJE from DNEVNIK where DNE_BAZA = 0 and DNE_ID = 680")).toDouble(), k.lastYears);
        f.expectForeignRowsUntouched();
    }

    // Half a key pair, or one that is no number, stops the command before it changes a row.
    for (const auto& [base, id] : {std::pair{"0", ""}, std::pair{"", "20"}, std::pair{"0", "x"}}) {
        SCOPED_TRACE(std::string(base) + "/" + id);
        Opening f;
        f.opening({{10.004, None}});
        f.limits("5", "", "", "");
        f.out.setText(QStringLiteral("Edit5"), QLatin1String(base));
        f.out.setText(QStringLiteral("Edit6"), QLatin1String(id));
        EXPECT_THROW(opening::fixOpeningOrder(f.s, f.out), db::AppError);
        expectAmounts(f.amounts(), {{10.004, None}});
    }
}

TEST_F(FixPs, ALimitMayCarryBlanksAroundItsNumber)
{
    opening({{10.004, None}});
    limits(" 1 ", "", "", "");
    opening::fixOpeningOrder(s, out);
    expectAmounts(amounts(), {{10, None}});
}

} // namespace
