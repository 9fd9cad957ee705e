// "Sitan Inventar": documents, types with their code rows, items.
#include "direct.h"
#include "transfer/smallinventory.h"

#include <utility>
#include <vector>

using namespace transfertest;

namespace {
// Runs the small-inventory command against a source and a destination database and checks what
// arrives, what is left behind and where a refused row stops it. sourceRegister fills the source
// with rows that belong in the copy next to rows that must be left out; the first and the last
// test share it. The tests read the destination as text or as counts, pending rows included, and
// compare the message and the marker Panel14 in t.out. Rows have to be in the source before run,
// and the commit click comes after it.
void sourceRegister(TwoDatabases& t)
{
    // Documents are picked by the pair of type keys: 0/23 and 0/44 are copied, while 302 differs
    // in the id (0/2) and 303 in the base alone (1/23), so a filter on the id alone would let 303
    // through. Document 300 points at 299, which has no row here, and must be copied all the same.
    source(t, {// The small-inventory documents, and two that are not.
               "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, "
               "DOK_OPIS, DOK_ZAKLJUCEN, DOK_STATUS) values (1, 300, 1, 299, 0, 23, 'SI-1', '2020-03-15 10:20:30', 'Zaduženje Čačak', 1, 5)",
               "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
               "values (1, 301, 0, 44, 'SI-2', '2020-06-01', 0)",
               "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
               "values (1, 302, 0, 2, 'F-1', '2020-06-01', 0)",
               "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
               "values (1, 303, 1, 23, 'X-1', '2020-06-01', 0)",
               // Types: one with every column, one with none, one without its code row.
               "insert into SIFRE values (1, 400, ' SI1', 'Alat ž', 1, null)",
               "insert into VRSTASI values (1, 410, 20, 'kom', 3, 150.5, 1, 400, 1, 50, 1, 60)",
               "insert into SIFRE values (1, 401, 'SI2', 'Posuđe', null, null)",
               "insert into VRSTASI (VSI_BAZA, VSI_ID, VSI_SIF_BAZA, VSI_SIF_ID) values (1, 411, 1, 401)",
               "insert into VRSTASI (VSI_BAZA, VSI_ID, VSI_SIF_BAZA, VSI_SIF_ID) values (1, 412, 1, 499)",
               "insert into SITANINVENTAR values (1, 500, 1, 200, 1, 100, '2020-12-31 23:59:59', 2, 99.5, 1, 410, 1, 50, 1, 300, 1, 60, 1, 499, 1)",
               "insert into SITANINVENTAR (SIT_BAZA, SIT_ID) values (1, 501)"});
}
} // namespace

TEST(SmallInventory, DocumentsTypesAndItemsUnderTheirKeysNullsKept)
{
    TwoDatabases t;
    sourceRegister(t);

    ASSERT_TRUE(run(t, transfer::transferSmallInventory)) << errorsOf(t);

    // Columns not transferred (DOK_STATUS) take the destination's default.
    EXPECT_EQ(rows(t, "select * from DOKUMENTI order by DOK_ID"),
              (QStringList{QStringLiteral("1|300|1|299|0|23|SI-1|15.03.2020 10:20:30|Zaduženje Čačak|1|<null>|<null>|<null>"),
                           QStringLiteral("1|301|<null>|<null>|0|44|SI-2|01.06.2020|<null>|0|<null>|<null>|<null>")}));
    // Code rows come over with their types, 400 with 410 and 401 with 411. The leading space of '
    // SI1' has to survive, so a trimmed code fails here.
    EXPECT_EQ(rows(t, "select * from SIFRE order by SIF_ID"),
              (QStringList{QStringLiteral("1|400| SI1|Alat ž|1|<null>"), QStringLiteral("1|401|SI2|Posuđe|<null>|<null>")}));
    // Type 412 names code row 499, which the source lacks, and is left out without an error.
    EXPECT_EQ(rows(t, "select * from VRSTASI order by VSI_ID"),
              (QStringList{QStringLiteral("1|410|20|kom|3|150.5|1|400|1|50|1|60"),
                           QStringLiteral("1|411|<null>|<null>|<null>|<null>|1|401|<null>|<null>|<null>|<null>")}));
    // Item 501 has its two key columns and nothing else, so the other 18 of 20 columns must arrive
    // as null, not as 0 or empty text.
    EXPECT_EQ(rows(t, "select * from SITANINVENTAR order by SIT_ID"),
              (QStringList{QStringLiteral("1|500|1|200|1|100|31.12.2020 23:59:59|2|99.5|1|410|1|50|1|300|1|60|1|499|1"),
                           QStringLiteral("1|501") + QStringLiteral("|<null>").repeated(18)}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Prebacen sitan inventar.")});
    EXPECT_EQ(t.out.text(QStringLiteral("Panel14")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());

    // Every copied key is listed: "commit" keeps the generator above them.
    ASSERT_TRUE(click(t, "BitBtn3Click"));
    // gen_id adds 1 and returns the new value; with 501 as the highest copied key the result must
    // be at least 502.
    EXPECT_GT(scalar(t, "select gen_id(IDGEN, 1) from rdb$database"), 501);
}

TEST(SmallInventory, EmptySourceStillEndsWithMessageAndMarker)
{
    TwoDatabases t;
    ASSERT_TRUE(run(t, transfer::transferSmallInventory)) << errorsOf(t);
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("Prebacen sitan inventar.")});
    EXPECT_EQ(t.out.text(QStringLiteral("Panel14")), QStringLiteral("1"));
}

TEST(SmallInventory, ARefusedRowStopsItBeforeMessageAndMarker)
{
    struct Case {
        const char* what;
        const char* sourceChange; // or null
        bool runBefore;           // the command ran (and was committed) once already
        const char* error;
        std::vector<std::pair<const char*, int>> counts; // the destination afterwards
    };
    // In the second case types 410 and 411 share code row 400. It is written for 410 and refused
    // for 411 before that type is written, which gives 2 documents, 1 type and 0 items.
    const Case cases[] = {
        // Refused at the first document: nothing new, nothing lost.
        {"second run", nullptr, true, "PK_DOKUMENTI",
         {{"select count(*) from DOKUMENTI", 2}, {"select count(*) from VRSTASI", 2}, {"select count(*) from SITANINVENTAR", 2}}},
        // The documents and the first type stay pending.
        {"code row shared by two types", "update VRSTASI set VSI_SIF_ID=400 where VSI_ID=411", false, "PK_SIFRE",
         {{"select count(*) from DOKUMENTI", 2}, {"select count(*) from VRSTASI", 1}, {"select count(*) from SITANINVENTAR", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        sourceRegister(t);
        if (c.sourceChange)
            t.source(QString::fromUtf8(c.sourceChange));
        // The commit makes the first copy permanent; clearing the messages and the marker keeps
        // its success from being taken for the second run's.
        if (c.runBefore) {
            ASSERT_TRUE(run(t, transfer::transferSmallInventory)) << errorsOf(t);
            ASSERT_TRUE(click(t, "BitBtn3Click"));
            t.out.messages.clear();
            t.out.setText(QStringLiteral("Panel14"), QStringLiteral("0"));
        }

        EXPECT_FALSE(run(t, transfer::transferSmallInventory));
        // ASSERT leaves the whole test when the count is wrong, since errors[0] is read next.
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors[0].contains(QString::fromUtf8(c.error))) << t.out.errors[0].toStdString();
        EXPECT_TRUE(t.out.messages.isEmpty());
        EXPECT_EQ(t.out.text(QStringLiteral("Panel14")), QStringLiteral("0"));
        for (const auto& [sql, expected] : c.counts)
            EXPECT_EQ(scalar(t, sql), expected) << sql;
    }
}
