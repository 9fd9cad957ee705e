/*
 * Puts the key pair of the opening document into Edit3 and Edit4, either by writing a new document
 * or by finding one already there. Creation runs the modal dialog, checks the destination for a
 * document with the same number and date, and only then appends. The search goes by date alone and
 * writes nothing to the database. The journal openings later read the document base from Edit3.
 */
#include "console/format.h"
#include "definitions.h"
#include "opening.h"
#include "db/error.h"
#include "prepare/tables.h"

#include <QDate>

namespace opening {

using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
// Matches type id and date only, whatever the document's base or number, so more than one row can
// come back, in no set order.
db::Query& psdokexist(db::Session& s)
{
    return s.definition(u"PSdokexist"_s, db::Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from dokumenti where dok_tip_id=0 and dok_datum=:PSdat"_s);
        q.addFields(prepare::columns({u"DOK_BAZA", u"DOK_ID"}));
    });
}
// An opening document of this number and date written before: a second one
// would take a second stock opening. Per own bank account every account's
// opening may have a document of its own.
db::Query& psdokvec(db::Session& s)
{
    return s.definition(QStringLiteral("PSdokvec"), db::Side::Destination, [](db::Query& q) {
        q.setSelectSql(QStringLiteral("select dok_baza, dok_id from dokumenti where dok_baza=0 and dok_tip_baza=0 and dok_tip_id=0 "
                                      "and dok_broj=:broj and dok_datum=:datum"));
        q.addFields(prepare::columns({u"DOK_BAZA", u"DOK_ID"}));
    });
}
} // namespace

void createOpeningDocument(db::Session& s, console::Console& c)
{
    // Leaving the dialog any other way writes nothing and keeps Edit3 and Edit4 as they were.
    if (c.showModal(dokform::Window) != console::ModalResult::Ok)
        return;
    if (!c.checked(QStringLiteral("CheckBox7"))) {
        const db::DateTime date = format::parseDateTime(c.text(dokform::Date));
        db::Query& there = psdokvec(s);
        there.close();
        // Only the first 16 characters of the number are compared.
        there.setParam(QStringLiteral("broj"), firstCharacters(c.text(dokform::Number), 16));
        there.setParam(QStringLiteral("datum"), date);
        there.open();
        if (!there.isEmpty())
            throw db::AppError(QStringLiteral("Dokument pocetnog stanja %1 od %2 vec postoji (%3/%4): drugi bi udvostrucio pocetno stanje. "
                                              "Nastavite s njim (DOK Baza, DOK ID).")
                                   .arg(c.text(dokform::Number), format::date(date))
                                   .arg(there.field(QStringLiteral("DOK_BAZA")).asInteger())
                                   .arg(there.field(QStringLiteral("DOK_ID")).asInteger()));
    }
    db::Query& dok = psdok(s);
    dok.close();
    dok.open();
    dok.append();
    dok.field(QStringLiteral("DOK_BAZA")).setAsInteger(0);
    dok.field(QStringLiteral("DOK_TIP_BAZA")).setAsInteger(0);
    dok.field(QStringLiteral("DOK_TIP_ID")).setAsInteger(0);
    dok.field(QStringLiteral("DOK_BROJ")).setAsString(c.text(dokform::Number));
    dok.field(QStringLiteral("DOK_DATUM")).setAsDateTime(format::parseDateTime(c.text(dokform::Date)));
    dok.field(QStringLiteral("DOK_OPIS")).setAsString(c.text(dokform::Description));
    dok.field(QStringLiteral("DOK_ZAKLJUCEN")).setAsInteger(1);
    dok.post();
    // DOK_ID is drawn during the append, so the key is read back from the row and not from the
    // window.
    c.setText(QStringLiteral("Edit3"), QString::number(dok.field(QStringLiteral("DOK_BAZA")).asInteger()));
    c.setText(QStringLiteral("Edit4"), QString::number(dok.field(QStringLiteral("DOK_ID")).asInteger()));
    c.log(QStringLiteral("Gotovo: Dokument pocetnog stanja."));
    c.showDone(QStringLiteral("Panel9"));
}

void findOpeningDocument(db::Session& s, console::Console& c)
{
    db::Query& exist = psdokexist(s);
    exist.close();
    // The year comes from the computer's clock: during 2025 this looks for 01.01.2025, and a
    // document with another opening date is not found.
    const QString newYear = QStringLiteral("01.01.") + QString::number(QDate::currentDate().year());
    exist.setParam(QStringLiteral("PSdat"), format::parseDateTime(newYear));
    exist.open();
    // With no match the two fields keep what they held; with several, the row the query opens on
    // is taken.
    if (exist.isEmpty())
        return;
    c.setText(QStringLiteral("Edit3"), QString::number(exist.field(QStringLiteral("DOK_BAZA")).asInteger()));
    c.setText(QStringLiteral("Edit4"), QString::number(exist.field(QStringLiteral("DOK_ID")).asInteger()));
}

} // namespace opening
