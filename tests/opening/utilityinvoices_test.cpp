// "JKP: genfak": last year's utility invoice rows copied under the documents
// of the opening order on the selected account.

#include "fixture.h"

#include "db/error.h"
#include "opening/utilityinvoices.h"
#include "prepare/accountlist.h"

namespace {

// Last year: account 2020 01 (1/11) kept per partner, partner 1300 kept its
// id, invoices F1 .. F5 of 2021. This year: account 2020 01 (111) and 02
// (112), the opening order 0/20 and another order 0/21.
struct UtilityInvoices : ::testing::Test, opentest::Databases {
    // Holds the form's fields the copy reads, and records the debug lines, messages and progress
    // steps it writes, so that the tests can compare them.
    opentest::ProgressConsole c;
    // document() takes its ids from here, three at a time. The start lies well above the ids the
    // constructor uses in the destination, the highest being 1300, so the two do not collide.
    int nextId = 5000;

    // Both databases are filled before openSubana runs, because the list shows the rows it finds
    // when it is opened. The partner has the key 0/1300 on both sides, and no partner pair is put
    // into the maps.
    UtilityInvoices()
    {
        // Journal row 700 reaches order 500 of June 2021 through link 1400 and names partner 1300.
        // Such a row brings account 1/11 into the account list; without it the tests would have no
        // account to stand on.
        source({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)"),
                QStringLiteral("insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 1300, 'K1', 'Partner 1')"),
                QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 1300)"),
                QStringLiteral("insert into NALOZI values (1, 500, 1, 'N1', '2021-06-30', 'nalog', null, null)"),
                QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                               "values (1, 400, 0, 3, 'R0', '2021-06-30', 1)"),
                QStringLiteral("insert into DOKUMENTINANALOGU values (1, 1400, 1, 500, 1, 400)"),
                QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                               "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, 700, 1, 1400, 1, 11, 0, 1300, 10, 1)")});
        // F1: every kind of column, the dates FAK_VALUTA, FAK_KAMATA_DO and
        // FAK_ROK_PLACANJA null. F3 twice. 'F4 ' differs from F4 by its blank.
        sourceInvoice(401, "F1", "2021-03-01",
                      "FAK_VALUTA, FAK_ROK_PLACANJA, FAK_IZNOS_FAKTURE, FAK_OBRACUNATO, FAK_PREOSTALI_IZNOS, FAK_IZJAVA, FAK_BROJ_IZJAVE, "
                      "FAK_NAP1, FAK_KAMATA_DO, FAK_PRIJEM, FAK_VODA_UTR, FAK_SMECE_PDV, FAK_VODA_PAUSAL_VISA_PDV, FAK_ZIRORACUN, FAK_AKCIZA, "
                      "FAK_ZA_GREJANJE, FAK_ODJAVA",
                      "null, null, 120.5, '2021-03-02 10:00:00', 60.25, 1, 'IZJ', 'napomena', null, '2021-03-05', 11.5, 2.25, 3.5, "
                      "'160-1', 7, null, 4");
        sourceInvoice(403, "F3", "2021-03-03", "FAK_IZNOS_FAKTURE, FAK_IZJAVA, FAK_VALUTA", "30, 0, '2021-04-03'");
        // Equal to 403 in everything but the id, so the tests expect one copy for F3 and do not
        // tell which of the two rows it came from.
        sourceInvoice(404, "F3", "2021-03-03", "FAK_IZNOS_FAKTURE, FAK_IZJAVA, FAK_VALUTA", "30, 0, '2021-04-03'");
        sourceInvoice(405, "F4 ", "2021-03-04", "FAK_IZNOS_FAKTURE, FAK_IZJAVA", "40, 0");
        // The source does have an F5. When no line for F5 appears, it is the account or the order
        // that kept the document out, not a missing invoice.
        sourceInvoice(406, "F5", "2021-03-05", "FAK_IZNOS_FAKTURE, FAK_IZJAVA", "50, 0");

        // Only 0/111 and 0/20 are what the copy should pick; account 112 and order 21 are there to
        // show that it looks at both.
        destination({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 100, '2020', 'Kupci', 1)"),
                     QStringLiteral("insert into ANALITIKA values (0, 111, 0, 100, 1, '01', 'Kupci zemlja', 1)"),
                     QStringLiteral("insert into ANALITIKA values (0, 112, 0, 100, 1, '02', 'Kupci ino', 1)"),
                     QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 1300, 'K1', 'Partner 1')"),
                     QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 1300)"),
                     QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
                     QStringLiteral("insert into NALOZI values (0, 21, 0, '01', '2022-01-01', 'drugi', null, null)")});
        // The new key comes first, the old one second. The list selects an account of last year,
        // and the copy needs this pair to get from 1/11 to 0/111, whose documents it goes through.
        maps().dodajuniz(QString(), {0, 111}, {1, 11});
        prepare::openSubana(s, c); // stands on 2020 01
        // The two fields together are the key of the opening order: Edit5 its database number,
        // Edit6 its id, here 0/20.
        c.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
        c.setText(QStringLiteral("Edit6"), QStringLiteral("20"));
    }
    // Writes an invoice of partner 0/1300 as two rows under one id, the document with number and
    // date and the invoice with its amounts. The columns and values go into the SQL as they are,
    // so both lists need the same length and order, and neither may be empty because a comma
    // stands before them.
    void sourceInvoice(int id, const char* number, const char* date, const char* columns, const char* values)
    {
        // The id fills %1 first; number and date then go in together, so text put in for one
        // marker is not searched for the next.
        t.source(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                "values (1, %1, 0, 3, '%2', '%3', 1)")
                     .arg(id)
                     .arg(QLatin1String(number), QLatin1String(date)));
        t.source(QStringLiteral("insert into FAKTURE (FAK_BAZA, FAK_ID, FAK_KOM_BAZA, FAK_KOM_ID, %2) values (1, %1, 0, 1300, %3)")
                     .arg(id)
                     .arg(QLatin1String(columns), QLatin1String(values)));
    }
    // A document of an order in the destination with one journal row on the account; returns its id.
    int document(const char* number, const char* date, int account = 111, int order = 20)
    {
        // One call uses three ids: the first gives document 5000, link 5001 and journal row 5002,
        // and the next call starts at 5003.
        const int id = nextId;
        nextId += 3;
        t.destination(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                     "values (0, %1, 0, 0, '%2', '%3', 1)")
                          .arg(id)
                          .arg(QLatin1String(number), QLatin1String(date)));
        // The link joins the order to the document: for the first call 0/5001 ties order 0/20 to
        // document 0/5000.
        t.destination(QStringLiteral("insert into DOKUMENTINANALOGU values (0, %1, 0, %2, 0, %3)").arg(id + 1).arg(order).arg(id));
        // The row is left unprocessed (DNE_OBRADJENO 0), and its document is still expected to get
        // an invoice, so the copy must not ask for processed rows.
        t.destination(QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                     "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (0, %1, 0, %2, 0, %3, 0, 1300, 1, 0)")
                          .arg(id + 2)
                          .arg(id + 1)
                          .arg(account));
        return id;
    }
    // Sees rows that are written but not yet committed as well; the tests roll back first when
    // they want the committed ones only.
    std::int64_t invoices() { return count(QStringLiteral("select count(*) from FAKTURE")); }
    // A row written into the destination but not committed.
    void pendingRow()
    {
        // Runs in s.tr2, the transaction the copy commits. Whether this row outlives a later
        // rollback therefore shows whether the copy committed.
        db::Statement st(QStringLiteral("pending"), s.db2, s.tr2);
        st.setText(QStringLiteral("insert into TIPOVINALOGA (TNA_ID) values (77)"));
        st.execute();
    }
    std::int64_t pendingRows() { return count(QStringLiteral("select count(*) from TIPOVINALOGA where TNA_ID=77")); }
};

// Seven documents are made, five of them on account 111 in order 20: F1, F2, F3, F4 and the second
// F1. Those five give the maximum of the bar and one debug line each, and two of them get an
// invoice.
TEST_F(UtilityInvoices, CopiesTheMatchingInvoiceOfEachDocumentOnTheAccountAndCommits)
{
    const int f1 = document("F1", "2021-03-01");
    // The source has no F2, so this document is reported as not generated and the run goes on to
    // F3.
    document("F2", "2021-03-02");
    const int f3 = document("F3", "2021-03-03");
    // The source holds only 'F4 ', with a trailing blank; the numbers are compared exactly and
    // nothing is found.
    document("F4", "2021-03-04");
    document("F5", "2021-03-05", 112); // another account
    document("F5", "2021-03-05", 111, 21); // another order
    document("F1", "2021-03-01 00:00:01"); // another time of day

    opening::openUtilityInvoices(s, c);

    // The lines follow the order in which the documents were made. The last one fails although the
    // number F1 exists, because its date is one second later than the invoice's.
    EXPECT_EQ(c.debugLines, (QStringList{QStringLiteral("Generisan PS dokument broj: F1, za komitenta ID: 1300"),
                                         QStringLiteral("Nije generisan PS dokument broj: F2, za komitenta ID: 1300"),
                                         QStringLiteral("Generisan PS dokument broj: F3, za komitenta ID: 1300"),
                                         QStringLiteral("Nije generisan PS dokument broj: F4, za komitenta ID: 1300"),
                                         QStringLiteral("Nije generisan PS dokument broj: F1, za komitenta ID: 1300")}));
    EXPECT_TRUE(c.lines.isEmpty());
    // The bar's position is left where it was: no reset.
    EXPECT_EQ(c.progress, (QStringList{QStringLiteral("ProgressBar1 max 5"), QStringLiteral("ProgressBar1 Label11 1/5"),
                                       QStringLiteral("ProgressBar1 Label11 2/5"), QStringLiteral("ProgressBar1 Label11 3/5"),
                                       QStringLiteral("ProgressBar1 Label11 4/5"), QStringLiteral("ProgressBar1 Label11 5/5")}));

    // Committed: a rollback keeps them.
    s.tr2.rollbackRetaining();
    // Each copy takes the id of the new document, 5000 for F1 and 5006 for F3, while FAK_BAZA is 1
    // although the documents themselves have 0.
    EXPECT_EQ(rows(QStringLiteral("select FAK_ID, FAK_BAZA from FAKTURE order by FAK_ID")),
              (QStringList{QStringLiteral("%1|1").arg(f1), QStringLiteral("%1|1").arg(f3)}));
    // A null is not treated alike everywhere: FAK_VALUTA and FAK_KAMATA_DO stay empty, while
    // FAK_ROK_PLACANJA and FAK_ZA_GREJANJE become 0. FAK_ZIRORACUN and FAK_AKCIZA are filled in
    // the source, yet are expected empty here.
    EXPECT_EQ(rows(QStringLiteral("select FAK_KOM_BAZA, FAK_KOM_ID, FAK_VALUTA, FAK_ROK_PLACANJA, FAK_IZNOS_FAKTURE, FAK_OBRACUNATO, "
                                  "FAK_PREOSTALI_IZNOS, FAK_IZJAVA, FAK_BROJ_IZJAVE, FAK_NAP1, FAK_KAMATA_DO, FAK_PRIJEM, FAK_VODA_UTR, "
                                  "FAK_SMECE_PDV, FAK_VODA_PAUSAL_VISA_PDV, FAK_ZIRORACUN, FAK_AKCIZA, FAK_ZA_GREJANJE, FAK_ODJAVA, "
                                  "FAK_KANALIZACIJA, FAK_NACIN_PLACANJA from FAKTURE where FAK_ID=%1")
                       .arg(f1)),
              QStringList{QStringLiteral("0|1300|-|0|120.5|02.03.2021 10:00:00|60.25|1|IZJ|napomena|-|05.03.2021|11.5|2.25|3.5|-|-|0|4|0|-")});
    EXPECT_EQ(rows(QStringLiteral("select FAK_VALUTA, FAK_IZNOS_FAKTURE, FAK_NAP1, FAK_POREZ from FAKTURE where FAK_ID=%1").arg(f3)),
              QStringList{QStringLiteral("03.04.2021|30|-|0")}); // a null amount reads as 0
}

// The first three cases end before the commit, by a message or an exception. The last is the
// counterpart: an order without documents on the account is no error, so the run copies nothing
// and still commits.
TEST_F(UtilityInvoices, EndsWithoutCommittingWhenTheAccountOrTheOrderIsMissing)
{
    // A second source account the preparation never matched.
    source({QStringLiteral("insert into ANALITIKA values (1, 12, 1, 100, 1, '02', 'Kupci ino', 1)"),
            QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                           "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, 701, 1, 1400, 1, 12, 0, 1300, 10, 1)")});
    // Opened again so that account 1/12, added just now, becomes the second row. It has no pair in
    // the maps, which is what the first case needs.
    prepare::openSubana(s, c);
    // Belongs to order 20 and has a matching invoice, so a run that failed to stop in the first
    // case could not pass for one that found nothing to copy.
    document("F1", "2021-03-01");
    const struct {
        const char* what;
        int accountRow; // in Subana: 1 is 2020 01, 2 is 2020 02
        const char* order;
        bool throws;
        QStringList messages;
        // Whether the row of pendingRow() is still there after the rollback.
        bool committed;
    } cases[] = {
        {"account without a destination twin", 2, "20", false, {QStringLiteral("Nije pronadjen KONTO!")}, false},
        {"order not a number", 1, "x", true, {}, false},
        {"order empty", 1, "", true, {}, false},
        {"no document of the order on the account", 1, "21", false, {}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Moving the list's current row is how the operator selects an account; rows count from 1.
        ASSERT_TRUE(s.findDefinition(QStringLiteral("Subana"))->moveTo(k.accountRow));
        c.setText(QStringLiteral("Edit6"), QLatin1String(k.order));
        c.messages.clear();
        c.debugLines.clear();
        // Must come before the call, or there would be nothing for its commit to keep.
        pendingRow();
        if (k.throws)
            EXPECT_THROW(opening::openUtilityInvoices(s, c), db::AppError);
        else
            EXPECT_NO_THROW(opening::openUtilityInvoices(s, c));
        EXPECT_EQ(c.messages, k.messages);
        EXPECT_TRUE(c.debugLines.isEmpty());
        EXPECT_EQ(invoices(), 0);
        // Takes back whatever the call left uncommitted, so the count below finds row 77 only if
        // the call committed.
        s.tr2.rollbackRetaining();
        EXPECT_EQ(pendingRows(), k.committed ? 1 : 0);
        // The rollback cannot remove a row that was committed. Deleting it here lets each case
        // start without row 77, whatever the order of the cases.
        t.destination(QStringLiteral("delete from TIPOVINALOGA where TNA_ID=77"));
    }
}

// An invoice already present is neither skipped nor overwritten: writing it again raises an error
// that leaves the run before its commit, so the invoices copied earlier in the same run are lost
// with it.
TEST_F(UtilityInvoices, ASecondRunStopsAtTheInvoiceItWroteBeforeAndCommitsNothing)
{
    const int f1 = document("F1", "2021-03-01");
    const int f3 = document("F3", "2021-03-03");
    opening::openUtilityInvoices(s, c);
    ASSERT_EQ(invoices(), 2);
    // F1's row is gone again, F3's is still there.
    t.destination(QStringLiteral("delete from FAKTURE where FAK_ID=%1").arg(f1));
    // The first run left its own two lines here.
    c.debugLines.clear();

    EXPECT_THROW(opening::openUtilityInvoices(s, c), db::DbError);
    // F3 has no line, since a document is reported only after its invoice has been written.
    EXPECT_EQ(c.debugLines, QStringList{QStringLiteral("Generisan PS dokument broj: F1, za komitenta ID: 1300")});
    EXPECT_EQ(invoices(), 2); // F1 again, pending
    s.tr2.rollbackRetaining();
    // F3's row comes from the first run, which committed it; the F1 written by the second run went
    // with the rollback.
    EXPECT_EQ(rows(QStringLiteral("select FAK_ID from FAKTURE")), QStringList{QString::number(f3)});
}

} // namespace
