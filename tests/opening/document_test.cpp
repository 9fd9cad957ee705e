// "PS_DOK" and the find button: the opening document from the dialog's
// fields, its key pair in Edit3/Edit4. "NAL i DNN": the opening order and the
// link that puts the opening document into it, with and without an own bank
// account.
#include "fixture.h"
#include "db/error.h"
#include "opening/definitions.h"
#include "opening/opening.h"
#include "prepare/definitions.h"

#include <QDate>

using opentest::Fixture;

namespace {
// The tests take these columns by position: section 1 of a row is the id. In the expected rows a
// null reads "-" and dates are day first. Sorting by id puts the newer document last.
const QString Documents = QStringLiteral(
    "select DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, "
    "DOK_ZAKLJUCEN, DOK_STATUS, DOK_VALUTA, DOK_PREOSTALO from DOKUMENTI order by DOK_ID");
// Section 1 is the id, 3 the number and 5 the description; the last two are the key pair of the
// own bank account, null for an order without one.
const QString Orders =
    QStringLiteral("select NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS, NAL_NZR_BAZA, NAL_NZR_ID from NALOZI order by NAL_ID");
// Three key pairs in a row: the link's own, the order's and the document's.
const QString Links = QStringLiteral(
    "select DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID from DOKUMENTINANALOGU order by DNN_ID");

struct OpeningDocument : Fixture {
    // Both ends are included: handOver(3, 4) reads the document's key pair, handOver(5, 8) the
    // order's pair followed by the link's.
    QStringList handOver(int from, int to)
    {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << out.text(QStringLiteral("Edit%1").arg(i));
        return l;
    }
};
} // namespace

TEST_F(OpeningDocument, TheDialogsFieldsMakeADocumentOfTypeZeroEachTimeItIsConfirmed)
{
    // Both are read from the document dialog's fields, which have their defaults before the dialog
    // was ever shown.
    EXPECT_EQ(opening::openingDate(out), QStringLiteral("01.01.2022"));
    EXPECT_EQ(opening::openingDescription(out), QStringLiteral("PS"));

    opening::createOpeningDocument(s, out);
    ASSERT_EQ(out.modals, QStringList{QStringLiteral("dokform")});
    const QStringList first = rows(Documents);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(first.size(), 1);
    // The id is not known beforehand, so it is taken from the row and then used to check the rest
    // of the row and the hand-over fields.
    const QString id = first[0].section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(first[0], QStringLiteral("0|%1|-|-|0|0|00|01.01.2022|PS|1|-|-|-").arg(id));
    EXPECT_EQ(handOver(3, 4), (QStringList{QStringLiteral("0"), id}));
    EXPECT_EQ(out.lines, QStringList{QStringLiteral("Gotovo: Dokument pocetnog stanja.")});
    EXPECT_TRUE(out.checked(QStringLiteral("Panel9")));

    // A second press makes a second document from the texts as they are now;
    // the description is cut to 64 characters.
    out.setText(QStringLiteral("dokform.Edit1"), QStringLiteral("PS-2021"));
    out.setText(QStringLiteral("dokform.Edit2"), QString(70, QLatin1Char('d')));
    // Number and date both differ from the first document's, so this one is not refused as a
    // repetition. Day 15 cannot be taken for a month.
    out.setText(QStringLiteral("dokform.MaskEdit1"), QStringLiteral("15.01.2022"));
    opening::createOpeningDocument(s, out);
    const QStringList both = rows(Documents);
    ASSERT_EQ(both.size(), 2);
    const QString second = both[1].section(QLatin1Char('|'), 1, 1);
    EXPECT_NE(second, id);
    EXPECT_EQ(both[1], QStringLiteral("0|%1|-|-|0|0|PS-2021|15.01.2022|%2|1|-|-|-").arg(second, QString(64, QLatin1Char('d'))));
    EXPECT_EQ(handOver(3, 4), (QStringList{QStringLiteral("0"), second}));
    // Later commands read the date and description as the dialog keeps them.
    EXPECT_EQ(opening::openingDate(out), QStringLiteral("15.01.2022"));
    // The cut to 64 is made for the row only; the field still has all 70 characters.
    EXPECT_EQ(opening::openingDescription(out), QString(70, QLatin1Char('d')));
}

// A second opening document of the same number and date would take a second
// stock opening; per own bank account each account's opening may have its own.
TEST_F(OpeningDocument, ASecondOfTheSameNumberAndDateIsRefusedButPerOwnBankAccount)
{
    opening::createOpeningDocument(s, out);
    const QString id = out.text(QStringLiteral("Edit4"));
    // Caught by hand rather than with EXPECT_THROW, since the message must name the number, the
    // date and the key of the document already there.
    try {
        opening::createOpeningDocument(s, out);
        ADD_FAILURE() << "a second opening document of 01.01.2022 was written";
    } catch (const db::AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dokument pocetnog stanja 00 od 01.01.2022 vec postoji (0/%1): drugi bi udvostrucio pocetno "
                                              "stanje. Nastavite s njim (DOK Baza, DOK ID).").arg(id));
    }
    EXPECT_EQ(rows(Documents).size(), 1);
    // After the refusal the fields still point to the first document, the one the message tells
    // the user to go on with.
    EXPECT_EQ(out.text(QStringLiteral("Edit4")), id);

    // With this box set, the same 00 of 01.01.2022 that was refused above is written.
    out.setText(QStringLiteral("CheckBox7"), QStringLiteral("1"));
    opening::createOpeningDocument(s, out);
    EXPECT_EQ(rows(Documents).size(), 2);
}

TEST_F(OpeningDocument, CancelOrAFieldThatCannotBeWrittenLeavesEverythingAsItWas)
{
    // Values no run here would produce, so any write to the two fields would show.
    out.setText(QStringLiteral("Edit3"), QStringLiteral("7"));
    out.setText(QStringLiteral("Edit4"), QStringLiteral("8"));
    out.setAnswer(console::ModalResult::Cancel);
    // Cancel is no error: the command returns normally, after showing its dialog once.
    opening::createOpeningDocument(s, out);
    EXPECT_EQ(out.modals.size(), 1);
    // Back to OK, or the cases below would end at Cancel before their fields are looked at.
    out.setAnswer(console::ModalResult::Ok);

    // Each case spoils one field and leaves the other good, so the exception can only come from
    // that one.
    const struct {
        const char* number;
        const char* date;
    } cases[] = {
        {"", "01.01.2022"},         // the number is required
        {"00", "32.01.2022"},       // no such day
        {"00", ".01.2022"},         // what a mask with empty positions reads
        {"00", "01.01.2022 25:00"}, // no such time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + c.date);
        out.setText(QStringLiteral("dokform.Edit1"), QString::fromUtf8(c.number));
        out.setText(QStringLiteral("dokform.MaskEdit1"), QString::fromUtf8(c.date));
        EXPECT_THROW(opening::createOpeningDocument(s, out), std::exception);
    }
    // Checked once after the loop: a trace left by any of the cases, or by the cancelled run,
    // would still be there.
    EXPECT_TRUE(rows(Documents).isEmpty());
    EXPECT_EQ(handOver(3, 4), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    EXPECT_TRUE(out.lines.isEmpty());
    EXPECT_FALSE(out.checked(QStringLiteral("Panel9")));
}

TEST_F(OpeningDocument, FindTakesATypeZeroDocumentOfTheFirstOfJanuaryOfThisYear)
{
    // The search goes by the clock's year, not by the date in the dialog, so the rows are dated
    // relative to today.
    const int year = QDate::currentDate().year();
    // The date is passed as text so that a case can add a time of day; without one the row is
    // dated midnight.
    const auto document = [&](int base, int id, int typeBase, int typeId, const QString& date) {
        return QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                              "values (%1, %2, %3, %4, 'x', '%5', 1)")
            .arg(base)
            .arg(id)
            .arg(typeBase)
            .arg(typeId)
            .arg(date);
    };
    // Each row misses on one point only: 501 is a second past midnight, 502 has type id 5, 503 is
    // a year old.
    destination({document(0, 501, 0, 0, QStringLiteral("%1-01-01 00:00:01").arg(year)), // not midnight
                 document(0, 502, 0, 5, QStringLiteral("%1-01-01").arg(year)),          // another type
                 document(0, 503, 0, 0, QStringLiteral("%1-01-01").arg(year - 1))});
    out.setText(QStringLiteral("Edit3"), QStringLiteral("a"));
    out.setText(QStringLiteral("Edit4"), QStringLiteral("b"));
    // Finding nothing leaves the fields as they were; it neither clears them nor throws.
    opening::findOpeningDocument(s, out);
    EXPECT_EQ(handOver(3, 4), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Any base of the type will do, as long as its id is 0.
    destination({document(4, 504, 9, 0, QStringLiteral("%1-01-01").arg(year))});
    // The three near misses are still in the table, so 504 has to be picked out from among them.
    // Its own base 4 goes to Edit3, not its type base 9.
    opening::findOpeningDocument(s, out);
    EXPECT_EQ(handOver(3, 4), (QStringList{QStringLiteral("4"), QStringLiteral("504")}));
    // Finding is silent: it logs nothing, asks nothing and does not mark the step as done, unlike
    // making a document.
    EXPECT_TRUE(out.lines.isEmpty());
    EXPECT_TRUE(out.modals.isEmpty());
    EXPECT_FALSE(out.checked(QStringLiteral("Panel9")));
}

namespace {
// Starts where the document command would leave off, with a key pair in Edit3/Edit4. No document
// 0/345 is inserted; the tests only follow its key into the link.
struct OpeningOrder : OpeningDocument {
    OpeningOrder()
    {
        out.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
        out.setText(QStringLiteral("Edit4"), QStringLiteral("345"));
    }
};
} // namespace

TEST_F(OpeningOrder, AnOrderOfTypeZeroAndTheLinkToTheOpeningDocument)
{
    opening::createOpeningOrder(s, out);
    ASSERT_EQ(out.modals, QStringList{QStringLiteral("nalform")});
    QStringList orders = rows(Orders), links = rows(Links);
    ASSERT_EQ(orders.size(), 1);
    ASSERT_EQ(links.size(), 1);
    // Both ids are made during the run, so they are read back and then checked against each other:
    // the link must carry the order's id.
    const QString order = orders[0].section(QLatin1Char('|'), 1, 1), link = links[0].section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(orders[0], QStringLiteral("0|%1|0|00|01.01.2022|PS|-|-").arg(order));
    EXPECT_EQ(links[0], QStringLiteral("0|%1|0|%2|0|345").arg(link, order));
    EXPECT_EQ(handOver(5, 8), (QStringList{QStringLiteral("0"), order, QStringLiteral("0"), link}));
    EXPECT_EQ(out.lines, QStringList{QStringLiteral("Gotovo: PS nalogi dokumentinanalogu.")});
    EXPECT_TRUE(out.checked(QStringLiteral("Panel11")));

    // A second one of the same number and date would carry every balance
    // twice: refused, naming the one there, with nothing written.
    out.setText(QStringLiteral("nalform.Edit2"), QString(70, QLatin1Char('o')));
    try {
        opening::createOpeningOrder(s, out);
        ADD_FAILURE() << "a second opening order of 01.01.2022 was written";
    } catch (const db::AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("PS nalog 00 od 01.01.2022 vec postoji (0/%1): drugi bi udvostrucio pocetno stanje. "
                                              "Nastavite s njim (NAL Baza, NAL ID).").arg(order));
    }
    EXPECT_EQ(rows(Orders).size(), 1);
    // The refused run must not disturb the keys of the first order and its link.
    EXPECT_EQ(handOver(5, 8), (QStringList{QStringLiteral("0"), order, QStringLiteral("0"), link}));
    // Another number is another order.
    out.setText(QStringLiteral("nalform.Edit1"), QStringLiteral("01"));
    opening::createOpeningOrder(s, out);
    orders = rows(Orders);
    links = rows(Links);
    ASSERT_EQ(orders.size(), 2);
    ASSERT_EQ(links.size(), 2);
    const QString order2 = orders[1].section(QLatin1Char('|'), 1, 1), link2 = links[1].section(QLatin1Char('|'), 1, 1);
    // The 70 characters set before the refusal arrive here cut to 64.
    EXPECT_EQ(orders[1].section(QLatin1Char('|'), 5, 5), QString(64, QLatin1Char('o')));
    EXPECT_EQ(links[1], QStringLiteral("0|%1|0|%2|0|345").arg(link2, order2));
    EXPECT_EQ(handOver(5, 8), (QStringList{QStringLiteral("0"), order2, QStringLiteral("0"), link2}));
}

TEST_F(OpeningOrder, NothingIsWrittenWithoutAnOpeningDocumentOrAWritableHeader)
{
    // The fields get a text that is no key, so that a run which fails or is cancelled can be seen
    // to have left them alone.
    for (int i = 5; i <= 8; ++i)
        out.setText(QStringLiteral("Edit%1").arg(i), QStringLiteral("old"));
    out.setAnswer(console::ModalResult::Cancel);
    opening::createOpeningOrder(s, out);
    out.setAnswer(console::ModalResult::Ok);

    // One value is bad in each case. "3a" is no whole number, and 4000000000 is past 2147483647,
    // the largest signed 32-bit integer.
    const struct {
        const char* edit3;
        const char* edit4;
        const char* number;
        const char* description;
        const char* date;
    } cases[] = {
        // The opening document is read before the order is written, so no
        // order is left behind without its link.
        {"", "345", "00", "PS", "01.01.2022"},
        {"0", "", "00", "PS", "01.01.2022"},
        {"0", "3a", "00", "PS", "01.01.2022"},
        {"0", "4000000000", "00", "PS", "01.01.2022"},
        // Required columns and the date.
        {"0", "345", "", "PS", "01.01.2022"},
        {"0", "345", "00", "", "01.01.2022"},
        {"0", "345", "00", "PS", "31.02.2022"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit3) + "/" + c.edit4 + " " + c.number + "/" + c.description + "/" + c.date);
        // All five fields are set anew each time, so no case inherits the bad value of the one
        // before.
        out.setText(QStringLiteral("Edit3"), QString::fromUtf8(c.edit3));
        out.setText(QStringLiteral("Edit4"), QString::fromUtf8(c.edit4));
        out.setText(QStringLiteral("nalform.Edit1"), QString::fromUtf8(c.number));
        out.setText(QStringLiteral("nalform.Edit2"), QString::fromUtf8(c.description));
        out.setText(QStringLiteral("nalform.MaskEdit1"), QString::fromUtf8(c.date));
        EXPECT_THROW(opening::createOpeningOrder(s, out), std::exception);
    }
    EXPECT_TRUE(rows(Orders).isEmpty());
    EXPECT_TRUE(rows(Links).isEmpty());
    EXPECT_EQ(handOver(5, 8), QStringList(4, QStringLiteral("old")));
    EXPECT_TRUE(out.lines.isEmpty());
    EXPECT_FALSE(out.checked(QStringLiteral("Panel11")));
}

TEST_F(OpeningOrder, PerOwnBankAccountTheSelectedAccountNamesAndMarksTheOrder)
{
    out.setText(QStringLiteral("CheckBox7"), QStringLiteral("1"));
    // 64 characters long. With "PS: 205-9 " in front it comes to 74, so the description loses the
    // last ten characters of the name.
    const QString longName = QStringLiteral("Racun za namenska sredstva budzetskog korisnika, podracun broj 2");
    // An account's name comes from the SIFRE row with the same key pair. The second account has
    // base 3, so that a lost or fixed base would show.
    source({QStringLiteral("insert into NASIZIRORACUNI values (0, 40, '160-1', 0)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 40, '160-1', 'Tekuci')"),
            QStringLiteral("insert into NASIZIRORACUNI values (3, 41, '205-9', 0)"),
            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 41, '205-9', '%1')").arg(longName)});

    // The list never opened: no account to name, and 0/0.
    opening::createOpeningOrder(s, out);
    // The separators are written even around nothing: "00-" and an empty number, "PS: " and an
    // empty number, a blank and an empty name.
    EXPECT_EQ(out.text(QStringLiteral("nalform.Edit1")), QStringLiteral("00-"));
    EXPECT_EQ(out.text(QStringLiteral("nalform.Edit2")), QStringLiteral("PS:  "));

    // The command takes the account from the current row of this same query, so moving it with
    // locate() is how an account is selected.
    db::Query& accounts = prepare::nzr(s);
    accounts.open();
    ASSERT_TRUE(accounts.locate(QStringLiteral("NZR_ID"), db::Value(40)));
    opening::createOpeningOrder(s, out);
    // The number is built anew on each run, not added to the text of the last one, which would
    // give "00--160-1".
    EXPECT_EQ(out.text(QStringLiteral("nalform.Edit1")), QStringLiteral("00-160-1"));
    EXPECT_EQ(out.text(QStringLiteral("nalform.Edit2")), QStringLiteral("PS: 160-1 Tekuci"));

    ASSERT_TRUE(accounts.locate(QStringLiteral("NZR_ID"), db::Value(41)));
    opening::createOpeningOrder(s, out);
    const QString cut = (QStringLiteral("PS: 205-9 ") + longName).left(64);
    EXPECT_EQ(out.text(QStringLiteral("nalform.Edit2")), cut);

    QStringList orders;
    // Sections from 3 on leave out base, id and type, so number, date, description and account are
    // compared.
    for (const QString& o : rows(Orders))
        orders << o.section(QLatin1Char('|'), 3);
    // Without a selected account the order gets 0 and 0, not nulls. The three numbers differ, so
    // none repeats another.
    EXPECT_EQ(orders, (QStringList{QStringLiteral("00-|01.01.2022|PS:  |0|0"), QStringLiteral("00-160-1|01.01.2022|PS: 160-1 Tekuci|0|40"),
                                   QStringLiteral("00-205-9|01.01.2022|%1|3|41").arg(cut)}));
    EXPECT_EQ(rows(Links).size(), 3);

    // With the box clear again the dialog keeps what it was last given, and the order no account.
    out.setText(QStringLiteral("CheckBox7"), QStringLiteral("0"));
    // Number and date are those of the order for account 3/41, yet this one is written: an order
    // marked with an account does not stand in the way of one without.
    opening::createOpeningOrder(s, out);
    // The rows are sorted by id, so the last is the order just made.
    EXPECT_EQ(rows(Orders).last().section(QLatin1Char('|'), 3), QStringLiteral("00-205-9|01.01.2022|%1|-|-").arg(cut));
}
