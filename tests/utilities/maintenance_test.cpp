// The maintenance commands, run as a click runs them, on two fresh databases.
#include "utilities/maintenance.h"

#include "console/format.h"
#include "db/error.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

using testdb::TwoDatabases;

namespace {
// Turns a value into the text the expected rows are written in. Null becomes the word "null", so
// it stays distinct from an empty string. Floats go through QString::number with its default six
// significant digits: 100.5 prints as "100.5", but a larger or finer number would be rounded, so
// keep test amounts short.
QString show(const db::Value& v)
{
    switch (v.kind()) {
    case db::Value::Kind::Null: return QStringLiteral("null");
    case db::Value::Kind::DateTime: return db::formatDateTime(v.toDateTime());
    case db::Value::Kind::Float: return QString::number(v.toDouble());
    default: return v.toString();
    }
}

// Every row of a select, its values joined with "|".
QStringList rows(TwoDatabases& t, db::Side side, const char* sql)
{
    // The check reads through the session's own connection and transaction for that side. It
    // therefore sees what a command has written but not committed, which the tests rely on when
    // they read, roll back and read again.
    db::Query q(QStringLiteral("check"), t.session->connection(side), t.session->transaction(side));
    q.setSelectSql(QString::fromUtf8(sql));
    q.open();
    // The loop below is bounded by recordCount, so the whole result is fetched first.
    q.fetchAll();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << show(q.cell(r, i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
QStringList destinationRows(TwoDatabases& t, const char* sql) { return rows(t, db::Side::Destination, sql); }

// Statements run one by one in list order, so a row that others refer to can be put before them.
void sources(TwoDatabases& t, std::initializer_list<const char*> sql)
{
    for (const char* s : sql)
        t.source(QString::fromUtf8(s));
}
void destinations(TwoDatabases& t, std::initializer_list<const char*> sql)
{
    for (const char* s : sql)
        t.destination(QString::fromUtf8(s));
}
// A step of 0 reads the generator without moving it, and rdb$database holds a single row, so the
// select gives one value.
std::int64_t generator(TwoDatabases& t) { return t.destinationScalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(); }
} // namespace

// ---------------------------------------------------------------- goods

TEST(GoodsTypes, EachGoodTakesItsSourceTypeByCodeAndMissingOnesAreLogged)
{
    // The type travels by its code, not its id. G1 has source type 1/10, whose VRO_OZNAKA is T1;
    // T1 in the destination is 0/500, and that pair is what the destination's G1 must receive.
    TwoDatabases t;
    sources(t, {"insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA) values (1, 10, 'T1')",
                "insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA) values (1, 11, 'T2')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 100, 'G1', 'n')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 101, 'G2', 'n')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 102, 'G3', 'n')",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID) values (5, 100, 'k', 'kom', 1, 10)",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID) values (5, 101, 'k', 'kom', 1, 11)",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID) values (5, 102, 'k', 'kom', 1, 10)"});
    // In the destination: type T1 only; goods G1 and G2 under new ids, and a
    // good of another database that shares G1's id.
    destinations(t, {"insert into VRSTAROBE (VRO_BAZA, VRO_ID, VRO_OZNAKA) values (0, 500, 'T1')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 700, 'G1', 'n')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (5, 701, 'G2', 'n')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (9, 700, 'X', 'n')",
                     "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (5, 700, 'k', 'kom')",
                     "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (5, 701, 'k', 'kom')",
                     "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (9, 700, 'k', 'kom')"});

    utilities::updateGoodsTypes(*t.session, t.out);

    // G2's type is missing: logged as a missing good although the good exists.
    EXPECT_EQ(t.out.lines, QStringList({"OK: T1   G1", "NE POSTOJI ROBA: G3", "NE POSTOJI ROBA: G2"}));
    const char* types = "select ROB_BAZA, ROB_ID, ROB_VRO_BAZA, ROB_VRO_ID from ROBA order by ROB_BAZA, ROB_ID";
    // Good 9/700 shares its id with G1 but must stay null, so an update by ROB_ID without ROB_BAZA
    // would fail here. In the log above, the two goods of type T1 come before the one of type T2,
    // although G2 has a lower id than G3.
    EXPECT_EQ(destinationRows(t, types), QStringList({"5|700|0|500", "5|701|null|null", "9|700|null|null"}));

    // The types vanish with the rollback, so the command leaves its work uncommitted. The goods
    // themselves remain, which shows that the fixture rows were committed beforehand.
    t.session->tr2.rollbackRetaining();
    EXPECT_EQ(destinationRows(t, types), QStringList({"5|700|null|null", "5|701|null|null", "9|700|null|null"}));
}

namespace {
// Goods A and B sold on 60/11 and 61/11, C only on 62/11.
void specialGoodsFixture(TwoDatabases& t, const char* codeOfA = "A")
{
    // The code of A is a parameter so that a test can try its length; B and C have fixed codes. A
    // also has SIF_AKTIVNA set while B leaves it null, to show that both states are carried over.
    t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (3, 100, '%1', 'Artikal A', 1)")
                 .arg(QString::fromUtf8(codeOfA)));
    // A stands in base 3 and B in base 4, so a copy that mixed up base numbers would show. A is on
    // an item of document 50 and one of document 51, which makes it the candidate for a double
    // copy. B has an empty short name.
    sources(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (4, 101, 'B', 'Artikal B')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 102, 'C', 'Artikal C')",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, ROB_TAR_ID, ROB_KRATKI_NAZIV, ROB_JM,"
                " ROB_IMA_PP, ROB_PAKOVANJE, ROB_MPC) values (3, 100, 1, 7, 1, 8, 'kratki A', 'kom', 1, 2.5, 99)",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (4, 101, '', 'kg')",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (3, 102, 'c', 'kom')",
                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 50, 0, 0, '60/11', '2021-01-10', 0)",
                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 51, 0, 0, '61/11', '2021-01-11', 0)",
                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 52, 0, 0, '62/11', '2021-01-12', 0)",
                "insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID, STF_ROB_BAZA, STF_ROB_ID) values (1, 60, 1, 50, 3, 100)",
                "insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID, STF_ROB_BAZA, STF_ROB_ID) values (1, 61, 1, 51, 3, 100)",
                "insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID, STF_ROB_BAZA, STF_ROB_ID) values (1, 62, 1, 51, 4, 101)",
                "insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID, STF_ROB_BAZA, STF_ROB_ID) values (1, 63, 1, 52, 3, 102)"});
}
} // namespace

// A is sold on both documents yet must give one copy, and C, sold on 62/11, must give none. The
// log names the original code, while the new row carries the code with _VORT added.
TEST(SpecialGoodsCodes, GoodsOfTheTwoDocumentsAreCopiedOnceWithTheSuffixUnderNewIds)
{
    TwoDatabases t;
    specialGoodsFixture(t);
    // With the generator at a known value the next ids drawn are 1001 and 1002, well away from the
    // source ids 100 to 102.
    t.destination(QStringLiteral("set generator IDGEN to 1000"));

    utilities::createSpecialGoodsCodes(*t.session, t.out);

    // Sorted because the order in which the goods are taken is not part of what is tested.
    QStringList lines = t.out.lines;
    lines.sort();
    EXPECT_EQ(lines, QStringList({"SpecRoba sifra > A", "SpecRoba sifra > B"}));
    // The base number, name, active flag, unit, ROB_IMA_PP and packing are carried over, while
    // ROB_TAK_ID 7, ROB_TAR_ID 8 and the price 99 must end as null. The brackets make blanks
    // visible: B's empty short name arrives as one space. The join also proves that a good and its
    // code row share the new id.
    EXPECT_EQ(destinationRows(t, "select SIF_BAZA, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA, ROB_BAZA, ROB_TAK_ID, ROB_TAR_ID,"
                                 " '[' || ROB_KRATKI_NAZIV || ']', ROB_JM, ROB_IMA_PP, ROB_PAKOVANJE, ROB_MPC"
                                 " from SIFRE inner join ROBA on (ROB_ID=SIF_ID and ROB_BAZA=SIF_BAZA) order by SIF_SIFRA"),
              QStringList({"3|A_VORT|Artikal A|1|3|null|null|[kratki A]|kom|1|2.5|null",
                           "4|B_VORT|Artikal B|null|4|null|null|[ ]|kg|null|null|null"}));
    // Both drawn from IDGEN, none kept from the source.
    EXPECT_EQ(destinationRows(t, "select SIF_ID from SIFRE order by SIF_ID"), QStringList({"1001", "1002"}));
    // Two goods used exactly two numbers, 1001 and 1002: one draw serves both the SIFRE row and
    // the ROBA row.
    EXPECT_EQ(generator(t), 1002);

    // Nothing was committed, so the goods disappear. The generator would not go back, since
    // generators stand outside transactions.
    t.session->tr2.rollbackRetaining();
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from ROBA")).toInt(), 0);
}

TEST(SpecialGoodsCodes, WithoutEitherDocumentNothingIsCreatedOrLogged)
{
    TwoDatabases t;
    specialGoodsFixture(t);
    // Taking out the slash is enough to hide documents 50 and 51, so the number has to match as
    // written. Document 52 keeps its own number, and its good C must still not be picked up.
    t.source(QStringLiteral("update DOKUMENTI set DOK_BROJ = '6011' where DOK_ID in (50, 51)"));

    utilities::createSpecialGoodsCodes(*t.session, t.out);

    EXPECT_TRUE(t.out.lines.isEmpty());
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 0);
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from ROBA")).toInt(), 0);
}

// The suffix _VORT takes five characters and the code column holds 16. A code of 12 makes 17 and
// is refused; a code of 11 makes exactly 16 and passes.
TEST(SpecialGoodsCodes, ACodeWithoutRoomForTheSuffixStopsTheRunBeforeAnythingIsWritten)
{
    // Cut to 16 characters the suffixed code would lose its suffix, or be the good's own code.
    for (const char* code : {"ABCDEFGHIJKL", "ABCDEFGHIJKLMNOP"}) {
        SCOPED_TRACE(code);
        TwoDatabases t;
        specialGoodsFixture(t, code);
        // Written out instead of EXPECT_THROW because the message is inspected too. ADD_FAILURE
        // throws nothing under default settings, so it cannot land in the handler below.
        try {
            utilities::createSpecialGoodsCodes(*t.session, t.out);
            ADD_FAILURE() << "no error";
        } catch (const db::AppError& e) {
            // The error has to name the offending code, so that the user can find the good.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(code))) << e.message().toStdString();
        }
        EXPECT_TRUE(t.out.lines.isEmpty());
        // B would have room for the suffix, yet zero rows are expected: one good that does not fit
        // holds back the others as well.
        EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 0);
    }
    // Eleven characters leave exactly room for it.
    TwoDatabases t;
    specialGoodsFixture(t, "ABCDEFGHIJK");
    utilities::createSpecialGoodsCodes(*t.session, t.out);
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from SIFRE where SIF_SIFRA = 'ABCDEFGHIJK_VORT'")).toInt(), 1);
}

// Names are matched by code, so both destination goods with code A, in bases 1 and 2, take the one
// source name. P is a good in the source but has no ROBA row in the destination, so its name there
// must stay.
TEST(GoodsNames, NamesGoOnlyToGoodsCodeRowsAndAreCommitted)
{
    TwoDatabases t;
    sources(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 10, 'A', 'Novo A')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 11, 'P', 'Novo P')",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (1, 10, 'k', 'kom')",
                "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (1, 11, 'k', 'kom')"});
    // A: two goods of that code; P: only a partner's code.
    destinations(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 20, 'A', 'Staro')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (2, 21, 'A', 'Staro')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 22, 'P', 'Partner')",
                     "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (1, 20, 'k', 'kom')",
                     "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (2, 21, 'k', 'kom')",
                     "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 22)"});

    utilities::copyGoodsNames(*t.session, t.out);
    // The rollback comes before the checks on purpose: new names that are still there afterwards
    // must have been committed by the command itself.
    t.session->tr2.rollbackRetaining();

    EXPECT_EQ(destinationRows(t, "select SIF_ID, SIF_NAZIV from SIFRE order by SIF_ID"),
              QStringList({"20|Novo A", "21|Novo A", "22|Partner"}));
    EXPECT_TRUE(t.out.lines.isEmpty());
}

// ------------------------------------------------------------- partners

TEST(PartnerCities, CitiesGoByExactCodeToTheFirstPartnerFoundAndAreCommitted)
{
    // Source and destination ids differ throughout (10 to 12 against 20 to 23), so a match can
    // come from the code alone.
    TwoDatabases t;
    sources(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 10, 'K1', 'a')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 11, 'K2', 'b')",
                "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 12, 'k9', 'c')",
                "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 10, 'Novi Sad')",
                "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 11, 'Nis')",
                "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 12, 'Subotica')"});
    // K1 twice; K9 only in upper case.
    destinations(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 20, 'K1', 'a')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 21, 'K1', 'a2')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 22, 'K2', 'b')",
                     "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 23, 'K9', 'c')",
                     "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 20, 'staro')",
                     "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 21, 'staro')",
                     "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 22, 'staro')",
                     "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 23, 'staro')"});

    utilities::updatePartnerCities(*t.session, t.out);
    // Rolling back first shows that the cities were committed, as the old value would otherwise
    // return.
    t.session->tr2.rollbackRetaining();

    // k9 differs from K9 in case alone and still counts as not found: it is logged, and partner 23
    // keeps its old city below.
    EXPECT_EQ(t.out.lines, QStringList({"nije lociran k9"}));
    // Two partners carry K1 and one of them is updated. Grouping by city accepts either, so the
    // test does not depend on which one the database returns first.
    EXPECT_EQ(destinationRows(t, "select KOM_GRAD, count(*) from KOMITENTI where KOM_ID in (20, 21) group by KOM_GRAD"),
              QStringList({"Novi Sad|1", "staro|1"}));
    EXPECT_EQ(destinationRows(t, "select KOM_ID, KOM_GRAD from KOMITENTI where KOM_ID > 21 order by KOM_ID"),
              QStringList({"22|Nis", "23|staro"}));
}

// Two destination partners of two database numbers share id 30: each takes
// only its own source partner's city.
TEST(PartnerCities, APartnerIsUpdatedByItsWholeKeyPair)
{
    // An update by KOM_ID alone would touch both partners. With B1 as the sole source partner,
    // 2/30 would then turn to Beograd instead of staying "staro"; the single-partner cases show
    // this whatever order the rows are processed in.
    const struct {
        const char* name;
        QStringList sourceCodes;
        QStringList cities; // of 1/30 (B1) and 2/30 (B2)
    } cases[] = {
        {"both", {"B1", "B2"}, {"1|Beograd", "2|Kragujevac"}},
        {"only the first base's", {"B1"}, {"1|Beograd", "2|staro"}},
        {"only the second base's", {"B2"}, {"1|staro", "2|Kragujevac"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TwoDatabases t;
        for (const QString& code : k.sourceCodes) {
            // Both source partners are in base 1 with ids 10 and 11, so neither their base nor
            // their id leads to 2/30; B2 gets there by its code.
            const bool first = code == QLatin1String("B1");
            t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, '%2', 'n')")
                         .arg(first ? 10 : 11)
                         .arg(code));
            t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, %1, '%2')")
                         .arg(first ? 10 : 11)
                         .arg(first ? QStringLiteral("Beograd") : QStringLiteral("Kragujevac")));
        }
        destinations(t, {"insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 30, 'B1', 'n')",
                         "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (2, 30, 'B2', 'n')",
                         "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, 30, 'staro')",
                         "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (2, 30, 'staro')"});

        utilities::updatePartnerCities(*t.session, t.out);

        // Each source partner in the case has its counterpart, so there is nothing to report as
        // not found.
        EXPECT_TRUE(t.out.lines.isEmpty());
        EXPECT_EQ(destinationRows(t, "select KOM_BAZA, KOM_GRAD from KOMITENTI order by KOM_BAZA"), k.cities);
    }
}

TEST(WorkOrderItemTypes, NamesAreTrimmedUnderNewIdsTheMarkerShowsAndNothingIsCommitted)
{
    TwoDatabases t;
    sources(t, {"insert into TIPOVISTAVKI_RN (TSR_BAZA, TSR_ID, TSR_NAZIV) values (4, 10, '  Servis  ')",
                "insert into TIPOVISTAVKI_RN (TSR_BAZA, TSR_ID, TSR_NAZIV) values (4, 11, 'Montaza')"});
    // Fixes the ids to expect: the first row copied gets 1001, the second 1002.
    t.destination(QStringLiteral("set generator IDGEN to 1000"));

    utilities::copyWorkOrderItemTypes(*t.session, t.out);

    const char* all = "select TSR_BAZA, TSR_ID, TSR_NAZIV from TIPOVISTAVKI_RN order by TSR_ID";
    // The base number 4 is kept while the ids are new. The blanks around Servis are gone, unlike
    // in the account and warehouse copies, where codes keep theirs.
    EXPECT_EQ(destinationRows(t, all), QStringList({"4|1001|Servis", "4|1002|Montaza"}));
    // Panel22 reads 1 after a complete run; the next test expects 0 when the run breaks off.
    EXPECT_EQ(t.out.text(QStringLiteral("Panel22")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());
    // Both rows go with the rollback, so the caller has to commit this copy.
    t.session->tr2.rollbackRetaining();
    EXPECT_TRUE(destinationRows(t, all).isEmpty());
}

// Three blanks are trimmed to nothing, and an empty name is refused with an AppError. The marker
// staying at 0 is how a user can tell that the copy did not finish.
TEST(WorkOrderItemTypes, ABlankNameStopsAtThatRowWithoutTheMarker)
{
    TwoDatabases t;
    t.source(QStringLiteral("insert into TIPOVISTAVKI_RN (TSR_BAZA, TSR_ID, TSR_NAZIV) values (4, 10, '   ')"));
    EXPECT_THROW(utilities::copyWorkOrderItemTypes(*t.session, t.out), db::AppError);
    EXPECT_EQ(t.out.text(QStringLiteral("Panel22")), QStringLiteral("0"));
}

TEST(RecordBook, RowsGoUnderNewIdsWithMissingNumbersAsZeroAndMissingDatesKept)
{
    TwoDatabases t;
    // The first row fills every column it names and the second gives just its key, so one run
    // covers both full and missing values.
    sources(t, {"insert into TKUNOS (TRK_BAZA, TRK_ID, TRK_MAG_BAZA, TRK_MAG_ID, TRK_DATUM, TRK_OPIS, TRK_ZADUZENJE,"
                " TRK_RAZDUZENJE, TRK_DATUM_UPLATE, TRK_UPLATA, TRK_TIP)"
                " values (2, 10, 1, 30, '2021-05-06 10:20:30', 'prodaja', 100.5, 20.25, '2021-05-07', 80.25, 3)",
                "insert into TKUNOS (TRK_BAZA, TRK_ID) values (2, 11)"});
    t.destination(QStringLiteral("set generator IDGEN to 1000"));

    utilities::copyRecordBookEntries(*t.session, t.out);

    // The source base 2 becomes 0, and the payment date 2021-05-07 appears nowhere in the result.
    // In the second row missing references, amounts and type become 0, while the date and the
    // description stay null. The select takes all columns, so the expected text depends on their
    // order in KEPUUNOS.
    EXPECT_EQ(destinationRows(t, "select * from KEPUUNOS order by KEP_ID"),
              QStringList({"0|1001|1|30|06.05.2021 10:20:30|prodaja|100.5|20.25|80.25|3",
                           "0|1002|0|0|null|null|0|0|0|0"}));
    EXPECT_TRUE(t.out.lines.isEmpty());
    // An empty table after the rollback shows that the entries were not committed.
    t.session->tr2.rollbackRetaining();
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from KEPUUNOS")).toInt(), 0);
}

// -------------------------------------------------------------- listing

namespace {
// Switches the formatting locale for one scope. The member initializer reads the old locale before
// the constructor body sets the new one, and the destructor puts it back even when a fatal
// assertion leaves the test early, so later tests are not affected.
struct LocaleGuard {
    QLocale saved = format::locale();
    explicit LocaleGuard(const QLocale& l) { format::setLocale(l); }
    ~LocaleGuard() { format::setLocale(saved); }
};
} // namespace

TEST(DocumentListing, EmptiesThePaneAndListsDocumentsWithAParentInIdOrder)
{
    // German formatting gives the decimal comma that the amounts below expect.
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    TwoDatabases t;
    // This line must be gone after the first listing, which shows that the pane is emptied and not
    // appended to.
    t.out.lines << QStringLiteral("earlier line");
    // A document without a parent is left out, so the first run gives the header alone.
    sources(t, {"insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 5, 0, 1, 'no parent', '2021-01-01', 0)"});

    // The columns stand in alphabetical order, not in the table's order, where DOK_ID comes
    // second. A new column would have to be placed by its name here and in the rows below.
    const QString header = QStringLiteral("DOK_BAZA;DOK_BROJ;DOK_DATUM;DOK_DOKUMENT_BAZA;DOK_DOKUMENT_ID;DOK_ID;DOK_OPIS;"
                                          "DOK_PREOSTALO;DOK_STATUS;DOK_TIP_BAZA;DOK_TIP_ID;DOK_VALUTA;DOK_ZAKLJUCEN");
    utilities::listDocumentsCsv(*t.session, t.out);
    EXPECT_EQ(t.out.lines, QStringList({header}));

    // Inserted as 12, 11, 13 to show the sorting by id. Document 11 has a parent id but no parent
    // base and is still listed, so the id is enough.
    sources(t, {"insert into DOKUMENTI values (1, 12, 1, 5, 2, 3, 'A;1', '2021-03-05 14:30:00', '  vodeci; razmak ', 1, 2,"
                " '2021-04-01', 1234.5)",
                "insert into DOKUMENTI values (1, 11, null, 5, 2, 3, 'B', '2021-12-31', '   ', 0, null, null, null)",
                "insert into DOKUMENTI values (3, 13, 1, 5, 2, 3, 'C', '2021-06-07', ascii_char(13) || ascii_char(10) || "
                "'dva' || ascii_char(10) || 'reda', 0, 0, '2021-06-08', -0.125)"});
    utilities::listDocumentsCsv(*t.session, t.out);
    // Semicolons inside text become dots, since a real one would shift the columns: "A;1" turns
    // into "A.1". Outer blanks are kept, but a text of blanks alone comes out empty. The line
    // break of two characters before "dva" gives one space, and so does the single one after it,
    // so a document stays on one line. Nulls are empty fields.
    EXPECT_EQ(t.out.lines, QStringList({header, "1;B;31.12.2021;;5;11;;;;2;3;;0",
                                        "1;A.1;05.03.2021;1;5;12;  vodeci. razmak ;1234,5;2;2;3;01.04.2021;1",
                                        "3;C;07.06.2021;1;5;13; dva reda;-0,125;0;2;3;08.06.2021;0"}));
}

TEST(DocumentListing, DatesKeepDayMonthAndCenturyWhateverTheLocaleAndAmountsItsDecimalSeparator)
{
    TwoDatabases t;
    // The date has a one-digit day and month and a year before 2000, so lost zeros or a two-digit
    // year would show. The amount is above a thousand and negative, to reveal digit grouping or a
    // locale's own minus sign.
    sources(t, {"insert into DOKUMENTI values (1, 12, 1, 5, 2, 3, 'A', '1999-01-07 14:30:00', 'x', 1, 2, '2000-02-03', -1234.5)"});
    // Their short formats: "7 Jan 1999", "1/7/99", "07/01/1999", "07.01.99", "7.1.99.", "1999-01-07".
    const struct {
        QLocale locale;
        char decimal;
    } cases[] = {
        {QLocale::c(), '.'},
        {QLocale(QLocale::English, QLocale::UnitedStates), '.'},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), '.'},
        {QLocale(QLocale::German, QLocale::Germany), ','},
        {QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia), ','},
        {QLocale(QLocale::Swedish, QLocale::Sweden), ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The guard lives for one pass of the loop, so each locale is undone before the next is
        // set.
        LocaleGuard guard(c.locale);
        t.out.lines.clear();
        utilities::listDocumentsCsv(*t.session, t.out);
        // Fatal, because the next line reads the second entry.
        ASSERT_EQ(t.out.lines.size(), 2);
        // Just the decimal sign varies between the cases; the plain hyphen, the ungrouped digits
        // and the date form are the same for all six.
        EXPECT_EQ(t.out.lines[1], QStringLiteral("1;A;07.01.1999;1;5;12;x;-1234") + QLatin1Char(c.decimal) + QStringLiteral("5;2;2;3;03.02.2000;1"));
    }
}

// --------------------------------------------------------------- offers

TEST(Offers, DocumentsAndOffersKeepTheirKeysAndValuesAndTheLogFollowsTheCursor)
{
    // Document 9 has all its fields filled, while 5 and 7 leave most of them null. Document 6 has
    // no row in PONUDE and must not be copied. The rows are inserted out of id order, so the log
    // shows the order of the cursor.
    TwoDatabases t;
    sources(t, {"insert into DOKUMENTI values (1, 9, 1, 2, 4, 40, 'P-9', '2021-02-03 08:00:00', 'opis', 1, 3, '2021-03-03', 10.5)",
                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 5, 4, 40, 'P-5', '2021-01-02', 0)",
                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 7, 4, 40, 'P-7', '2021-01-05', 0)",
                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN)"
                " values (1, 6, 4, 41, 'not an offer', '2021-01-03', 0)",
                "insert into PONUDE values (1, 9, 2, 30, 2, 31, 2, 32, 'virman', '10 dana', '1 god', '30 dana', 1, 33,"
                " 'napomena', 5.5, 12.25, 'Pera', 'Mika', 'Laza', 'Zika')",
                "insert into PONUDE (PON_BAZA, PON_ID, PON_KOM_BAZA, PON_KOM_ID) values (1, 5, 2, 30)",
                "insert into PONUDE (PON_BAZA, PON_ID, PON_KOM_BAZA, PON_KOM_ID) values (1, 7, 2, 31)"});

    utilities::transferOffers(*t.session, t.out);

    // The ids fit a log written after the step to the next row: copying 5 logs 7, copying 7 logs
    // 9, and after 9 the cursor stays on the last row and logs 9 again. The first id, 5, therefore
    // never appears.
    EXPECT_EQ(t.out.lines, QStringList({"7", "9", "9"}));
    for (const char* sql : {"select * from DOKUMENTI order by DOK_ID", "select * from PONUDE order by PON_ID"}) {
        SCOPED_TRACE(sql);
        const QStringList copied = destinationRows(t, sql);
        QStringList offered = rows(t, db::Side::Source, sql);
        // Takes document 6 out of the expected rows. It changes nothing for PONUDE, where no row
        // starts with that key.
        offered.removeIf([](const QString& r) { return r.startsWith(QLatin1String("1|6|")); });
        EXPECT_EQ(copied, offered);
    }
    // A missing parent must arrive as null, not as the 0 that the record book copy puts in for
    // missing references.
    EXPECT_EQ(destinationRows(t, "select DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID from DOKUMENTI where DOK_ID = 5"),
              QStringList({"null|null"}));

    // A second run meets the first offer's key and stops there, adding nothing.
    t.out.lines.clear();
    EXPECT_THROW(utilities::transferOffers(*t.session, t.out), db::DbError);
    EXPECT_TRUE(t.out.lines.isEmpty());
    // The counts still include the three rows of the first run, so the failed insert did not undo
    // the earlier uncommitted work in the same transaction.
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 3);
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from PONUDE")).toInt(), 3);

    // Neither the first run nor the failed second one committed anything, so one rollback removes
    // the offers.
    t.session->tr2.rollbackRetaining();
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from PONUDE")).toInt(), 0);
}
