// The offers transfer: each offer document with its offer row, key pairs kept.
#include "maintenance.h"

#include "db/text.h"

namespace utilities {

using db::Query;
using db::Side;
using db::sqlLines;

namespace {
// Every name is looked up in the joined source row and in ponude2, and ponude2's insert takes it
// as a parameter. A column added here has to be added to that insert too, or its value is set on
// the field and not written.
const char* const DocumentColumns[] = {"DOK_BAZA",    "DOK_ID",        "DOK_DATUM",     "DOK_BROJ",  "DOK_DOKUMENT_BAZA",
                                       "DOK_DOKUMENT_ID", "DOK_TIP_BAZA", "DOK_TIP_ID", "DOK_OPIS", "DOK_ZAKLJUCEN",
                                       "DOK_STATUS",  "DOK_VALUTA",    "DOK_PREOSTALO"};
// PON_BAZA and PON_ID are set apart: the id is the document's.
const char* const OfferColumns[] = {"PON_KOM_BAZA",       "PON_KOM_ID",       "PON_UGOVOR_BAZA",   "PON_UGOVOR_ID",
                                    "PON_VALUTA_BAZA",    "PON_VALUTA_ID",    "PON_NACIN_PLACANJA", "PON_ROK_IZVODJENJA",
                                    "PON_GARANTNI_ROK",   "PON_OPCIJA_PONUDE", "PON_TAR_BAZA",     "PON_TAR_ID",
                                    "PON_NAPOMENA",       "PON_RABAT_PROC",   "PON_RABAT_IZNOS",   "PON_ODOBRIO",
                                    "PON_OBRADIO1",       "PON_OBRADIO2",     "PON_OBRADIO3"};

// One source row holds a document and its offer together, joined on the full key pair, so a
// document without an offer does not appear. Documents that share an id under different DOK_BAZA
// come in no fixed order, since the sort is by id alone.
Query& ponude(db::Session& s)
{
    return s.definition(QStringLiteral("Ponude"), Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines({"select * from dokumenti, ponude where pon_baza=dok_baza and pon_id=dok_id", "order by dok_id"}));
    });
}

Query& ponude2(db::Session& s)
{
    return s.definition(QStringLiteral("Ponude2"), Side::Destination, [](Query& q) {
        // The select joins both tables, but the insert writes dokumenti alone; the offer row goes
        // through ponude21. No generator is set, because the key comes from the source.
        q.setSelectSql(sqlLines({"select * from dokumenti", "inner join ponude on (pon_id=dok_id and dok_baza=pon_baza)"}));
        q.setInsertSql(sqlLines({"insert into dokumenti", "(DOK_BAZA, DOK_ID, DOK_DOKUMENT_BAZA, DOK_DOKUMENT_ID,", "DOK_TIP_BAZA,",
                                 "DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_OPIS, DOK_ZAKLJUCEN,", "DOK_STATUS,",
                                 "DOK_VALUTA, DOK_PREOSTALO)", "values",
                                 "(:DOK_BAZA, :DOK_ID, :DOK_DOKUMENT_BAZA, :DOK_DOKUMENT_ID,", ":DOK_TIP_BAZA,",
                                 ":DOK_TIP_ID, :DOK_BROJ, :DOK_DATUM, :DOK_OPIS, :DOK_ZAKLJUCEN,", ":DOK_STATUS,",
                                 ":DOK_VALUTA, :DOK_PREOSTALO)"}));
    });
}

Query& ponude21(db::Session& s)
{
    return s.definition(QStringLiteral("Ponude21"), Side::Destination, [](Query& q) {
        q.setSelectSql(QStringLiteral("select * from ponude"));
        // Takes the names of OfferColumns plus PON_BAZA and PON_ID, which transferOffers fills
        // separately.
        q.setInsertSql(sqlLines(
            {"insert into ponude", "(PON_BAZA, PON_ID, PON_KOM_BAZA, PON_KOM_ID, PON_UGOVOR_BAZA, PON_UGOVOR_ID,",
             "PON_VALUTA_BAZA, PON_VALUTA_ID, PON_NACIN_PLACANJA, PON_ROK_IZVODJENJA,",
             "PON_GARANTNI_ROK, PON_OPCIJA_PONUDE, PON_TAR_BAZA, PON_TAR_ID, PON_NAPOMENA,",
             "PON_RABAT_PROC, PON_RABAT_IZNOS, PON_ODOBRIO, PON_OBRADIO1, PON_OBRADIO2,", "PON_OBRADIO3)", "values",
             "(:PON_BAZA, :PON_ID, :PON_KOM_BAZA, :PON_KOM_ID, :PON_UGOVOR_BAZA, :PON_UGOVOR_ID,",
             ":PON_VALUTA_BAZA, :PON_VALUTA_ID, :PON_NACIN_PLACANJA, :PON_ROK_IZVODJENJA,",
             ":PON_GARANTNI_ROK, :PON_OPCIJA_PONUDE, :PON_TAR_BAZA, :PON_TAR_ID, :PON_NAPOMENA,",
             ":PON_RABAT_PROC, :PON_RABAT_IZNOS, :PON_ODOBRIO, :PON_OBRADIO1, :PON_OBRADIO2,", ":PON_OBRADIO3)"}));
    });
}

using Pairs = std::vector<std::pair<db::Field, db::Field>>;

// The array size N is deduced, so a name added to an array is picked up without a count to keep in
// step.
template <std::size_t N> Pairs sameNames(Query& from, Query& to, const char* const (&names)[N])
{
    Pairs p;
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        p.emplace_back(from.field(name), to.field(name));
    }
    return p;
}

// Typed values, so a null stays null and every value keeps its type.
void copyValues(const Pairs& pairs)
{
    // The pairs are const here, so the destination field is copied to get one that can be set; the
    // copy still writes to the same column.
    for (const auto& [from, to] : pairs)
        db::Field(to).setValue(from.value());
}
} // namespace

// Expects a destination without these documents: rows are appended under their source keys with no
// look-up of what is already there. Nothing is committed here, so the rows stay in the open
// transaction.
void transferOffers(db::Session& s, console::Console& c)
{
    Query& source = ponude(s);
    Query& documents = ponude2(s);
    Query& offers = ponude21(s);
    for (Query* q : {&source, &documents, &offers}) {
        q->openAll();
    }

    // The pairs are built once, after the queries are open, and read again for every row, because
    // a field gives the value at its query's current position.
    const Pairs documentFields = sameNames(source, documents, DocumentColumns);
    const Pairs offerFields = sameNames(source, offers, OfferColumns);
    const db::Field offerBase = source.field(QStringLiteral("PON_BAZA"));
    const db::Field documentId = source.field(QStringLiteral("DOK_ID"));
    db::Field newOfferBase = offers.field(QStringLiteral("PON_BAZA"));
    db::Field newOfferId = offers.field(QStringLiteral("PON_ID"));
    while (!source.atEnd()) {
        documents.append();
        copyValues(documentFields);
        documents.post();

        offers.append();
        newOfferBase.setValue(offerBase.value());
        // The join makes PON_ID equal to DOK_ID, so document 1/500 gets offer 1/500.
        newOfferId.setValue(documentId.value());
        copyValues(offerFields);
        offers.post();

        // Written after the move: the id of the offer the cursor now stands
        // on, the last one again after the last offer.
        source.next();
        // With ids 10, 12 and 15 the log reads 12, 15, 15: one line an offer.
        c.log(QString::number(documentId.asInteger()));
    }
}

} // namespace utilities
