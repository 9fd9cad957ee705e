#include "console/format.h"
#include "definitions.h"
#include "opening.h"
#include "prepare/definitions.h"

namespace opening {

void createOpeningOrder(db::Session& s, console::Console& c)
{
    const bool perAccount = c.checked(QStringLiteral("CheckBox7"));
    // The selected own bank account; a list never opened reads as empty texts and 0/0.
    db::Query& account = prepare::nzr(s);
    if (perAccount) {
        const QString code = account.field(QStringLiteral("SIF_SIFRA")).asString();
        c.setText(nalform::Number, QStringLiteral("00-") + code);
        c.setText(nalform::Description,
                  firstCharacters(QStringLiteral("PS: ") + code + QLatin1Char(' ') + account.field(QStringLiteral("SIF_NAZIV")).asString(), 64));
    }
    if (c.showModal(nalform::Window) != console::ModalResult::Ok)
        return;
    // The opening document is read before anything is written, so that a
    // missing one leaves no order behind without its link.
    const std::int32_t documentBase = integerField(c, QStringLiteral("Edit3"));
    const std::int32_t documentId = integerField(c, QStringLiteral("Edit4"));

    db::Query& order = nal2(s);
    order.close();
    order.open();
    order.append();
    order.field(QStringLiteral("NAL_BAZA")).setAsInteger(0);
    order.field(QStringLiteral("NAL_TIP_NALOGA")).setAsInteger(0);
    order.field(QStringLiteral("NAL_BROJ")).setAsString(c.text(nalform::Number));
    order.field(QStringLiteral("NAL_OPIS")).setAsString(firstCharacters(c.text(nalform::Description), 64));
    order.field(QStringLiteral("NAL_DATUM")).setAsDateTime(format::parseDateTime(c.text(nalform::Date)));
    if (perAccount) {
        order.field(QStringLiteral("NAL_NZR_BAZA")).setAsInteger(account.field(QStringLiteral("NZR_BAZA")).asInteger());
        order.field(QStringLiteral("NAL_NZR_ID")).setAsInteger(account.field(QStringLiteral("NZR_ID")).asInteger());
    } else {
        order.field(QStringLiteral("NAL_NZR_BAZA")).setNull();
        order.field(QStringLiteral("NAL_NZR_ID")).setNull();
    }
    order.post();
    const std::int64_t orderId = order.field(QStringLiteral("NAL_ID")).asInteger();
    c.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
    c.setText(QStringLiteral("Edit6"), QString::number(orderId));

    db::Query& link = dnn2(s);
    link.close();
    link.open();
    link.append();
    link.field(QStringLiteral("DNN_BAZA")).setAsInteger(0);
    link.field(QStringLiteral("DNN_NALOG_BAZA")).setAsInteger(0);
    link.field(QStringLiteral("DNN_NALOG_ID")).setAsInteger(orderId);
    link.field(QStringLiteral("DNN_DOKUMENT_BAZA")).setAsInteger(documentBase);
    link.field(QStringLiteral("DNN_DOKUMENT_ID")).setAsInteger(documentId);
    link.post();
    c.setText(QStringLiteral("Edit7"), QString::number(link.field(QStringLiteral("DNN_BAZA")).asInteger()));
    c.setText(QStringLiteral("Edit8"), QString::number(link.field(QStringLiteral("DNN_ID")).asInteger()));
    c.log(QStringLiteral("Gotovo: PS nalogi dokumentinanalogu."));
    c.showDone(QStringLiteral("Panel11"));
}

} // namespace opening
