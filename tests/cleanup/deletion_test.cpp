// The deletion run on a destination copied from last year: what survives,
// what goes, the guarded rows, the trigger switch, failures half-way.
#include "cleanup/cleanup.h"
#include "copiedyear.h"

#include "cleanup/window.h"
#include "db/error.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cleanuptest;

namespace {

// Orders 100 (old), 101 (new), 102 (old, the opening order kept by Edit1) and
// 103 (on the cut-off), each with one link and one journal row; documents
// 300 (old, booked in 100), 301 (old, booked in the new order 101), 302 (old,
// booked in the kept order), 303 (on the cut-off), 304 (old outgoing invoice
// named by an advance link), 305 (old, a type outside the list), 306 (old
// outgoing invoice), 307 (old outgoing invoice of another database), 308
// (new); invoice details of 300, 301 and 304; one row in every table tied to
// a document, under 300 (goes) and 301, 304, 305, 308 (stay).
void copiedYear(Destination& d)
{
    // Order 102 is dated one second before the cut-off, so it counts as old and survives just when
    // Edit1 names it, while order 103 and document 303 lie exactly on the cut-off and must stay.
    // Document 307 passes 1 as its last argument and so lands in database 1; the other documents
    // take the default 0.
    d.exec({
        QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 100, 1, '1', %1, 'o')").arg(Old),
        QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 101, 1, '2', %1, 'n')").arg(New),
        QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 102, 0, 'PS', '31.12.2021 23:59:59', 'ps')"),
        QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 103, 1, '3', %1, 'c')").arg(On),
        document(300, Old, 15), document(301, Old, 15), document(302, Old, 0), document(303, On, 17), document(304, Old, 17),
        document(305, Old, 30), document(306, Old, 17), document(307, Old, 17, 1), document(308, New, 15),
    });
    // The last digit ties each chain together: with i = 2, link 202 books document 302 in order
    // 102 and journal row 402 hangs on link 202. Tests rely on this to know which rows follow an
    // order when it goes or stays.
    for (int i = 0; i < 4; ++i)
        d.exec({QStringLiteral("insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, "
                               "DNN_DOKUMENT_ID) values (0, %1, 0, %2, 0, %3)")
                    .arg(200 + i)
                    .arg(100 + i)
                    .arg(300 + i),
                QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                               "DNE_DUGUJE, DNE_OBRADJENO) values (0, %1, 0, %2, 0, 1, 10, 0)")
                    .arg(400 + i)
                    .arg(200 + i)});
    // Detail ids are the invoice id times ten plus a fixed digit per table, so invoice 304 owns
    // STAVKEFAKTURE 3041 up to PROMENESALDA 3046. OBRACUNKAMATE has the invoice's own id instead.
    // The Survivors and Deleted tables spell these ids out, so a change of digit here must be made
    // there too.
    for (int f : {300, 301, 304})
        d.exec({invoice(f), detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), f * 10 + 1, f),
                detail(QStringLiteral("PODACINAFAKTURI"), QStringLiteral("PNF"), f * 10 + 2, f),
                detail(QStringLiteral("UPLATEPOFAKTURI"), QStringLiteral("UPF"), f * 10 + 3, f),
                detail(QStringLiteral("OTPREMNICEZAFAKTURU"), QStringLiteral("OZF"), f * 10 + 4, f),
                detail(QStringLiteral("STAVKEOBRACUNAKAMATE"), QStringLiteral("SOK"), f * 10 + 5, f),
                QStringLiteral("insert into OBRACUNKAMATE (OBK_BAZA, OBK_ID) values (0, %1)").arg(f),
                QStringLiteral("insert into PROMENESALDA (PRS_BAZA, PRS_ID, PRS_DOK_BAZA, PRS_DOK_ID) values (0, %1, 0, %2)").arg(f * 10 + 6).arg(f)});
    // Advance row 500 names invoice 304, which keeps that header and its document alive; its other
    // end, 309, has no document in this fixture. Stock row 600 points at document 300, so the run
    // has to clear that reference rather than delete the stock row. Delivery note 700 has no
    // document of its id, whereas 308 shares its id with the new year's document.
    d.exec({QStringLiteral("insert into AVANSIPOFAKTURI (APF_BAZA, APF_ID, APF_FAK_BAZA, APF_FAK_ID, APF_AVANS_BAZA, APF_AVANS_ID) "
                           "values (0, 500, 0, 304, 0, 309)"),
            QStringLiteral("insert into ZALIHE (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA, "
                           "ZAL_COUNTER, ZAL_CENA, ZAL_LAST_DOK_BAZA, ZAL_LAST_DOK_ID) values (0, 600, 0, 1, 0, 1, 5, 1, 10, 0, 300)"),
            QStringLiteral("insert into OTPREMNICE (OTP_BAZA, OTP_ID) values (0, 700)"),
            QStringLiteral("insert into OTPREMNICE (OTP_BAZA, OTP_ID) values (0, 308)"), // the new year's, on its document
            QStringLiteral("insert into KEPUUNOS (KEP_BAZA, KEP_ID, KEP_DATUM) values (0, 800, %1)").arg(Old),
            QStringLiteral("insert into KEPUUNOS (KEP_BAZA, KEP_ID, KEP_DATUM) values (0, 801, %1)").arg(New)});
    // Tables tied to a document, each with a row under every document the
    // question is about: 300 goes, the others stay and keep theirs.
    for (int doc : {300, 301, 304, 305, 308}) {
        // Child ids start from ten times the document id, which keeps the rows of different
        // documents apart: document 300 gets 3007 to 3009 and 4000 to 4006, document 301 gets 3017
        // to 3019 and 4010 to 4016.
        const int k = doc * 10;
        // Parents share the document's own id and children point at the parent, in some tables
        // over two levels: UPLATE hangs on a STAVKEIZVODA row, which hangs on IZVODI. Each
        // statement line gets two payments, 4005 and 4006 for document 300, so a test can refuse
        // one and check that the other still goes.
        d.exec({QStringLiteral("insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, "
                               "PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, %1, 0, 1, 0, %2, 0, 1, 1, 10)")
                    .arg(k + 7)
                    .arg(doc),
                QStringLiteral("insert into KALKULACIJE (KAL_BAZA, KAL_ID) values (0, %1)").arg(doc),
                QStringLiteral("insert into STAVKEKALKULACIJE (STK_BAZA, STK_ID, STK_KAL_BAZA, STK_KAL_ID) values (0, %1, 0, %2)").arg(k + 8).arg(doc),
                QStringLiteral("insert into STOPEZASTK (SZS_BAZA, SZS_ID, SZS_STK_BAZA, SZS_STK_ID) values (0, %1, 0, %2)").arg(k + 9).arg(k + 8),
                QStringLiteral("insert into ZADUZENJEMAGACINA (ZAD_BAZA, ZAD_ID) values (0, %1)").arg(doc),
                QStringLiteral("insert into STAVKEZADUZENJA (STZ_BAZA, STZ_ID, STZ_ZAD_BAZA, STZ_ZAD_ID) values (0, %1, 0, %2)").arg(k + 1000).arg(doc),
                QStringLiteral("insert into RAZDUZENJE (RAZ_BAZA, RAZ_ID) values (0, %1)").arg(doc),
                QStringLiteral("insert into STAVKERAZDUZENJA (STR_BAZA, STR_ID, STR_RAZ_BAZA, STR_RAZ_ID) values (0, %1, 0, %2)").arg(k + 1001).arg(doc),
                QStringLiteral("insert into NIVELACIJE (NIV_BAZA, NIV_ID) values (0, %1)").arg(doc),
                QStringLiteral("insert into STAVKENIVELACIJE (STN_BAZA, STN_ID, STN_NIV_BAZA, STN_NIV_ID) values (0, %1, 0, %2)").arg(k + 1002).arg(doc),
                QStringLiteral("insert into POPISI (POP_BAZA, POP_ID) values (0, %1)").arg(doc),
                QStringLiteral("insert into STAVKEPOPISA (SPO_BAZA, SPO_ID, SPO_POP_BAZA, SPO_POP_ID) values (0, %1, 0, %2)").arg(k + 1003).arg(doc),
                QStringLiteral("insert into IZVODI (IZV_BAZA, IZV_ID) values (0, %1)").arg(doc),
                QStringLiteral("insert into STAVKEIZVODA (STI_BAZA, STI_ID, STI_IZV_BAZA, STI_IZV_ID) values (0, %1, 0, %2)").arg(k + 1004).arg(doc),
                QStringLiteral("insert into UPLATE (UPL_BAZA, UPL_ID, UPL_STI_BAZA, UPL_STI_ID) values (0, %1, 0, %2)").arg(k + 1005).arg(k + 1004),
                QStringLiteral("insert into UPLATE (UPL_BAZA, UPL_ID, UPL_STI_BAZA, UPL_STI_ID) values (0, %1, 0, %2)").arg(k + 1006).arg(k + 1004)});
    }
}

// Identifies a row by its id alone, without its database. That is enough in copiedYear, where no
// id occurs twice in a table; a test that adds the same id under another database must name the
// base in its own condition, or the count becomes 2.
struct Row {
    const char* table;
    const char* key;
    int id;
};
// Takes one argument where the KeyedRow overload requires the database as well, so a braced call
// such as countOf({"UPLATE", "UPL_ID", 4005}) resolves to this one.
QString countOf(const Row& r) { return QStringLiteral("select count(*) from %1 where %2 = %3").arg(QLatin1String(r.table), QLatin1String(r.key)).arg(r.id); }

// The rows the fixture ties to document doc in the tables the run clears
// document by document or set-wise.
std::vector<Row> documentRows(int doc)
{
    // Must repeat the id arithmetic of copiedYear. For document 300 this yields sixteen rows, from
    // PROMENEZALIHA 3007 to UPLATE 4006; if the two drift apart, a check for zero rows would pass
    // on ids that were not inserted at all.
    const int k = doc * 10;
    return {{"PROMENEZALIHA", "PZL_ID", k + 7},     {"KALKULACIJE", "KAL_ID", doc},        {"STAVKEKALKULACIJE", "STK_ID", k + 8},
            {"STOPEZASTK", "SZS_ID", k + 9},        {"ZADUZENJEMAGACINA", "ZAD_ID", doc},  {"STAVKEZADUZENJA", "STZ_ID", k + 1000},
            {"RAZDUZENJE", "RAZ_ID", doc},          {"STAVKERAZDUZENJA", "STR_ID", k + 1001}, {"NIVELACIJE", "NIV_ID", doc},
            {"STAVKENIVELACIJE", "STN_ID", k + 1002}, {"POPISI", "POP_ID", doc},           {"STAVKEPOPISA", "SPO_ID", k + 1003},
            {"IZVODI", "IZV_ID", doc},              {"STAVKEIZVODA", "STI_ID", k + 1004}, {"UPLATE", "UPL_ID", k + 1005},
            {"UPLATE", "UPL_ID", k + 1006}};
}

// After a complete run with Edit1 = 102.
const Row Survivors[] = {
    {"NALOZI", "NAL_ID", 101}, {"NALOZI", "NAL_ID", 102}, {"NALOZI", "NAL_ID", 103},
    {"DOKUMENTINANALOGU", "DNN_ID", 201}, {"DOKUMENTINANALOGU", "DNN_ID", 202}, {"DOKUMENTINANALOGU", "DNN_ID", 203},
    {"DNEVNIK", "DNE_ID", 401}, {"DNEVNIK", "DNE_ID", 402}, {"DNEVNIK", "DNE_ID", 403},
    {"DOKUMENTI", "DOK_ID", 301}, {"DOKUMENTI", "DOK_ID", 302}, {"DOKUMENTI", "DOK_ID", 303}, {"DOKUMENTI", "DOK_ID", 304},
    {"DOKUMENTI", "DOK_ID", 305}, {"DOKUMENTI", "DOK_ID", 308},
    {"FAKTURE", "FAK_ID", 301}, {"FAKTURE", "FAK_ID", 304},
    {"STAVKEFAKTURE", "STF_ID", 3011}, {"PODACINAFAKTURI", "PNF_ID", 3012}, {"UPLATEPOFAKTURI", "UPF_ID", 3013},
    {"OTPREMNICEZAFAKTURU", "OZF_ID", 3014}, {"STAVKEOBRACUNAKAMATE", "SOK_ID", 3015}, {"OBRACUNKAMATE", "OBK_ID", 301},
    {"PROMENESALDA", "PRS_ID", 3016}, {"AVANSIPOFAKTURI", "APF_ID", 500}, {"ZALIHE", "ZAL_ID", 600}, {"KEPUUNOS", "KEP_ID", 801},
    {"OTPREMNICE", "OTP_ID", 308},
};
// Each id here is inserted by copiedYear, which gives an expected count of 0 its meaning. Document
// 306 has no link and no invoice row, and 307 belongs to database 1, so both must go on their date
// and type alone.
const Row Deleted[] = {
    {"NALOZI", "NAL_ID", 100}, {"DOKUMENTINANALOGU", "DNN_ID", 200}, {"DNEVNIK", "DNE_ID", 400},
    {"DOKUMENTI", "DOK_ID", 300}, {"DOKUMENTI", "DOK_ID", 306}, {"DOKUMENTI", "DOK_ID", 307},
    {"FAKTURE", "FAK_ID", 300},
    {"STAVKEFAKTURE", "STF_ID", 3001}, {"PODACINAFAKTURI", "PNF_ID", 3002}, {"UPLATEPOFAKTURI", "UPF_ID", 3003},
    {"OTPREMNICEZAFAKTURU", "OZF_ID", 3004}, {"STAVKEOBRACUNAKAMATE", "SOK_ID", 3005}, {"OBRACUNKAMATE", "OBK_ID", 300},
    {"PROMENESALDA", "PRS_ID", 3006},
    // the invoice an advance link names keeps its header only
    {"STAVKEFAKTURE", "STF_ID", 3041}, {"PODACINAFAKTURI", "PNF_ID", 3042}, {"UPLATEPOFAKTURI", "UPF_ID", 3043},
    {"OTPREMNICEZAFAKTURU", "OZF_ID", 3044}, {"STAVKEOBRACUNAKAMATE", "SOK_ID", 3045}, {"OBRACUNKAMATE", "OBK_ID", 304},
    {"PROMENESALDA", "PRS_ID", 3046},
    {"KEPUUNOS", "KEP_ID", 800}, {"OTPREMNICE", "OTP_ID", 700},
};

// For runs expected to finish: an exception leaves this helper and fails the test, and errors the
// console collected are reported with their text. Tests that expect a throw or a refusal call
// deletePreviousYear themselves.
void run(Destination& d)
{
    // The same console object is both input and output: the run reads the form's fields, set
    // beforehand with setText, and reports back through it.
    cleanup::deletePreviousYear(d.s(), d.out);
    EXPECT_TRUE(d.out.errors.isEmpty()) << d.out.errors.join(QLatin1Char('\n')).toStdString();
}

// Compared as a whole list, so order, spelling and letter case all count. A phase that is added,
// dropped, renamed or moved in the run has to be changed here in the same way.
const QStringList AllPhases = {
    QStringLiteral("Tabela DNEVNIK u toku..."), QStringLiteral("Tabela DNN u toku..."), QStringLiteral("Tabela NALOZI u toku..."),
    QStringLiteral("Tabela STOPEZASTK u toku..."), QStringLiteral("Tabela STAVKEKALKULACIJE u toku..."),
    QStringLiteral("Tabela KALKULACIJE u toku..."), QStringLiteral("Otpermnicezafakturu..."), QStringLiteral("Podacinafakturi..."),
    QStringLiteral("Stavkefakture..."), QStringLiteral("Uplatepofakturi..."), QStringLiteral("Stavke obracuna kamate..."),
    QStringLiteral("Obracun kamate..."), QStringLiteral("Fakture..."), QStringLiteral("Promenesalda..."),
    QStringLiteral("promenezaliha..."), QStringLiteral("Stavkezaduzenja..."), QStringLiteral("Stavkerazduzenja..."),
    QStringLiteral("zaduzenje magacina..."), QStringLiteral("razduzenje magacina..."), QStringLiteral("uplate..."),
    QStringLiteral("stavkeizvoda..."), QStringLiteral("izvodi..."), QStringLiteral("Kepu unos..."),
    QStringLiteral("Stavke nivelacije..."), QStringLiteral("Nivelacije..."), QStringLiteral("Stavke popisa..."),
    QStringLiteral("Popisi..."), QStringLiteral("Dokumenti..."),
};

} // namespace

// Runs the full fixture once with the opening order kept, then judges the result from another
// attachment, so a deletion that was merely pending in tr2 would still show its row and fail. The
// hook on the message box samples the document count in the middle of the run.
TEST(DeletionRun, KeepsTheNewYearAndWhatIsStillBookedAndCommitsTheRest)
{
    // The kept order protects more than itself: link 202, journal row 402 and document 302 stay
    // because they hang on order 102.
    Destination d;
    copiedYear(d);
    d.out.setText(QStringLiteral("Form4.Edit1"), QStringLiteral("102"));
    std::int64_t documentsAtMessage = -1;
    d.out.onMessage = [&](const QString&) { documentsAtMessage = d.pending(QStringLiteral("select count(*) from DOKUMENTI")); };

    run(d);

    // Everything committed: another attachment sees the outcome.
    for (const Row& r : Survivors)
        EXPECT_EQ(d.committed(countOf(r)), 1) << r.table << " " << r.id;
    // These rows were present before the run, so a zero seen from outside shows that they were
    // deleted and that the deletion was committed.
    for (const Row& r : Deleted)
        EXPECT_EQ(d.committed(countOf(r)), 0) << r.table << " " << r.id;
    // A document keeps its rows as long as it stays: the new year's, one booked
    // in a new order, one an advance link names, one of a type outside the list.
    for (int doc : {301, 304, 305, 308})
        for (const Row& r : documentRows(doc))
            EXPECT_EQ(d.committed(countOf(r)), 1) << r.table << " " << r.id << " of " << doc;
    // Document 300 is old, of a listed type and booked only in the old order 100, so nothing holds
    // it and its sixteen dependent rows go with it.
    for (const Row& r : documentRows(300))
        EXPECT_EQ(d.committed(countOf(r)), 0) << r.table << " " << r.id;
    // The stock row itself survives with id 600; both halves of its reference must be null, since
    // it pointed at document 300, which no longer exists.
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from ZALIHE where ZAL_LAST_DOK_BAZA is null and ZAL_LAST_DOK_ID is null")), 1);
    // The run switches the insert triggers off while it works; a count of 0 from outside shows
    // that they are back on and that this was committed.
    EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0);

    // The documents are listed in DOK_ID order, the advance-protected one too;
    // the message comes before any of them is deleted.
    EXPECT_EQ(d.out.memo(), (QStringList{QStringLiteral("300"), QStringLiteral("304"), QStringLiteral("306"), QStringLiteral("307")}));
    // Fatal on purpose: the next check reads the event at index 1, which must exist before it may
    // be accessed.
    ASSERT_GE(d.out.events.size(), 2);
    EXPECT_EQ(d.out.events.at(1), QStringLiteral("message: Zavrseno brisanje naloga i dokumenata!")); // after the question
    EXPECT_EQ(d.out.messages, QStringList{QStringLiteral("Zavrseno brisanje naloga i dokumenata!")});
    // All nine fixture documents were still there when the box appeared. The hook counts through
    // tr2, so even an uncommitted deletion would have lowered the figure; the start value -1 would
    // show that the hook did not run.
    EXPECT_EQ(documentsAtMessage, 9);

    EXPECT_EQ(d.out.phases, AllPhases);
    // Counts the calls to progressStep, not the position reached. There are 28 phase texts but 27
    // steps, so the two figures are not meant to match.
    EXPECT_EQ(d.out.steps.value(QStringLiteral("Form4.prog")), 27);
    EXPECT_EQ(d.out.text(QStringLiteral("Form4.Label3")), QStringLiteral("100"));
}

// Checks the figures in the question twice: against the text expected word for word, and against
// what is left in the database once the run has been confirmed.
TEST(DeletionRun, AsksFirstWithTheDatabaseAndWhatGoesAndStaysAndTheCountsHold)
{
    // Keeping 102, order 100, documents 300, 306 and 307 and journal row 400 go: 1, 3 and 1. With
    // -1, order 102, document 302 and journal row 402 go as well: 2, 4 and 2. Document 304 is old
    // too but is not counted as going, because the advance link keeps it.
    struct Case {
        const char* keptOrder;
        const char* keeps;
        int ordersGone, documentsGone, rowsGone;
    } cases[] = {
        {"102", "PS nalog ID 102 se cuva.", 1, 3, 1},
        {"-1", "PS nalog ID -1: nijedan nalog se ne cuva.", 2, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keptOrder);
        Destination d;
        copiedYear(d);
        d.out.setText(QStringLiteral("Form4.Edit1"), QString::fromLatin1(c.keptOrder));
        // The totals are taken before the run, so the figures for what stays are derived from the
        // fixture and not from the result under test.
        const std::int64_t orders = d.committed(QStringLiteral("select count(*) from NALOZI")),
                           documents = d.committed(QStringLiteral("select count(*) from DOKUMENTI")),
                           rows = d.committed(QStringLiteral("select count(*) from DNEVNIK"));

        run(d);
        cleanup::confirmDeletion(d.s(), d.out);

        // The first call fills %1 and %2 together, and each later one takes the lowest number
        // still open. For order 102 the placeholders %3 to %8 become 1, 3, 3, 6, 1 and 3, since
        // the fixture starts with 4 orders, 9 documents and 4 journal rows.
        const QString expected = QStringLiteral("Brisanje prethodne godine u bazi %1, sve pre 01.01.2022.\n%2\n"
                                                "Nalozi: brise se %3, ostaje %4.\nDokumenti: brise se %5, ostaje %6.\n"
                                                "Stavke dnevnika: brise se %7, ostaje %8.\nNastaviti?")
                                     .arg(d.t.destinationFile.path(), QString::fromUtf8(c.keeps))
                                     .arg(c.ordersGone).arg(orders - c.ordersGone)
                                     .arg(c.documentsGone).arg(documents - c.documentsGone)
                                     .arg(c.rowsGone).arg(rows - c.rowsGone);
        // Comparing with a one-element list also shows that the run asks just once.
        EXPECT_EQ(d.out.questions, QStringList{expected});
        // The question has to be the first event, ahead of memo lines and messages, so the user
        // decides before anything is reported as done.
        EXPECT_TRUE(d.out.events.first().startsWith(QStringLiteral("confirm: ")));
        // What it said it would leave is what is left.
        EXPECT_EQ(d.committed(QStringLiteral("select count(*) from NALOZI")), orders - c.ordersGone);
        EXPECT_EQ(d.committed(QStringLiteral("select count(*) from DOKUMENTI")), documents - c.documentsGone);
        EXPECT_EQ(d.committed(QStringLiteral("select count(*) from DNEVNIK")), rows - c.rowsGone);
    }
}

// Both databases hold the same ids with different dates. A delete that matched on the id alone
// would take the new year's row too, and one that looked only at database 0 would leave last
// year's behind; the paired counts catch either mistake.
TEST(DeletionRun, ARowOfAnotherDatabaseGoesByItsOwnKeyPairAndTheNewYearsRowOfTheSameIdStays)
{
    Destination d;
    sharedIds(d);
    run(d);
    for (const KeyedRow& r : SharedIdRows) {
        EXPECT_EQ(d.committed(countOf(r, 2)), 0) << r.table << " of last year";
        EXPECT_EQ(d.committed(countOf(r, 0)), 1) << r.table << " of the new year";
    }
    // Orders are checked apart from SharedIdRows because their ids differ, 900 in database 2 and
    // 901 in database 0.
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from NALOZI where NAL_BAZA = 2")), 0);
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from NALOZI where NAL_BAZA = 0")), 1);
    // The question counted what went, of every database.
    const QString q = d.out.questions.value(0);
    // Each database has one order, one journal row and two documents, the invoice 920 and the
    // statement 940. Last year's set goes and the new year's stays, hence 1 and 1, 2 and 2, 1 and
    // 1.
    for (const char* line : {"Nalozi: brise se 1, ostaje 1.", "Dokumenti: brise se 2, ostaje 2.", "Stavke dnevnika: brise se 1, ostaje 1."})
        EXPECT_TRUE(q.contains(QLatin1String(line))) << line << "\n" << q.toStdString();
    // The memo shows the id without its database, so each number must come once, for last year's
    // document; a second 920 would mean that the new year's was handled too.
    EXPECT_EQ(d.out.memo(), (QStringList{QStringLiteral("920"), QStringLiteral("940")}));
}

// Covers the two ways a run ends before it starts: the user declines, or the order to keep is not
// in the database. Both must leave the data, the triggers and the window's progress as they were.
TEST(DeletionRun, CancelledOrNamingAnOrderTheDatabaseLacksItChangesNothing)
{
    // Only -1 stands for keeping no order. An id of 0 is looked up like any other and refused when
    // it is absent, so a mistyped field cannot pass for the choice to delete every old order.
    struct Case {
        const char* keptOrder;
        console::ModalResult answer;
        const char* error; // empty: cancelled without an error
    } cases[] = {
        {"-1", console::ModalResult::Cancel, ""},
        {"102", console::ModalResult::Cancel, ""},
        {"1020", console::ModalResult::Ok, "PS nalog ID 1020 ne postoji u bazi "},
        {"0", console::ModalResult::Ok, "PS nalog ID 0 ne postoji u bazi "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keptOrder);
        Destination d;
        copiedYear(d);
        d.out.setText(QStringLiteral("Form4.Edit1"), QString::fromLatin1(c.keptOrder));
        d.out.setAnswer(c.answer);
        QString error;
        try {
            // Called directly and not through run, because two of the cases end in an exception
            // whose text is checked below.
            cleanup::deletePreviousYear(d.s(), d.out);
        } catch (const db::AppError& e) {
            error = e.message();
        }
        if (*c.error) {
            // The database path must follow the message directly, so the user can see which
            // database was searched.
            EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.error) + d.t.destinationFile.path())) << error.toStdString();
            // The order is looked up before the question is asked, so the Ok prepared for these
            // cases is not used.
            EXPECT_TRUE(d.out.questions.isEmpty());
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(d.out.questions.size(), 1);
        }
        EXPECT_TRUE(d.out.phases.isEmpty());
        EXPECT_TRUE(d.out.memo().isEmpty());
        // Read through tr2, where uncommitted deletions would show as well: the run must not leave
        // pending work behind, which a later commit would make permanent.
        EXPECT_EQ(d.pending(QStringLiteral("select count(*) from NALOZI")), 4);
        // Clearing the stock references is the first change a run makes, so a count of 0 is the
        // earliest sign that it did not begin.
        EXPECT_EQ(d.pending(QStringLiteral("select count(*) from ZALIHE where ZAL_LAST_DOK_ID is null")), 0);
        EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 0);
    }
}

// Puts two orders with id 102 side by side, in databases 0 and 1, and lets Edit4 choose between
// them. Whichever is not chosen must go with its link and journal row, even though these share
// their ids with the kept ones.
TEST(DeletionRun, TheKeptOrderIsAKeyPairAndAnotherDatabasesOrderOfTheSameIdGoes)
{
    // Base 0 is left out of the question's text while another base is shown in brackets. The third
    // case names a base with no order 102, so the run refuses and the two -1 values are not read.
    struct Case {
        const char* base; // Form4.Edit4
        const char* keeps; // in the question; empty: refused
        int keptBase, goneBase;
    } cases[] = {
        {"0", "PS nalog ID 102 se cuva.", 0, 1},
        {"1", "PS nalog ID 102 (baza 1) se cuva.", 1, 0},
        {"5", "", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        Destination d;
        copiedYear(d);
        // A branch's old order sharing the opening order's id, with a link and a journal row.
        d.exec({QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (1, 102, 1, 'F', %1, 'f')").arg(Old),
                QStringLiteral("insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, "
                               "DNN_DOKUMENT_ID) values (1, 202, 1, 102, 0, 305)"),
                QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                               "DNE_DUGUJE, DNE_OBRADJENO) values (1, 402, 1, 202, 0, 1, 500, 1)")});
        d.out.setText(QStringLiteral("Form4.Edit1"), QStringLiteral("102"));
        d.out.setText(QStringLiteral("Form4.Edit4"), QString::fromLatin1(c.base));
        QString error;
        try {
            cleanup::deletePreviousYear(d.s(), d.out);
        } catch (const db::AppError& e) {
            error = e.message();
        }
        if (!*c.keeps) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("PS nalog ID 102 (baza 5) ne postoji u bazi "))) << error.toStdString();
            // The four orders of the fixture and the one added above are all still there after the
            // refusal.
            EXPECT_EQ(d.committed(QStringLiteral("select count(*) from NALOZI")), 5);
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString q = d.out.questions.value(0);
        EXPECT_TRUE(q.contains(QString::fromLatin1(c.keeps))) << q.toStdString();
        // Three old orders and the two links' rows of the other one go, and the question said so.
        EXPECT_TRUE(q.contains(QStringLiteral("Nalozi: brise se 2, ostaje 3."))) << q.toStdString();
        // Five journal rows exist: 400 to 403 in database 0 and 402 in database 1. Row 400 goes
        // with order 100, and one of the two rows 402 goes with the order that was not kept, which
        // leaves three whichever base is chosen.
        EXPECT_TRUE(q.contains(QStringLiteral("Stavke dnevnika: brise se 2, ostaje 3."))) << q.toStdString();
        // Each string still holds %1 for the database, so the same condition serves for the kept
        // side and the deleted side below.
        for (const char* table : {"NALOZI where NAL_BAZA = %1 and NAL_ID = 102", "DOKUMENTINANALOGU where DNN_BAZA = %1 and DNN_ID = 202",
                                  "DNEVNIK where DNE_BAZA = %1 and DNE_ID = 402"}) {
            const QString count = QStringLiteral("select count(*) from ") + QString::fromLatin1(table);
            EXPECT_EQ(d.committed(count.arg(c.keptBase)), 1) << table << " kept";
            EXPECT_EQ(d.committed(count.arg(c.goneBase)), 0) << table << " gone";
        }
    }
}

// The counterpart of the runs that keep order 102: the same chain of order, link, journal row and
// document must go here.
TEST(DeletionRun, WithoutAKeptOrderEveryOldOrderGoesWithItsLinksAndDocuments)
{
    Destination d;
    copiedYear(d);
    run(d); // Edit1 keeps its default, -1
    for (const Row& r : {Row{"NALOZI", "NAL_ID", 102}, Row{"DOKUMENTINANALOGU", "DNN_ID", 202}, Row{"DNEVNIK", "DNE_ID", 402},
                         Row{"DOKUMENTI", "DOK_ID", 302}})
        EXPECT_EQ(d.committed(countOf(r)), 0) << r.table;
    // Order 101, dated in the new year, and order 103, on the cut-off itself, are the two that
    // remain.
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from NALOZI")), 2);
    EXPECT_EQ(d.out.memo().first(), QStringLiteral("300"));
    // Document 302 is listed here but not when order 102 is kept, because its only booking
    // disappears together with that order.
    EXPECT_TRUE(d.out.memo().contains(QStringLiteral("302")));
}

// Some deletes are guarded, so a refusal is reported and the run continues. Three refusals in
// different steps show how far each guard reaches: one row, the rest of one phase, or the whole
// final clean-up.
TEST(DeletionRun, GuardedDeletesLeaveALineAndTheRunGoesOn)
{
    Destination d;
    copiedYear(d);
    // refuseDelete names its trigger after the table, so it can be used once per table on a
    // destination. The name ends in _BD, which keeps it out of the count of inactive insert
    // triggers.
    d.refuseDelete(QStringLiteral("UPLATE"), QStringLiteral("old.UPL_ID = 4005"));
    d.refuseDelete(QStringLiteral("UPLATEPOFAKTURI"), QStringLiteral("old.UPF_ID = 3003"));
    d.refuseDelete(QStringLiteral("DOKUMENTI"), QStringLiteral("old.DOK_ID = 306"));

    run(d);

    // A payment that cannot go: one line, the next payment goes.
    EXPECT_EQ(d.committed(countOf({"UPLATE", "UPL_ID", 4005})), 1);
    // Payments 4005 and 4006 belong to the same statement line, so this shows that the guard is
    // set around each payment and not around the line's payments together.
    EXPECT_EQ(d.committed(countOf({"UPLATE", "UPL_ID", 4006})), 0);
    // The payments per invoice stop at the first failure: 304's stays, the run goes on.
    EXPECT_EQ(d.committed(countOf({"UPLATEPOFAKTURI", "UPF_ID", 3043})), 1);
    // Interest rows are handled after the payments per invoice, so the absence of 3045 shows that
    // later phases still reached invoice 304.
    EXPECT_EQ(d.committed(countOf({"STAVKEOBRACUNAKAMATE", "SOK_ID", 3045})), 0);
    // The refused payments per invoice produce a message box of their own, and the closing message
    // must still follow it.
    EXPECT_EQ(d.out.messages,
              (QStringList{QStringLiteral("nisu sve upf obrisane"), QStringLiteral("Zavrseno brisanje naloga i dokumenata!")}));
    // A document that cannot go gets its line, the others theirs. The final
    // clean-up meets it again and gives up silently, delivery notes and all.
    EXPECT_EQ(d.out.memo(), (QStringList{QStringLiteral("nije obrisana uplata id> 4005"), QStringLiteral("300"), QStringLiteral("302"), QStringLiteral("304"),
                                         QStringLiteral("except> 306"), QStringLiteral("307")}));
    EXPECT_EQ(d.committed(countOf({"DOKUMENTI", "DOK_ID", 300})), 0);
    EXPECT_EQ(d.committed(countOf({"DOKUMENTI", "DOK_ID", 306})), 1);
    // 307, of another database, went in the document step by its own key pair.
    EXPECT_EQ(d.committed(countOf({"DOKUMENTI", "DOK_ID", 307})), 0);
    // Delivery note 700 has no document and would normally be removed; it stays because the final
    // clean-up gives up as a whole when it meets document 306 again.
    EXPECT_EQ(d.committed(countOf({"OTPREMNICE", "OTP_ID", 700})), 1);
    EXPECT_TRUE(d.out.errors.isEmpty());
}

// With CheckBox1 at 0 the run leaves the triggers alone, and its last part remains uncommitted
// until the user confirms or cancels.
TEST(DeletionRun, WithTheTriggerSwitchClearedTheDocumentStepStaysPending)
{
    Destination d;
    copiedYear(d);
    // One trigger is switched off beforehand as a marker. Had the run switched the triggers off
    // and on again, this one would be active afterwards and the count would be 0 instead of 1.
    d.exec({QStringLiteral("alter trigger DNEVNIK_BI inactive")});
    d.out.setText(QStringLiteral("Form4.CheckBox1"), QStringLiteral("0"));

    run(d);

    // No trigger statement ran: the one switched off by hand stays off, the others on.
    EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 1);
    // Up to the message everything is committed; the documents and the final clean-up wait.
    EXPECT_EQ(d.committed(countOf({"FAKTURE", "FAK_ID", 300})), 0);
    EXPECT_EQ(d.committed(countOf({"KEPUUNOS", "KEP_ID", 800})), 0);
    // Each row is read twice: the other attachment still sees it while tr2 does not, which is what
    // a deletion that has not been committed looks like.
    for (const Row& r : {Row{"DOKUMENTI", "DOK_ID", 300}, Row{"DOKUMENTI", "DOK_ID", 307}, Row{"OTPREMNICE", "OTP_ID", 700}}) {
        EXPECT_EQ(d.committed(countOf(r)), 1) << r.id;
        EXPECT_EQ(d.pending(countOf(r)), 0) << r.id;
    }
    cleanup::cancelDeletion(d.s(), d.out); // "Otkaži"
    // After the cancel, tr2 sees document 300 again, so the pending step was rolled back.
    EXPECT_EQ(d.pending(countOf({"DOKUMENTI", "DOK_ID", 300})), 1);
}

// Separates failures by when they strike. Unusable input must stop the run before its first
// change, while a refusal by the database in a later phase keeps the phases already committed. In
// both, the triggers must end up on.
TEST(DeletionRun, AFailureStopsTheRunKeepingWhatWasCommittedAndTheTriggersComeBackOn)
{
    // A case fills either control and value or the refused table and its condition; the empty pair
    // is skipped below. The two flags give the state expected afterwards.
    struct Case {
        const char* name;
        QString control, value;        // a bad input, or
        QString refusedTable, refused; // a delete the database refuses
        const char* errorNames;        // in the error text
        bool invoicesGone;             // the invoice phases had committed
        bool started;                  // the inputs were read and the run began
    };
    // 2147483648 is one more than a signed 32-bit integer can hold, so it consists of digits only
    // and must still be refused. The last case expects the failing SQL text in the error, which
    // tells the reader which statement stopped the run.
    const Case cases[] = {
        {"impossible date", QStringLiteral("Form4.MaskEdit1"), QStringLiteral("31.02.2022"), {}, {}, "31.02.2022", false, false},
        // A time of day would move the cut-off into its day and delete the rows dated on it.
        {"time of day", QStringLiteral("Form4.MaskEdit1"), QStringLiteral("01.01.2022 12:00"), {}, {}, "01.01.2022 12:00", false, false},
        {"kept order not a number", QStringLiteral("Form4.Edit1"), QStringLiteral("P5"), {}, {}, "P5", false, false},
        {"kept order out of range", QStringLiteral("Form4.Edit1"), QStringLiteral("2147483648"), {}, {}, "2147483648", false, false},
        {"stock movements refused", {}, {}, QStringLiteral("PROMENEZALIHA"), QStringLiteral("old.PZL_ID = 3007"),
         "delete from promenezaliha s where exists", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Destination d;
        copiedYear(d);
        if (!c.control.isEmpty())
            d.out.setText(c.control, c.value);
        if (!c.refusedTable.isEmpty())
            d.refuseDelete(c.refusedTable, c.refused);

        try {
            cleanup::deletePreviousYear(d.s(), d.out);
            // Reached only when no exception came. It marks the case as failed without leaving the
            // test, so the state checks below still run.
            ADD_FAILURE() << "the run went through";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.errorNames), std::string::npos) << e.what();
        }

        // Bad inputs stop the run before anything changes; once it began, the
        // stock references were cleared and committed first.
        EXPECT_EQ(d.committed(QStringLiteral("select count(*) from ZALIHE where ZAL_LAST_DOK_ID is null")), c.started ? 1 : 0);
        // The same figure as from outside, so the clearing is neither half done nor waiting in
        // tr2.
        EXPECT_EQ(d.pending(QStringLiteral("select count(*) from ZALIHE where ZAL_LAST_DOK_ID is null")), c.started ? 1 : 0);
        // In the refused case the invoice and journal phases came earlier and were committed, so
        // their rows stay deleted although the run failed.
        EXPECT_EQ(d.committed(countOf({"FAKTURE", "FAK_ID", 300})), c.invoicesGone ? 0 : 1);
        EXPECT_EQ(d.committed(countOf({"DNEVNIK", "DNE_ID", 400})), c.invoicesGone ? 0 : 1);
        EXPECT_EQ(d.committed(countOf({"PROMENEZALIHA", "PZL_ID", 3007})), 1);
        EXPECT_EQ(d.committed(countOf({"DOKUMENTI", "DOK_ID", 300})), 1);
        // The memo lists documents as they are handled, and no case gets as far as the document
        // step.
        EXPECT_TRUE(d.out.memo().isEmpty());
        EXPECT_TRUE(d.out.messages.isEmpty());
        // The triggers are back on at once, in a transaction of their own: not
        // only "Potvrdi" but also "Otkaži" (or psbatch's rollback) keeps them on.
        EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0);
        EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 0);
        // Cancelling rolls back what is pending in tr2; the repeated count afterwards shows that
        // the triggers were not switched on there.
        cleanup::cancelDeletion(d.s(), d.out);
        EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0);
    }
}

// switchTriggers goes through a fixed list and stops at the first trigger it cannot switch; true
// switches off and false switches on. Removing one trigger at a time shows where the work stopped.
TEST(TriggerSwitch, ADatabaseLackingATriggerSwitchesTheOnesBeforeItAndReportsFailure)
{
    struct Case {
        const char* missing;
        int switched;
    };
    // The expected number is the missing trigger's place in the list: 54 switched before
    // BLAGAJNE_BI makes it the last of 55, 0 makes ANALITIKA_BI the first, and 11 makes
    // KONTODEF_BI the twelfth.
    for (const Case& c : {Case{"BLAGAJNE_BI", 54}, Case{"ANALITIKA_BI", 0}, Case{"KONTODEF_BI", 11}}) {
        SCOPED_TRACE(c.missing);
        Destination d;
        d.exec({QStringLiteral("drop trigger %1").arg(QLatin1String(c.missing))});
        EXPECT_FALSE(cleanup::switchTriggers(d.s(), true));
        EXPECT_EQ(d.pending(Destination::inactiveTriggers()), c.switched);
        EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0); // it never commits
        // Switching on meets the same gap and also reports failure. Nothing stays inactive even
        // so, because the triggers switched off were exactly those ahead of the gap.
        EXPECT_FALSE(cleanup::switchTriggers(d.s(), false));
        EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 0);
    }
    // A fresh destination with the full set, for the case where both directions succeed.
    Destination d;
    EXPECT_TRUE(cleanup::switchTriggers(d.s(), true));
    EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 55);
    EXPECT_TRUE(cleanup::switchTriggers(d.s(), false));
    EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 0);
    EXPECT_EQ(cleanup::insertTriggers().size(), 55u);
}

// Unlike switchTriggers, switchTriggersOn does not stop at a trigger that refuses: it writes a
// memo line and carries on with the rest.
TEST(TriggerSwitch, ATriggerThatWillNotSwitchOnGetsItsLineAndLeavesEveryOtherOn)
{
    Destination d;
    ASSERT_TRUE(cleanup::switchTriggers(d.s(), true));
    // The switch-off must be committed first, so that the other attachment can change NALOZI_BI
    // without meeting this session's own pending change.
    d.s().tr2.commitRetaining();
    {
        // Another attachment's pending change of NALOZI_BI: switching it refuses at once.
        testdb::Session other(d.t.destinationFile.path());
        // Left uncommitted on purpose, since the pending change is what blocks the trigger; the
        // end of the inner scope closes that attachment and releases it.
        other.exec(QStringLiteral("alter trigger NALOZI_BI inactive"));
        EXPECT_FALSE(cleanup::switchTriggersOn(d.s(), &d.out));
    }
    EXPECT_EQ(d.out.memo(), QStringList{QStringLiteral("triger nije ukljucen> NALOZI_BI")});
    // One trigger inactive out of 55, seen from outside: the other 54 were switched on and
    // committed in spite of the refusal.
    EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 1);
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'NALOZI_BI' and rdb$trigger_inactive = 1")), 1);
    // Once nothing holds it, it switches with the others.
    EXPECT_TRUE(cleanup::switchTriggersOn(d.s(), &d.out));
    EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0);
}

// Combines a missing trigger with each way a run can end. The plain switch would stop at the gap
// and leave later triggers off, so the run has to bring them back one by one whether it succeeds,
// fails or is cancelled afterwards.
TEST(DeletionRun, WithATriggerMissingEveryOtherTriggerIsOnWhateverEndsTheRun)
{
    enum class End { Success, Failure };
    struct Case {
        const char* missing;
        End end;
        bool cancel; // "Otkaži" afterwards
    } cases[] = {
        {"BLAGAJNE_BI", End::Success, false}, {"BLAGAJNE_BI", End::Success, true},
        {"BLAGAJNE_BI", End::Failure, false}, {"BLAGAJNE_BI", End::Failure, true},
        {"KONTODEF_BI", End::Success, true},  {"ANALITIKA_BI", End::Failure, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + (c.end == End::Success ? " success" : " failure") + (c.cancel ? " Otkazi" : ""));
        Destination d;
        copiedYear(d);
        // A dropped trigger has no row in rdb$triggers, so it does not count as inactive and a
        // result of 0 is still possible.
        d.exec({QStringLiteral("drop trigger %1").arg(QLatin1String(c.missing))});
        if (c.end == End::Failure)
            d.refuseDelete(QStringLiteral("PROMENEZALIHA"), QStringLiteral("old.PZL_ID = 3007"));

        if (c.end == End::Success)
            run(d);
        else
            EXPECT_THROW(cleanup::deletePreviousYear(d.s(), d.out), db::DbError);
        if (c.cancel)
            cleanup::cancelDeletion(d.s(), d.out);

        // Each trigger went on in a transaction of its own: nothing in tr2 can take it back.
        EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0);
        EXPECT_EQ(d.pending(Destination::inactiveTriggers()), 0);
        EXPECT_TRUE(d.out.memo().contains(QStringLiteral("nema trigera> ") + QLatin1String(c.missing)));
        // As when the switch-on reports failure: the document step waits for "Potvrdi".
        if (c.end == End::Success && !c.cancel) {
            // The run ended well, yet document 300 is still visible from outside: its deletion
            // waits in tr2 until confirmDeletion commits it below.
            EXPECT_EQ(d.committed(countOf({"DOKUMENTI", "DOK_ID", 300})), 1);
            cleanup::confirmDeletion(d.s(), d.out);
            EXPECT_EQ(d.committed(countOf({"DOKUMENTI", "DOK_ID", 300})), 0);
            EXPECT_EQ(d.committed(Destination::inactiveTriggers()), 0);
        }
    }
}

// Runs twice on one destination and one console. Counters in the console add up over both runs,
// while the data should change only where something was added in between.
TEST(DeletionRun, ASecondRunGoesOnFromTheBarsPositionToItsEndAndDeletesOnlyNewDeliveryNotes)
{
    Destination d;
    copiedYear(d);
    run(d);
    EXPECT_EQ(d.out.lastRow.value(QStringLiteral("Form4.prog")), 27);
    d.exec({QStringLiteral("insert into OTPREMNICE (OTP_BAZA, OTP_ID) values (0, 701)")});
    const std::int64_t rows = d.committed(QStringLiteral("select count(*) from DOKUMENTI"));
    // memo() is built from windowLines, so emptying it leaves just the second run's lines to
    // compare; phases, events and step counts are kept.
    d.out.windowLines.clear();

    run(d);

    // Not reset, and not past its end either: the second run leaves it full.
    EXPECT_EQ(d.out.steps.value(QStringLiteral("Form4.prog")), 54);
    // The number of calls doubles from 27 to 54, but the reported position goes from 27 to 28 and
    // stays there.
    EXPECT_EQ(d.out.lastRow.value(QStringLiteral("Form4.prog")), 28);
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from DOKUMENTI")), rows);
    // The note added meanwhile has no document of the new year; the new year's own stays.
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from OTPREMNICE where OTP_ID = 701")), 0);
    EXPECT_EQ(d.committed(QStringLiteral("select count(*) from OTPREMNICE where OTP_ID = 308")), 1);
    // Document 304 is old and of a listed type, so it is listed again on every run, while the
    // advance link keeps it from being deleted.
    EXPECT_EQ(d.out.memo(), QStringList{QStringLiteral("304")});
}

TEST(DeletionRun, OnADetachedDestinationTheFirstStatementStopsIt)
{
    // An empty destination is enough, since the run must stop before it reads any row.
    Destination d;
    d.s().db2.detach();
    try {
        cleanup::deletePreviousYear(d.s(), d.out);
        ADD_FAILURE() << "the run went through";
    } catch (const db::AppError& e) {
        // The text is checked in full, so the user is told that the connection is missing and does
        // not get a bare database error.
        EXPECT_EQ(e.message(), QStringLiteral("Destination DB is not connected."));
    }
    EXPECT_TRUE(d.out.phases.isEmpty());
}

// Separates rounding halves to even from rounding them up: 1 of 8 is 12.5 and gives 12, 3 of 8 is
// 37.5 and gives 38, 5 of 8 is 62.5 and gives 62.
TEST(DeletionRun, ThePercentageIsTheNearestWholeNumberHalvesToEven)
{
    struct Case {
        int position, count, percent;
    };
    // The cases with 200 test small halves: 0.5 becomes 0 and 1.5 becomes 2. Thirds check ordinary
    // rounding in both directions, and 7 of 7 checks that a full bar reads 100.
    for (const Case& c : {Case{1, 8, 12}, Case{3, 8, 38}, Case{5, 8, 62}, Case{1, 3, 33}, Case{2, 3, 67}, Case{1, 200, 0},
                          Case{3, 200, 2}, Case{7, 7, 100}})
        EXPECT_EQ(cleanup::window::percent(c.position, c.count), c.percent) << c.position << "/" << c.count;
}
