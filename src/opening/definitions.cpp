/*
 * Declares the destination queries for documents, orders, the links between them and journal rows,
 * and adds helpers that read the window's fields and write a balance document. A definition pairs
 * a select with its field list; the ones for orders and journal rows also spell out their insert
 * and tie the id to a generator. postBalanceDocument writes through two of these queries in a
 * fixed order, document before link, because the link stores the document's id. The field classes
 * look up a query's columns by name in one place, so that code filling rows can use plain members.
 */
#include "definitions.h"
#include "console/format.h"
#include "db/error.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

namespace opening {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

db::Query& psdok(db::Session& s)
{
    return s.definition(u"PSdok"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from DOKUMENTI"_s);
        prepare::declareDocumentRows(q, 64);
    });
}

db::Query& nal2(db::Session& s)
{
    return s.definition(u"nal2"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from NALOZI"_s);
        // Every column appears as a name, as a parameter and in the field list below; a new one
        // has to go into all three.
        q.setInsertSql(sqlLines({u"insert into NALOZI"_s,
                              u"  (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS, "_s,
                              u"NAL_NZR_BAZA, "_s,
                              u"   NAL_NZR_ID)"_s,
                              u"values"_s,
                              u"  (:NAL_BAZA, :NAL_ID, :NAL_TIP_NALOGA, :NAL_BROJ, :NAL_DATUM, "_s,
                              u":NAL_OPIS, "_s,
                              u"   :NAL_NZR_BAZA, :NAL_NZR_ID)"_s}));
        // Generator IDGEN also serves DNE_ID in dne2, so orders and journal rows draw their ids
        // from one sequence.
        q.setGenerator(u"NAL_ID"_s, u"IDGEN"_s);
        // Only the NAL_NZR pair is not marked Required; the other six fields need a value.
        q.addFields({integer(u"NAL_BAZA"_s, Required),
                     integer(u"NAL_ID"_s, Required),
                     integer(u"NAL_TIP_NALOGA"_s, Required),
                     string(u"NAL_BROJ"_s, 16, Required),
                     dateTime(u"NAL_DATUM"_s, Required),
                     string(u"NAL_OPIS"_s, 64, Required),
                     integer(u"NAL_NZR_BAZA"_s),
                     integer(u"NAL_NZR_ID"_s)});
    });
}

db::Query& dnn2(db::Session& s)
{
    return s.definition(u"dnn2"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from DOKUMENTINANALOGU"_s);
        prepare::declareLinkRows(q);
    });
}

db::Query& dne2(db::Session& s)
{
    return s.definition(u"dne2"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from DNEVNIK"_s);
        // Values go in by position, so names and parameters must keep the same order: moving a
        // column in one list means moving it in the other.
        q.setInsertSql(sqlLines({u"insert into DNEVNIK"_s,
                              u"  (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "_s,
                              u"   DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OPIS, DNE_OBRADJENO, "_s,
                              u"   DNE_RAJ_BAZA, DNE_RAJ_ID)"_s,
                              u"values"_s,
                              u"  (:DNE_BAZA, :DNE_ID, :DNE_DNN_BAZA, :DNE_DNN_ID, :DNE_ANALITIKA_BAZA, "_s,
                              u"   :DNE_ANALITIKA_ID, :DNE_SIFRA_BAZA, :DNE_SIFRA_ID, :DNE_DUGUJE, :DNE_POTRAZUJE, "_s,
                              u"   :DNE_OPIS, :DNE_OBRADJENO, :DNE_RAJ_BAZA, :DNE_RAJ_ID)"_s}));
        q.setGenerator(u"DNE_ID"_s, u"IDGEN"_s);
        // The fields come from a list kept elsewhere, and the parameter names above have to agree
        // with it.
        q.addFields(prepare::tables::dnevnik());
    });
}

// Hands out the text as typed; turning it into a date, and refusing a bad one, is left to the
// caller.
QString openingDate(const console::Console& c) { return c.text(dokform::Date); }

QString openingDescription(const console::Console& c) { return c.text(dokform::Description); }

// A surrogate pair counts as one character and is never split. Unlike db::cutToChars, which
// returns the whole text for 0, n = 0 gives an empty text here.
QString firstCharacters(const QString& text, int n)
{
    qsizetype i = 0;
    for (int chars = 0; i < text.size() && chars < n; ++chars)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

// Appends one document and the row that links it to order `orderId`. Base, type and number of the
// document are fixed, `date` fills both datum and valuta, and `balance` is stored with the sign it
// comes with.
void postBalanceDocument(db::Query& dok, db::Query& dnn, const db::DateTime& date, const QString& text, double balance,
                         std::int32_t orderId, std::int32_t documentBase)
{
    DocumentFields doc(dok);
    dok.append();
    doc.baza.setAsInteger(0);
    doc.tipBaza.setAsInteger(0);
    doc.tipId.setAsInteger(0);
    doc.broj.setAsString(QStringLiteral("00"));
    doc.datum.setAsDateTime(date);
    doc.valuta.setAsDateTime(date);
    doc.opis.setAsString(text);
    doc.zakljucen.setAsInteger(1);
    doc.preostalo.setAsFloat(balance);
    // Posted before the link is begun, since the link row refers to this document.
    dok.post();

    LinkFields link(dnn);
    dnn.append();
    link.baza.setAsInteger(0);
    link.nalogBaza.setAsInteger(0);
    link.nalogId.setAsInteger(orderId);
    link.dokBaza.setAsInteger(documentBase);
    // DOK_ID is not set in this function; it is read back from the posted row to point the link at
    // it.
    link.dokId.setAsInteger(doc.id.asInteger());
    dnn.post();
}

// The id alone decides: when it is null the base is ignored, while base 0 with id 42 gives
// "(0/42)".
QString partnerText(const db::Field& base, const db::Field& id)
{
    return id.isNull() ? QStringLiteral("nije naveden") : QStringLiteral("(%1/%2)").arg(base.asInteger()).arg(id.asInteger());
}

std::optional<std::pair<std::int32_t, std::int32_t>> handedOrder(const console::Console& c)
{
    const QString base = QStringLiteral("Edit5"), id = QStringLiteral("Edit6");
    // Only two blank fields mean "no particular order". With one of them filled, both go through
    // integerField, so half a pair is not taken for every order.
    if (c.text(base).trimmed().isEmpty() && c.text(id).trimmed().isEmpty())
        return std::nullopt;
    // Braces evaluate left to right, so Edit5 is converted before Edit6 and is the first to fail
    // when both are wrong.
    return std::pair{integerField(c, base), integerField(c, id)};
}

// DNE_ID is left out: dne2 ties that column to its generator, so code filling a row through these
// members does not set it.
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

// The query passed in has to declare all of these names. postBalanceDocument only reads id and
// does not touch status; it sets the rest.
DocumentFields::DocumentFields(db::Query& q)
    : baza(q.field(QStringLiteral("DOK_BAZA"))), id(q.field(QStringLiteral("DOK_ID"))),
      tipBaza(q.field(QStringLiteral("DOK_TIP_BAZA"))), tipId(q.field(QStringLiteral("DOK_TIP_ID"))),
      broj(q.field(QStringLiteral("DOK_BROJ"))), datum(q.field(QStringLiteral("DOK_DATUM"))),
      valuta(q.field(QStringLiteral("DOK_VALUTA"))), opis(q.field(QStringLiteral("DOK_OPIS"))),
      zakljucen(q.field(QStringLiteral("DOK_ZAKLJUCEN"))), status(q.field(QStringLiteral("DOK_STATUS"))),
      preostalo(q.field(QStringLiteral("DOK_PREOSTALO")))
{
}

// A link has two ends, the nalog pair and the dokument pair. Each is a base with an id, and both
// halves are needed to name a row, as the joins on dnn_nalog_id and dnn_nalog_baza show.
LinkFields::LinkFields(db::Query& q)
    : baza(q.field(QStringLiteral("DNN_BAZA"))), id(q.field(QStringLiteral("DNN_ID"))),
      nalogBaza(q.field(QStringLiteral("DNN_NALOG_BAZA"))), nalogId(q.field(QStringLiteral("DNN_NALOG_ID"))),
      dokBaza(q.field(QStringLiteral("DNN_DOKUMENT_BAZA"))), dokId(q.field(QStringLiteral("DNN_DOKUMENT_ID")))
{
}

} // namespace opening
