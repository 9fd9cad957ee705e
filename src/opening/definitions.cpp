#include "definitions.h"
#include "console/format.h"
#include "db/error.h"
#include "prepare/definitions.h"


namespace opening {

using db::FieldType;
using db::Side;
using db::sqlLines;

db::Query& psdok(db::Session& s)
{
    return s.definition(QStringLiteral("PSdok"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select * from DOKUMENTI"));
        prepare::declareDocumentRows(q, 64);
    });
}

db::Query& nal2(db::Session& s)
{
    return s.definition(QStringLiteral("nal2"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select * from NALOZI"));
        q.setInsertSql(sqlLines({QStringLiteral("insert into NALOZI"),
                              QStringLiteral("  (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS, "),
                              QStringLiteral("NAL_NZR_BAZA, "),
                              QStringLiteral("   NAL_NZR_ID)"),
                              QStringLiteral("values"),
                              QStringLiteral("  (:NAL_BAZA, :NAL_ID, :NAL_TIP_NALOGA, :NAL_BROJ, :NAL_DATUM, "),
                              QStringLiteral(":NAL_OPIS, "),
                              QStringLiteral("   :NAL_NZR_BAZA, :NAL_NZR_ID)")}));
        q.setGenerator(QStringLiteral("NAL_ID"), QStringLiteral("IDGEN"));
        q.addFields({{QStringLiteral("NAL_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("NAL_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("NAL_TIP_NALOGA"), FieldType::Integer, 0, true},
                     {QStringLiteral("NAL_BROJ"), FieldType::String, 16, true},
                     {QStringLiteral("NAL_DATUM"), FieldType::DateTime, 0, true},
                     {QStringLiteral("NAL_OPIS"), FieldType::String, 64, true},
                     {QStringLiteral("NAL_NZR_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("NAL_NZR_ID"), FieldType::Integer, 0, false}});
    });
}

db::Query& dnn2(db::Session& s)
{
    return s.definition(QStringLiteral("dnn2"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select * from DOKUMENTINANALOGU"));
        prepare::declareLinkRows(q);
    });
}

db::Query& dne2(db::Session& s)
{
    return s.definition(QStringLiteral("dne2"), Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select * from DNEVNIK"));
        q.setInsertSql(sqlLines({QStringLiteral("insert into DNEVNIK"),
                              QStringLiteral("  (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "),
                              QStringLiteral("   DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO, "),
                              QStringLiteral("   DNE_RAJ_BAZA, DNE_RAJ_ID)"),
                              QStringLiteral("values"),
                              QStringLiteral("  (:DNE_BAZA, :DNE_ID, :DNE_DNN_BAZA, :DNE_DNN_ID, :DNE_ANALITIKA_BAZA, "),
                              QStringLiteral("   :DNE_ANALITIKA_ID, :DNE_SIFRA_BAZA, :DNE_SIFRA_ID, :DNE_DUGUJE, :DNE_POTRAZUJE, "),
                              QStringLiteral("   :DNE_OPIS, :DNE_OBRADJENO, :DNE_RAJ_BAZA, :DNE_RAJ_ID)")}));
        q.setGenerator(QStringLiteral("DNE_ID"), QStringLiteral("IDGEN"));
        q.addFields({{QStringLiteral("DNE_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("DNE_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("DNE_DNN_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("DNE_DNN_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("DNE_ANALITIKA_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("DNE_ANALITIKA_ID"), FieldType::Integer, 0, true},
                     {QStringLiteral("DNE_SIFRA_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("DNE_SIFRA_ID"), FieldType::Integer, 0, false},
                     {QStringLiteral("DNE_DUGUJE"), FieldType::Float, 0, false},
                     {QStringLiteral("DNE_POTRAZUJE"), FieldType::Float, 0, false},
                     {QStringLiteral("DNE_OPIS"), FieldType::String, 64, false},
                     {QStringLiteral("DNE_OBRADJENO"), FieldType::SmallInt, 0, true},
                     {QStringLiteral("DNE_RAJ_BAZA"), FieldType::Integer, 0, false},
                     {QStringLiteral("DNE_RAJ_ID"), FieldType::Integer, 0, false}});
    });
}

QString openingDate(const console::Console& c) { return c.text(dokform::Date); }

QString openingDescription(const console::Console& c) { return c.text(dokform::Description); }

QString firstCharacters(const QString& text, int n)
{
    qsizetype i = 0;
    for (int chars = 0; i < text.size() && chars < n; ++chars)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

std::int32_t integerField(const console::Console& c, const QString& control) { return format::parseInt32(c.text(control)); }

std::optional<std::pair<std::int32_t, std::int32_t>> handedOrder(const console::Console& c)
{
    const QString base = QStringLiteral("Edit5"), id = QStringLiteral("Edit6");
    if (c.text(base).trimmed().isEmpty() && c.text(id).trimmed().isEmpty())
        return std::nullopt;
    return std::pair{integerField(c, base), integerField(c, id)};
}

JournalRowFields::JournalRowFields(db::Query& q)
    : baza(q.field(QStringLiteral("DNE_BAZA"))), dnnBaza(q.field(QStringLiteral("DNE_DNN_BAZA"))),
      dnnId(q.field(QStringLiteral("DNE_DNN_ID"))), anaBaza(q.field(QStringLiteral("DNE_ANALITIKA_BAZA"))),
      anaId(q.field(QStringLiteral("DNE_ANALITIKA_ID"))), sifBaza(q.field(QStringLiteral("DNE_SIFRA_BAZA"))),
      sifId(q.field(QStringLiteral("DNE_SIFRA_ID"))), debit(q.field(QStringLiteral("DNE_DUGUJE"))),
      credit(q.field(QStringLiteral("DNE_POTRAZUJE"))), text(q.field(QStringLiteral("DNE_OPIS"))),
      done(q.field(QStringLiteral("DNE_OBRADJENO"))), rajBaza(q.field(QStringLiteral("DNE_RAJ_BAZA"))),
      rajId(q.field(QStringLiteral("DNE_RAJ_ID")))
{
}

DocumentFields::DocumentFields(db::Query& q)
    : baza(q.field(QStringLiteral("DOK_BAZA"))), id(q.field(QStringLiteral("DOK_ID"))),
      tipBaza(q.field(QStringLiteral("DOK_TIP_BAZA"))), tipId(q.field(QStringLiteral("DOK_TIP_ID"))),
      broj(q.field(QStringLiteral("DOK_BROJ"))), datum(q.field(QStringLiteral("DOK_DATUM"))),
      valuta(q.field(QStringLiteral("DOK_VALUTA"))), opis(q.field(QStringLiteral("DOK_OPIS"))),
      zakljucen(q.field(QStringLiteral("DOK_ZAKLJUCEN"))), status(q.field(QStringLiteral("DOK_STATUS"))),
      preostalo(q.field(QStringLiteral("DOK_PREOSTALO")))
{
}

LinkFields::LinkFields(db::Query& q)
    : baza(q.field(QStringLiteral("DNN_BAZA"))), id(q.field(QStringLiteral("DNN_ID"))),
      nalogBaza(q.field(QStringLiteral("DNN_NALOG_BAZA"))), nalogId(q.field(QStringLiteral("DNN_NALOG_ID"))),
      dokBaza(q.field(QStringLiteral("DNN_DOKUMENT_BAZA"))), dokId(q.field(QStringLiteral("DNN_DOKUMENT_ID")))
{
}

} // namespace opening
