// "Pripremi ANALITIKU" and "Pripremi KOMITENTE": matching by exact account
// number and partner code, new analytic accounts under an existing
// synthetic account, and the lines for what cannot be matched.
#include "fixture.h"
#include "prepare/preparation.h"

using preptest::endLine;
using preptest::Preparation;
using preptest::stars;

namespace {
const QString AnalyticBanner = QStringLiteral("PRIPREMA ANALITICKIH KONTA") + stars(39);
const QString PartnerBanner = QStringLiteral("PRIPREMA KOMITENATA") + stars(50);

struct AnalyticAccounts : Preparation {
    AnalyticAccounts()
    {
        source({
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)",
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 101, '3000', 'Zalihe', 1)",
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 102, '4350', 'Dobavljaci', 1)",
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 103, '30 ', 'Blanko', 1)",
            // in both years, described differently in the new one
            "insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci u zemlji', 1)",
            // missing, its synthetic account exists
            "insert into ANALITIKA values (1, 12, 1, 100, 2, '02', 'Kupci ino', null)",
            // the new year has only '2020AB'
            "insert into ANALITIKA values (1, 13, 1, 100, 0, 'ab', 'Mala slova', 0)",
            // synthetic account 3000 is missing in the new year
            "insert into ANALITIKA values (1, 14, 1, 101, 1, '01', 'Roba', 0)",
            // the new year has '435001' without the trailing blank
            "insert into ANALITIKA values (1, 15, 1, 102, 3, '01 ', 'Sa blankom', 1)",
            // synthetic '30 ' is not the new year's '30'
            "insert into ANALITIKA values (1, 16, 1, 103, 1, '1', 'Pod blankom', 0)",
        });
        destination({
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (5, 2100, '2020', 'Kupci', 1)",
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (5, 2102, '4350', 'Dobavljaci', 1)",
            "insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (5, 2103, '30', 'Blanko', 1)",
            "insert into ANALITIKA values (5, 2011, 5, 2100, 9, '01', 'Drugacije', 0)",
            "insert into ANALITIKA values (5, 2013, 5, 2100, 0, 'AB', 'Velika slova', 0)",
            "insert into ANALITIKA values (5, 2015, 5, 2102, 3, '01', 'Bez blanka', 1)",
        });
    }
};
} // namespace

TEST_F(AnalyticAccounts, MatchesByExactNumberAndCreatesUnderAnExistingSyntheticAccount)
{
    prepare::prepareAnalyticAccounts(s, out);
    EXPECT_EQ(takeLines(), (QStringList{AnalyticBanner, QStringLiteral("STARIID:16        KONTO:30 1"),
                                        QStringLiteral("STARIID:14        KONTO:300001"), endLine()}));
    prepare::TNizAna& ana = maps().ana;
    EXPECT_EQ(ana.size(), 5);
    EXPECT_EQ(ana.translate({1, 11}), (prepare::Key{5, 2011}));
    EXPECT_EQ(ana.translate({1, 14}), std::nullopt);
    EXPECT_EQ(ana.translate({1, 16}), std::nullopt);
    EXPECT_EQ(ana.translate({0, 0}), (prepare::Key{0, 0}));

    struct Created {
        int sourceId;
        int synthetic;
        int type;
        const char* suffix;
        const char* description;
        const char* subanalytic; // as text, empty for null
    } created[] = {
        {12, 2100, 2, "02", "Kupci ino", ""},
        {13, 2100, 0, "ab", "Mala slova", "0"},
        {15, 2102, 3, "01 ", "Sa blankom", "1"},
    };
    for (const Created& c : created) {
        SCOPED_TRACE(c.sourceId);
        const std::optional<prepare::Key> key = ana.translate({1, c.sourceId});
        ASSERT_TRUE(key);
        EXPECT_EQ(key->base, 0);
        const std::optional<std::int32_t> id = key->id;
        EXPECT_LT(*id, 2000); // drawn from IDGEN, not one of the fixture's
        const QString row = QStringLiteral("from ANALITIKA where ANA_ID=%1 and ANA_BAZA=0").arg(*id);
        EXPECT_EQ(count(QStringLiteral("select ANA_SINTETIKA_BAZA*10000+ANA_SINTETIKA_ID ") + row), 5 * 10000 + c.synthetic);
        EXPECT_EQ(count(QStringLiteral("select ANA_TIP_ANALITIKE ") + row), c.type);
        EXPECT_EQ(scalar(QStringLiteral("select ANA_KONTO ") + row).toString(), QString::fromUtf8(c.suffix));
        EXPECT_EQ(scalar(QStringLiteral("select ANA_OPIS ") + row).toString(), QString::fromUtf8(c.description));
        EXPECT_EQ(scalar(QStringLiteral("select ANA_SUBANALITIKA ") + row).toString(), QString::fromUtf8(c.subanalytic));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from ANALITIKA")), 6);

    // Again: the accounts made before are found now, nothing is made twice,
    // and the pairs appended once more change no translation.
    std::vector<std::optional<prepare::Key>> before;
    for (int id : {11, 12, 13, 15})
        before.push_back(ana.translate({1, id}));
    prepare::prepareAnalyticAccounts(s, out);
    EXPECT_EQ(takeLines(), (QStringList{AnalyticBanner, QStringLiteral("STARIID:16        KONTO:30 1"),
                                        QStringLiteral("STARIID:14        KONTO:300001"), endLine()}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ANALITIKA")), 6);
    EXPECT_EQ(ana.size(), 9);
    int i = 0;
    for (int id : {11, 12, 13, 15})
        EXPECT_EQ(ana.translate({1, id}), before[std::size_t(i++)]) << id;
}

TEST_F(Preparation, AnEmptyChartWritesTheBannersOnly)
{
    destination({"insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (5, 2100, '2020', 'Kupci', 1)"});
    prepare::prepareAnalyticAccounts(s, out);
    EXPECT_EQ(out.lines, (QStringList{AnalyticBanner, endLine()}));
    EXPECT_EQ(maps().ana.size(), 1);
    EXPECT_TRUE(out.errors.isEmpty());
}

// Codes are compared exactly, case included; a source code with surrounding
// blanks is also found as the partner transfer wrote it, trimmed, unless
// another source partner has that code too.
TEST_F(Preparation, PartnersAreMatchedByCodeAsTheTransferWroteIt)
{
    destination({
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 3001, 'P1', 'Drugo ime')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (3, 3001)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 3002, 'P1', 'Isti kod')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (3, 3002)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 3003, 'AB', 'Velika')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (3, 3003)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 3004, 'P2', 'Bez blanka')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (3, 3004)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 3005, 'P3', 'Treci')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (3, 3005)",
    });
    // No source partners yet.
    prepare::preparePartners(s, out);
    EXPECT_EQ(takeLines(), (QStringList{PartnerBanner, endLine()}));
    EXPECT_EQ(maps().kom.size(), 0);

    source({
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 201, 'P1', 'Ime')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 201)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 202, 'ab', 'Mala')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 202)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 203, 'P2 ', 'Sa blankom')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 203)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 204, 'P3', 'Treci')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 204)",
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 206, ' P3', 'Treci s blankom')",
        "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (0, 206)",
        // a code row that is not a partner's
        "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 205, 'M1', 'Magacin')",
    });
    prepare::preparePartners(s, out);
    // " P3" would land on the card of P3, another partner: it is not taken.
    EXPECT_EQ(takeLines(), (QStringList{PartnerBanner, QStringLiteral("STARIID:202        SIFRA:ab"),
                                        QStringLiteral("STARIID:206        SIFRA: P3"), endLine()}));
    const prepare::TNizKom& kom = maps().kom;
    EXPECT_EQ(kom.size(), 3);
    // The opening refers to a partner by its own database number.
    EXPECT_EQ(kom.translate({1, 201}), (prepare::Key{3, 3001})); // the first of two with that code
    EXPECT_EQ(kom.translate({1, 204}), (prepare::Key{3, 3005}));
    EXPECT_EQ(kom.translate({1, 202}), std::nullopt);
    EXPECT_EQ(kom.translate({1, 203}), (prepare::Key{3, 3004}));
    EXPECT_EQ(kom.translate({0, 206}), std::nullopt);
    // Nothing is written.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SIFRE")), 5);
}

// The partner transfer writes "P4" and "P4 " both as "P4", each under its own
// key pair; a padded code is taken trimmed only when that names one partner
// no other source partner claims.
TEST_F(Preparation, APaddedCodeIsMatchedTrimmedOnlyWhenThatIsUnambiguous)
{
    const struct {
        const char* what;
        int base, id;
        const char* code;
        std::optional<prepare::Key> expected;
    } cases[] = {
        {"the exact code, on the partner written for it", 1, 40, "P4", prepare::Key{1, 40}},
        {"the padded code, on the partner written for it", 1, 41, "P4 ", prepare::Key{1, 41}},
        {"the only partner of the trimmed code, claimed by no other", 1, 50, " P5", prepare::Key{3, 500}},
        {"two partners of the trimmed code, neither written for it", 1, 60, "P6 ", std::nullopt},
        {"the exact code of a partner the destination already had", 1, 70, "P7", prepare::Key{3, 700}},
        {"a padded code whose trimmed code another source partner has", 1, 71, "P7 ", std::nullopt},
        {"a code the destination holds padded", 1, 80, "P8", prepare::Key{3, 800}},
        {"blanks only, on the partner written for it as ?", 1, 90, "   ", prepare::Key{1, 90}},
        {"an empty code, on the partner written for it as ?", 1, 91, "", prepare::Key{1, 91}},
    };
    for (const auto& k : cases) {
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, '%3', 'x')")
                     .arg(k.base)
                     .arg(k.id)
                     .arg(QLatin1String(k.code)));
        t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (%1, %2)").arg(k.base).arg(k.id));
    }
    // The one written for "P4 " comes first.
    for (const auto& [base, id, code] : {std::tuple{1, 41, "P4"}, {1, 40, "P4"}, {3, 500, "P5"}, {3, 600, "P6"}, {3, 601, "P6"}, {3, 700, "P7"},
                                              {3, 800, " P8 "}, {1, 90, "?"}, {1, 91, "?"}}) {
        t.destination(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (%1, %2, '%3', 'x')")
                          .arg(base)
                          .arg(id)
                          .arg(QLatin1String(code)));
        t.destination(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (%1, %2)").arg(base).arg(id));
    }
    prepare::preparePartners(s, out);
    EXPECT_EQ(takeLines(), (QStringList{PartnerBanner, QStringLiteral("STARIID:60        SIFRA:P6 "), QStringLiteral("STARIID:71        SIFRA:P7 "),
                                        endLine()}));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(maps().kom.translate({k.base, k.id}), k.expected);
    }
}
