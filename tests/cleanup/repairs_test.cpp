// The clean-up commands of the deletion window: invoices without lines,
// used-up advances, documents alone, identifier ranges. None commits.
#include "cleanup/cleanup.h"
#include "copiedyear.h"

#include "db/error.h"

#include <gtest/gtest.h>

using namespace cleanuptest;

namespace {
// The two names are filled in first and the number afterwards, so ("FAKTURE", "FAK_ID", 900) gives
// "select count(*) from FAKTURE where FAK_ID = 900". The base is not part of the condition: rows
// with the same id under different bases are counted together, which is why the key-pair test uses
// countOf instead.
QString count(const char* table, const char* key, int id)
{
    return QStringLiteral("select count(*) from %1 where %2 = %3").arg(QLatin1String(table), QLatin1String(key)).arg(id);
}

// Record positions start at 1 here, hence r + 1, whereas cell() further down takes a row from 0.
// Reading moves the query's own cursor, so a listing passed in is left on its last row, and the
// delete command called next has to cope with that.
std::vector<std::int64_t> ids(db::Query& q)
{
    std::vector<std::int64_t> v;
    for (int r = 0; r < q.recordCount(); ++r) {
        q.moveTo(r + 1);
        v.push_back(q.field(QStringLiteral("DOK_ID")).asInteger());
    }
    return v;
}

// RadioButton1 stands for UF, which in these tests covers document types 15 and 51; RadioButton2
// stands for IF, with types 17 and 50. Only the chosen button is written.
void selectKind(Form4Console& out, bool uf)
{
    out.setText(uf ? QStringLiteral("Form4.RadioButton1") : QStringLiteral("Form4.RadioButton2"), QStringLiteral("1"));
}
} // namespace

// Runs the same data once for each kind, so the invoice that must go in one pass is the one that
// must survive in the other. Listing and deleting are checked separately, because the delete works
// from what the listing found.
TEST(CleanUp, InvoicesWithoutLinesOfTheChosenKindAreListedAndDeletedWithTheirAdvanceLinks)
{
    struct Case {
        bool uf;
        int listed, other;
    };
    for (const Case& c : {Case{true, 900, 901}, Case{false, 901, 900}}) {
        SCOPED_TRACE(c.uf ? "UF" : "IF");
        // A fresh database for each case, since the deletions of the first would otherwise be
        // missing rows in the second.
        Destination d;
        // 900 and 901 differ only in type and each has one advance link, 910 and 911. The other
        // three each break one condition, so a listing that ignores lines or the date shows up as
        // an extra id.
        d.exec({document(900, Old, 15), invoice(900), document(901, Old, 17), invoice(901),
                // with a line, and dated on the cut-off: not listed
                document(902, Old, 15), invoice(902), detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), 9021, 902),
                document(903, On, 15), invoice(903), document(904, On, 17), invoice(904),
                QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, APF_AVANS_ID) "
                               "values (0, 910, 0, 900, 0, 950)"),
                QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, APF_AVANS_ID) "
                               "values (0, 911, 0, 901, 0, 951)")});
        selectKind(d.out, c.uf);

        cleanup::showInvoicesWithoutLines(d.s(), d.out);
        // Returns a reference to the session's own query, not a copy, so the same object can be
        // examined again after the deletion.
        db::Query& shown = cleanup::invoicesToDelete(d.s());
        EXPECT_EQ(ids(shown), std::vector<std::int64_t>{c.listed});

        cleanup::deleteInvoicesWithoutLines(d.s(), d.out);
        EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", c.listed)), 0);
        EXPECT_EQ(d.pending(count("FAKTURE", "FAK_ID", c.listed)), 0);
        EXPECT_EQ(d.pending(count("AVANSIPOFAKTURI", "APF_FAK_ID", c.listed)), 0);
        // The invoice of the other kind also lacks lines, so its survival, link included, shows
        // that the kind chosen in the window limits the deletion too.
        EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", c.other)), 1);
        EXPECT_EQ(d.pending(count("AVANSIPOFAKTURI", "APF_FAK_ID", c.other)), 1);
        // Five documents were inserted and one was deleted, which leaves four.
        EXPECT_EQ(d.pending(QStringLiteral("select count(*) from DOKUMENTI")), 4);
        EXPECT_EQ(d.out.text(QStringLiteral("Form4.Label5")), QStringLiteral("DOK..."));
        EXPECT_EQ(shown.recordCount(), 1); // the grid keeps showing it until the next "Prikaži"
        // Nothing is committed, and pressing "Obriši" again does no harm.
        EXPECT_EQ(d.committed(count("DOKUMENTI", "DOK_ID", c.listed)), 1);
        cleanup::deleteInvoicesWithoutLines(d.s(), d.out);
        EXPECT_TRUE(d.out.errors.isEmpty());
    }
}

// Four advances, of which only number 1 meets every condition: 2 has too much left, 3 is dated on
// the cut-off and 4 is of the other kind. Advances 1 and 2 receive the same set of detail rows, so
// each table shows both a deletion and a survival.
TEST(CleanUp, UsedUpAdvancesOfTheChosenKindGoWithEveryDetailRow)
{
    struct Case {
        bool uf;
        int type;
    };
    for (const Case& c : {Case{true, 51}, Case{false, 50}}) {
        SCOPED_TRACE(c.type);
        Destination d;
        d.exec({QStringLiteral("insert into TIPOVIDOKUMENATA (TDO_BAZA, TDO_ID, TDO_SISTEMSKI, TDO_NAZIV) values (0, 50, 1, 'avans IF')"),
                QStringLiteral("insert into TIPOVIDOKUMENATA (TDO_BAZA, TDO_ID, TDO_SISTEMSKI, TDO_NAZIV) values (0, 51, 1, 'avans UF')")});
        // 1: used up (0.004 left); 2: exactly 0.005 left; 3: used up, dated on the cut-off;
        // 4: used up, of the other kind.
        const int other = c.type == 51 ? 50 : 51;
        // The limit is strict: 0.004 counts as used up, while 0.005 does not.
        d.exec({document(1, Old, c.type), invoice(1, 0.004), document(2, Old, c.type), invoice(2, 0.005),
                document(3, On, c.type), invoice(3, 0), document(4, Old, other), invoice(4, 0)});
        for (int f : {1, 2}) {
            // Spaces the detail ids apart: advance 1 gets 11 to 15 and advance 2 gets 21 to 25, so
            // no two rows share a key.
            const int k = f * 10;
            // The advance link names the document as APF_AVANS_ID, under an unrelated invoice 99.
            // This is the opposite side of the link from the one tested for invoices without
            // lines.
            d.exec({detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), k + 1, f),
                    detail(QStringLiteral("PODACINAFAKTURI"), QStringLiteral("PNF"), k + 2, f),
                    detail(QStringLiteral("OTPREMNICEZAFAKTURU"), QStringLiteral("OZF"), k + 3, f),
                    QStringLiteral("insert into PROMENESALDA (PRS_BAZA, PRS_ID, PRS_DOK_BAZA, PRS_DOK_ID) values (0, %1, 0, %2)").arg(k + 4).arg(f),
                    QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, APF_AVANS_ID) "
                                   "values (0, %1, 0, 99, 0, %2)")
                        .arg(k + 5)
                        .arg(f)});
        }
        selectKind(d.out, c.uf);

        cleanup::showUsedAdvances(d.s(), d.out);
        EXPECT_EQ(ids(cleanup::advancesToDelete(d.s())), std::vector<std::int64_t>{1});

        cleanup::deleteUsedAdvances(d.s(), d.out);
        for (int f : {1, 2}) {
            // Holds the number of rows expected to remain: 0 for the deleted advance 1 and 1 for
            // the kept advance 2.
            const int gone = f == 1 ? 0 : 1;
            EXPECT_EQ(d.pending(count("AVANSIPOFAKTURI", "APF_AVANS_ID", f)), gone);
            EXPECT_EQ(d.pending(count("STAVKEFAKTURE", "STF_FAK_ID", f)), gone);
            EXPECT_EQ(d.pending(count("PODACINAFAKTURI", "PNF_FAK_ID", f)), gone);
            EXPECT_EQ(d.pending(count("OTPREMNICEZAFAKTURU", "OZF_FAK_ID", f)), gone);
            EXPECT_EQ(d.pending(count("FAKTURE", "FAK_ID", f)), gone);
            EXPECT_EQ(d.pending(count("PROMENESALDA", "PRS_DOK_ID", f)), gone);
            EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", f)), gone);
        }
        EXPECT_EQ(d.pending(QStringLiteral("select count(*) from DOKUMENTI")), 3);
        EXPECT_EQ(d.committed(count("DOKUMENTI", "DOK_ID", 1)), 1);
    }
}

// Rows are identified by base and id together. The same ids are inserted under base 2 with an old
// date and under base 0 with a new one, so a delete that matched on the id alone would take the
// new year's row as well and fail the second count.
TEST(CleanUp, EachCommandDeletesTheListedRowByItsKeyPairAndLeavesTheNewYearsRowOfTheSameId)
{
    struct Case {
        const char* name;
        int type; // of the listed document
        // Null for a command that has no listing step; the loop then goes straight to the
        // deletion.
        void (*show)(db::Session&, console::Console&);
        void (*remove)(db::Session&, console::Console&);
        std::vector<KeyedRow> rows; // of the document 990, under base 2 (listed, dated before the cut-off) and 0 (new)
    };
    // Each entry names the rows its command must remove. The invoice command takes link 995, where
    // the document is the invoice, and the advance command takes 996, where it is the advance.
    const Case cases[] = {
        {"invoices without lines", 15, cleanup::showInvoicesWithoutLines, cleanup::deleteInvoicesWithoutLines,
         {{"DOKUMENTI", "DOK", 990}, {"FAKTURE", "FAK", 990}, {"AVANSIPOFAKTURI", "APF", 995}}},
        {"used-up advances", 51, cleanup::showUsedAdvances, cleanup::deleteUsedAdvances,
         {{"DOKUMENTI", "DOK", 990}, {"FAKTURE", "FAK", 990}, {"AVANSIPOFAKTURI", "APF", 996}, {"STAVKEFAKTURE", "STF", 991},
          {"PODACINAFAKTURI", "PNF", 992}, {"OTPREMNICEZAFAKTURU", "OZF", 993}, {"PROMENESALDA", "PRS", 994}}},
        {"Kill doks only", 15, nullptr, cleanup::deleteDocumentsOnly, {{"DOKUMENTI", "DOK", 990}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Destination d;
        d.exec({QStringLiteral("insert into TIPOVIDOKUMENATA (TDO_BAZA, TDO_ID, TDO_SISTEMSKI, TDO_NAZIV) values (0, 51, 1, 'avans UF')")});
        for (const int b : {2, 0}) {
            // Gives detail rows to base 0 in every case, but to base 2 only for the advance. An
            // old invoice of type 15 with lines would not be listed, and there would be nothing to
            // delete.
            const bool withLines = b == 0 || c.type == 51; // a new-year invoice with lines is not listed anyway
            // The remaining amount of 0 is below the 0.005 limit, so under type 51 the old
            // document counts as used up.
            d.exec({document(990, b == 0 ? New : Old, c.type, b), invoice(990, 0, b)});
            if (c.show) // an advance link would keep the document from "Kill doks only"
                d.exec({QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, "
                                       "APF_AVANS_ID) values (%1, 995, %1, 990, %1, 1)").arg(b),
                        QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, "
                                       "APF_AVANS_ID) values (%1, 996, %1, 1, %1, 990)").arg(b)});
            if (withLines)
                d.exec({detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), 991, 990, b),
                        detail(QStringLiteral("PODACINAFAKTURI"), QStringLiteral("PNF"), 992, 990, b),
                        detail(QStringLiteral("OTPREMNICEZAFAKTURU"), QStringLiteral("OZF"), 993, 990, b),
                        QStringLiteral("insert into PROMENESALDA (PRS_BAZA, PRS_ID, PRS_DOK_BAZA, PRS_DOK_ID) values (%1, 994, %1, 990)").arg(b)});
        }
        // One choice serves all the cases, since types 15 and 51 both belong to UF.
        selectKind(d.out, true);
        if (c.show)
            c.show(d.s(), d.out);
        c.remove(d.s(), d.out);
        for (const KeyedRow& r : c.rows) {
            EXPECT_EQ(d.pending(countOf(r, 2)), 0) << r.table << " of last year";
            EXPECT_EQ(d.pending(countOf(r, 0)), 1) << r.table << " of the new year";
        }
        EXPECT_TRUE(d.out.errors.isEmpty());
    }
}

// Document 900 would qualify if it were listed. Because no listing was opened, both commands must
// return before they write a phase text or move the progress bar, and without raising an error.
TEST(CleanUp, DeletingBeforeShowingDoesNothing)
{
    Destination d;
    d.exec({document(900, Old, 15), invoice(900)});
    cleanup::deleteInvoicesWithoutLines(d.s(), d.out);
    cleanup::deleteUsedAdvances(d.s(), d.out);
    EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", 900)), 1);
    EXPECT_TRUE(d.out.phases.isEmpty());
    EXPECT_EQ(d.out.steps.value(QStringLiteral("Form4.progin")), 0);
}

// The memo records what was tried, not what went. 950 is deleted even though 952 names it as
// parent; 951 is listed but its advance link keeps it. 952 is left out for having a parent, 954
// for its type 30, and 955 for its date on the cut-off. Type 0, as on 953, is included.
TEST(CleanUp, KillDoksOnlyTriesEveryDocumentWithoutAParentAndListsEach)
{
    Destination d;
    d.exec({document(950, Old, 15), document(951, Old, 17), document(952, Old, 15), document(953, Old, 0), document(954, Old, 30),
            document(955, On, 15),
            QStringLiteral("update DOKUMENTI set DOK_DOKUMENT_BAZA = 0, DOK_DOKUMENT_ID = 950 where DOK_ID = 952"),
            QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, APF_AVANS_ID) "
                           "values (0, 960, 0, 951, 0, 970)")});
    // Makes the database itself reject one delete. The command must turn that error into the memo
    // line "except 953" and finish normally rather than let it escape.
    d.refuseDelete(QStringLiteral("DOKUMENTI"), QStringLiteral("old.DOK_ID = 953"));

    cleanup::deleteDocumentsOnly(d.s(), d.out);

    EXPECT_EQ(d.out.memo(), (QStringList{QStringLiteral("950"), QStringLiteral("951"), QStringLiteral("except 953")}));
    EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", 950)), 0);
    for (int kept : {951, 952, 953, 954, 955})
        EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", kept)), 1) << kept;
    EXPECT_EQ(d.out.phases, QStringList{QStringLiteral("Dokumenti...")});
    EXPECT_EQ(d.out.steps.value(QStringLiteral("Form4.prog")), 1);
    EXPECT_EQ(d.out.text(QStringLiteral("Form4.Label3")), QStringLiteral("100"));
    EXPECT_EQ(d.committed(count("DOKUMENTI", "DOK_ID", 950)), 1);
}

// The cut-off has the right shape but names a day that does not exist, so it passes as typed text
// and fails only when it is turned into a date.
TEST(CleanUp, AnImpossibleCutOffEndsTheCommandsBeforeTheyRead)
{
    Destination d;
    d.exec({document(900, Old, 15), invoice(900)});
    d.out.setText(QStringLiteral("Form4.MaskEdit1"), QStringLiteral("31.02.2022"));
    EXPECT_THROW(cleanup::deleteDocumentsOnly(d.s(), d.out), db::AppError);
    EXPECT_EQ(d.out.phases, QStringList{QStringLiteral("Dokumenti...")}); // after its phase text and bar step
    EXPECT_EQ(d.out.steps.value(QStringLiteral("Form4.prog")), 1);
    EXPECT_THROW(cleanup::showInvoicesWithoutLines(d.s(), d.out), db::AppError);
    // The date is rejected before the listing is opened, so a later delete finds nothing to work
    // from.
    EXPECT_FALSE(cleanup::invoicesToDelete(d.s()).isOpen());
    EXPECT_THROW(cleanup::showUsedAdvances(d.s(), d.out), db::AppError);
    EXPECT_EQ(d.pending(count("DOKUMENTI", "DOK_ID", 900)), 1);
}

// Covers both ends of the range: 100 to 102 is inclusive and gives three rows, 7 to 7 gives one,
// and 5 to 4 is empty without being an error. A bound must be a number as a whole, so text that
// merely starts with a digit is refused too.
TEST(CleanUp, IdentInsRegistersTheRangeOrNothing)
{
    struct Case {
        const char* first;
        const char* last;
        std::vector<std::int64_t> inserted;
        bool fails;
    };
    const Case cases[] = {
        {"100", "102", {100, 101, 102}, false},
        {"5", "4", {}, false},
        {"7", "7", {7}, false},
        {"x", "3", {}, true},
        {"1", "3000000000", {}, true}, // beyond what IDE_ID holds: refused before the first insert
        {"1; drop table DOKUMENTI", "2", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        Destination d;
        d.out.setText(QStringLiteral("Form4.Edit2"), QString::fromLatin1(c.first));
        d.out.setText(QStringLiteral("Form4.Edit3"), QString::fromLatin1(c.last));
        if (c.fails)
            EXPECT_THROW(cleanup::insertIdentifiers(d.s(), d.out), db::AppError);
        else
            cleanup::insertIdentifiers(d.s(), d.out);
        // Reads through tr2, the transaction the command inserts in, because its uncommitted rows
        // are visible only there.
        db::Query q(QStringLiteral("ide"), d.s().db2, d.s().tr2);
        q.setSelectSql(QStringLiteral("select IDE_ID from IDENTIFIKATORI where IDE_BAZA = 0 order by IDE_ID"));
        q.open();
        q.fetchAll();
        std::vector<std::int64_t> got;
        for (int r = 0; r < q.recordCount(); ++r)
            got.push_back(q.cell(r, 0).toInt());
        // For the failing cases the expected list is empty, which also shows that a bad bound left
        // no partial range behind.
        EXPECT_EQ(got, c.inserted);
        EXPECT_EQ(d.committed(QStringLiteral("select count(*) from IDENTIFIKATORI")), 0);
    }
}

// The range 10 to 12 meets an existing 11. 10 is inserted, 11 violates the key and 12 is never
// reached, so the count is the old row plus one. The error is db::DbError, raised by the database,
// while an unreadable bound gives db::AppError.
TEST(CleanUp, IdentInsStopsAtAnIdentifierAlreadyRegistered)
{
    Destination d;
    d.exec({QStringLiteral("insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID) values (0, 11)")});
    d.out.setText(QStringLiteral("Form4.Edit2"), QStringLiteral("10"));
    d.out.setText(QStringLiteral("Form4.Edit3"), QStringLiteral("12"));
    EXPECT_THROW(cleanup::insertIdentifiers(d.s(), d.out), db::DbError);
    EXPECT_EQ(d.pending(QStringLiteral("select count(*) from IDENTIFIKATORI")), 2); // 10 waits in tr2
}
