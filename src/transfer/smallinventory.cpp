/*
 * Copies the small inventory in three passes: selected documents, item types together with their
 * code rows, and the items. Each pass pairs a source query with one or more destination queries
 * and a list of column mappings, and copyTable runs them. Key pairs are taken over unchanged, so
 * the references between documents, types and items still match in the destination without any
 * translation. Most other columns go through ifNotNull, which leaves a column out where the source
 * has no value.
 */
#include "smallinventory.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
void declareSidok(db::Query& q)
{
    // Five document types under type base 0 are read; a document of another type, or of the same
    // type number under another base, stays behind.
    q.setSelectSql(sqlLines({"select * from DOKUMENTI", "where DOK_TIP_BAZA=0 and DOK_TIP_ID in (23,24,31,32,44)"}));
}

void declareDok2(db::Query& q)
{
    q.setSelectSql(u"select * from DOKUMENTI"_s);
    // Names ten columns, the same ten that the mapping in transferSmallInventory fills: the key
    // pair and eight others.
    q.setInsertSql(sqlLines({"insert into DOKUMENTI", "(DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID, DOK_TIP_BAZA,",
                             "DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN)", "values",
                             "(:DOK_BAZA, :DOK_ID, :DOK_DOKUMENT_BAZA, :DOK_DOKUMENT_ID, :DOK_TIP_BAZA,",
                             ":DOK_TIP_ID, :DOK_BROJ, :DOK_DATUM, :DOK_OPIS, :DOK_ZAKLJUCEN)"}));
    // A small-inventory document has no status, due date or remainder.
    q.addFields(without(prepare::tables::dokumenti(), {u"DOK_STATUS", u"DOK_VALUTA", u"DOK_PREOSTALO"}));
}

void declareVsi(db::Query& q)
{
    // The join puts the VSI_ and SIF_ columns into one row, which lets a single pass over the
    // source feed both SIFRE and VRSTASI.
    q.setSelectSql(sqlLines({"select * from VRSTASI", "inner join SIFRE on (SIF_BAZA=VSI_SIF_BAZA and SIF_ID=VSI_SIF_ID)"}));
}

void declareVsi2(db::Query& q)
{
    q.setSelectSql(u"select * from VRSTASI"_s);
    q.setInsertSql(sqlLines({"insert into VRSTASI",
                             "(VSI_BAZA, VSI_ID, VSI_STOPA, VSI_JM, VSI_KOLICINA, VSI_VREDNOST, VSI_SIF_BAZA,",
                             "VSI_SIF_ID, VSI_MAG_BAZA, VSI_MAG_ID, VSI_ANA_BAZA, VSI_ANA_ID)", "values",
                             "(:VSI_BAZA, :VSI_ID, :VSI_STOPA, :VSI_JM, :VSI_KOLICINA, :VSI_VREDNOST, :VSI_SIF_BAZA,",
                             ":VSI_SIF_ID, :VSI_MAG_BAZA, :VSI_MAG_ID, :VSI_ANA_BAZA, :VSI_ANA_ID)"}));
    // Just the key pair is required. The rest may stay empty, which the mapping relies on when it
    // passes over a null source column.
    q.addFields({integer(u"VSI_BAZA"_s, Required),
                 integer(u"VSI_ID"_s, Required),
                 floating(u"VSI_STOPA"_s),
                 string(u"VSI_JM"_s, 4),
                 floating(u"VSI_KOLICINA"_s),
                 floating(u"VSI_VREDNOST"_s),
                 integer(u"VSI_SIF_BAZA"_s),
                 integer(u"VSI_SIF_ID"_s),
                 integer(u"VSI_MAG_BAZA"_s),
                 integer(u"VSI_MAG_ID"_s),
                 integer(u"VSI_ANA_BAZA"_s),
                 integer(u"VSI_ANA_ID"_s)});
}

void declareSit(db::Query& q) { q.setSelectSql(u"select * from SITANINVENTAR"_s); }

// The columns of an item besides its key pair, in the order of the insert.
const db::Columns& itemColumns()
{
    // Built on the first call and then shared by reference. It serves twice, for the fields of
    // sit2 and for the mapping of the items, but the insert text in declareSit2 is separate: a
    // column added here needs its name and its parameter there too.
    static const db::Columns c{
        integer(u"SIT_RAP_BAZA"_s),   integer(u"SIT_RAP_ID"_s),   integer(u"SIT_RAJ_BAZA"_s),    integer(u"SIT_RAJ_ID"_s),
        dateTime(u"SIT_RASHODOVAN"_s), floating(u"SIT_KOLICINA"_s), floating(u"SIT_VREDNOST"_s), integer(u"SIT_VRSTA_BAZA"_s),
        integer(u"SIT_VRSTA_ID"_s),   integer(u"SIT_MAG_BAZA"_s), integer(u"SIT_MAG_ID"_s),      integer(u"SIT_DOK_BAZA"_s),
        integer(u"SIT_DOK_ID"_s),     integer(u"SIT_ANA_BAZA"_s), integer(u"SIT_ANA_ID"_s),      integer(u"SIT_SIT_BAZA"_s),
        integer(u"SIT_SIT_ID"_s),     smallInt(u"SIT_AKTIVAN"_s)};
    return c;
}

void declareSit2(db::Query& q)
{
    q.setSelectSql(u"select * from SITANINVENTAR"_s);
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
    // The key pair is declared here because itemColumns() leaves it out; together they make the 20
    // columns of the insert, 2 and 18.
    q.addFields({integer(u"SIT_BAZA"_s, Required), integer(u"SIT_ID"_s, Required)});
    q.addFields(itemColumns());
}

// The row's own key pair as it is, every other column only where the source has a value.
std::vector<Column> keyThenPresent(const QString& prefix, std::initializer_list<const char*> others)
{
    // The key names are built from the prefix: "DOK" gives DOK_BAZA and DOK_ID. The names in
    // others are used as written, so they must carry their prefix already.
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

    // The empty list yields the SIT_BAZA and SIT_ID mappings alone; the loop then adds the 18
    // columns of itemColumns(), so that their names are not listed again here.
    std::vector<Column> items = keyThenPresent(QStringLiteral("SIT"), {});
    for (const db::FieldDef& column : itemColumns())
        items.push_back(ifNotNull(column.name));
    // The mapping list is moved into the call, so items must not be used after this statement.
    copyTable(s.definition(QStringLiteral("sit"), Side::Source, declareSit),
              {{s.definition(QStringLiteral("sit2"), Side::Destination, declareSit2), std::move(items)}});

    // Reached once all three copies have returned; an exception from one of them leaves the panel
    // without its done mark.
    c.message(QStringLiteral("Prebacen sitan inventar."));
    c.showDone(QStringLiteral("Panel14"));
}

} // namespace transfer
