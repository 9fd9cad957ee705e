#include "smallinventory.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
void declareSidok(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from DOKUMENTI", "where DOK_TIP_BAZA=0 and DOK_TIP_ID in (23,24,31,32,44)"}));
}

void declareDok2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from DOKUMENTI"));
    q.setInsertSql(sqlLines({"insert into DOKUMENTI", "(DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA,",
                             "DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN)", "values",
                             "(:DOK_BAZA, :DOK_ID, :DOK_DOKUMENT_BAZA, :DOK_DOKUMENT_ID, :DOK_TIP_BAZA,",
                             ":DOK_TIP_ID, :DOK_BROJ, :DOK_DATUM, :DOK_OPIS, :DOK_ZAKLJUCEN)"}));
    q.addFields({{QStringLiteral("DOK_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_DOKUMENT_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("DOK_DOKUMENT_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("DOK_TIP_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_TIP_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("DOK_BROJ"), FieldType::String, 16, true},
                 {QStringLiteral("DOK_DATUM"), FieldType::DateTime, 0, true},
                 {QStringLiteral("DOK_OPIS"), FieldType::String, 258, false},
                 {QStringLiteral("DOK_ZAKLJUCEN"), FieldType::SmallInt, 0, true}});
}

void declareVsi(db::Query& q)
{
    q.setSelectSql(sqlLines({"select * from VRSTASI", "inner join SIFRE on (SIF_BAZA=VSI_SIF_BAZA and SIF_ID=VSI_SIF_ID)"}));
}

void declareVsi2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from VRSTASI"));
    q.setInsertSql(sqlLines({"insert into VRSTASI",
                             "(VSI_BAZA, VSI_ID, VSI_STOPA, VSI_JM, VSI_KOLICINA, VSI_VREDNOST, VSI_SIF_BAZA,",
                             "VSI_SIF_ID, VSI_MAG_BAZA, VSI_MAG_ID, VSI_ANA_BAZA, VSI_ANA_ID)", "values",
                             "(:VSI_BAZA, :VSI_ID, :VSI_STOPA, :VSI_JM, :VSI_KOLICINA, :VSI_VREDNOST, :VSI_SIF_BAZA,",
                             ":VSI_SIF_ID, :VSI_MAG_BAZA, :VSI_MAG_ID, :VSI_ANA_BAZA, :VSI_ANA_ID)"}));
    q.addFields({{QStringLiteral("VSI_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("VSI_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("VSI_STOPA"), FieldType::Float, 0, false},
                 {QStringLiteral("VSI_JM"), FieldType::String, 4, false},
                 {QStringLiteral("VSI_KOLICINA"), FieldType::Float, 0, false},
                 {QStringLiteral("VSI_VREDNOST"), FieldType::Float, 0, false},
                 {QStringLiteral("VSI_SIF_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("VSI_SIF_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("VSI_MAG_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("VSI_MAG_ID"), FieldType::Integer, 0, false},
                 {QStringLiteral("VSI_ANA_BAZA"), FieldType::Integer, 0, false},
                 {QStringLiteral("VSI_ANA_ID"), FieldType::Integer, 0, false}});
}

void declareSit(db::Query& q) { q.setSelectSql(QStringLiteral("select * from SITANINVENTAR")); }

// The columns of an item besides its key pair, in the order of the insert.
struct ItemColumn {
    const char* name;
    FieldType type;
};
constexpr ItemColumn ItemColumns[] = {
    {"SIT_RAP_BAZA", FieldType::Integer}, {"SIT_RAP_ID", FieldType::Integer}, {"SIT_RAJ_BAZA", FieldType::Integer},
    {"SIT_RAJ_ID", FieldType::Integer}, {"SIT_RASHODOVAN", FieldType::DateTime}, {"SIT_KOLICINA", FieldType::Float},
    {"SIT_VREDNOST", FieldType::Float}, {"SIT_VRSTA_BAZA", FieldType::Integer}, {"SIT_VRSTA_ID", FieldType::Integer},
    {"SIT_MAG_BAZA", FieldType::Integer}, {"SIT_MAG_ID", FieldType::Integer}, {"SIT_DOK_BAZA", FieldType::Integer},
    {"SIT_DOK_ID", FieldType::Integer}, {"SIT_ANA_BAZA", FieldType::Integer}, {"SIT_ANA_ID", FieldType::Integer},
    {"SIT_SIT_BAZA", FieldType::Integer}, {"SIT_SIT_ID", FieldType::Integer}, {"SIT_AKTIVAN", FieldType::SmallInt},
};

void declareSit2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from SITANINVENTAR"));
    q.setInsertSql(sqlLines({"insert into SITANINVENTAR",
                             "(SIT_BAZA, SIT_ID, SIT_RAP_BAZA, SIT_RAP_ID, SIT_RAJ_BAZA, SIT_RAJ_ID,",
                             "SIT_RASHODOVAN, SIT_KOLICINA, SIT_VREDNOST, SIT_VRSTA_BAZA, SIT_VRSTA_ID,",
                             "SIT_MAG_BAZA, SIT_MAG_ID, SIT_DOK_BAZA, SIT_DOK_ID, SIT_ANA_BAZA, SIT_ANA_ID,",
                             "SIT_SIT_BAZA, SIT_SIT_ID, SIT_AKTIVAN)",
                             "values",
                             "(:SIT_BAZA, :SIT_ID, :SIT_RAP_BAZA, :SIT_RAP_ID, :SIT_RAJ_BAZA, :SIT_RAJ_ID,",
                             ":SIT_RASHODOVAN, :SIT_KOLICINA, :SIT_VREDNOST, :SIT_VRSTA_BAZA, :SIT_VRSTA_ID,",
                             ":SIT_MAG_BAZA, :SIT_MAG_ID, :SIT_DOK_BAZA, :SIT_DOK_ID, :SIT_ANA_BAZA, :SIT_ANA_ID,",
                             ":SIT_SIT_BAZA, :SIT_SIT_ID, :SIT_AKTIVAN)"}));
    q.addFields({{QStringLiteral("SIT_BAZA"), FieldType::Integer, 0, true}, {QStringLiteral("SIT_ID"), FieldType::Integer, 0, true}});
    for (const ItemColumn& c : ItemColumns)
        q.addField({QString::fromLatin1(c.name), c.type, 0, false});
}

// The row's own key pair as it is, every other column only where the source has a value.
std::vector<Column> keyThenPresent(const QString& prefix, std::initializer_list<const char*> others)
{
    std::vector<Column> columns{copy(prefix + QStringLiteral("_BAZA")), copy(prefix + QStringLiteral("_ID"))};
    for (const char* o : others)
        columns.push_back(ifNotNull(QString::fromLatin1(o)));
    return columns;
}
} // namespace

void transferSmallInventory(db::Session& s, console::Console& c)
{
    // Documents and types first: the items refer to both.
    copyTable(s.definition(QStringLiteral("sidok"), Side::Source, declareSidok),
              {{s.definition(QStringLiteral("dok2"), Side::Destination, declareDok2),
                keyThenPresent(QStringLiteral("DOK"), {"DOK_DOKUMENT_BAZA", "DOK_DOKUMENT_ID", "DOK_TIP_BAZA", "DOK_TIP_ID", "DOK_BROJ",
                                                       "DOK_DATUM", "DOK_OPIS", "DOK_ZAKLJUCEN"})}});

    // A type names its code row through VSI_SIF_BAZA/VSI_SIF_ID; the code row
    // keeps that key. A type whose code row is missing is not read.
    copyTable(s.definition(QStringLiteral("vsi"), Side::Source, declareVsi),
              {{prepare::sif(s), {copy(QStringLiteral("SIF_BAZA")), copy(QStringLiteral("SIF_ID")), copy(QStringLiteral("SIF_SIFRA")),
                         copy(QStringLiteral("SIF_NAZIV")), ifNotNull(QStringLiteral("SIF_AKTIVNA"))}},
               {s.definition(QStringLiteral("vsi2"), Side::Destination, declareVsi2),
                keyThenPresent(QStringLiteral("VSI"), {"VSI_STOPA", "VSI_JM", "VSI_KOLICINA", "VSI_VREDNOST", "VSI_SIF_BAZA",
                                                       "VSI_SIF_ID", "VSI_MAG_BAZA", "VSI_MAG_ID", "VSI_ANA_BAZA", "VSI_ANA_ID"})}});

    std::vector<Column> items = keyThenPresent(QStringLiteral("SIT"), {});
    for (const ItemColumn& column : ItemColumns)
        items.push_back(ifNotNull(QString::fromLatin1(column.name)));
    copyTable(s.definition(QStringLiteral("sit"), Side::Source, declareSit),
              {{s.definition(QStringLiteral("sit2"), Side::Destination, declareSit2), std::move(items)}});

    c.message(QStringLiteral("Prebacen sitan inventar."));
    c.showDone(QStringLiteral("Panel14"));
}

} // namespace transfer
