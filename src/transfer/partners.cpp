#include "partners.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"

namespace transfer {

using db::FieldType;
using db::Side;
using db::sqlLines;

namespace {
void declareKom2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from KOMITENTI"));
    q.setInsertSql(sqlLines({"insert into KOMITENTI",
                             "  (KOM_BAZA, KOM_ID, KOM_GRAD, KOM_ADRESA, KOM_TELEFONI, KOM_PIB, KOM_PDV, ",
                             "   KOM_STATUS, KOM_NAZIV2, KOM_STAN, KOM_SPRAT, KOM_JMBG)",
                             "values",
                             "  (:KOM_BAZA, :KOM_ID, :KOM_GRAD, :KOM_ADRESA, :KOM_TELEFONI, :KOM_PIB, ",
                             "   :KOM_PDV, :KOM_STATUS, :KOM_NAZIV2, :KOM_STAN, :KOM_SPRAT, :KOM_JMBG)"}));
    q.addFields({{QStringLiteral("KOM_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("KOM_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("KOM_GRAD"), FieldType::String, 32, false},
                 {QStringLiteral("KOM_ADRESA"), FieldType::String, 64, false},
                 {QStringLiteral("KOM_TELEFONI"), FieldType::String, 32, false},
                 {QStringLiteral("KOM_PIB"), FieldType::String, 12, false},
                 {QStringLiteral("KOM_PDV"), FieldType::String, 13, false},
                 {QStringLiteral("KOM_STATUS"), FieldType::String, 1, false},
                 {QStringLiteral("KOM_NAZIV2"), FieldType::String, 128, false},
                 {QStringLiteral("KOM_STAN"), FieldType::String, 12, false},
                 {QStringLiteral("KOM_SPRAT"), FieldType::String, 12, false},
                 {QStringLiteral("KOM_JMBG"), FieldType::String, 13, false}});
}

void declareZir(db::Query& q) { q.setSelectSql(QStringLiteral("select * from ZIRORACUNI")); }

void declareZir2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from ZIRORACUNI"));
    q.setInsertSql(sqlLines({"insert into ZIRORACUNI", "  (ZIR_BAZA, ZIR_ID, ZIR_KOM_BAZA, ZIR_KOM_ID, ZIR_RACUN)", "values",
                             "  (:ZIR_BAZA, :ZIR_ID, :ZIR_KOM_BAZA, :ZIR_KOM_ID, :ZIR_RACUN)"}));
    q.addFields({{QStringLiteral("ZIR_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("ZIR_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("ZIR_KOM_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("ZIR_KOM_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("ZIR_RACUN"), FieldType::String, 32, true}});
}

void declareJkom(db::Query& q)
{
    q.setSelectSql(sqlLines({"select s1.sif_id RJ_SIFID, s1.sif_sifra RJ_SIFSIFRA, s1.sif_naziv RJ_SIFNAZIV, s2.sif_id KOM_ID, "
                             "s2.sif_sifra KOM_SIFRA, s2.sif_naziv KOM_NAZIV",
                             "from jedinicekomitenata",
                             "inner join sifre s1 on (jek_baza=s1.sif_baza and jek_id=s1.sif_id)",
                             "inner join sifre s2 on (jek_kom_baza=s2.sif_baza and jek_kom_id=s2.sif_id)"}));
}

void declareJkom2(db::Query& q)
{
    q.setSelectSql(QStringLiteral("select * from jedinicekomitenata"));
    q.setInsertSql(sqlLines({"insert into jedinicekomitenata", "  (JEK_BAZA, JEK_ID, JEK_KOM_BAZA, JEK_KOM_ID)", "values",
                             "  (:JEK_BAZA, :JEK_ID, :JEK_KOM_BAZA, :JEK_KOM_ID)"}));
    q.addFields({{QStringLiteral("JEK_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("JEK_ID"), FieldType::Integer, 0, true},
                 {QStringLiteral("JEK_KOM_BAZA"), FieldType::Integer, 0, true},
                 {QStringLiteral("JEK_KOM_ID"), FieldType::Integer, 0, true}});
}

const QString UnitCodeRow = QStringLiteral(
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (0,:id, :sifra, :naziv, 1)");
} // namespace

void transferPartners(db::Session& s, console::Console& c)
{
    db::Query& kom = prepare::kom(s);
    db::Query& kom2 = s.definition(QStringLiteral("kom2"), Side::Destination, declareKom2);
    db::Query& sifre = prepare::sif(s);
    db::Query& codes = prepare::koms(s);

    // Partners whose code the destination already has are left out. The
    // codes are read in full before the loop: the partners written here are
    // not looked up again in this run.
    openAll(kom);
    kom2.open();
    sifre.open();
    codes.open();
    codes.fetchAll();
    const QString Code = QStringLiteral("SIF_SIFRA");
    const db::Field code = kom.field(Code);
    copyRows(kom,
             {{sifre,
               {asInteger(QStringLiteral("SIF_BAZA")), asInteger(QStringLiteral("SIF_ID")), trimmed(QStringLiteral("SIF_SIFRA")),
                trimmed(QStringLiteral("SIF_NAZIV")), copy(QStringLiteral("SIF_AKTIVNA"))}},
              {kom2,
               {asInteger(QStringLiteral("KOM_BAZA")), fromCurrent(QStringLiteral("KOM_ID"), sifre, QStringLiteral("SIF_ID")),
                copy(QStringLiteral("KOM_GRAD")), copy(QStringLiteral("KOM_ADRESA")), copy(QStringLiteral("KOM_TELEFONI")),
                copy(QStringLiteral("KOM_PIB")), copy(QStringLiteral("KOM_PDV")), copy(QStringLiteral("KOM_STATUS")),
                copy(QStringLiteral("KOM_NAZIV2")), copy(QStringLiteral("KOM_STAN")), copy(QStringLiteral("KOM_SPRAT")),
                copy(QStringLiteral("KOM_JMBG"))}}},
             // Exact comparison with the code as read, blanks included.
             [&](db::Query&) { return !codes.locate(Code, code.value()); });

    // Every account, whether or not its partner is in the destination.
    db::Query& zir = s.definition(QStringLiteral("zir"), Side::Source, declareZir);
    db::Query& zir2 = s.definition(QStringLiteral("zir2"), Side::Destination, declareZir2);
    openAll(zir);
    zir2.open();
    codes.open();
    codes.fetchAll();
    copyRows(zir, {{zir2,
                    {asInteger(QStringLiteral("ZIR_BAZA")), asInteger(QStringLiteral("ZIR_ID")),
                     asInteger(QStringLiteral("ZIR_KOM_BAZA")), asInteger(QStringLiteral("ZIR_KOM_ID")),
                     copy(QStringLiteral("ZIR_RACUN"))}}});

    if (c.checked(QStringLiteral("CheckBox3"))) {
        // A unit keeps its source identifier under database number 0, and so
        // does its reference to the partner; its code row is written anew.
        db::Query& jkom = s.definition(QStringLiteral("jkom"), Side::Source, declareJkom);
        db::Query& jkom2 = s.definition(QStringLiteral("jkom2"), Side::Destination, declareJkom2);
        openAll(jkom);
        jkom2.open();
        codes.open();
        codes.fetchAll();
        s.work2.close();
        s.work2.setText(UnitCodeRow);
        // The statement does not cut its texts as a field does: cut them to the code row's lengths.
        const int codeLength = sifre.field(QStringLiteral("SIF_SIFRA")).def().size;
        const int nameLength = sifre.field(QStringLiteral("SIF_NAZIV")).def().size;
        const db::Field id = jkom.field(QStringLiteral("RJ_SIFID"));
        const db::Field unitCode = jkom.field(QStringLiteral("RJ_SIFSIFRA"));
        const db::Field unitName = jkom.field(QStringLiteral("RJ_SIFNAZIV"));
        copyRows(jkom, {Target([&](db::Query&) {
                            s.work2.setParam(QStringLiteral("id"), db::Value(id.asInteger()));
                            s.work2.setParam(QStringLiteral("sifra"), db::Value(db::cutToChars(unitCode.asString(), codeLength)));
                            s.work2.setParam(QStringLiteral("naziv"), db::Value(db::cutToChars(unitName.asString(), nameLength)));
                            s.work2.execute();
                        }),
                        {jkom2,
                         {fixed(QStringLiteral("JEK_BAZA"), db::Value(0)), asInteger(QStringLiteral("JEK_ID"), QStringLiteral("RJ_SIFID")),
                          fixed(QStringLiteral("JEK_KOM_BAZA"), db::Value(0)),
                          asInteger(QStringLiteral("JEK_KOM_ID"), QStringLiteral("KOM_ID"))}}});
    }

    c.message(QStringLiteral("Gotovi komitenti!"));
}

} // namespace transfer
