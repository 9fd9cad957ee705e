/*
 * Reads accounts and partner balances from the source database. The account list supplies the
 * selected account, and two small predicates use that selection to decide which accounts the
 * journal opening and the open-item transfer handle. Balances come in two ways: komsaldo sums one
 * card per select, while CardBalances sums all cards in one select and answers from a hash. Both
 * take their joins from cardRowsFrom and count processed rows within the period, so a change to
 * one filter has to be made in the other too.
 */
#include "accountlist.h"
#include "console/format.h"
#include "definitions.h"
#include "tables.h"

namespace prepare {

using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

db::Query& subana(db::Session& s)
{
    // DISTINCT folds the many journal rows of an account into one list row. The joins to
    // documents, codes and partners add no column; they limit the list to accounts that have such
    // rows in an order dated within the period.
    return s.definition(u"Subana"_s, db::Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {u"select distinct sin_konto||ana_konto||' '||ana_opis konto, ana_id, sin_konto, ana_konto, ana_baza"_s,
             u"from dnevnik"_s,
             u"inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza)"_s,
             u"inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)"_s,
             u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
             u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :od and :do)"_s,
             u"inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
             u"inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"_s,
             u"inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"_s,
             u"where ana_subanalitika=1"_s,
             u"order by sin_konto, ana_konto, sif_sifra"_s}));
        // The account with its description, not the KONTO of the other selects.
        q.addField(string(u"KONTO"_s, 77, Required));
        q.addFields(columns({u"ANA_ID"}));
        q.addFields(optional(columns({u"SIN_KONTO", u"ANA_KONTO", u"ANA_BAZA"})));
    });
}

void SubanaBeforeOpen(db::Query& subana, const console::Period& period)
{
    subana.setParam(QStringLiteral("od"), period.first);
    subana.setParam(QStringLiteral("do"), period.last);
}

void openSubana(db::Session& s, const console::Console& c)
{
    // The before-open action binds `od` and `do`, so it has to be in place before openAll runs.
    // Setting it again here replaces the period of an earlier call.
    db::Query& q = subana(s);
    // The period as the fields read now; the action keeps its own copy.
    q.setBeforeOpen([period = console::period(c, QStringLiteral(" 0:00:00"))](db::Query& self) { SubanaBeforeOpen(self, period); });
    q.openAll();
}

SubanalyticAccount selectedAccount(db::Session& s)
{
    db::Query& q = subana(s);
    // A closed or empty list has no current row: its fields read as 0 and empty texts.
    return {q.field(QStringLiteral("ANA_ID")).asInteger(), q.field(QStringLiteral("SIN_KONTO")).asString(),
            q.field(QStringLiteral("ANA_KONTO")).asString(), q.field(QStringLiteral("ANA_BAZA")).asInteger()};
}

bool iosForSelectedOnly(const console::Console& c) { return c.checked(QStringLiteral("RadioButton2")); }

bool journalOpensAccount(db::Session& s, const console::Console& c, std::int64_t anaId)
{
    return !iosForSelectedOnly(c) || anaId != selectedAccount(s).anaId;
}

// The counterpart of journalOpensAccount. With "IOS za odabrani" and account 15 selected, 15 gives
// false there and true here, while 16 gives true there and false here, so an account is carried
// one way or the other. Without that choice both are true for any account.
bool openItemsCoverAccount(db::Session& s, const console::Console& c, std::int64_t anaId)
{
    return !iosForSelectedOnly(c) || anaId == selectedAccount(s).anaId;
}

// Debit 120 and credit 50 give 70; a card with more credit than debit gets a negative balance.
void KomsaldoCalcFields(db::Query& komsaldo)
{
    komsaldo.field(QStringLiteral("SALDO"))
        .setAsFloat(komsaldo.field(QStringLiteral("SUM_DUGUJE")).asFloat() - komsaldo.field(QStringLiteral("SUM_POTRAZUJE")).asFloat());
}

namespace {

// The journal rows a card is made of: of the period's orders (per own bank
// account, that account's only), of a document, naming a partner.
QStringList cardRowsFrom(bool perBankAccount)
{
    // The text stops before any WHERE so that komsalda and komsaldo can add their own conditions.
    // `nzrbaza` and `nzrid` exist only in the bank account variant, which is why callers bind them
    // under the same flag.
    return {
        u"from dnevnik"_s,
        u"inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza)"_s,
        u"inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)"_s,
        u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
        perBankAccount ? u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2 "
                          "and nal_nzr_baza=:nzrbaza and nal_nzr_id=:nzrid)"_s
                       : u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2)"_s,
        u"inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
        u"inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"_s,
        u"inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"_s,
    };
}

// A card's name: its number exactly ('202000 ' is another account than
// 202000), then the partner's key pair.
QString cardKey(const QString& konto, std::int64_t base, std::int64_t id)
{
    // The separators keep key pairs apart: base 1 with id 23 gives "1/23" and base 12 with id 3
    // gives "12/3", which would both read "123" without the slash.
    return konto + QLatin1Char('|') + QString::number(base) + QLatin1Char('/') + QString::number(id);
}

db::Query& komsalda(db::Session& s, bool perBankAccount)
{
    // The two variants have different select texts, so each is declared under its own name.
    return s.definition(perBankAccount ? u"Komsalda_nzr"_s : u"Komsalda"_s, db::Side::Source, [perBankAccount](db::Query& q) {
        q.setSelectSql(sqlLines(
            QStringList{u"select sin_konto||ana_konto KONTO, dne_sifra_baza, dne_sifra_id, sum(dne_duguje) SUM_DUGUJE, "
                        "sum(dne_potrazuje) SUM_POTRAZUJE"_s} +
            cardRowsFrom(perBankAccount) +
            // The number's length too: SQL's equality ignores trailing blanks.
            QStringList{u"where dne_obradjeno=1"_s,
                        u"group by sin_konto||ana_konto, char_length(sin_konto||ana_konto), dne_sifra_baza, dne_sifra_id"_s}));
        q.addFields(optional(columns({u"KONTO", u"DNE_SIFRA_BAZA", u"DNE_SIFRA_ID"})));
        q.addFields({floating(u"SUM_DUGUJE"_s), floating(u"SUM_POTRAZUJE"_s)});
    });
}

} // namespace

db::Query& komsaldo(db::Session& s, bool perBankAccount)
{
    return s.definition(perBankAccount ? u"Komsaldo_nzr"_s : u"Komsaldo"_s, db::Side::Source, [perBankAccount](db::Query& q) {
        q.setSelectSql(sqlLines(
            QStringList{u"select sum(dne_duguje) SUM_DUGUJE, sum(dne_potrazuje) SUM_POTRAZUJE"_s} + cardRowsFrom(perBankAccount) +
            QStringList{
                // The partner by its key pair, the account with its length: codes
                // that differ only by trailing blanks compare equal in SQL. Only
                // processed rows, as the openings carry.
                u"where sin_konto||ana_konto=:konto and char_length(sin_konto||ana_konto)=:kontoduzina and dne_sifra_baza=:sifbaza "
                 "and dne_sifra_id=:sifid and dne_obradjeno=1"_s,
                QString()}));
        q.addFields({floating(u"SUM_DUGUJE"_s), floating(u"SUM_POTRAZUJE"_s), calculated(floating(u"SALDO"_s))});
        // A sum without GROUP BY returns one row even when no journal row matches. Both sums are
        // then null and SALDO comes out as 0.
        q.setCalcFields(KomsaldoCalcFields);
    });
}

void openKomsaldo(db::Session& s, const console::Console& c, Key partner, const QString& konto, bool perBankAccount)
{
    // The flag picks one of two separate queries, so a caller that reads the result must ask
    // komsaldo for the same flag.
    db::Query& q = komsaldo(s, perBankAccount);
    q.close();
    const console::Period p = console::period(c);
    q.setParam(QStringLiteral("d1"), p.first);
    q.setParam(QStringLiteral("d2"), p.last);
    q.setParam(QStringLiteral("sifbaza"), partner.base);
    q.setParam(QStringLiteral("sifid"), partner.id);
    q.setParam(QStringLiteral("konto"), konto);
    // The length separates numbers that SQL equality treats as the same: "202000" binds 6 and
    // "202000 " binds 7.
    q.setParam(QStringLiteral("kontoduzina"), db::Value(std::int64_t(konto.size())));
    if (perBankAccount)
        bindBankAccount(s, q);
    q.open();
}

CardBalances CardBalances::read(db::Session& s, const console::Console& c, bool perBankAccount)
{
    db::Query& q = komsalda(s, perBankAccount);
    q.close();
    const console::Period p = console::period(c);
    q.setParam(QStringLiteral("d1"), p.first);
    q.setParam(QStringLiteral("d2"), p.last);
    if (perBankAccount)
        bindBankAccount(s, q);
    q.openWalk();
    CardBalances b;
    const db::Field konto = q.field(QStringLiteral("KONTO")), base = q.field(QStringLiteral("DNE_SIFRA_BAZA")),
                    id = q.field(QStringLiteral("DNE_SIFRA_ID")), debit = q.field(QStringLiteral("SUM_DUGUJE")),
                    credit = q.field(QStringLiteral("SUM_POTRAZUJE"));
    for (; !q.atEnd(); q.next()) {
        // The first access creates an entry with both sums at 0; rows that share a key are added
        // up.
        Sums& sums = b.sums_[cardKey(konto.asString(), base.asInteger(), id.asInteger())];
        sums.debit += debit.asFloat();
        sums.credit += credit.asFloat();
    }
    // Everything needed is now in the hash, so the result is a snapshot: later changes to the
    // journal, the period fields or the chosen bank account do not reach it.
    q.close();
    return b;
}

// value() returns a zeroed Sums for an unknown card without adding an entry, so asking for a card
// that has no rows gives 0 and leaves the hash as it was.
double CardBalances::saldo(const QString& konto, Key partner) const
{
    // As KomsaldoCalcFields: a null sum counts as 0.
    const Sums sums = sums_.value(cardKey(konto, partner.base, partner.id));
    return sums.debit - sums.credit;
}

} // namespace prepare
