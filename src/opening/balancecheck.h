#pragma once
// "Proveri Saldo" and the verification window it opens (PS_IOSfixForm):
// partner by partner, last year's balance of the selected subanalytic
// account over the period against what the opening orders of the new year
// carry for that partner on the matching account. Read-only on both sides.

#include "console/console.h"
#include "db/session.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace opening {

// The verification window's controls, as the console names them.
namespace iosfix {
inline const QString Window = QStringLiteral("PS_IOSfixForm");
inline const QString Counter = QStringLiteral("PS_IOSfixForm.Label1");
inline const QString Bar = QStringLiteral("PS_IOSfixForm.ProgressBar1");
} // namespace iosfix

// The destination account the window compares against, set by "Proveri
// Saldo" just before it shows the window; none when the selected account
// was not found in the analytic-account map (and before the first press).
struct VerifiedAccount {
    std::optional<std::int32_t> destinationId;
    // The opening order the window compares, as Edit5/Edit6 named it then;
    // none for every opening order.
    std::optional<std::pair<std::int32_t, std::int32_t>> order;
};
VerifiedAccount& verifiedAccount(db::Session& s);

// Source partners with processed journal rows on one account (`ana_baza`, `ana_id`).
db::Query& sifreD1(db::Session& s);
// One partner's (`sifra`) sums on a destination account (`ana_id`) over the
// opening orders, or over one (`nal_baza`, `nal_id`) when the window was
// given one; DUGUJE, POTRAZUJE and the calculated SALDO.
db::Query& saldoPS(db::Session& s);
// SALDO = DUGUJE - POTRAZUJE, a null sum counting as 0.
void SaldoPSCalcFields(db::Query& saldoPS);

// "Proveri Saldo" (Button28Click): translates the selected account, shows
// the window modally, and "gotova provera" when it was closed with "Zatvori".
void checkBalance(db::Session& s, console::Console& c);
// "check" of the window (PS_IOSfixForm.Button1Click): one line in the
// window's memo for every partner whose two balances differ in cents.
void compareOpenItems(db::Session& s, console::Console& c);

} // namespace opening
