/*
 * Writes the opening order's header row and the row that links it to the opening document, both in
 * the destination. The form is prefilled from the selected bank account if asked, the user
 * confirms it, and a matching order already there stops the command before anything is written.
 * The order is posted first, because the link needs its id. The keys of both rows then go back
 * into console fields Edit5 to Edit8, where later steps such as the open items read the order's id
 * from Edit6.
 */
#include "console/format.h"
#include "definitions.h"
#include "opening.h"
#include "prepare/definitions.h"
#include "prepare/maps.h"
#include "db/error.h"
#include "db/fields.h"

#include <optional>

namespace opening {

namespace {
// An opening order of this number, date and own bank account written before:
// a second one would carry every balance twice.
void refuseSecondOrder(db::Session& s, const console::Console& c, const std::optional<prepare::Key>& bankAccount)
{
    db::Query& q = s.definition(QStringLiteral("PSnalvec"), db::Side::Destination, [](db::Query& d) {
        // "is not distinct from" also matches null with null. A plain "=" would never find an
        // earlier order that has no bank account, and a second one would pass.
        d.setSelectSql(QStringLiteral("select nal_baza, nal_id from nalozi where nal_tip_naloga=0 and nal_broj=:broj and nal_datum=:datum "
                                      "and nal_nzr_baza is not distinct from :nzrbaza and nal_nzr_id is not distinct from :nzrid"));
        d.addFields({db::fields::integer(QStringLiteral("NAL_BAZA")), db::fields::integer(QStringLiteral("NAL_ID"))});
    });
    const db::DateTime date = format::parseDateTime(c.text(nalform::Date));
    q.close();
    q.setParam(QStringLiteral("broj"), firstCharacters(c.text(nalform::Number), 16)); // as the order takes it
    q.setParam(QStringLiteral("datum"), date);
    q.setParam(QStringLiteral("nzrbaza"), bankAccount ? db::Value(bankAccount->base) : db::Value::null());
    q.setParam(QStringLiteral("nzrid"), bankAccount ? db::Value(bankAccount->id) : db::Value::null());
    q.open();
    if (!q.isEmpty())
        throw db::AppError(QStringLiteral("PS nalog %1 od %2 vec postoji (%3/%4): drugi bi udvostrucio pocetno stanje. "
                                          "Nastavite s njim (NAL Baza, NAL ID).")
                               .arg(c.text(nalform::Number), format::date(date))
                               .arg(q.field(QStringLiteral("NAL_BAZA")).asInteger())
                               .arg(q.field(QStringLiteral("NAL_ID")).asInteger()));
}
} // namespace

void createOpeningOrder(db::Session& s, console::Console& c)
{
    // Read once, so the prefilled texts, the duplicate check and the order's account columns all
    // follow the same choice.
    const bool perAccount = c.checked(QStringLiteral("CheckBox7"));
    // The selected own bank account; a list never opened reads as empty texts and 0/0.
    db::Query& account = prepare::nzr(s);
    if (perAccount) {
        const QString code = account.field(QStringLiteral("SIF_SIFRA")).asString();
        // A code of 160 gives the number "00-160" and a description starting "PS: 160 ". Both are
        // only proposals that the dialog may change.
        c.setText(nalform::Number, QStringLiteral("00-") + code);
        c.setText(nalform::Description,
                  firstCharacters(QStringLiteral("PS: ") + code + QLatin1Char(' ') + account.field(QStringLiteral("SIF_NAZIV")).asString(), 64));
    }
    // The opening document is read before the dialog and before anything is
    // written: a missing one neither asks for a header typed in vain nor
    // leaves an order behind without its link.
    const std::int32_t documentBase = integerField(c, QStringLiteral("Edit3"));
    const std::int32_t documentId = integerField(c, QStringLiteral("Edit4"));
    if (c.showModal(nalform::Window) != console::ModalResult::Ok)
        return;
    // Runs after the dialog because number and date are final only then, and before the first
    // append, so a refusal leaves no row.
    refuseSecondOrder(s, c, perAccount ? std::optional<prepare::Key>{{std::int32_t(account.field(QStringLiteral("NZR_BAZA")).asInteger()),
                                                                      std::int32_t(account.field(QStringLiteral("NZR_ID")).asInteger())}}
                                       : std::nullopt);

    db::Query& order = nal2(s);
    order.close();
    order.open();
    order.append();
    order.field(QStringLiteral("NAL_BAZA")).setAsInteger(0);
    // refuseSecondOrder searches for type 0; a different value here would hide the order from that
    // check.
    order.field(QStringLiteral("NAL_TIP_NALOGA")).setAsInteger(0);
    order.field(QStringLiteral("NAL_BROJ")).setAsString(c.text(nalform::Number));
    // Cut again, since the text may have grown past 64 characters in the dialog.
    order.field(QStringLiteral("NAL_OPIS")).setAsString(firstCharacters(c.text(nalform::Description), 64));
    order.field(QStringLiteral("NAL_DATUM")).setAsDateTime(format::parseDateTime(c.text(nalform::Date)));
    if (perAccount) {
        order.field(QStringLiteral("NAL_NZR_BAZA")).setAsInteger(account.field(QStringLiteral("NZR_BAZA")).asInteger());
        order.field(QStringLiteral("NAL_NZR_ID")).setAsInteger(account.field(QStringLiteral("NZR_ID")).asInteger());
    } else {
        // Null, not 0: the duplicate check looks for null when no account is chosen.
        order.field(QStringLiteral("NAL_NZR_BAZA")).setNull();
        order.field(QStringLiteral("NAL_NZR_ID")).setNull();
    }
    order.post();
    // The id is not set above, so it is read back only once the row is posted.
    const std::int64_t orderId = order.field(QStringLiteral("NAL_ID")).asInteger();
    c.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
    c.setText(QStringLiteral("Edit6"), QString::number(orderId));

    db::Query& link = dnn2(s);
    link.close();
    link.open();
    link.append();
    link.field(QStringLiteral("DNN_BAZA")).setAsInteger(0);
    // Must equal the base given to the order above, or the link points to another order.
    link.field(QStringLiteral("DNN_NALOG_BAZA")).setAsInteger(0);
    link.field(QStringLiteral("DNN_NALOG_ID")).setAsInteger(orderId);
    link.field(QStringLiteral("DNN_DOKUMENT_BAZA")).setAsInteger(documentBase);
    link.field(QStringLiteral("DNN_DOKUMENT_ID")).setAsInteger(documentId);
    link.post();
    c.setText(QStringLiteral("Edit7"), QString::number(link.field(QStringLiteral("DNN_BAZA")).asInteger()));
    c.setText(QStringLiteral("Edit8"), QString::number(link.field(QStringLiteral("DNN_ID")).asInteger()));
    // Reached only when both posts have gone through; an exception from either skips the done
    // message and the panel mark.
    c.log(QStringLiteral("Gotovo: PS nalogi dokumentinanalogu."));
    c.showDone(QStringLiteral("Panel11"));
}

} // namespace opening
