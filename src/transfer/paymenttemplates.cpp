/*
 * Copies the rows of blankovir from the source database to the destination, keeping BVI_BAZA and
 * giving each row a newly drawn BVI_ID. The TextColumns table drives both the field declarations
 * of the destination query and the column mapping of the copy, so the two agree by construction.
 * After the copy, the last identifier drawn is listed in IDENTIFIKATORI through work2, which needs
 * blankoVir2 still standing on its last row.
 */
#include "paymenttemplates.h"
#include "db/text.h"
#include "pattern.h"
#include "db/fields.h"

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
// The text columns of a template and their lengths.
struct TextColumn {
    const char* name;
    // Handed to string() as the size of the declared field, 36 or 4 in this table.
    int length;
};
// In the order of the insert.
constexpr TextColumn TextColumns[] = {
    {"BVI_NAZIV", 36}, {"BVI_DUZNIK1", 36}, {"BVI_DUZNIK2", 36}, {"BVI_DUZNIK3", 36},
    {"BVI_SVRHA1", 36}, {"BVI_SVRHA2", 36}, {"BVI_SVRHA3", 36}, {"BVI_PRIMALAC1", 36},
    {"BVI_PRIMALAC2", 36}, {"BVI_PRIMALAC3", 36}, {"BVI_MESTODATUM", 36}, {"BVI_SIFRAPLACANJA", 4},
    {"BVI_VALUTA", 4}, {"BVI_IZNOS", 36}, {"BVI_RACUNDUZNIKA", 36}, {"BVI_BRMODELA1", 4},
    {"BVI_POZIV1", 36}, {"BVI_RACUNPRIMAOCA", 36}, {"BVI_BRMODELA2", 4}, {"BVI_POZIV2", 36},
    {"BVI_DATUMVALUTE", 36},
};

void declareBlankovir(db::Query& q) { q.setSelectSql(u"select * from blankovir"_s); }

void declareBlankoVir2(db::Query& q)
{
    q.setSelectSql(u"select * from blankovir"_s);
    // The column names are written out here a second time, so a column added to TextColumns must
    // also be added to both lists of this text.
    q.setInsertSql(sqlLines({"insert into blankovir",
                             "  (BVI_BAZA, BVI_ID, BVI_NAZIV, BVI_DUZNIK1, BVI_DUZNIK2, BVI_DUZNIK3, ",
                             "   BVI_SVRHA1, BVI_SVRHA2, BVI_SVRHA3, BVI_PRIMALAC1, BVI_PRIMALAC2, BVI_PRIMALAC3, ",
                             "   BVI_MESTODATUM, BVI_SIFRAPLACANJA, BVI_VALUTA, BVI_IZNOS, BVI_RACUNDUZNIKA, ",
                             "   BVI_BRMODELA1, BVI_POZIV1, BVI_RACUNPRIMAOCA, BVI_BRMODELA2, BVI_POZIV2, ",
                             "   BVI_DATUMVALUTE)",
                             "values",
                             "  (:BVI_BAZA, :BVI_ID, :BVI_NAZIV, :BVI_DUZNIK1, :BVI_DUZNIK2, :BVI_DUZNIK3, ",
                             "   :BVI_SVRHA1, :BVI_SVRHA2, :BVI_SVRHA3, :BVI_PRIMALAC1, :BVI_PRIMALAC2, ",
                             "   :BVI_PRIMALAC3, :BVI_MESTODATUM, :BVI_SIFRAPLACANJA, :BVI_VALUTA, :BVI_IZNOS, ",
                             "   :BVI_RACUNDUZNIKA, :BVI_BRMODELA1, :BVI_POZIV1, :BVI_RACUNPRIMAOCA, ",
                             "   :BVI_BRMODELA2, :BVI_POZIV2, :BVI_DATUMVALUTE)"}));
    q.setGenerator(u"BVI_ID"_s, u"IDGEN"_s);
    q.addFields({integer(u"BVI_BAZA"_s, Required), integer(u"BVI_ID"_s, Required)});
    for (const TextColumn& t : TextColumns)
        q.addField(string(QString::fromLatin1(t.name), t.length));
}

// Templates have no insert trigger to list their identifiers in
// IDENTIFIKATORI, and "commit" moves IDGEN back to the highest listed one:
// without this the identifiers drawn here would be handed out again, and a
// second run after a commit would collide with the first. The last template
// holds the highest identifier drawn.
const QString ListIdentifier = QStringLiteral(
    "update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID) values (:baza, :id) matching (IDE_BAZA, IDE_ID)");
} // namespace

void transferPaymentTemplates(db::Session& s, console::Console& c)
{
    db::Query& source = s.definition(QStringLiteral("Blankovir"), Side::Source, declareBlankovir);
    db::Query& blankoVir2 = s.definition(QStringLiteral("BlankoVir2"), Side::Destination, declareBlankoVir2);
    // The key pair is mapped apart from the text columns: BVI_BAZA is taken over as an integer,
    // while BVI_ID is drawn anew and the source's value is not used.
    std::vector<Column> columns{asInteger(QStringLiteral("BVI_BAZA")), drawn(QStringLiteral("BVI_ID"))};
    for (const TextColumn& t : TextColumns)
        columns.push_back(asText(QString::fromLatin1(t.name)));
    openAll(source);
    blankoVir2.open();
    // Taken before the copy, while the cursor is still at the start; once the rows have been read,
    // atEnd() could not tell an empty source from a finished one.
    const bool any = !source.atEnd();
    copyRows(source, {{blankoVir2, std::move(columns)}});
    // With an empty source nothing was inserted, so blankoVir2 has no identifier to list.
    if (any) {
        s.work2.close();
        s.work2.setText(ListIdentifier);
        // Both values are read back from the destination query, since the new BVI_ID exists there
        // and not in the source.
        s.work2.setParam(QStringLiteral("baza"), blankoVir2.field(QStringLiteral("BVI_BAZA")).value());
        s.work2.setParam(QStringLiteral("id"), blankoVir2.field(QStringLiteral("BVI_ID")).value());
        s.work2.execute();
    }
    c.message(QStringLiteral("Odradio blankovir."));
    c.showDone(QStringLiteral("Panel16"));
}

} // namespace transfer
