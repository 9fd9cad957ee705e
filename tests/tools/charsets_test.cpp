// Demo years in the character sets real years come in (UTF8, WIN1250, NONE
// holding WIN1250 bytes): mkdemo writes each set's own bytes, and the
// scripted opening carries every name and code from any of them into any
// other. Every text is read here through an attachment of the database's own
// set, as raw bytes, so no transliteration of the programs under test can
// hide a wrong byte.
#include "db/charset.h"
#include "support/program.h"
#include "support/testdb.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Outcome = testdb::ProgramRun;

Outcome mkdemo(const QStringList& args) { return testdb::runProgram(QStringLiteral(MKDEMO), args, 120000); }

const QString Letters = QStringLiteral("čćšđžČĆŠĐŽ");

QString defaultSet(const QString& path)
{
    return QString::fromUtf8(testdb::rawColumn(path, QStringLiteral("UTF8"), QStringLiteral("select trim(rdb$character_set_name) from rdb$database")).value(0));
}

// The names and codes of the code lists the opening carries, each row by
// its key pair.
struct CodeList {
    const char* name;
    const char* from;
    const char* key; // the key's columns
    std::vector<const char*> texts;
    bool carried = true; // by the scripted opening into the new year
};
const CodeList CodeLists[] = {
    {"partner codes", "SIFRE join KOMITENTI on KOM_BAZA = SIF_BAZA and KOM_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"partner unit codes", "SIFRE join JEDINICEKOMITENATA on JEK_BAZA = SIF_BAZA and JEK_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}, false},
    {"goods codes", "SIFRE join ROBA on ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"warehouse codes", "SIFRE join MAGACINI on MAG_BAZA = SIF_BAZA and MAG_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"outlet codes", "SIFRE join MALOPRODAJNIOBJEKTI on MPO_BAZA = SIF_BAZA and MPO_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"bank account codes", "SIFRE join NASIZIRORACUNI on NZR_BAZA = SIF_BAZA and NZR_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"work unit codes", "SIFRE join RADNEJEDINICE on RAJ_BAZA = SIF_BAZA and RAJ_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"accountable person codes", "SIFRE join RACUNOPOLAGACI on RAP_BAZA = SIF_BAZA and RAP_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"tariff codes", "SIFRE join TARIFE on TAR_BAZA = SIF_BAZA and TAR_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"rate codes", "SIFRE join STOPE on STP_BAZA = SIF_BAZA and STP_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"tax codes", "SIFRE join TAKSE on TAK_BAZA = SIF_BAZA and TAK_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"small inventory type codes", "SIFRE join VRSTASI on VSI_SIF_BAZA = SIF_BAZA and VSI_SIF_ID = SIF_ID", "SIF_BAZA, SIF_ID", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"partners", "KOMITENTI", "KOM_BAZA, KOM_ID", {"KOM_GRAD", "KOM_ADRESA", "KOM_NAZIV2"}},
    {"goods", "ROBA", "ROB_BAZA, ROB_ID", {"ROB_KRATKI_NAZIV", "ROB_JM"}},
    {"synthetic accounts", "SINTETIKA", "SIN_BAZA, SIN_ID", {"SIN_KONTO", "SIN_OPIS"}},
    {"analytic accounts", "ANALITIKA", "ANA_BAZA, ANA_ID", {"ANA_KONTO", "ANA_OPIS"}},
    {"account statuses", "STATUSKONTA", "STA_BAZA, STA_ID", {"STA_STATUS"}},
    {"account definitions", "KONTODEF", "KDF_BAZA, KDF_ID", {"KDF_OPIS"}},
    {"goods types", "VRSTAROBE", "VRO_BAZA, VRO_ID", {"VRO_OZNAKA", "VRO_NAZIV"}},
    {"operators", "OPERATERI", "OPE_BAZA, OPE_ID", {"OPE_PREZIME", "OPE_IME"}},
    {"accountable persons", "RACUNOPOLAGACI", "RAP_BAZA, RAP_ID", {"RAP_PREZIME", "RAP_IME"}},
    {"currencies", "VALUTE", "VAL_BAZA, VAL_ID", {"VAL_VALUTA", "VAL_NAZIV"}, false},
    {"document types", "TIPOVIDOKUMENATA", "TDO_BAZA, TDO_ID", {"TDO_NAZIV"}},
    {"cash order types", "TIPOVINALOGABLAGAJNE", "TNB_ID", {"TNB_NAZIV"}},
    {"payment templates", "BLANKOVIR", "BVI_BAZA, BVI_ID", {"BVI_NAZIV", "BVI_PRIMALAC1"}},
};

// Code list, key pair: the texts, decoded from the set the database stores
// them in after checking that they are that set's bytes exactly.
using Texts = std::map<std::pair<QString, QString>, QStringList>;
Texts texts(const QString& path)
{
    const QString set = defaultSet(path);
    // A NONE database hands its bytes out unchanged; the others speak their own set.
    const db::Charset& bytesOf = *db::Charset::find(set == QLatin1String("NONE") ? QStringLiteral("WIN1250") : set);
    Texts all;
    for (const CodeList& l : CodeLists) {
        const QString order = QStringLiteral(" from %1 order by %2").arg(QLatin1String(l.from), QLatin1String(l.key));
        const QString key = QString::fromLatin1(l.key).replace(QStringLiteral(", "), QStringLiteral(" || '/' || ")) + QStringLiteral(" || ''");
        const QList<QByteArray> keys = testdb::rawColumn(path, QStringLiteral("UTF8"), QStringLiteral("select ") + key + order);
        std::vector<QStringList> rows(std::size_t(keys.size()));
        for (const char* column : l.texts) {
            const QList<QByteArray> values = testdb::rawColumn(path, set, QStringLiteral("select ") + QLatin1String(column) + order);
            EXPECT_EQ(values.size(), keys.size());
            for (qsizetype r = 0; r < std::min(values.size(), keys.size()); ++r) {
                const std::optional<QString> t = bytesOf.decode(values[r].constData(), values[r].size());
                EXPECT_TRUE(t && bytesOf.encode(*t) == values[r])
                    << l.name << " " << keys[r].constData() << " " << column << ": not " << bytesOf.name().toStdString() << ": "
                    << values[r].toHex(' ').toStdString();
                rows[std::size_t(r)] << t.value_or(QString());
            }
        }
        for (qsizetype r = 0; r < keys.size(); ++r)
            all[{QLatin1String(l.name), QString::fromUtf8(keys[r])}] = rows[std::size_t(r)];
    }
    return all;
}

// Which of the ten letters the texts hold (of one code list, if named).
QString lettersIn(const Texts& t, const char* list = nullptr)
{
    QString found;
    for (const auto& [key, values] : t) {
        if (list && key.first != QLatin1String(list))
            continue;
        for (const QString& v : values)
            for (QChar c : v)
                if (Letters.contains(c) && !found.contains(c))
                    found += c;
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The key pairs of the partners coded `code`, decoded as texts() reads them.
QStringList partnersCoded(const Texts& t, const QString& code)
{
    QStringList keys;
    for (const auto& [key, values] : t)
        if (key.first == QLatin1String("partner codes") && values.value(0) == code)
            keys << key.second;
    return keys;
}

// Partner key pair -> its balance on the new year's opening orders.
std::map<QString, QString> openingBalances(const QString& path)
{
    const QList<QByteArray> rows = testdb::rawColumn(
        path, QStringLiteral("UTF8"),
        QStringLiteral("select DNE_SIFRA_BAZA || '/' || DNE_SIFRA_ID || ' ' || "
                       "cast(sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) as numeric(18, 2)) "
                       "from DNEVNIK join DOKUMENTINANALOGU on DNN_BAZA = DNE_DNN_BAZA and DNN_ID = DNE_DNN_ID "
                       "join NALOZI on NAL_BAZA = DNN_NALOG_BAZA and NAL_ID = DNN_NALOG_ID and NAL_TIP_NALOGA = 0 "
                       "where DNE_SIFRA_ID is not null group by DNE_SIFRA_BAZA, DNE_SIFRA_ID"));
    std::map<QString, QString> m;
    for (const QByteArray& r : rows)
        m[QString::fromUtf8(r).section(QLatin1Char(' '), 0, 0)] = QString::fromUtf8(r).section(QLatin1Char(' '), 1);
    return m;
}

QString sorted(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// One seed, three sets: the same texts, each in its set's bytes, with all ten letters.
TEST(MkdemoCharsets, EachSetHoldsTheSameTextsInItsOwnBytes)
{
    std::map<QString, Texts> bySet;
    for (const char* set : {"UTF8", "WIN1250", "NONE"}) {
        SCOPED_TRACE(set);
        QTemporaryDir dir;
        const Outcome run = mkdemo({QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--charset"), QLatin1String(set), dir.path()});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        for (const char* file : {"source.fdb", "destination.fdb", "copied.fdb"})
            EXPECT_EQ(defaultSet(dir.filePath(QLatin1String(file))), QLatin1String(set)) << file;
        bySet[QLatin1String(set)] = texts(dir.filePath(QStringLiteral("source.fdb")));
    }
    const Texts& utf8 = bySet[QStringLiteral("UTF8")];
    for (const char* list : {"partner codes", "partners", "goods codes", "goods types", "operators"})
        EXPECT_EQ(lettersIn(utf8, list), sorted(Letters)) << list;
    for (const CodeList& l : CodeLists)
        EXPECT_FALSE(lettersIn(utf8, l.name).isEmpty()) << l.name;
    EXPECT_GT(utf8.size(), 100u);
    EXPECT_TRUE(bySet[QStringLiteral("WIN1250")] == utf8);
    EXPECT_TRUE(bySet[QStringLiteral("NONE")] == utf8);
}

// Source and destination in sets of their own; a set mkdemo does not know is refused.
TEST(MkdemoCharsets, PerSideSetsAndUnknownSet)
{
    QTemporaryDir dir;
    const Outcome run = mkdemo({QStringLiteral("--charset"), QStringLiteral("WIN1250"), QStringLiteral("--source-charset"), QStringLiteral("none"),
                                dir.path()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(defaultSet(dir.filePath(QStringLiteral("source.fdb"))), QStringLiteral("NONE"));
    EXPECT_EQ(defaultSet(dir.filePath(QStringLiteral("copied.fdb"))), QStringLiteral("NONE"));
    EXPECT_EQ(defaultSet(dir.filePath(QStringLiteral("destination.fdb"))), QStringLiteral("WIN1250"));
    // The new year has its own schema in its own set, with the rows it starts with.
    EXPECT_FALSE(testdb::rawColumn(dir.filePath(QStringLiteral("destination.fdb")), QStringLiteral("WIN1250"),
                                   QStringLiteral("select TDO_NAZIV from TIPOVIDOKUMENATA"))
                     .isEmpty());

    QTemporaryDir bad;
    const Outcome refused = mkdemo({QStringLiteral("--destination-charset"), QStringLiteral("KOI8R"), bad.path()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.indexOf(QStringLiteral("--destination-charset is UTF8, WIN1250 or NONE, not 'KOI8R'")), -1) << refused.err.toStdString();
    EXPECT_TRUE(QDir(bad.path()).isEmpty());
}

// --- The scripted opening across sets.

const QStringList Sets{QStringLiteral("UTF8"), QStringLiteral("WIN1250"), QStringLiteral("NONE")};

Outcome run(const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PSBATCH"), QStringLiteral(PSBATCH));
    env.insert(QStringLiteral("TIEOUT"), QStringLiteral(TIEOUT));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return testdb::runProgram(program, args, 300000, env);
}

// The options that tell psbatch and tieout the set of each side's bytes:
// only a NONE database needs one.
QStringList charsetOptions(const QString& source, const QString& destination)
{
    QStringList o;
    if (source == QLatin1String("NONE"))
        o << QStringLiteral("--source-charset=WIN1250");
    if (destination == QLatin1String("NONE"))
        o << QStringLiteral("--destination-charset=WIN1250");
    return o;
}

struct Opened {
    QTemporaryDir dir;
    Outcome opening, tieout;
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// A small demo year in the two sets, opened by scripts/year-opening and tied out.
std::unique_ptr<Opened> openYear(const QString& source, const QString& destination)
{
    auto y = std::make_unique<Opened>();
    const Outcome made = mkdemo({QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--source-charset"), source,
                                 QStringLiteral("--destination-charset"), destination, y->dir.path()});
    if (made.status != 0)
        throw std::runtime_error("mkdemo: " + made.err.toStdString());
    const QStringList options = charsetOptions(source, destination);
    // The script takes them as its own options, as tieout does.
    QStringList script{QStringLiteral(YEAR_OPENING)};
    for (const QString& o : options)
        script << o.section(QLatin1Char('='), 0, 0) << o.section(QLatin1Char('='), 1);
    y->opening = run(QStringLiteral("bash"), script + QStringList{y->file("source.fdb"), y->file("destination.fdb"),
                                                                 QStringLiteral("MaskEdit1=01.01.2021"), QStringLiteral("MaskEdit2=31.12.2021")});
    y->tieout = run(QStringLiteral(TIEOUT), QStringList{QStringLiteral("--source"), y->file("source.fdb"), QStringLiteral("--destination"),
                                                        y->file("destination.fdb")} + options);
    return y;
}

QString lastLines(const QStringList& lines, int n = 8) { return lines.mid(std::max<qsizetype>(0, lines.size() - n)).join(QLatin1Char('\n')); }

// For every pair of sets: the whole opening runs, tieout is clean, and the
// new year's code lists hold the very texts the UTF8 year's opening wrote,
// each in the bytes of the destination's set.
TEST(OpeningAcrossCharsets, EveryPairOpensTiesOutAndCarriesEveryLetter)
{
    Texts expected;
    std::map<QString, QString> expectedBalances;
    for (const QString& source : Sets)
        for (const QString& destination : Sets) {
            SCOPED_TRACE((source + QStringLiteral(" -> ") + destination).toStdString());
            const std::unique_ptr<Opened> y = openYear(source, destination);
            ASSERT_EQ(y->opening.status, 0) << lastLines(y->opening.out).toStdString() << y->opening.err.toStdString();
            EXPECT_TRUE(y->opening.out.contains(QStringLiteral("Gotovo: PS konta sintetike.")));
            EXPECT_EQ(y->tieout.status, 0) << y->tieout.out.join(QLatin1Char('\n')).toStdString() << y->tieout.err.toStdString();
            for (const QString& l : y->tieout.out)
                EXPECT_TRUE(l.startsWith(QLatin1String("total "))) << l.toStdString();
            const Texts arrived = texts(y->file("destination.fdb"));
            // "Š5" and "Č5" are two partners of the new year, each with its own balance.
            const QStringList s5 = partnersCoded(arrived, QStringLiteral("Š5")), c5 = partnersCoded(arrived, QStringLiteral("Č5"));
            const std::map<QString, QString> balances = openingBalances(y->file("destination.fdb"));
            ASSERT_EQ(s5.size(), 1);
            ASSERT_EQ(c5.size(), 1);
            EXPECT_NE(s5[0], c5[0]);
            for (const QString& k : {s5[0], c5[0]}) {
                const auto b = balances.find(k);
                EXPECT_TRUE(b != balances.end() && b->second.toDouble() != 0) << k.toStdString();
            }
            if (expected.empty()) {
                // The plain case: what the transfers carry, every letter among it, some in each list.
                expected = arrived;
                expectedBalances = balances;
                EXPECT_EQ(lettersIn(expected), sorted(Letters));
                std::map<QString, bool> carried;
                for (const CodeList& l : CodeLists) {
                    carried[QLatin1String(l.name)] = l.carried;
                    EXPECT_EQ(lettersIn(expected, l.name).isEmpty(), !l.carried) << l.name;
                }
                // Every text of last year's code lists that has one of the letters is among the new year's.
                std::map<QString, QSet<QString>> there;
                for (const auto& [key, values] : expected)
                    for (const QString& v : values)
                        there[key.first].insert(v);
                for (const auto& [key, values] : texts(y->file("source.fdb"))) {
                    if (!carried[key.first])
                        continue;
                    for (const QString& v : values) {
                        const bool lettered = std::any_of(v.begin(), v.end(), [](QChar c) { return Letters.contains(c); });
                        EXPECT_TRUE(!lettered || there[key.first].contains(v))
                            << key.first.toStdString() << " " << key.second.toStdString() << ": " << v.toStdString();
                    }
                }
                continue;
            }
            for (const auto& [key, values] : expected) {
                const auto it = arrived.find(key);
                if (it == arrived.end())
                    ADD_FAILURE() << key.first.toStdString() << " " << key.second.toStdString() << " did not arrive";
                else
                    EXPECT_EQ(it->second.join(QLatin1Char('|')).toStdString(), values.join(QLatin1Char('|')).toStdString())
                        << key.first.toStdString() << " " << key.second.toStdString();
            }
            EXPECT_EQ(arrived.size(), expected.size());
            EXPECT_TRUE(balances == expectedBalances);
        }
}

// A NONE year opened without naming its set: the pre-flight check stops the
// opening with the way to name it, and the new year is left as it was;
// psbatch and tieout refuse it the same way.
TEST(OpeningAcrossCharsets, NoneSourceWithoutItsSetIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const Outcome made = mkdemo({QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--source-charset"), QStringLiteral("NONE"), dir.path()});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString source = dir.filePath(QStringLiteral("source.fdb")), destination = dir.filePath(QStringLiteral("destination.fdb"));
    const Texts before = texts(destination);
    const auto codeRows = [&] { return testdb::rawColumn(destination, QStringLiteral("UTF8"), QStringLiteral("select count(*) || '' from SIFRE")); };
    const QList<QByteArray> rowsBefore = codeRows();

    const Outcome opening = run(QStringLiteral("bash"), {QStringLiteral(YEAR_OPENING), source, destination,
                                                         QStringLiteral("MaskEdit1=01.01.2021"), QStringLiteral("MaskEdit2=31.12.2021")});
    EXPECT_EQ(opening.status, 1);
    const QString refusal = QStringLiteral("The source database %1 has the character set NONE: its texts are bytes").arg(source);
    const QString shown = opening.out.join(QLatin1Char('\n'));
    EXPECT_NE(shown.indexOf(QStringLiteral("stop: ") + refusal), -1) << shown.toStdString();
    const QString advice = QStringLiteral("give psbatch or tieout --source-charset WIN1250");
    EXPECT_NE(shown.indexOf(advice), -1);
    const Outcome batch = run(QStringLiteral(PSBATCH), {QStringLiteral("--source"), source, QStringLiteral("--destination"), destination,
                                                       QStringLiteral("Button7Click")});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.out.join(QLatin1Char('\n')).indexOf(QStringLiteral("[PS error] ") + refusal), -1) << batch.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown.indexOf(QStringLiteral("Gotovi komitenti")), -1);
    EXPECT_TRUE(texts(destination) == before);
    EXPECT_EQ(codeRows(), rowsBefore);

    const Outcome tied = run(QStringLiteral(TIEOUT), {QStringLiteral("--source"), source, QStringLiteral("--destination"), destination});
    EXPECT_EQ(tied.status, 2);
    EXPECT_NE(tied.err.indexOf(refusal), -1) << tied.err.toStdString();
    EXPECT_NE(tied.err.indexOf(advice), -1);
    const Outcome unknown = run(QStringLiteral(TIEOUT), {QStringLiteral("--source"), source, QStringLiteral("--destination"), destination,
                                                         QStringLiteral("--source-charset"), QStringLiteral("KOI8R")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.indexOf(QStringLiteral("not KOI8R")), -1) << unknown.err.toStdString();
}

} // namespace
