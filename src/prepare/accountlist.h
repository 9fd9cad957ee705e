#pragma once
// The account list Subana (the subanalytic accounts with partner rows in the
// period; its current row, moved by ZeltaDBGrid1, is the selected account),
// the "IOS za sva" / "IOS za odabrani" choice under it, and the card balance
// query Komsaldo. All of it reads the source database.

#include "console/console.h"
#include "console/controls.h"
#include "db/session.h"
#include "maps.h"

#include <QHash>
#include <cstdint>

namespace prepare {

// The list, declared on first use; closed until the analytic preparation opens it.
db::Query& subana(db::Session& s);
// Binds `od` and `do` from the period: the first day at 0:00:00, the
// last at 23:59:59.
void SubanaBeforeOpen(db::Query& subana, const console::Period& period);
// Opens the list for the period fields as they are now (MaskEdit1,
// MaskEdit2), reads it completely and stands on its first row.
void openSubana(db::Session& s, const console::Console& c);

struct SubanalyticAccount {
    std::int64_t anaId = 0; // the source ANA_ID
    QString sinKonto;
    QString anaKonto;
    std::int64_t anaBaza = 0; // the source ANA_BAZA
};
// The current row of Subana; 0 and empty texts while it has never been opened.
SubanalyticAccount selectedAccount(db::Session& s);

// "IOS za odabrani" (RadioButton2) is selected rather than "IOS za sva".
bool iosForSelectedOnly(const console::Console& c);
// Whether the subanalytic journal opening writes this account's balances:
// every account, except the selected one under "IOS za odabrani".
bool journalOpensAccount(db::Session& s, const console::Console& c, std::int64_t anaId);
// Whether the open-item transfer covers this account: every account, or
// under "IOS za odabrani" only the selected one.
bool openItemsCoverAccount(db::Session& s, const console::Console& c, std::int64_t anaId);

// A partner's card on one account: parameters `d1`, `d2`, `sifbaza`,
// `sifid` (the partner's key pair) and `konto` (synthetic number followed by
// the analytic suffix); SUM_DUGUJE, SUM_POTRAZUJE and the calculated SALDO of
// the processed rows (DNE_OBRADJENO=1), the rows the journal openings carry.
// Per own bank account (CheckBox7), only the orders of the account in
// `nzrbaza`, `nzrid`.
db::Query& komsaldo(db::Session& s, bool perBankAccount = false);
// SALDO = SUM_DUGUJE - SUM_POTRAZUJE, a null sum counting as 0.
void KomsaldoCalcFields(db::Query& komsaldo);
// Binds the card of `partner` on `konto` for the period fields (first day at
// 00:00:00, last at 23:59:59), per own bank account the one selected in
// ZeltaDBGrid2, and opens it.
void openKomsaldo(db::Session& s, const console::Console& c, Key partner, const QString& konto, bool perBankAccount = false);

// Every card's Komsaldo SALDO over the period at once, for a command that
// checks many cards: one select over the processed partner rows grouped by
// account number and partner key pair, where Komsaldo is one select a card.
// A card is found by its number as SQL compares it (trailing blanks do not
// count), so a card sums every account of its number, as Komsaldo does.
class CardBalances {
public:
    // Reads them for the period fields, per own bank account the one selected
    // in ZeltaDBGrid2, as openKomsaldo binds them.
    static CardBalances read(db::Session& s, const console::Console& c, bool perBankAccount = false);
    // Komsaldo's SALDO for `partner` on `konto`: 0 for a card without rows.
    double saldo(const QString& konto, Key partner) const;

private:
    struct Sums {
        double debit = 0, credit = 0;
    };
    QHash<QString, Sums> sums_;
};

} // namespace prepare
