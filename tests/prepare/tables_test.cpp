// The shared tables' columns as the accounting database declares them: a
// length shorter than the column's cuts what is written without a word, a
// need the column lacks refuses rows the database would take.
#include "prepare/tables.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using db::FieldDef;
using db::FieldType;
using testdb::Session;
using testdb::TempDb;

namespace {
// Holds the function itself, not its result: the declared columns are asked for when the test
// runs, not while this array is initialised.
struct Table {
    const char* name;
    const db::Columns& (*columns)();
};

// The names are in capitals because they are compared with RDB$RELATION_NAME, where Firebird keeps
// unquoted names that way. A table is checked only once it has a row here.
const Table Tables[] = {
    {"ANALITIKA", prepare::tables::analitika},   {"DNEVNIK", prepare::tables::dnevnik},
    {"DOKUMENTI", prepare::tables::dokumenti},   {"KOMITENTI", prepare::tables::komitenti},
    {"MAGACINI", prepare::tables::magacini},     {"NASIZIRORACUNI", prepare::tables::nasiziroracuni},
    {"PROMENEZALIHA", prepare::tables::promenezaliha}, {"ROBA", prepare::tables::roba},
    {"SIFRE", prepare::tables::sifre},           {"SINTETIKA", prepare::tables::sintetika},
    {"VRSTAROBE", prepare::tables::vrstarobe},   {"ZALIHE", prepare::tables::zalihe},
};

// The field a column of the database reads into, by its type in RDB$FIELDS.
FieldType typeOf(std::int64_t type, std::int64_t scale)
{
    switch (type) {
    // A scale other than 0 marks a NUMERIC or DECIMAL kept as a scaled integer: 1234.50 at scale
    // -2 is stored as 123450. Such a column holds fractions, so it must be declared Float and not
    // as the integer type beneath it.
    case 7: return scale ? FieldType::Float : FieldType::SmallInt;
    case 8: return scale ? FieldType::Float : FieldType::Integer;
    case 16: return scale ? FieldType::Float : FieldType::BigInt;
    case 10:
    case 27: return FieldType::Float;
    case 12: return FieldType::Date;
    case 35: return FieldType::DateTime;
    case 14:
    case 37: return FieldType::String;
    // A type not listed above counts as Blob, so a column of such a type passes only if it is
    // declared Blob.
    default: return FieldType::Blob;
    }
}
} // namespace

TEST(SharedTables, EveryColumnIsDeclaredAsTheDatabaseDeclaresIt)
{
    TempDb file;
    Session s(file.path());
    db::Query q(u"columns"_s, s.db, s.tr);
    // NOT NULL can stand on the column or on its domain, so both flags are looked at, and null in
    // both means 0. CHARS counts characters, not bytes, so a multi-byte set does not change the
    // length.
    q.setSelectSql(u"select f.RDB$FIELD_TYPE T, coalesce(f.RDB$FIELD_SCALE, 0) SCALE, coalesce(f.RDB$CHARACTER_LENGTH, 0) CHARS,\n"
                   "  coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) NOT_NULL\n"
                   "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\n"
                   "where rf.RDB$RELATION_NAME = :tab and rf.RDB$FIELD_NAME = :col"_s);
    for (const Table& t : Tables) {
        for (const FieldDef& f : t.columns()) {
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(QLatin1String(t.name), f.name).toStdString());
            q.setParam(u"tab"_s, QString::fromLatin1(t.name));
            q.setParam(u"col"_s, f.name);
            q.openAll();
            // ASSERT leaves the whole test, so after one missing column the rest are not compared;
            // the EXPECTs below go on to the next column.
            ASSERT_EQ(q.recordCount(), 1) << "no such column";
            EXPECT_EQ(f.type, typeOf(q.field(u"T"_s).asInteger(), q.field(u"SCALE"_s).asInteger()));
            EXPECT_EQ(f.size, f.type == FieldType::String ? int(q.field(u"CHARS"_s).asInteger()) : 0);
            EXPECT_EQ(f.required, q.field(u"NOT_NULL"_s).asInteger() == 1);
            EXPECT_FALSE(f.calculated);
        }
    }
}

TEST(SharedTables, ColumnsByNameKeepTheOrderNamedAndKnowALaterJoinsNumber)
{
    const db::Columns c = prepare::columns({u"SIF_SIFRA1", u"KOM_NAZIV2", u"ZAL_ID"});
    ASSERT_EQ(c.size(), 3u);
    // SIF_SIFRA of the second join of SIFRE; KOM_NAZIV2 is a column of its own.
    EXPECT_EQ(c[0].name, u"SIF_SIFRA1"_s);
    EXPECT_EQ(c[0].size, 16);
    EXPECT_TRUE(c[0].required);
    EXPECT_EQ(c[1].name, u"KOM_NAZIV2"_s);
    EXPECT_EQ(c[1].size, 128);
    EXPECT_EQ(c[2].name, u"ZAL_ID"_s);
    EXPECT_EQ(c[2].type, FieldType::Integer);
    try {
        // The known name comes first and is a prefix of the unknown one, so finding SIF_SIFRAX in
        // the message shows that the wrong name itself is reported.
        prepare::columns({u"SIF_SIFRA", u"SIF_SIFRAX"});
        FAIL() << "an unknown column was taken";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("SIF_SIFRAX"), std::string::npos) << e.what();
    }
}
