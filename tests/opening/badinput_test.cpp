// Bad input in the fields the commands convert, run through the command
// table as a click runs it: the command ends with its error box (or its own
// message) naming the bad text, nothing of it reaches the destination,
// pending or committed, and the same command goes through once the field is
// put right. Texts longer than their columns are cut to them.
#include "app/commands.h"
#include "fixture.h"

namespace {

// Everything any command may write or change in the destination, in one line.
const QString Footprint = QStringLiteral(
    "select (select count(*) from DOKUMENTI) c1, (select count(*) from NALOZI) c2, (select count(*) from DOKUMENTINANALOGU) c3, "
    "(select count(*) from DNEVNIK) c4, (select count(*) from ZALIHE) c5, (select count(*) from PROMENEZALIHA) c6, "
    "(select count(*) from SIFRE) c7, (select count(*) from ROBA) c8, (select count(*) from ANALITIKA) c9, "
    "(select count(*) from IDENTIFIKATORI) c10, (select count(*) from VALUTE) c11, (select count(*) from KURSNALISTA) c12, "
    "(select sum(DNE_DUGUJE) from DNEVNIK) c13, (select sum(DNE_POTRAZUJE) from DNEVNIK) c14, "
    "(select count(*) from ZALIHE where ZAL_LAST_DOK_ID is null) c15, "
    "(select count(*) from rdb$triggers where rdb$trigger_inactive = 1) c16 from rdb$database");

// Last year: account 2020 01 (11) kept per partner with partner K1's open
// invoice 400 (100 debit), account 2410 01 (21) with 50 debit, 2410 02 (22)
// that this year lacks, the rate list of EUR, warehouse M1 (10) with goods
// G1 (5 in stock, not in this year), G2 (0.004) and G3 (5). This year: the
// same accounts but 22 and partner K1 as 111, 121 and 1300; the opening
// document 0/10 in the order 0/20 through link 0/30, whose journal rows are
// 10.004 debit and 5 credit; an old order 90 with document 92 and a stock row
// pointing at it. The maps hold the accounts, K1, G2 and G3.
struct Year : opentest::Databases {
    Year()
    {
        source({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)"),
                QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 200, '2410', 'Banka', 1)"),
                QStringLiteral("insert into ANALITIKA values (0, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)"),
                QStringLiteral("insert into ANALITIKA values (0, 21, 1, 200, 1, '01', 'Tekuci', 0)"),
                QStringLiteral("insert into ANALITIKA values (0, 22, 1, 200, 1, '02', 'Novi racun', 0)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 300, 'K1', 'Partner 1')"),
                QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 300)"),
                QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN, "
                               "DOK_STATUS, DOK_PREOSTALO) values (1, 400, 0, 3, 'R400', '2021-03-01', 'racun', 1, 0, 100)"),
                QStringLiteral("insert into NALOZI values (1, 500, 1, 'N', '2021-06-30', 'nalog', null, null)"),
                QStringLiteral("insert into DOKUMENTINANALOGU values (1, 600, 1, 500, 1, 400)"),
                QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                               "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OPIS, DNE_OBRADJENO) values (1, 700, 1, 600, 0, 11, 1, 300, 100, 'r', 1)"),
                QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                               "DNE_DUGUJE, DNE_OPIS, DNE_OBRADJENO) values (1, 701, 1, 600, 0, 21, 50, 'b', 1)"),
                QStringLiteral("insert into VALUTE values (1, 10, 'EUR', 'Evro')"),
                QStringLiteral("insert into KURSNALISTA (KLS_BAZA, KLS_ID, KLS_VALUTA_BAZA, KLS_VALUTA_ID, KLS_VREME, KLS_KOEFICIJENT) "
                               "values (1, 20, 1, 10, '2021-12-31', 117.5)"),
                QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'M1', 'Magacin')"),
                QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 10, 2)"),
                QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                               "values (0, 58, 0, 1, 'd', '2021-06-01', 1)")});
        // G2 before G3: the zero-quantity row comes first.
        const std::pair<int, const char*> goods[] = {{50, "5"}, {51, "0.004"}, {52, "5"}};
        for (const auto& [id, quantity] : goods)
            source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, 'G%2', 'Roba')").arg(id).arg(id - 49),
                    QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'g', 'kom')").arg(id),
                    QStringLiteral("insert into PROMENEZALIHA values (0, %1, 0, 10, 0, 58, 0, %2, %3, null, 10, null)")
                        .arg(id + 100)
                        .arg(id)
                        .arg(QLatin1String(quantity)),
                    QStringLiteral("insert into ZALIHE values (0, %1, 0, 10, 0, %2, 999, 7, 1, null, null, null, null, null)").arg(id + 200).arg(id)});

        destination({QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 100, '2020', 'Kupci', 1)"),
                     QStringLiteral("insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (0, 200, '2410', 'Banka', 1)"),
                     QStringLiteral("insert into ANALITIKA values (0, 111, 0, 100, 1, '01', 'Kupci zemlja', 1)"),
                     QStringLiteral("insert into ANALITIKA values (0, 121, 0, 200, 1, '01', 'Tekuci', 0)"),
                     QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 1300, 'K1', 'Partner 1')"),
                     QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 1300)"),
                     QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                    "values (0, 10, 0, 0, '00', '2022-01-01', 1)"),
                     QStringLiteral("insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (0, 30, 0, 20, 0, 10)"),
                     QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                    "DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (0, 40, 0, 30, 0, 111, 10.004, null, 0)"),
                     QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                    "DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (0, 41, 0, 30, 0, 121, null, 5, 0)"),
                     QStringLiteral("insert into NALOZI values (0, 90, 1, 'S', '2021-06-30', 'stari', null, null)"),
                     QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                                    "values (0, 92, 0, 15, 'F', '2021-06-30', 1)"),
                     QStringLiteral("insert into DOKUMENTINANALOGU values (0, 91, 0, 90, 0, 92)"),
                     QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                    "DNE_DUGUJE, DNE_OBRADJENO) values (0, 93, 0, 91, 0, 111, 7, 1)"),
                     QStringLiteral("insert into ZALIHE values (0, 94, 0, 10, 0, 5052, 5, 1, 10, 0, 92, null, null, null)"),
                     QStringLiteral("set generator IDGEN to 5000")});
        for (const auto& [field, text] : {std::pair{"Edit3", "0"}, {"Edit4", "10"}, {"Edit5", "0"}, {"Edit6", "20"}, {"Edit7", "0"},
                                          {"Edit8", "30"}, {"Edit11", "10"}})
            out.setText(QLatin1String(field), QLatin1String(text));
        // A further opening document and order of their own: those of this
        // year's number and date are refused.
        out.setText(QStringLiteral("dokform.Edit1"), QStringLiteral("01"));
        out.setText(QStringLiteral("nalform.Edit1"), QStringLiteral("01"));
        maps().dodajuniz(QStringLiteral("202001"), 111, 11);
        maps().dodajuniz(QStringLiteral("241001"), 121, 21);
        maps().dodajkom(QStringLiteral("K1"), {0, 1300}, {1, 300});
        maps().dodajRob(QStringLiteral("G2"), 5051, 51);
        maps().dodajRob(QStringLiteral("G3"), 5052, 52);
    }

    bool click(const QString& handler)
    {
        const app::Command* c = app::findCommand(handler);
        if (!c) {
            ADD_FAILURE() << "no command " << handler.toStdString();
            return false;
        }
        return app::runCommand(*c, s, out);
    }
    // What the session's own transaction sees, pending work included.
    QString pending() { return rows(Footprint).join(QLatin1Char(';')); }
    // What another attachment sees: committed work only.
    QString committed()
    {
        testdb::Session other(t.destinationFile.path());
        db::Query q(QStringLiteral("check"), other.db, other.tr);
        q.setSelectSql(Footprint);
        q.open();
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.cell(0, c).toString();
        return cells.join(QLatin1Char('|'));
    }
};

enum class Ends {
    ErrorBox, // the command stops in the error box
    Message,  // the command ends early with its own message box
    Quietly,  // the command runs to its end
};

struct Case {
    const char* handler;
    const char* control;
    QString bad;
    Ends ends;
    QString text;  // the error or the message
    QString good;  // the field put right
    bool writes;   // with the good value the command writes
    std::vector<std::pair<const char*, const char*>> setup = {};
    std::vector<const char*> before = {}; // commands run first, with good fields
};

// An empty hand-over field names itself and the steps that fill it.
QString emptyHandOver(const QString& field)
{
    return QStringLiteral("%1 is empty: PS_DOK hands over Edit3 and Edit4, NAL i DNN Edit5 to Edit8; run them first").arg(field);
}

void check(const Case& k)
{
    SCOPED_TRACE(QStringLiteral("%1 %2='%3'").arg(QLatin1String(k.handler), QLatin1String(k.control), k.bad).toStdString());
    Year y;
    for (const auto& [control, value] : k.setup)
        y.out.setText(QLatin1String(control), QLatin1String(value));
    for (const char* h : k.before)
        ASSERT_TRUE(y.click(QLatin1String(h))) << y.out.errors.join(QLatin1Char('\n')).toStdString();
    const QString pendingBefore = y.pending(), committedBefore = y.committed();
    y.out.errors.clear();
    y.out.messages.clear();

    y.out.setText(QLatin1String(k.control), k.bad);
    const bool ran = y.click(QLatin1String(k.handler));
    switch (k.ends) {
    case Ends::ErrorBox:
        EXPECT_FALSE(ran);
        EXPECT_EQ(y.out.errors, QStringList{k.text});
        // Refused before any window opens: no header typed in vain, no empty window left.
        if (k.text == emptyHandOver(QLatin1String(k.control))) {
            EXPECT_TRUE(y.out.modals.isEmpty()) << y.out.modals.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(y.out.debugWindows, 0);
        }
        break;
    case Ends::Message:
        EXPECT_TRUE(ran);
        EXPECT_TRUE(y.out.errors.isEmpty()) << y.out.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(y.out.messages, QStringList{k.text});
        break;
    case Ends::Quietly:
        EXPECT_TRUE(ran);
        EXPECT_TRUE(y.out.errors.isEmpty()) << y.out.errors.join(QLatin1Char('\n')).toStdString();
        break;
    }
    EXPECT_EQ(y.pending(), pendingBefore);
    EXPECT_EQ(y.committed(), committedBefore);

    // The session goes on: with the field put right the command goes through.
    y.out.errors.clear();
    y.out.setText(QLatin1String(k.control), k.good);
    EXPECT_TRUE(y.click(QLatin1String(k.handler))) << y.out.errors.join(QLatin1Char('\n')).toStdString();
    if (k.writes) {
        EXPECT_NE(y.pending(), pendingBefore);
    }
}

QString notADate(const QString& text) { return QStringLiteral("'%1' is not a valid date and time").arg(text); }
QString notAnInteger(const QString& text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

// The full stock opening with its zero-quantity rows and its stock check.
const std::vector<std::pair<const char*, const char*>> CheckedFullStock = {{"CheckBox1", "1"}, {"CheckBox6", "1"}};
const std::vector<std::pair<const char*, const char*>> OneWarehouse = {{"Edit10", "M1"}};

} // namespace

TEST(BadInput, ADateThatDoesNotConvertEndsTheCommandBeforeItWritesAnything)
{
    const Case cases[] = {
        {"Button16Click", "dokform.MaskEdit1", QStringLiteral("31.02.2022"), Ends::ErrorBox, notADate(QStringLiteral("31.02.2022")),
         QStringLiteral("01.01.2022"), true},
        {"Button16Click", "dokform.MaskEdit1", QStringLiteral("__.__.____"), Ends::ErrorBox, notADate(QStringLiteral("__.__.____")),
         QStringLiteral("01.01.2022"), true},
        {"Button18Click", "nalform.MaskEdit1", QStringLiteral("01.13.2022"), Ends::ErrorBox, notADate(QStringLiteral("01.13.2022")),
         QStringLiteral("01.01.2022"), true},
        {"Button17Click", "MaskEdit2", QStringLiteral("31.12."), Ends::ErrorBox, notADate(QStringLiteral("31.12.")),
         QStringLiteral("31.12.2021"), true},
        // The zero-quantity row comes before the first row the stock check looks at.
        {"Button17Click", "MaskEdit1", QStringLiteral("00.01.2021"), Ends::ErrorBox, notADate(QStringLiteral("00.01.2021 0:00:00")),
         QStringLiteral("01.01.2021"), true, CheckedFullStock},
        // One warehouse: G1 is made in this year on the way, the day is needed only after it.
        {"Button17Click", "MaskEdit2", QStringLiteral("31.12.2021x"), Ends::ErrorBox, notADate(QStringLiteral("31.12.2021x")),
         QStringLiteral("31.12.2021"), true, OneWarehouse},
        {"Button19Click", "dokform.MaskEdit1", QStringLiteral("29.02.2022"), Ends::ErrorBox, notADate(QStringLiteral("29.02.2022")),
         QStringLiteral("01.01.2022"), true},
        {"Button19Click", "MaskEdit1", QStringLiteral("1.1.21"), Ends::ErrorBox, notADate(QStringLiteral("1.1.21")),
         QStringLiteral("01.01.2021"), true},
        {"Button20Click", "MaskEdit2", QStringLiteral("31.12.2021 25:00"), Ends::ErrorBox,
         notADate(QStringLiteral("31.12.2021 25:00 23:59:59")), QStringLiteral("31.12.2021"), true},
        {"Button6Click", "MaskEdit1", QStringLiteral("32.12.2020"), Ends::ErrorBox, notADate(QStringLiteral("32.12.2020 00:00:00")),
         QStringLiteral("01.01.2021"), true},
        {"Button27Click", "MaskEdit1", QStringLiteral("31.02.2021"), Ends::ErrorBox, notADate(QStringLiteral("31.02.2021 00:00:00")),
         QStringLiteral("01.01.2021"), true},
        {"prepanaClick", "MaskEdit2", QStringLiteral("x"), Ends::ErrorBox, notADate(QStringLiteral("x 23:59:59")),
         QStringLiteral("31.12.2021"), true},
        {"PS_IOSfixForm.Button1Click", "MaskEdit1", QStringLiteral("x"), Ends::ErrorBox, notADate(QStringLiteral("x 00:00:00")),
         QStringLiteral("01.01.2021"), false, {}, {"prepanaClick"}},
        // The run clears the stock references and switches the triggers off,
        // committing both, before its first phase needs the date.
        {"Form4.Button4Click", "Form4.MaskEdit1", QStringLiteral("31.02.2022"), Ends::ErrorBox, notADate(QStringLiteral("31.02.2022")),
         QStringLiteral("01.01.2022"), true},
        {"Form4.Button1Click", "Form4.MaskEdit1", QString(), Ends::ErrorBox, notADate(QString()), QStringLiteral("01.01.2022"), true},
        {"Form4.Button2Click", "Form4.MaskEdit1", QStringLiteral("1.1"), Ends::ErrorBox, notADate(QStringLiteral("1.1")),
         QStringLiteral("01.01.2022"), false},
        {"Form4.Button7Click", "Form4.MaskEdit1", QStringLiteral("01.01.22"), Ends::ErrorBox, notADate(QStringLiteral("01.01.22")),
         QStringLiteral("01.01.2022"), false},
    };
    for (const Case& k : cases)
        check(k);
}

TEST(BadInput, AnIntegerFieldThatDoesNotConvertEndsTheCommandBeforeItWritesAnything)
{
    const std::vector<std::pair<const char*, const char*>> rounding = {{"Edit17", "5"}};
    const std::vector<std::pair<const char*, const char*>> difference = {{"Form2.Edit1", "0.002"}};
    const std::vector<std::pair<const char*, const char*>> range = {{"Form4.Edit2", "1"}, {"Form4.Edit3", "3"}};
    const Case cases[] = {
        {"Button16Click", "dokform.Edit1", QString(), Ends::ErrorBox, QStringLiteral("Field 'DOK_BROJ' must have a value"),
         QStringLiteral("01"), true},
        {"Button18Click", "Edit3", QStringLiteral("x"), Ends::ErrorBox, notAnInteger(QStringLiteral("x")), QStringLiteral("0"), true},
        {"Button18Click", "Edit3", QString(), Ends::ErrorBox, emptyHandOver(QStringLiteral("Edit3")), QStringLiteral("0"), true},
        {"Button18Click", "Edit4", QStringLiteral("2147483648"), Ends::ErrorBox, notAnInteger(QStringLiteral("2147483648")),
         QStringLiteral("10"), true},
        {"Button18Click", "nalform.Edit1", QString(), Ends::ErrorBox, QStringLiteral("Field 'NAL_BROJ' must have a value"),
         QStringLiteral("01"), true},
        {"Button17Click", "Edit4", QStringLiteral("1O"), Ends::Message, QStringLiteral("morate imati dokument pocetnog stanja."),
         QStringLiteral("10"), true},
        // One warehouse: G1 is made in this year on the way, the warehouse is needed only after it.
        {"Button17Click", "Edit11", QStringLiteral("x"), Ends::ErrorBox, notAnInteger(QStringLiteral("x")), QStringLiteral("10"), true,
         OneWarehouse},
        {"Button19Click", "Edit3", QString(), Ends::ErrorBox, emptyHandOver(QStringLiteral("Edit3")), QStringLiteral("0"), true},
        {"Button19Click", "Edit6", QStringLiteral("abc"), Ends::ErrorBox, notAnInteger(QStringLiteral("abc")), QStringLiteral("20"), true},
        {"Button20Click", "Edit8", QStringLiteral("3 0"), Ends::Message, QStringLiteral("Mora postojati dokument na nalogu."),
         QStringLiteral("30"), true},
        {"Button6Click", "Edit6", QString(), Ends::ErrorBox, emptyHandOver(QStringLiteral("Edit6")), QStringLiteral("20"), true},
        {"Button25Click", "Edit17", QStringLiteral("x"), Ends::ErrorBox, notAnInteger(QStringLiteral("x")), QStringLiteral("5"), true},
        // The adding limits are needed only after the rounding.
        {"Button25Click", "Edit19", QStringLiteral("abc"), Ends::ErrorBox, notAnInteger(QStringLiteral("abc")), QString(), true, rounding},
        {"Button25Click", "Edit20", QStringLiteral("99999999999"), Ends::ErrorBox, notAnInteger(QStringLiteral("99999999999")),
         QString(), true, rounding},
        {"Button24Click", "Edit5", QStringLiteral("x"), Ends::ErrorBox, notAnInteger(QStringLiteral("x")), QStringLiteral("0"), false},
        {"Button24Click", "Edit6", QString(), Ends::ErrorBox, emptyHandOver(QStringLiteral("Edit6")), QStringLiteral("20"), false},
        {"Form2.Button3Click", "Form2.Edit1", QStringLiteral("0,002"), Ends::ErrorBox,
         QStringLiteral("'0,002' is not a valid floating point value"), QStringLiteral("0.002"), true},
        {"Form2.Button3Click", "Edit6", QStringLiteral("x"), Ends::ErrorBox, notAnInteger(QStringLiteral("x")), QStringLiteral("20"), true,
         difference},
        {"JKPClick", "Edit6", QStringLiteral("x"), Ends::ErrorBox, notAnInteger(QStringLiteral("x")), QStringLiteral("20"), false, {},
         {"prepanaClick"}},
        // The run clears the stock references and switches the triggers off,
        // committing both, before its first phase needs the kept order.
        {"Form4.Button4Click", "Form4.Edit1", QStringLiteral("P5"), Ends::ErrorBox, notAnInteger(QStringLiteral("P5")),
         QStringLiteral("-1"), true},
        {"Form4.Button4Click", "Form4.Edit1", QStringLiteral("99999999999"), Ends::ErrorBox, notAnInteger(QStringLiteral("99999999999")),
         QStringLiteral("-1"), true},
        {"Form4.Button9Click", "Form4.Edit2", QStringLiteral("a"), Ends::ErrorBox, notAnInteger(QStringLiteral("a")), QStringLiteral("1"),
         true, range},
        {"Form4.Button9Click", "Form4.Edit3", QStringLiteral("4294967296"), Ends::ErrorBox,
         QStringLiteral("'4294967296' is not a valid identifier"), QStringLiteral("3"), true, range},
    };
    for (const Case& k : cases)
        check(k);
}

TEST(BadInput, ACodeThatNamesNothingWritesNothing)
{
    const QString noCurrency = QStringLiteral("U Source DB nema valute: %1!!! Probajte neku drugu valutu.");
    const Case cases[] = {
        {"Button17Click", "Edit10", QStringLiteral("   "), Ends::Quietly, {}, QStringLiteral("M1"), true},
        {"Button17Click", "Edit10", QStringLiteral("M9"), Ends::Quietly, {}, QStringLiteral("M1"), true},
        // Longer than any warehouse code can be.
        {"Button17Click", "Edit10", QStringLiteral("M1-AND-MUCH-LONGER"), Ends::Quietly, {}, QStringLiteral("M1"), true},
        {"ZeltaButton1Click", "Edit16", QString(), Ends::Message, noCurrency.arg(QString()), QStringLiteral("EUR"), true},
        {"ZeltaButton1Click", "Edit16", QStringLiteral("   "), Ends::Message, noCurrency.arg(QStringLiteral("   ")), QStringLiteral("EUR"),
         true},
        {"ZeltaButton1Click", "Edit16", QStringLiteral("EURO"), Ends::Message, noCurrency.arg(QStringLiteral("EURO")),
         QStringLiteral("EUR"), true},
    };
    for (const Case& k : cases)
        check(k);
}

TEST(LongTexts, ATypedTextLongerThanItsColumnIsCutToItInCharacters)
{
    // One character each: a surrogate pair (four bytes in UTF-8), and a letter of two bytes.
    auto smiles = [](int n) { return QString(n, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("\U0001F600")); };
    auto accents = [](int n) { return QString(n, QChar(0x017D)); };
    const struct {
        const char* handler;
        const char* control;
        QString typed;
        const char* column;
        QString stored;
    } cases[] = {
        {"Button16Click", "dokform.Edit1", smiles(40), "DOK_BROJ from DOKUMENTI where DOK_ID > 5000", smiles(16)},
        {"Button16Click", "dokform.Edit2", accents(300), "DOK_OPIS from DOKUMENTI where DOK_ID > 5000", accents(64)},
        {"Button18Click", "nalform.Edit1", QStringLiteral("PS-") + smiles(40), "NAL_BROJ from NALOZI where NAL_ID > 5000",
         QStringLiteral("PS-") + smiles(13)},
        {"Button18Click", "nalform.Edit2", accents(300), "NAL_OPIS from NALOZI where NAL_ID > 5000", accents(64)},
        // The journal's documents take the opening description.
        {"Button19Click", "dokform.Edit2", smiles(40) + accents(300), "DOK_OPIS from DOKUMENTI where DOK_ID > 5000",
         smiles(40) + accents(24)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(k.handler), QLatin1String(k.control)).toStdString());
        Year y;
        y.out.setText(QLatin1String(k.control), k.typed);
        EXPECT_TRUE(y.click(QLatin1String(k.handler))) << y.out.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(y.rows(QStringLiteral("select ") + QLatin1String(k.column)), QStringList{k.stored});
    }
}
