// mkdemo's promise: a year whose rows hold together the way the commands
// read them, the same rows for the same seed, and no half-made file.
#include "support/program.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testdb::Session;

namespace {

using Outcome = testdb::ProgramRun;

// MKDEMO and MKDEMO_SCHEMA_DIR are macros, not names in this code, and both must expand to plain
// string literals, since QStringLiteral builds its text at compile time. The arguments go through
// as a list, so a path with blanks stays one argument.
Outcome mkdemo(const QStringList& args) { return testdb::runProgram(QStringLiteral(MKDEMO), args, 120000); }

// One small year written into a directory of its own.
struct Year {
    // Deleting a Year deletes its database files too, because QTemporaryDir removes its directory
    // when it is destroyed. It also can't be copied, which is why the fixture holds its years by
    // pointer. It stands before run so that the path exists by the time the constructor body
    // starts the program.
    QTemporaryDir dir;
    Outcome run;
    // A failed run is only recorded here. A constructor can't use gtest's ASSERT macros, as they
    // return from the enclosing function with a value-less return, so DemoYear::SetUp looks at the
    // status instead.
    explicit Year(int seed)
    {
        run = mkdemo({QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--seed"), QString::number(seed), dir.path()});
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// For queries that give one number in one row. The tests put their rules into SQL so that this
// number tells the result: 0 where rows break a rule, above 0 where a case must exist.
std::int64_t count(Session& s, const QString& sql) { return s.scalar(sql).toInt(); }

// Every row of a select, its values joined, in the order of the select.
QStringList dump(Session& s, const QString& sql)
{
    // The query works on the session's own database and transaction, so the session must outlive
    // the call. The rows are copied into strings, and the result stays usable afterwards.
    db::Query q(QStringLiteral("dump"), s.db, s.tr);
    q.setSelectSql(sql);
    q.open();
    // The loops below address cells by row and column number up to recordCount, so the whole
    // result is fetched before the first cell is read.
    q.fetchAll();
    QStringList rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const db::Value v = q.cell(r, c);
            // A null gets a visible mark, because joined as an empty text it would look the same
            // as an empty string, and two years differing only in that would compare equal.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The values of a one-column select.
QStringList column(Session& s, const QString& sql) { return dump(s, sql); }

// The tables with a key pair: every one of them has its <TABLE>_BI trigger.
QStringList keyedTables(Session& s)
{
    // The names are trimmed because Firebird pads its system name columns with blanks. KOMITENTI
    // is found if a user trigger KOMITENTI_BI exists; a table whose trigger is named otherwise
    // stays out of the identifier rules. The sort keeps the generated SQL in a fixed order.
    return column(s, QStringLiteral("select trim(rdb$relation_name) from rdb$triggers where rdb$system_flag = 0 "
                                    "and trim(rdb$trigger_name) = trim(rdb$relation_name) || '_BI' order by 1"));
}

// The two key columns of a table: its first two columns.
QStringList keyOf(Session& s, const QString& table)
{
    // The name is compared as stored, so it must be given in upper case, as in Sharing and Coded.
    // Callers read entries 0 and 1 without a check: the table must exist and have its database
    // number as the first column and its identifier as the second.
    return column(s, QStringLiteral("select first 2 trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = '%1' "
                                    "order by rdb$field_position")
                         .arg(table));
}

// "select BAZA b, ID i from T" for each table, joined with union all.
QString keyPairs(Session& s, const QStringList& tables)
{
    // For KOMITENTI a part reads "select KOM_BAZA b, KOM_ID i from KOMITENTI". The aliases b and i
    // are what the enclosing queries refer to. The union must keep duplicates, since the rule on
    // identifiers used twice compares the count of all rows with the count of distinct ones. An
    // empty table list gives an empty text, which is no valid subquery.
    QStringList parts;
    for (const QString& t : tables) {
        const QStringList key = keyOf(s, t);
        parts << QStringLiteral("select %1 b, %2 i from %3").arg(key[0], key[1], t);
    }
    return parts.join(QStringLiteral(" union all "));
}

// Tables whose rows share the key pair of another table's row: the code rows
// and the documents' detail tables.
const QStringList Sharing{QStringLiteral("SIFRE"),   QStringLiteral("FAKTURE"), QStringLiteral("KALKULACIJE"), QStringLiteral("ZADUZENJEMAGACINA"),
                          QStringLiteral("RAZDUZENJE"), QStringLiteral("NIVELACIJE"), QStringLiteral("POPISI"), QStringLiteral("IZVODI"),
                          QStringLiteral("PONUDE"),  QStringLiteral("OBRACUNKAMATE")};
// Tables whose first two columns are themselves the key of a row in SIFRE. VRSTASI is not among
// them because it points to its code row through the separate columns vsi_sif_baza and vsi_sif_id;
// the rules add it by hand. A new coded table has to be added here, or its code rows count as
// belonging to nobody.
const QStringList Coded{QStringLiteral("KOMITENTI"), QStringLiteral("NASIZIRORACUNI"), QStringLiteral("MAGACINI"),
                        QStringLiteral("MALOPRODAJNIOBJEKTI"), QStringLiteral("TARIFE"), QStringLiteral("TAKSE"), QStringLiteral("STOPE"),
                        QStringLiteral("ROBA"), QStringLiteral("RADNEJEDINICE"), QStringLiteral("RACUNOPOLAGACI"),
                        QStringLiteral("JEDINICEKOMITENATA")};

// Generating a year is the slow part, so three are made once and shared by the tests of this
// suite. The tests only read them; one that changed a file would affect those that run after it.
// Seeds 7 and 7 must agree, and seed 8 must differ from them.
class DemoYear : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both runs use seed 7 but write into directories of their own, so the second can't pass
        // by finding the files of the first.
        first_ = std::make_unique<Year>(7);
        again_ = std::make_unique<Year>(7);
        other_ = std::make_unique<Year>(8);
    }
    static void TearDownTestSuite()
    {
        // The reset removes the temporary directories as soon as the suite ends. Left to the
        // static pointers, that would wait until the whole program exits.
        first_.reset();
        again_.reset();
        other_.reset();
    }
    // Runs before each test. A fatal failure here makes gtest skip the test body, so no test opens
    // a database that a failed run did not write, and the program's own error text appears in the
    // report.
    void SetUp() override
    {
        for (const Year* y : {first_.get(), again_.get(), other_.get()})
            ASSERT_EQ(y->run.status, 0) << y->run.err.toStdString();
    }
    // Inline static members need no definition outside the class. They are static because gtest
    // builds a new DemoYear object for every test.
    static inline std::unique_ptr<Year> first_, again_, other_;
};

} // namespace

TEST_F(DemoYear, WritesFourFilesPrintsALineForEachAndLeavesNoPartFile)
{
    ASSERT_EQ(first_->run.out.size(), 4);
    const char* names[] = {"source.fdb", "destination.fdb", "copied.fdb", "customer_stock.fdb"};
    for (int i = 0; i < 4; ++i) {
        // The lines are checked by position, so the order of the names is part of the promise:
        // source.fdb has to be reported first and customer_stock.fdb last.
        EXPECT_TRUE(first_->run.out[i].startsWith(QLatin1String(names[i]) + QStringLiteral(": "))) << first_->run.out[i].toStdString();
        EXPECT_TRUE(QFile::exists(first_->file(names[i]))) << names[i];
    }
    EXPECT_TRUE(first_->run.out[0].contains(QStringLiteral("DNEVNIK "))) << first_->run.out[0].toStdString();
    // Looks for any name ending in .part rather than four fixed ones, so a leftover under an
    // unexpected name is found too.
    EXPECT_TRUE(QDir(first_->dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    QFile a(first_->file("source.fdb")), b(first_->file("copied.fdb"));
    // Fatal, because two files that failed to open would both read as empty and then compare
    // equal.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole databases. The order
    // matters: other tests of this suite open source.fdb but not copied.fdb, and work with a
    // Firebird file can change its header page. gtest runs tests in the order of their definition
    // by default, which puts this comparison first. It holds for the default profile; with the
    // real profile the copy lacks some rows.
    EXPECT_TRUE(a.readAll() == b.readAll()) << "copied.fdb is not a byte copy of source.fdb";
}

TEST_F(DemoYear, LastYearHoldsTogether)
{
    Session s(first_->file("source.fdb"));
    const QStringList keyed = keyedTables(s);
    // Owning tables are the keyed ones less those that borrow their key pair. An invoice has one
    // identifier in DOKUMENTI and again in FAKTURE, so counting both would report a duplicate. The
    // registration rule uses the full list instead, because it removes equal pairs with distinct
    // first.
    QStringList owning = keyed;
    for (const QString& t : Sharing)
        owning.removeAll(t);
    QStringList codedCount;
    // These subselects are joined with plus signs and taken from the number of code rows. With 10
    // coded rows and 2 rows in VRSTASI, 12 code rows give 0, while a thirteenth that belongs to
    // nothing gives 1 and breaks the rule.
    for (const QString& t : Coded)
        codedCount << QStringLiteral("(select count(*) from %1)").arg(t);

    // Each query counts the rows that break the rule.
    const struct {
        // Shown through SCOPED_TRACE when the query gives anything but 0. The rule is worded as it
        // should hold, while the SQL looks for what contradicts it.
        const char* rule;
        // Tolerances in the queries lie below the smallest real difference: an order off by 0.01
        // exceeds 0.004 and is reported, but a rounding remainder of 0.000001 is not. Where a
        // query gives a difference of two counts, it must be exactly 0, so a negative result fails
        // as well.
        QString sql;
    } rules[] = {
        {"every order balances",
         QStringLiteral("select count(*) from (select dnn_nalog_baza, dnn_nalog_id from dnevnik join dokumentinanalogu on dnn_id = dne_dnn_id "
                        "and dnn_baza = dne_dnn_baza group by 1, 2 having abs(sum(coalesce(dne_duguje, 0)) - sum(coalesce(dne_potrazuje, 0))) > 0.004)")},
        {"a journal row sits on a link of an order and a document",
         QStringLiteral("select count(*) from dnevnik left join dokumentinanalogu on dnn_id = dne_dnn_id and dnn_baza = dne_dnn_baza "
                        "left join nalozi on nal_id = dnn_nalog_id and nal_baza = dnn_nalog_baza left join dokumenti on dok_id = dnn_dokument_id "
                        "and dok_baza = dnn_dokument_baza where nal_id is null or dok_id is null")},
        {"a journal row has exactly one side",
         QStringLiteral("select count(*) from dnevnik where (dne_duguje is null) = (dne_potrazuje is null)")},
        {"partners on the subanalytic accounts and only there",
         QStringLiteral("select count(*) from dnevnik join analitika on ana_id = dne_analitika_id and ana_baza = dne_analitika_baza "
                        "left join komitenti on kom_id = dne_sifra_id and kom_baza = dne_sifra_baza "
                        "where (coalesce(ana_subanalitika, 0) = 1) <> (kom_id is not null)")},
        {"a partner's open items add up to its card",
         QStringLiteral("select count(*) from (select dne_sifra_baza, dne_sifra_id, dne_analitika_id from dnevnik "
                        "join analitika on ana_id = dne_analitika_id and ana_baza = dne_analitika_baza and ana_subanalitika = 1 "
                        "join dokumentinanalogu on dnn_id = dne_dnn_id and dnn_baza = dne_dnn_baza "
                        "join dokumenti on dok_id = dnn_dokument_id and dok_baza = dnn_dokument_baza group by 1, 2, 3 "
                        "having abs(sum(coalesce(dne_duguje, 0) - coalesce(dne_potrazuje, 0)) "
                        "- sum(iif(dok_status <> 1 and dok_preostalo is not null, dok_preostalo, 0))) > 0.005)")},
        {"a stock row's quantity is its movements' sum",
         QStringLiteral("select count(*) from zalihe z where abs(z.zal_kolicina - (select coalesce(sum(pzl_ulaz), 0) - coalesce(sum(pzl_izlaz), 0) "
                        "from promenezaliha where pzl_roba_id = z.zal_roba_id and pzl_roba_baza = z.zal_roba_baza and pzl_mag_id = z.zal_mag_id "
                        "and pzl_mag_baza = z.zal_mag_baza)) > 0.0005")},
        {"a stock row's price is its last movement's",
         QStringLiteral("select count(*) from zalihe z where z.zal_cena is distinct from (select cena from cenanadan(z.zal_roba_baza, "
                        "z.zal_roba_id, z.zal_mag_baza, z.zal_mag_id, '31.12.2021'))")},
        {"every good and warehouse that moved has one stock row",
         QStringLiteral("select count(*) from (select pzl_roba_baza, pzl_roba_id, pzl_mag_baza, pzl_mag_id from promenezaliha group by 1, 2, 3, 4) p "
                        "where (select count(*) from zalihe where zal_roba_id = p.pzl_roba_id and zal_roba_baza = p.pzl_roba_baza "
                        "and zal_mag_id = p.pzl_mag_id and zal_mag_baza = p.pzl_mag_baza) <> 1")},
        {"no stock below zero", QStringLiteral("select count(*) from zalihe where zal_kolicina < 0")},
        {"a coded row has its code row",
         [&] {
             // Built and called on the spot, as the key column names are read from the database
             // for each table. Every part yields one count named c, and the outer select adds them
             // up, so one missing code row in any table makes the sum 1.
             QStringList parts;
             for (const QString& t : Coded) {
                 // Entry 0 is compared with sif_baza and entry 1 with sif_id. Swapping them would
                 // look up an identifier among the database numbers.
                 const QStringList key = keyOf(s, t);
                 parts << QStringLiteral("select count(*) c from %1 x where not exists (select 1 from sifre where sif_baza = x.%2 and sif_id = x.%3)")
                              .arg(t, key[0], key[1]);
             }
             return QStringLiteral("select sum(c) from (") + parts.join(QStringLiteral(" union all ")) + QLatin1Char(')');
         }()},
        {"a small-inventory type has its code row",
         QStringLiteral("select count(*) from vrstasi where not exists (select 1 from sifre where sif_baza = vsi_sif_baza and sif_id = vsi_sif_id)")},
        {"a code row belongs to exactly one entity",
         QStringLiteral("select (select count(*) from sifre) - (%1 + (select count(*) from vrstasi)) from rdb$database").arg(codedCount.join(QLatin1Char('+')))},
        {"a document's detail row shares its key pair",
         QStringLiteral("select count(*) from (select fak_baza b, fak_id i from fakture union all select kal_baza, kal_id from kalkulacije "
                        "union all select izv_baza, izv_id from izvodi union all select pon_baza, pon_id from ponude "
                        "union all select raz_baza, raz_id from razduzenje union all select zad_baza, zad_id from zaduzenjemagacina) x "
                        "where not exists (select 1 from dokumenti where dok_baza = x.b and dok_id = x.i)")},
        {"an identifier is used by one row only",
         QStringLiteral("select count(*) - count(distinct i) from (%1)").arg(keyPairs(s, owning))},
        {"every key pair is registered, nothing else",
         QStringLiteral("select abs((select count(*) from (select distinct b, i from (%1))) - (select count(*) from identifikatori)) from rdb$database")
             .arg(keyPairs(s, keyed))},
        {"no identifier under two database numbers",
         QStringLiteral("select count(*) - count(distinct ide_id) from identifikatori")},
        {"the generator stands at the highest identifier",
         QStringLiteral("select abs(gen_id(IDGEN, 0) - (select max(ide_id) from identifikatori)) from rdb$database")},
        {"documents and orders fall into the year",
         QStringLiteral("select (select count(*) from dokumenti where dok_datum < '01.01.2021' or dok_datum >= '01.01.2022' "
                        "or dok_valuta >= '01.01.2022') + (select count(*) from nalozi where nal_datum < '01.01.2021' "
                        "or nal_datum >= '01.01.2022') from rdb$database")},
        {"every order type used is listed",
         QStringLiteral("select count(*) from nalozi where not exists (select 1 from tipovinaloga where tna_id = nal_tip_naloga)")},
        {"every document type used is listed",
         QStringLiteral("select count(*) from dokumenti where not exists (select 1 from tipovidokumenata where tdo_baza = dok_tip_baza "
                        "and tdo_id = dok_tip_id)")},
        {"amounts carry whole cents",
         QStringLiteral("select count(*) from dnevnik where abs(coalesce(dne_duguje, dne_potrazuje) * 100 - "
                        "round(coalesce(dne_duguje, dne_potrazuje) * 100)) > 0.000001")},
    };
    // The checks are not fatal, so one run lists every broken rule together with the SQL to repeat
    // by hand.
    for (const auto& r : rules) {
        SCOPED_TRACE(r.rule);
        EXPECT_EQ(count(s, r.sql), 0) << r.sql.toStdString();
    }
    // Most of the rules count bad rows and so hold for an empty journal as well. This lower bound
    // makes sure they had rows to look at.
    EXPECT_GT(count(s, QStringLiteral("select count(*) from dnevnik")), 150);
}

TEST_F(DemoYear, LastYearHasTheOddCasesTheCommandsMeet)
{
    Session s(first_->file("source.fdb"));
    const struct {
        // Describes data that must be present, the reverse of the rules above: here a count of 0
        // is the failure.
        const char* what;
        // Where several values must all be present, the query subtracts one less than their
        // number. Operators 101 and 102 give 2 - 1 = 1 and pass, but one alone gives 0 and fails.
        // The five small-inventory document types work the same way with 5 - 4.
        const char* sql;
    } cases[] = {
        {"a code with a trailing blank", "select count(*) from sifre where sif_sifra like '% '"},
        {"a code with a leading blank", "select count(*) from sifre where sif_sifra starting with ' '"},
        {"a partner name of blanks", "select count(*) from sifre join komitenti on kom_id = sif_id and kom_baza = sif_baza where trim(sif_naziv) = ''"},
        {"an empty short name", "select count(*) from roba where char_length(rob_kratki_naziv) = 0"},
        {"an account without subanalytic flag, with journal rows",
         "select count(*) from dnevnik join analitika on ana_id = dne_analitika_id where ana_subanalitika is null"},
        {"partner accounts and others", "select count(distinct ana_subanalitika) from analitika"},
        {"a partner without bank account",
         "select count(*) from komitenti where not exists (select 1 from ziroracuni where zir_kom_id = kom_id and zir_kom_baza = kom_baza)"},
        {"a good sold out", "select count(*) from zalihe where zal_kolicina = 0 and zal_counter > 1"},
        {"a good in two warehouses", "select count(*) from (select zal_roba_id from zalihe group by 1 having count(*) > 1)"},
        {"a document number with a semicolon", "select count(*) from dokumenti where dok_broj containing ';'"},
        {"a description of blanks only", "select count(*) from dokumenti where char_length(dok_opis) > 0 and trim(dok_opis) = ''"},
        {"rows from another database", "select count(*) from komitenti where kom_baza <> (select min(kom_baza) from komitenti)"},
        {"open invoices", "select count(*) from dokumenti where dok_tip_id in (15, 17) and dok_status <> 1 and dok_preostalo <> 0"},
        {"a document with two partner lines on one order",
         "select count(*) from (select dne_dnn_id from dnevnik join analitika on ana_id = dne_analitika_id and ana_subanalitika = 1 "
         "group by 1 having count(*) >= 2)"},
        {"the invoices 60/11 and 61/11 with their lines",
         "select count(distinct dok_broj) from dokumenti join stavkefakture on stf_fak_id = dok_id and stf_fak_baza = dok_baza "
         "where dok_broj in ('60/11', '61/11')"},
        {"utility invoices", "select count(*) from fakture where fak_voda_utr is not null and fak_kom_baza = 0"},
        {"the opening document", "select count(*) from dokumenti where dok_tip_baza = 0 and dok_tip_id = 0 and dok_broj = '00'"},
        {"small-inventory documents", "select count(distinct dok_tip_id) - 4 from dokumenti where dok_tip_baza = 0 and dok_tip_id in (23, 24, 31, 32, 44)"},
        {"used-up advance invoices", "select count(*) from fakture join dokumenti on dok_id = fak_id where dok_tip_id in (50, 51) and fak_preostali_iznos < 0.005"},
        {"operators 101 and 102", "select count(*) - 1 from operateri where ope_id in (101, 102)"},
        {"a system document type", "select count(*) from tipovidokumenata where tdo_sistemski <> 0"},
        {"euro rates, two on one day", "select count(*) from (select cast(kls_vreme as date) d from kursnalista join valute on val_id = kls_valuta_id "
                                       "where val_valuta = 'EUR' group by 1 having count(*) > 1)"},
        {"journal rows not processed yet", "select count(*) from dnevnik where dne_obradjeno = 0"},
        {"an order at the year's last second", "select count(*) from nalozi where nal_datum = '31.12.2021 23:59:59'"},
        {"journal rows by work unit", "select count(*) from dnevnik where dne_raj_id is not null"},
        {"a child document", "select count(*) from dokumenti where dok_dokument_id is not null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failure here usually calls for a look at the generated data, since the query is meant
        // to match at least one row. The query text is printed along with the count.
        EXPECT_GT(count(s, QLatin1String(c.sql)), 0) << c.sql;
    }
}

TEST_F(DemoYear, SameSeedGivesTheSameRowsAnotherSeedOthers)
{
    // Pairs of a file and a select. Each select sorts by an identifier, because SQL promises no
    // row order without it and dump keeps the order it gets. With select * a new column is
    // compared without a change here, so a column that held the time of the run would make equal
    // seeds differ.
    const char* tables[][2] = {{"source.fdb", "select * from komitenti join sifre on sif_id = kom_id and sif_baza = kom_baza order by kom_id"},
                               {"source.fdb", "select * from roba order by rob_id"},
                               {"source.fdb", "select * from dokumenti order by dok_id"},
                               {"source.fdb", "select * from dnevnik order by dne_id"},
                               {"source.fdb", "select * from promenezaliha order by pzl_id"},
                               {"source.fdb", "select * from zalihe order by zal_id"},
                               {"source.fdb", "select * from fakture order by fak_id"},
                               {"customer_stock.fdb", "select * from pzl_magacin order by pzl_id"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t[1]);
        // The same file name in three directories: a and b come from seed 7, c from seed 8.
        Session a(first_->file(t[0])), b(again_->file(t[0])), c(other_->file(t[0]));
        const QStringList rows = dump(a, QLatin1String(t[1]));
        // Two empty lists are equal, so without this an empty table would pass as reproducible.
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows, dump(b, QLatin1String(t[1])));
        // Shows that the seed reaches this table at all. A generator that ignored it would still
        // pass the comparison above.
        EXPECT_NE(rows, dump(c, QLatin1String(t[1])));
    }
}

TEST_F(DemoYear, NewYearHasTheSchemaAndOnlyItsFixedRows)
{
    // Last year's database serves as the measure for the schema, so no number of tables or
    // triggers has to be kept up to date here.
    Session src(first_->file("source.fdb")), dst(first_->file("destination.fdb"));
    for (const char* sql : {"select count(*) from rdb$relations where rdb$system_flag = 0",
                            "select count(*) from rdb$triggers where rdb$system_flag = 0",
                            "select count(*) from rdb$procedures where rdb$system_flag = 0",
                            "select count(*) from rdb$indices where rdb$system_flag = 0 and coalesce(rdb$index_inactive, 0) = 0"}) {
        // Only user objects count, which is what the system flag 0 selects. For indices just the
        // active ones are compared; a null in the inactive column means active, hence the
        // coalesce. An index left switched off after filling the tables would show up as a smaller
        // number.
        SCOPED_TRACE(sql);
        EXPECT_EQ(count(dst, QLatin1String(sql)), count(src, QLatin1String(sql)));
    }
    // The journal, the documents, the stock and the master data must start empty, for it is the
    // commands that bring rows into the new year.
    for (const char* table : {"DNEVNIK", "NALOZI", "DOKUMENTINANALOGU", "DOKUMENTI", "PROMENEZALIHA", "ZALIHE", "KOMITENTI", "ROBA",
                              "SIFRE", "ANALITIKA", "FAKTURE"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(dst, QStringLiteral("select count(*) from ") + QLatin1String(table)), 0);
    }
    // The system document types only: the others come over with the account definitions.
    EXPECT_EQ(count(dst, QStringLiteral("select count(*) from tipovidokumenata where tdo_baza = 0 and tdo_id = 0")), 1);
    // Together with the check above: the type with key 0, 0 is there once, and no type is marked
    // as an ordinary one.
    EXPECT_EQ(count(dst, QStringLiteral("select count(*) from tipovidokumenata where tdo_sistemski = 0")), 0);
    // Last year has operators 101 and 102, as the test of odd cases demands; 102 must not be in
    // the new year yet.
    EXPECT_EQ(count(dst, QStringLiteral("select count(*) from operateri where ope_id > 101")), 0);
    // Adding 0 reads the generator without moving it. If it stood below the highest registered
    // identifier, the next ones drawn from it would collide with rows already there.
    EXPECT_EQ(count(dst, QStringLiteral("select gen_id(IDGEN, 0) - (select max(ide_id) from identifikatori) from rdb$database")), 0);
}

TEST_F(DemoYear, CustomerStockHoldsTogetherAndSharesGoodsCodes)
{
    Session s(first_->file("customer_stock.fdb"));
    // Counts the materials with no stock row as well as those with more than one, since the
    // subselect gives 0 or 2 and both differ from 1.
    EXPECT_EQ(count(s, QStringLiteral("select count(*) from materijal_pojedinacno m where (select count(*) from zalihe where zal_mat_id = m.mpo_id) <> 1")), 0);
    // The balance is taken per material and warehouse, so a surplus in one warehouse can't hide a
    // shortage in another. The limit of -0.0005 lets rounding remainders pass.
    EXPECT_EQ(count(s, QStringLiteral("select count(*) from (select pzl_mpo_id, magacin from pzl_magacin group by 1, 2 "
                                      "having sum(pzl_ulaz) - sum(pzl_izlaz) < -0.0005)")), 0);
    // Nulls are ruled out because a group whose receipts or issues were all null has a null
    // balance, and the query above would silently drop it. The upper date bound is exclusive so
    // that any time on 31 December still counts as inside the year.
    EXPECT_EQ(count(s, QStringLiteral("select count(*) from pzl_magacin where pzl_ulaz is null or pzl_izlaz is null "
                                      "or pzl_datum < '01.01.2021' or pzl_datum >= '01.01.2022'")), 0);
    // The stock balance query of the customer variant finds materials in stock.
    EXPECT_GT(count(s, QStringLiteral("select count(*) from (select p.pzl_mpo_id from pzl_magacin p "
                                      "inner join materijal_pojedinacno on (mpo_id=p.pzl_mpo_id) "
                                      "inner join materijal_grupa on (mpo_mat_id=mat_id and mat_usluga in (0, 2)) "
                                      "inner join zalihe on (zal_mat_id=mpo_id) where (p.MAGACIN='01') "
                                      "group by p.pzl_mpo_id, mpo_sifra, mpo_naziv, zal_cena, mpo_jm having sum((p.PZL_ULAZ)-(p.PZL_IZLAZ))>0)")),
              0);
    // Materials and goods sit in two database files, so their codes are read into lists and
    // compared here instead of in one join. The comparison is exact, blanks included.
    const QStringList materials = column(s, QStringLiteral("select mpo_sifra from materijal_pojedinacno"));
    Session src(first_->file("source.fdb"));
    const QStringList goods = column(src, QStringLiteral("select sif_sifra from sifre join roba on rob_id = sif_id and rob_baza = sif_baza"));
    int shared = 0;
    for (const QString& m : materials)
        shared += goods.contains(m);
    // More than half of the codes must be shared but not all, so that both a match and a miss
    // occur. With 10 materials, 6 to 9 shared codes pass. With no materials the check fails, as 0
    // is not greater than 0.
    EXPECT_GT(shared, materials.size() / 2);
    EXPECT_LT(shared, materials.size());
}

// The real profile: the same year with the shapes of real databases on top,
// each where the commands meet it.
TEST(Mkdemo, RealProfileHoldsTheShapesOfRealYears)
{
    // Outside the fixture, since this profile needs a run of its own. The directory is declared
    // before the sessions and is therefore destroyed after they have closed their files.
    QTemporaryDir dir;
    const Outcome run = mkdemo({QStringLiteral("--profile"), QStringLiteral("real"), QStringLiteral("--seed"), QStringLiteral("5"), dir.path()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    Session src(dir.filePath(QStringLiteral("source.fdb"))), copy(dir.filePath(QStringLiteral("copied.fdb"))),
        dst(dir.filePath(QStringLiteral("destination.fdb")));
    const struct {
        const char* what;
        // Says which database the query runs on: last year, its copy or the new year. It points to
        // the local sessions above, so these must stay alive through the loop.
        Session* in;
        // Partly paid means at least 0.01 is open and at least 0.01 is paid: a document of 100.00
        // qualifies with 0.01 to 99.99 left. For the bank accounts, two distinct ones give 2 - 1 =
        // 1. Counting distinct values skips nulls, so orders without an account need the case of
        // their own that follows.
        const char* sql;
    } cases[] = {
        {"partners of three database numbers under one id", &src,
         "select count(*) from (select kom_id from komitenti group by 1 having count(distinct kom_baza) = 3)"},
        {"accounts of two database numbers under one id, with journal rows", &src,
         "select count(*) from (select ana_id from analitika join dnevnik on dne_analitika_id = ana_id and dne_analitika_baza = ana_baza "
         "group by 1 having count(distinct ana_baza) >= 2)"},
        {"goods of three database numbers under one id, in stock", &src,
         "select count(*) from (select zal_roba_id from zalihe where zal_kolicina > 0 group by 1 having count(distinct zal_roba_baza) = 3)"},
        {"two partners whose codes differ only by blanks", &src,
         "select count(*) from sifre a join komitenti ka on ka.kom_id = a.sif_id and ka.kom_baza = a.sif_baza "
         "join sifre b on trim(b.sif_sifra) = trim(a.sif_sifra) and char_length(b.sif_sifra) < char_length(a.sif_sifra) "
         "join komitenti kb on kb.kom_id = b.sif_id and kb.kom_baza = b.sif_baza"},
        {"an account whose subanalytic flag was never set, with journal rows", &src,
         "select count(*) from dnevnik join analitika on ana_id = dne_analitika_id and ana_baza = dne_analitika_baza where ana_subanalitika is null"},
        {"a partly paid document owed by three partners", &src,
         "select count(*) from (select dok_baza, dok_id from dokumenti join dokumentinanalogu on dnn_dokument_id = dok_id and dnn_dokument_baza = dok_baza "
         "join dnevnik on dne_dnn_id = dnn_id and dne_dnn_baza = dnn_baza where dne_sifra_id is not null and dok_status = 0 "
         "group by dok_baza, dok_id, dok_preostalo having count(distinct dne_sifra_id) = 3 "
         "and dok_preostalo between 0.01 and sum(coalesce(dne_duguje, 0)) - 0.01)"},
        {"a partly paid document owed by two partners", &src,
         "select count(*) from (select dok_baza, dok_id from dokumenti join dokumentinanalogu on dnn_dokument_id = dok_id and dnn_dokument_baza = dok_baza "
         "join dnevnik on dne_dnn_id = dnn_id and dne_dnn_baza = dnn_baza where dne_sifra_id is not null and dok_status = 0 "
         "group by dok_baza, dok_id, dok_preostalo having count(distinct dne_sifra_id) = 2 "
         "and dok_preostalo between 0.01 and sum(coalesce(dne_duguje, 0)) - 0.01)"},
        {"a good first received after the last day", &src,
         "select count(*) from zalihe z where z.zal_kolicina > 0 and (select lager from zalihenadan(z.zal_roba_baza, z.zal_roba_id, 0, "
         "z.zal_mag_id, '31.12.2021')) = 0"},
        {"unprocessed journal rows on a partner's card", &src,
         "select count(*) from dnevnik where dne_obradjeno = 0 and dne_sifra_id is not null"},
        {"orders of two own bank accounts", &src, "select count(distinct nal_nzr_id) - 1 from nalozi"},
        {"orders of no bank account", &src, "select count(*) from nalozi where nal_nzr_id is null"},
        {"a warehouse of last year that the copy lacks, with stock", &src,
         "select count(*) from zalihe join sifre on sif_id = zal_mag_id and sif_baza = zal_mag_baza where sif_sifra = '09' and zal_kolicina > 0"},
        {"the copy still holds last year's opening order", &copy, "select count(*) from nalozi where nal_tip_naloga = 0"},
        {"the copy still holds last year's stock rows", &copy, "select count(*) from zalihe where zal_kolicina > 0"},
        {"the new year already holds partners of last year's codes", &dst,
         "select count(*) from sifre join komitenti on kom_id = sif_id and kom_baza = sif_baza"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failing case does not stop the others, so one run shows every shape that is absent.
        EXPECT_GT(count(*c.in, QLatin1String(c.sql)), 0) << c.sql;
    }
    // What the copy lacks: the warehouse and the good entered into last year in December.
    const char* lacks[] = {"select count(*) from sifre join magacini on mag_id = sif_id and mag_baza = sif_baza where sif_sifra = '09'",
                           "select count(*) from zalihe join sifre on sif_id = zal_mag_id and sif_baza = zal_mag_baza where sif_sifra = '09'",
                           "select count(*) from sifre join roba on rob_id = sif_id and rob_baza = sif_baza where sif_sifra = '100051'"};
    for (const char* sql : lacks) {
        SCOPED_TRACE(sql);
        // The same query must first find something in last year's database. Otherwise a 0 from the
        // copy would prove nothing, as a misspelt code would give it too.
        EXPECT_GT(count(src, QLatin1String(sql)), 0);
        EXPECT_EQ(count(copy, QLatin1String(sql)), 0);
    }
    // Still one year that holds together: every order balances, no stock below zero.
    EXPECT_EQ(count(src, QStringLiteral("select count(*) from (select dnn_nalog_baza, dnn_nalog_id from dnevnik join dokumentinanalogu "
                                        "on dnn_id = dne_dnn_id and dnn_baza = dne_dnn_baza group by 1, 2 "
                                        "having abs(sum(coalesce(dne_duguje, 0)) - sum(coalesce(dne_potrazuje, 0))) > 0.004)")),
              0);
    // These two rules are repeated from the test of the default profile because the extra rows
    // come on top of that year and could upset its balances or its stock.
    EXPECT_EQ(count(src, QStringLiteral("select count(*) from zalihe where zal_kolicina < 0")), 0);
}

TEST(Mkdemo, RefusesWhatItCannotDoAndLeavesNothingBehind)
{
    // A schema directory with one sound file and one broken one. As accounting.sql is the real
    // one, the error has to name customer_stock.sql, which sets this case apart from the missing
    // directory.
    QTemporaryDir brokenSchema;
    QFile::copy(QStringLiteral(MKDEMO_SCHEMA_DIR "/accounting.sql"), brokenSchema.filePath(QStringLiteral("accounting.sql")));
    QFile bad(brokenSchema.filePath(QStringLiteral("customer_stock.sql")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("create table broken (;\n");
    // Closing writes out the buffered text. Without it the program could read an empty file in
    // place of the faulty statement.
    bad.close();

    const struct {
        // The output directory is not listed here; the loop appends it, as each case gets a new
        // one.
        QStringList args;
        // Text the error must contain: the option at fault or the schema file. It also names the
        // case in the failure report.
        const char* message;
    } cases[] = {
        {{QStringLiteral("--size"), QStringLiteral("huge")}, "--size"},
        {{QStringLiteral("--seed"), QStringLiteral("x")}, "--seed"},
        {{QStringLiteral("--year"), QStringLiteral("1999")}, "--year"},
        {{QStringLiteral("--profile"), QStringLiteral("clean")}, "--profile"},
        {{QStringLiteral("--schema"), QStringLiteral("/nonexistent")}, "accounting.sql"},
        {{QStringLiteral("--schema"), brokenSchema.path()}, "customer_stock.sql"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new directory for each case, so a file found afterwards was left by this very run.
        QTemporaryDir out;
        // The arguments are copied because the case is const and appending changes the list. The
        // directory goes last, behind the options and their values.
        const Outcome r = mkdemo(QStringList(c.args) << out.path());
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("mkdemo: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // Lists files of every name, so a finished database counts as a leftover just like a .part
        // file. On failure the names found are printed.
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty()) << QDir(out.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    }
    // With no arguments there is no directory to inspect, so only the status and the message are
    // checked.
    const Outcome none = mkdemo({});
    EXPECT_NE(none.status, 0);
    EXPECT_TRUE(none.err.contains(QStringLiteral("output directory"))) << none.err.toStdString();
}
