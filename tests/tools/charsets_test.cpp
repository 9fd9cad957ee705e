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
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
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
    const char* key; // prefix of the key pair's columns
    std::vector<const char*> texts;
};
const CodeList CodeLists[] = {
    {"partner codes", "SIFRE join KOMITENTI on KOM_BAZA = SIF_BAZA and KOM_ID = SIF_ID", "SIF", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"goods codes", "SIFRE join ROBA on ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID", "SIF", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"warehouse codes", "SIFRE join MAGACINI on MAG_BAZA = SIF_BAZA and MAG_ID = SIF_ID", "SIF", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"bank account codes", "SIFRE join NASIZIRORACUNI on NZR_BAZA = SIF_BAZA and NZR_ID = SIF_ID", "SIF", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"work unit codes", "SIFRE join RADNEJEDINICE on RAJ_BAZA = SIF_BAZA and RAJ_ID = SIF_ID", "SIF", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"accountable person codes", "SIFRE join RACUNOPOLAGACI on RAP_BAZA = SIF_BAZA and RAP_ID = SIF_ID", "SIF", {"SIF_SIFRA", "SIF_NAZIV"}},
    {"partners", "KOMITENTI", "KOM", {"KOM_GRAD", "KOM_ADRESA", "KOM_NAZIV2"}},
    {"goods", "ROBA", "ROB", {"ROB_KRATKI_NAZIV", "ROB_JM"}},
    {"synthetic accounts", "SINTETIKA", "SIN", {"SIN_KONTO", "SIN_OPIS"}},
    {"analytic accounts", "ANALITIKA", "ANA", {"ANA_KONTO", "ANA_OPIS"}},
    {"goods types", "VRSTAROBE", "VRO", {"VRO_OZNAKA", "VRO_NAZIV"}},
    {"operators", "OPERATERI", "OPE", {"OPE_PREZIME", "OPE_IME"}},
    {"accountable persons", "RACUNOPOLAGACI", "RAP", {"RAP_PREZIME", "RAP_IME"}},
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
        const QString order = QStringLiteral(" from %1 order by %2_BAZA, %2_ID").arg(QLatin1String(l.from), QLatin1String(l.key));
        const QList<QByteArray> keys =
            testdb::rawColumn(path, QStringLiteral("UTF8"), QStringLiteral("select %1_BAZA || '/' || %1_ID").arg(QLatin1String(l.key)) + order);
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

// Which of the ten letters the texts hold.
QString lettersIn(const Texts& t)
{
    QString found;
    for (const auto& [key, values] : t)
        for (const QString& v : values)
            for (QChar c : v)
                if (Letters.contains(c) && !found.contains(c))
                    found += c;
    std::sort(found.begin(), found.end());
    return found;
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
    EXPECT_EQ(lettersIn(utf8), sorted(Letters));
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

} // namespace
