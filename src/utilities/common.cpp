/*
 * Builds query definitions shared by the maintenance commands and offers small text helpers. The
 * definition functions hand a name, a side and a declaring function to the session and return the
 * query it gives back, so callers use the function and not the name.
 */
#include "common.h"

namespace utilities {

using db::FieldType;
using db::Query;
using db::Side;

QString sqlLines(std::initializer_list<const char*> lines)
{
    QString sql;
    for (const char* l : lines) {
        // The break is added once there is text before it, so empty leading lines vanish: "", "a"
        // gives "a", while "a", "", "b" keeps its empty middle line.
        if (!sql.isEmpty())
            sql += QLatin1Char('\n');
        sql += QString::fromUtf8(l);
    }
    return sql;
}

QString trimBlanks(const QString& text)
{
    // Covers U+0020 and everything below it, and also the later control characters such as U+007F.
    // A no-break space, U+00A0, is neither and stays.
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    qsizetype b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    // The lower bound b stops this loop on a text of blanks alone, where e already equals b and
    // the result is empty.
    while (e > b && blank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// UCS-4 holds one element per code point: U+1F600 takes two QChars but counts as 1 here.
int charLength(const QString& text) { return int(text.toUcs4().size()); }

Query& sif(db::Session& s)
{
    return s.definition(QStringLiteral("sif"), Side::Destination, [](Query& q) {
        q.setSelectSql(QStringLiteral("select * from SIFRE"));
        q.setInsertSql(sqlLines({"insert into SIFRE", "  (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA)", "values",
                                 "  (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV, :SIF_AKTIVNA)"}));
        q.setGenerator(QStringLiteral("SIF_ID"), QStringLiteral("IDGEN"));
        // Each entry gives name, type, length and whether a value is required; the length is 0 for
        // the integers.
        q.addFields({{QStringLiteral("SIF_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("SIF_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("SIF_SIFRA"), FieldType::String, 16, true},
                     {QStringLiteral("SIF_NAZIV"), FieldType::String, 64, true},
                     {QStringLiteral("SIF_AKTIVNA"), FieldType::SmallInt}});
    });
}

Query& rob2(db::Session& s)
{
    return s.definition(QStringLiteral("rob2"), Side::Destination, [](Query& q) {
        q.setSelectSql(QStringLiteral("select * from ROBA"));
        q.setInsertSql(sqlLines({"insert into ROBA",
                                 "  (ROB_BAZA, ROB_ID, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, ROB_TAR_ID, ",
                                 "   ROB_BARKOD, ROB_KRATKI_NAZIV, ROB_JM, ROB_VRO_BAZA, ROB_VRO_ID, ROB_ANA_BAZA, ",
                                 "   ROB_ANA_ID, ROB_IMA_PP, ROB_CARINA, ROB_RESENJE, ROB_PAKOVANJE, ROB_MPC, ",
                                 "   ROB_MINIMALNE_ZALIHE)",
                                 "values",
                                 "  (:ROB_BAZA, :ROB_ID, :ROB_TAK_BAZA, :ROB_TAK_ID, :ROB_TAR_BAZA, :ROB_TAR_ID, ",
                                 "   :ROB_BARKOD, :ROB_KRATKI_NAZIV, :ROB_JM, :ROB_VRO_BAZA, :ROB_VRO_ID, ",
                                 "   :ROB_ANA_BAZA, :ROB_ANA_ID, :ROB_IMA_PP, :ROB_CARINA, :ROB_RESENJE, ",
                                 "   :ROB_PAKOVANJE, :ROB_MPC, :ROB_MINIMALNE_ZALIHE)"}));
        // Four of the insert's nineteen columns are declared here, the ones marked as required.
        q.addFields({{QStringLiteral("ROB_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("ROB_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("ROB_KRATKI_NAZIV"), FieldType::String, 20, true},
                     {QStringLiteral("ROB_JM"), FieldType::String, 4, true}});
    });
}

Query& kom(db::Session& s)
{
    // Partners without a code row are left out by the inner join.
    return s.definition(QStringLiteral("kom"), Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines({"select * from KOMITENTI", "inner join SIFRE on (SIF_BAZA=KOM_BAZA and SIF_ID=KOM_ID)"}));
    });
}

Query& koms(db::Session& s)
{
    return s.definition(QStringLiteral("Koms"), Side::Destination, [](Query& q) {
        q.setSelectSql(sqlLines({"select sif_sifra, sif_id, kom_grad", "from sifre", "inner join komitenti on kom_id=sif_id"}));
    });
}

} // namespace utilities
