// "NZR" and "Magacini": the firm's own accounts, outlets and warehouses.
#include "support.h"

using namespace transfertest;

// Accounts 300 and 301 have a row in SIFRE and come through; 302 has none and must be missing from
// the result. The blanks around N1 have to survive the copy, so the code is compared untrimmed.
TEST(OwnAccounts, CopiedAsTheyAreAndTheGridStandsOnTheLast)
{
    TwoDatabases t;
    source(t, {"alter table SIFRE alter SIF_NAZIV type varchar(80)",
               "insert into SIFRE values (1, 300, ' N1 ', 'Tekući račun', null, null)",
               "insert into NASIZIRORACUNI values (1, 300, '205-1', 0)",
               "insert into SIFRE values (2, 301, 'N2', 'đ' || rpad('Devizni račun čćšž', 69, 'ž'), 1, null)",
               "insert into NASIZIRORACUNI values (2, 301, '205-2', 1)",
               // Without a code row the account is not read.
               "insert into NASIZIRORACUNI values (1, 302, '205-3', 0)"});

    ASSERT_TRUE(click(t, "Button8Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();

    // The source column was widened to 80 to hold this name of 1 + 69 = 70 characters. The
    // destination is expected to keep the first 64, counted in characters; a cut by UTF-8 bytes
    // would come out shorter because of the accented letters.
    const QString longName = QStringLiteral("đ") + QStringLiteral("Devizni račun čćšž").leftJustified(69, QChar(u'ž'));
    EXPECT_EQ(rows(t, "select * from SIFRE order by SIF_ID"),
              (QStringList{QStringLiteral("1|300| N1 |Tekući račun|<null>|<null>"), QStringLiteral("2|301|N2|%1|1|<null>").arg(longName.left(64))}));
    EXPECT_EQ(rows(t, "select * from NASIZIRORACUNI order by NZR_ID"),
              (QStringList{QStringLiteral("1|300|205-1|0"), QStringLiteral("2|301|205-2|1")}));
    EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("gotovi NZR")});
    EXPECT_EQ(t.out.text(QStringLiteral("Panel1")), QStringLiteral("1"));

    // The grid's definition is left on its last row.
    const db::Query* nzr = t.session->findDefinition(QStringLiteral("nzr"));
    // These two checks are fatal because nzr is dereferenced below, and a null pointer would bring
    // down the whole test program.
    ASSERT_NE(nzr, nullptr);
    ASSERT_TRUE(nzr->isOpen());
    EXPECT_EQ(nzr->recordCount(), 2);
    // Record numbers count from one here, so 2 of 2 is the last row.
    EXPECT_EQ(nzr->recNo(), 2);
}

TEST(Warehouses, OutletsThenWarehousesNullReferencesKept)
{
    struct Case {
        const char* what;
        bool outlets;
    };
    // Both cases build their own databases, so the outlet of the first cannot leak into the
    // second.
    for (const Case c : {Case{"with outlets", true}, Case{"without outlets", false}}) {
        SCOPED_TRACE(c.what);
        TwoDatabases t;
        if (c.outlets)
            source(t, {"insert into SIFRE values (1, 400, 'MP1 ', 'Prodavnica Niš', 1, null)",
                       "insert into MALOPRODAJNIOBJEKTI values (1, 400)"});
        // The second warehouse leaves its last four columns null; they must arrive as null, not as
        // zero.
        source(t, {"insert into SIFRE values (1, 401, ' M1', 'Magacin đ', 1, null)", "insert into MAGACINI values (1, 401, 2, 1, 1, 400, 1)",
                   "insert into SIFRE values (1, 402, 'M2', 'Veleprodaja', null, null)",
                   "insert into MAGACINI values (1, 402, 1, null, null, null, null)"});

        ASSERT_TRUE(click(t, "Button9Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();

        QStringList codes;
        // Ids sort 400, 401, 402, so the outlet's code row, when there is one, heads the expected
        // list.
        if (c.outlets) {
            codes << QStringLiteral("1|400|MP1 |Prodavnica Niš|1|<null>");
            EXPECT_EQ(rows(t, "select * from MALOPRODAJNIOBJEKTI"), QStringList{QStringLiteral("1|400")});
        } else {
            EXPECT_TRUE(rows(t, "select * from MALOPRODAJNIOBJEKTI").isEmpty());
        }
        codes << QStringLiteral("1|401| M1|Magacin đ|1|<null>") << QStringLiteral("1|402|M2|Veleprodaja|<null>|<null>");
        EXPECT_EQ(rows(t, "select * from SIFRE order by SIF_ID"), codes);
        EXPECT_EQ(rows(t, "select * from MAGACINI order by MAG_ID"),
                  (QStringList{QStringLiteral("1|401|2|1|1|400|1"), QStringLiteral("1|402|1|<null>|<null>|<null>|<null>")}));
        // The closing message and the panel are the same whether or not there were outlets to
        // copy.
        EXPECT_EQ(t.out.messages, QStringList{QStringLiteral("zavrsio magacine")});
        EXPECT_EQ(t.out.text(QStringLiteral("Panel3")), QStringLiteral("1"));
    }
}
