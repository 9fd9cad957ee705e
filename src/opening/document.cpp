#include "console/format.h"
#include "definitions.h"
#include "opening.h"
#include "prepare/tables.h"

#include <QDate>

namespace opening {

using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
db::Query& psdokexist(db::Session& s)
{
    return s.definition(u"PSdokexist"_s, db::Side::Destination, [](db::Query& q) {
        q.setSelectSql(u"select * from dokumenti where dok_tip_id=0 and dok_datum=:PSdat"_s);
        q.addFields(prepare::columns({u"DOK_BAZA", u"DOK_ID"}));
    });
}
} // namespace

void createOpeningDocument(db::Session& s, console::Console& c)
{
    if (c.showModal(dokform::Window) != console::ModalResult::Ok)
        return;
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
    c.setText(QStringLiteral("Edit3"), QString::number(dok.field(QStringLiteral("DOK_BAZA")).asInteger()));
    c.setText(QStringLiteral("Edit4"), QString::number(dok.field(QStringLiteral("DOK_ID")).asInteger()));
    c.log(QStringLiteral("Gotovo: Dokument pocetnog stanja."));
    c.showDone(QStringLiteral("Panel9"));
}

void findOpeningDocument(db::Session& s, console::Console& c)
{
    db::Query& exist = psdokexist(s);
    exist.close();
    const QString newYear = QStringLiteral("01.01.") + QString::number(QDate::currentDate().year());
    exist.setParam(QStringLiteral("PSdat"), format::parseDateTime(newYear));
    exist.open();
    if (exist.isEmpty())
        return;
    c.setText(QStringLiteral("Edit3"), QString::number(exist.field(QStringLiteral("DOK_BAZA")).asInteger()));
    c.setText(QStringLiteral("Edit4"), QString::number(exist.field(QStringLiteral("DOK_ID")).asInteger()));
}

} // namespace opening
