#include "openitems.h"
#include "db/batch.h"
#include "console/controls.h"
#include "console/format.h"
#include "db/text.h"
#include "definitions.h"
#include "prepare/accountlist.h"
#include "prepare/definitions.h"
#include "prepare/maps.h"
#include "prepare/partnermatch.h"
#include "prepare/shares.h"
#include "prepare/tables.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace opening {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {

// The orders a run takes its open items from: those of the period, and
// with CheckBox7 only those of the selected own bank account, as the journal
// openings take theirs.
QString orderJoin(bool perBankAccount)
{
    return perBankAccount ? QStringLiteral("inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2 "
                                           "and nal_nzr_baza=:nzrbaza and nal_nzr_id=:nzrid)")
                          : QStringLiteral("inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2)");
}

// The journal rows of the run's cards: on the run's subanalytic accounts, in
// its orders, naming a partner the code list holds.
QStringList cardRows(bool perBankAccount)
{
    return {u"from dnevnik"_s,
            u"inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza and ((ana_baza=:anabaza and ana_id=:anaid) or 1=:par))"_s,
            u"inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)"_s,
            u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
            orderJoin(perBankAccount),
            u"inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
            u"inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"_s,
            u"inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"_s,
            u"where ana_subanalitika=1"_s};
}

// The open items' journal rows: one per row on a subanalytic account whose
// document is open (a status never set is not closed), with the row's and
// the partner's key pairs.
db::Query& ios(db::Session& s, bool perBankAccount)
{
    return s.definition(perBankAccount ? u"IOS_nzr"_s : u"IOS"_s, Side::Source, [perBankAccount](db::Query& q) {
        q.setSelectSql(sqlLines(
            QStringList{u"select dok_datum, dok_tip_id, dok_broj, dok_valuta, dok_opis, dok_status, dok_preostalo, sin_konto||ana_konto konto, "
                        "dne_sifra_id, dne_opis, sif_sifra, dne_sifra_baza, dne_baza, dne_id"_s}
            + cardRows(perBankAccount)
            + QStringList{u"  and dok_status is distinct from 1 and dok_preostalo is not null"_s,
                          // A card's rows together even where codes compare equal (trailing blanks).
                          u"order by sin_konto, ana_konto, sif_sifra, dne_sifra_baza, dne_sifra_id"_s}));
        q.addFields(optional(prepare::columns({u"DOK_DATUM", u"DOK_TIP_ID", u"DOK_BROJ", u"DOK_VALUTA", u"DOK_OPIS", u"DOK_STATUS",
                                               u"DOK_PREOSTALO", u"KONTO", u"DNE_SIFRA_ID", u"DNE_OPIS", u"SIF_SIFRA", u"DNE_SIFRA_BAZA",
                                               u"DNE_BAZA", u"DNE_ID"})));
    });
}

// The orders without an own bank account that hold open items: a run per
// bank account carries none of them.
db::Query& iosWithoutBankAccount(db::Session& s)
{
    return s.definition(u"IOSbezracuna"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {u"select count(*) NALOGA from (select distinct nal_baza, nal_id"_s,
             u"from dnevnik"_s,
             u"inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza and ((ana_baza=:anabaza and ana_id=:anaid) or 1=:par))"_s,
             u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
             u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2 "
                            "and nal_nzr_id is null)"_s,
             u"inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
             u"inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"_s,
             u"inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"_s,
             u"where ana_subanalitika=1 and dok_status is distinct from 1 and dok_preostalo is not null) o"_s}));
        q.addField(integer(u"NALOGA"_s));
    });
}

// Every card of the run's accounts and orders whose balance over the period
// is not zero (over all rows or over the processed ones), with the partner's
// key pair: the cards the open items leave out must be checked as well.
db::Query& iosCards(db::Session& s, bool perBankAccount)
{
    return s.definition(perBankAccount ? u"IOSkartice_nzr"_s : u"IOSkartice"_s, Side::Source, [perBankAccount](db::Query& q) {
        q.setSelectSql(sqlLines(QStringList{u"select sin_konto||ana_konto konto, sif_sifra, dne_sifra_baza, dne_sifra_id"_s} + cardRows(perBankAccount)
                                + QStringList{u"group by sin_konto, ana_konto, sif_sifra, dne_sifra_baza, dne_sifra_id"_s,
                                              u"having abs(sum(coalesce(dne_duguje,0)-coalesce(dne_potrazuje,0)))>=0.005"_s,
                                              u"  or abs(sum(iif(dne_obradjeno=1, coalesce(dne_duguje,0)-coalesce(dne_potrazuje,0), 0)))>=0.005"_s,
                                              u"order by sin_konto, ana_konto, sif_sifra, dne_sifra_baza, dne_sifra_id"_s}));
        q.addFields(optional(prepare::columns({u"KONTO", u"SIF_SIFRA", u"DNE_SIFRA_BAZA", u"DNE_SIFRA_ID"})));
    });
}

// What the open items cannot reach: the processed rows of the run's
// accounts and orders that name no partner, or a partner the code list no
// longer has, as one balance per account and named partner key pair. They
// go as lines without a partner, as the partner balances carry them.
db::Query& iosWithoutPartner(db::Session& s, bool perBankAccount)
{
    return s.definition(perBankAccount ? QStringLiteral("IOSbezkomitenta_nzr") : QStringLiteral("IOSbezkomitenta"), Side::Source, [perBankAccount](db::Query& q) {
        q.setSelectSql(sqlLines(
            {QStringLiteral("select sin_konto||ana_konto konto, ana_opis, dne_sifra_baza, dne_sifra_id, "
                            "sum(coalesce(dne_duguje,0)-coalesce(dne_potrazuje,0)) saldo"),
             QStringLiteral("from dnevnik"),
             QStringLiteral("inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza and ((ana_baza=:anabaza and ana_id=:anaid) or 1=:par))"),
             QStringLiteral("inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)"),
             QStringLiteral("inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"),
             orderJoin(perBankAccount),
             QStringLiteral("inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"),
             QStringLiteral("where ana_subanalitika=1 and dne_obradjeno=1 and not exists (select * from sifre inner join komitenti on "
                            "(kom_id=sif_id and kom_baza=sif_baza) where sif_id=dne_sifra_id and sif_baza=dne_sifra_baza)"),
             QStringLiteral("group by sin_konto, ana_konto, ana_opis, dne_sifra_baza, dne_sifra_id"),
             QStringLiteral("having abs(sum(coalesce(dne_duguje,0)-coalesce(dne_potrazuje,0)))>=0.005"),
             QStringLiteral("order by sin_konto, ana_konto, dne_sifra_baza, dne_sifra_id")}));
        q.addFields(optional(prepare::columns({u"KONTO", u"ANA_OPIS", u"DNE_SIFRA_BAZA", u"DNE_SIFRA_ID"})));
        q.addFields({floating(u"SALDO"_s)});
    });
}

// Every card of the run's accounts and orders with its balance over the
// processed rows, as the partner balances carry it; by the account's key
// pair, since numbers that differ only by trailing blanks compare equal.
db::Query& iosCardBalances(db::Session& s, bool perBankAccount)
{
    return s.definition(perBankAccount ? u"IOSsalda_nzr"_s : u"IOSsalda"_s, Side::Source, [perBankAccount](db::Query& q) {
        q.setSelectSql(sqlLines(QStringList{u"select sin_konto||ana_konto konto, ana_opis, sif_sifra, dne_sifra_baza, dne_sifra_id, "
                                            "sum(iif(dne_obradjeno=1, coalesce(dne_duguje,0)-coalesce(dne_potrazuje,0), 0)) saldo"_s}
                                + cardRows(perBankAccount)
                                + QStringList{u"group by ana_baza, ana_id, sin_konto, ana_konto, ana_opis, sif_sifra, dne_sifra_baza, dne_sifra_id"_s,
                                              u"order by sin_konto, ana_konto, sif_sifra, dne_sifra_baza, dne_sifra_id"_s}));
        q.addFields(optional(prepare::columns({u"KONTO", u"ANA_OPIS", u"SIF_SIFRA", u"DNE_SIFRA_BAZA", u"DNE_SIFRA_ID"})));
        q.addFields({floating(u"SALDO"_s)});
    });
}

// The destination's accounts by their full number, each with its key pair.
db::Query& konta(db::Session& s)
{
    return s.definition(u"Konta"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select sin_konto||ana_konto konto, ana_id, ana_baza"_s, u"from analitika"_s,
                              u"inner join sintetika on (ana_sintetika_id=sin_id and ana_sintetika_baza=sin_baza)"_s}));
        q.addFields(optional(prepare::columns({u"KONTO", u"ANA_ID", u"ANA_BAZA"})));
    });
}

// To cents, halves to even, in extended precision.
long double cents(long double v) { return std::nearbyint(v * 100.0L) / 100.0L; }

// The debug line of a card whose balance over the period and carried amount differ.
void reportCard(console::Console& c, const QString& account, const QString& partner, double saldo, double carried)
{
    const long double a = cents(saldo), b = cents(carried);
    if (a == b)
        return;
    c.debug(QStringLiteral("KONTO: ") + account + QStringLiteral("  ::  SIFRA: ") + partner + QStringLiteral(" saldo kartice: ")
            + format::amount(double(a)) + QStringLiteral(" preneti saldo: ") + format::amount(double(b)) + QStringLiteral(" RAZLIKA: ")
            + format::amount(double(cents(static_cast<long double>(carried) - saldo))));
}

// Compares what was carried for one card with the card's balance over the
// period (read for all cards at once: a select a card is a round trip a card
// through a server).
void checkCard(console::Console& c, const prepare::CardBalances& balances, const QString& account, const QString& partner,
               prepare::Key partnerKey, double carried)
{
    reportCard(c, account, partner, balances.saldo(account, partnerKey), carried);
}

// A card by its account and its partner's key pair.
QString cardName(const QString& account, std::int64_t partnerBase, std::int64_t partnerId)
{
    return account + QLatin1Char('|') + QString::number(partnerBase) + QLatin1Char('/') + QString::number(partnerId);
}

// Binds what every select of a run takes: the period, the selected account
// by its key pair, the side, and the selected bank account when the run is
// per bank account.
void bindRun(db::Session& s, db::Query& q, const db::DateTime& d1, const db::DateTime& d2,
             const prepare::SubanalyticAccount& selected, int par, bool perBankAccount)
{
    q.close();
    q.setParam(QStringLiteral("d1"), d1);
    q.setParam(QStringLiteral("d2"), d2);
    q.setParam(QStringLiteral("anabaza"), selected.anaBaza);
    q.setParam(QStringLiteral("anaid"), selected.anaId);
    q.setParam(QStringLiteral("par"), par);
    if (perBankAccount)
        prepare::bindBankAccount(s, q);
}

// The cards of the run with a balance and no open item: nothing of theirs is
// carried, so each is checked against 0 and the operator sees the difference.
void checkCardsWithoutItems(db::Session& s, console::Console& c, const prepare::CardBalances& balances, const QSet<QString>& cardsWithItems,
                            const db::DateTime& d1, const db::DateTime& d2, const prepare::SubanalyticAccount& selected, int par,
                            bool perBankAccount)
{
    db::Query& cards = iosCards(s, perBankAccount);
    bindRun(s, cards, d1, d2, selected, par, perBankAccount);
    cards.open();
    cards.fetchAll();
    const db::Field konto = cards.field(QStringLiteral("KONTO")), sifra = cards.field(QStringLiteral("SIF_SIFRA")),
                    sifraBaza = cards.field(QStringLiteral("DNE_SIFRA_BAZA")), sifraId = cards.field(QStringLiteral("DNE_SIFRA_ID"));
    // Read whole first: the card check reopens queries of its own.
    struct Card {
        QString account, partner;
        prepare::Key key;
    };
    QList<Card> unchecked;
    for (cards.first(); !cards.atEnd(); cards.next())
        if (!cardsWithItems.contains(cardName(konto.asString(), sifraBaza.asInteger(), sifraId.asInteger())))
            unchecked.append({konto.asString(), sifra.asString(), {std::int32_t(sifraBaza.asInteger()), std::int32_t(sifraId.asInteger())}});
    for (const Card& card : unchecked)
        checkCard(c, balances, card.account, card.partner, card.key, 0);
}

// What the destination lacks (accounts, partner codes), in the order first
// met, each with the items it concerns: told once at the end, not in a box
// per item.
template <typename K>
struct Missing {
    QStringList shown;  // in the box
    QStringList logged; // in the log
    QList<int> items;
    QHash<K, qsizetype> index;
    void add(const K& key, const QString& name, const QString& logName)
    {
        if (const auto it = index.constFind(key); it != index.cend()) {
            ++items[*it];
            return;
        }
        index.insert(key, shown.size());
        shown << name;
        logged << logName;
        items << 1;
    }
};

// Each one in the log with its items; one box names them, the first 20 and
// how many more when there are more.
template <typename K>
void reportMissing(console::Console& c, const QString& lead, const QString& itemsText, const Missing<K>& missing)
{
    if (missing.shown.isEmpty())
        return;
    for (qsizetype i = 0; i < missing.logged.size(); ++i)
        c.log(QStringLiteral("%1 %2, %3: ").arg(lead, missing.logged[i], itemsText) + QString::number(missing.items[i]));
    constexpr qsizetype Shown = 20;
    QString text = lead + QLatin1Char(' ') + missing.shown.mid(0, Shown).join(QStringLiteral(", "));
    if (missing.shown.size() > Shown)
        text += QStringLiteral(" ... i jos %1").arg(missing.shown.size() - Shown);
    c.message(text);
}

// What one run of "IOS" carries: into which order, from which orders and accounts.
struct Run {
    std::int32_t orderId;
    bool perBankAccount;
    prepare::SubanalyticAccount selected;
    int par;
};

// One balance line as the partner balances write theirs: a balance
// document, its link into the opening order and a journal row on the
// account (and the partner, when there is one), "PS: " and the account's
// description.
void postBalanceLine(db::Session& s, const db::DateTime& date, const QString& text, std::int32_t orderId, db::Query& account,
                     std::optional<prepare::Key> partner, const QString& accountText, double balance)
{
    db::Query& dne = dne2(s);
    db::Query& dnn = dnn2(s);
    postBalanceDocument(psdok(s), dnn, date, text, balance, orderId, 0);
    const LinkFields link(dnn);
    JournalRowFields row(dne);
    dne.append();
    row.baza.setAsInteger(0);
    row.dnnBaza.setAsInteger(0);
    row.dnnId.setAsInteger(link.id.asInteger());
    row.anaBaza.setValue(account.field(QStringLiteral("ANA_BAZA")).value());
    row.anaId.setValue(account.field(QStringLiteral("ANA_ID")).value());
    if (partner) {
        row.sifBaza.setAsInteger(partner->base);
        row.sifId.setAsInteger(partner->id);
    }
    row.text.setAsString(firstCharacters(QStringLiteral("PS: ") + accountText, 64));
    row.done.setAsInteger(0);
    if (balance > 0)
        row.debit.setAsFloat(balance);
    else
        row.credit.setAsFloat(-balance);
    dne.post();
}

// The rows no open item carries (no partner, or one the code list lacks):
// each balance as one line without a partner on its account, told in the
// log, and checked as a card of its own.
void carryRowsWithoutPartner(db::Session& s, console::Console& c, const Run& run, db::Query& accounts, Missing<QString>& missingAccounts)
{
    db::Query& src = iosWithoutPartner(s, run.perBankAccount);
    const auto [d1, d2] = console::period(c);
    bindRun(s, src, d1, d2, run.selected, run.par, run.perBankAccount);
    src.openAll();
    if (src.isEmpty())
        return;
    // Read before the first line is written, as the partner balances read them.
    const db::DateTime documentDate = format::parseDateTime(openingDate(c));
    const QString documentText = openingDescription(c);

    const db::Field konto = src.field(QStringLiteral("KONTO")), opis = src.field(QStringLiteral("ANA_OPIS")),
                    sifraBaza = src.field(QStringLiteral("DNE_SIFRA_BAZA")), sifraId = src.field(QStringLiteral("DNE_SIFRA_ID")),
                    saldo = src.field(QStringLiteral("SALDO"));
    for (src.first(); !src.atEnd(); src.next()) {
        const QString number = konto.asString();
        const double b = saldo.asFloat();
        const QString partner = partnerText(sifraBaza, sifraId) + (sifraId.isNull() ? QString() : QStringLiteral(" nije u sifarniku"));
        double carried = 0;
        if (!accounts.locate(QStringLiteral("KONTO"), db::Value(number))) {
            missingAccounts.add(number, number, number);
        } else {
            postBalanceLine(s, documentDate, documentText, run.orderId, accounts, std::nullopt, opis.asString(), b);
            carried = b;
            c.log(QStringLiteral("IOS: KONTO> %1 KOMITENT> %2 IZNOS> %3 PRENETO BEZ KOMITENTA")
                      .arg(db::trimBlanks(number), partner, format::amount(b)));
        }
        reportCard(c, number, sifraId.isNull() ? QString() : partnerText(sifraBaza, sifraId), b, carried);
    }
}

// What a card holds beyond its open items: balances booked by documents
// without a remaining amount (vouchers: corrections, write-offs,
// compensations), or remainders that do not add up to the card. Each card's
// rest goes as one line of its partner, as the partner balances write it,
// told in the log, so that the order carries every card's balance.
void carryCardRests(db::Session& s, console::Console& c, const Run& run, db::Query& accounts, const prepare::PartnerMatcher& partners,
                    const QSet<QString>& cardsWithItems, const QHash<QString, double>& carriedByCard, Missing<QString>& missingAccounts,
                    Missing<std::uint64_t>& missingPartners)
{
    db::Query& src = iosCardBalances(s, run.perBankAccount);
    const auto [d1, d2] = console::period(c);
    bindRun(s, src, d1, d2, run.selected, run.par, run.perBankAccount);
    src.openAll();
    const db::Field konto = src.field(QStringLiteral("KONTO")), opis = src.field(QStringLiteral("ANA_OPIS")),
                    sifra = src.field(QStringLiteral("SIF_SIFRA")), sifraBaza = src.field(QStringLiteral("DNE_SIFRA_BAZA")),
                    sifraId = src.field(QStringLiteral("DNE_SIFRA_ID")), saldo = src.field(QStringLiteral("SALDO"));
    // A card by its exact number and partner key pair: two source accounts of
    // one number go onto one destination account, as their items do.
    struct Card {
        QString account, text, code;
        prepare::Key key;
        double balance = 0;
    };
    QList<Card> cards;
    QHash<QString, qsizetype> index;
    for (src.first(); !src.atEnd(); src.next()) {
        const QString name = cardName(konto.asString(), sifraBaza.asInteger(), sifraId.asInteger());
        auto it = index.constFind(name);
        if (it == index.cend()) {
            it = index.insert(name, cards.size());
            cards.append({konto.asString(), opis.asString(), sifra.asString(),
                          {std::int32_t(sifraBaza.asInteger()), std::int32_t(sifraId.asInteger())}});
        }
        cards[*it].balance += saldo.asFloat();
    }
    // Read before the first line is written, as the partner balances read them.
    std::optional<db::DateTime> documentDate;
    const QString documentText = openingDescription(c);
    for (const Card& card : cards) {
        const QString name = cardName(card.account, card.key.base, card.key.id);
        const double carried = carriedByCard.value(name);
        if (cents(card.balance) == cents(carried))
            continue;
        const double rest = card.balance - carried;
        const bool hadItems = cardsWithItems.contains(name); // an item of it told already what the destination lacks
        if (!accounts.locate(QStringLiteral("KONTO"), db::Value(card.account))) {
            if (!hadItems)
                missingAccounts.add(card.account, card.account, card.account);
            continue;
        }
        const std::optional<prepare::Key> partner = partners.match(card.code, card.key);
        const QString partnerName = QStringLiteral("%1 (%2/%3)").arg(db::trimBlanks(card.code)).arg(card.key.base).arg(card.key.id);
        if (!partner && !hadItems)
            missingPartners.add(prepare::rowKey(card.key.base, card.key.id), card.code, partnerName);
        if (!documentDate)
            documentDate = format::parseDateTime(openingDate(c));
        postBalanceLine(s, *documentDate, documentText, run.orderId, accounts, partner, card.text, rest);
        c.log(QStringLiteral("IOS: KONTO> %1 KOMITENT> %2 IZNOS> %3 SALDO KARTICE VAN OTVORENIH STAVKI")
                  .arg(db::trimBlanks(card.account), partnerName, format::amount(rest)));
    }
}

} // namespace

void transferOpenItems(db::Session& s, console::Console& c)
{
    static const QString Bar = QStringLiteral("ProgressBar2"), Counter = QStringLiteral("Label12");
    // The opening order is read before the first item is written, and
    // before the debug window opens: a refusal leaves no empty window behind.
    const std::int32_t orderId = integerField(c, QStringLiteral("Edit6"));
    c.newDebugWindow();
    c.progressReset(Bar);
    const bool perBankAccount = c.checked(QStringLiteral("CheckBox7"));
    const auto [d1, d2] = console::period(c);
    // The selected account by its whole key pair: accounts of several database numbers share ids.
    const prepare::SubanalyticAccount selected = prepare::selectedAccount(s);
    const int par = c.checked(QStringLiteral("RadioButton1")) ? 1 : -1;

    db::Query& src = ios(s, perBankAccount);
    bindRun(s, src, d1, d2, selected, par, perBankAccount);
    src.openAll();
    const prepare::CardBalances balances = prepare::CardBalances::read(s, c, perBankAccount);

    if (perBankAccount) {
        db::Query& without = iosWithoutBankAccount(s);
        // The orders of no bank account: the account itself is not bound.
        bindRun(s, without, d1, d2, selected, par, false);
        without.open();
        if (const std::int64_t orders = without.field(QStringLiteral("NALOGA")).asInteger(); orders > 0)
            c.log(QStringLiteral("IOS po racunima: nalozi bez racuna se ne prenose, naloga: ") + QString::number(orders));
    }
    // What each partner still owes on a document of several partners, from
    // every account's and order's rows, whatever this run carries.
    const QHash<std::uint64_t, double> shares = prepare::readOwedParts(s, c, d1, d2);

    db::Query& dok = psdok(s);
    db::Query& dne = dne2(s);
    db::Query& dnn = dnn2(s);
    for (db::Query* q : {&dok, &dne, &dnn}) {
        q->close();
        q->open();
    }
    db::Query& accounts = konta(s);
    accounts.close();
    accounts.open();
    accounts.fetchAll();
    // The partners are matched by code as the partner preparation matches them.
    const prepare::PartnerMatcher partners = prepare::readPartners(s);

    db::Field datum = src.field(QStringLiteral("DOK_DATUM")), broj = src.field(QStringLiteral("DOK_BROJ")),
              valuta = src.field(QStringLiteral("DOK_VALUTA")), opis = src.field(QStringLiteral("DOK_OPIS")),
              status = src.field(QStringLiteral("DOK_STATUS")), preostalo = src.field(QStringLiteral("DOK_PREOSTALO")),
              konto = src.field(QStringLiteral("KONTO")), dneOpis = src.field(QStringLiteral("DNE_OPIS")),
              sifra = src.field(QStringLiteral("SIF_SIFRA")), sifraBaza = src.field(QStringLiteral("DNE_SIFRA_BAZA")),
              sifraId = src.field(QStringLiteral("DNE_SIFRA_ID")), dneBaza = src.field(QStringLiteral("DNE_BAZA")),
              dneId = src.field(QStringLiteral("DNE_ID"));
    db::Field accountId = accounts.field(QStringLiteral("ANA_ID")), accountBase = accounts.field(QStringLiteral("ANA_BAZA"));
    DocumentFields doc(dok);
    LinkFields link(dnn);
    JournalRowFields row(dne);

    // The items of a missing account are left out; those of a missing partner
    // are carried without one. Partners by their source key pair.
    Missing<QString> missingAccounts;
    Missing<std::uint64_t> missingPartners;
    // The cards the open items reach; every other card with a balance is checked after them.
    QSet<QString> cardsWithItems;
    // What the items carried, per card: the card's rest goes after them.
    QHash<QString, double> carriedByCard;
    // The card being carried: one account and one partner, and the sum of its journal rows.
    // The partner by its key pair: two partners whose codes differ only by blanks have two cards.
    const auto partnerKey = [&] { return prepare::Key{std::int32_t(sifraBaza.asInteger()), std::int32_t(sifraId.asInteger())}; };
    QString cardAccount = konto.asString(), cardPartner = sifra.asString();
    prepare::Key cardKey = partnerKey();
    double carried = 0;
    // What the loop keeps of the rows it writes lives only as long as the
    // command, so they may go to the destination in blocks.
    db::batchedWrites(s.db2, [&] {
        while (!src.atEnd()) {
            c.progressMaximum(Bar, src.recordCount());

            // The destination account and partner are found before anything is
            // written: an item whose account the destination lacks is not booked.
            const QString number = konto.asString();
            cardsWithItems.insert(cardName(number, sifraBaza.asInteger(), sifraId.asInteger()));
            if (!accounts.locate(QStringLiteral("KONTO"), db::Value(number))) {
                missingAccounts.add(number, number, number);
            } else {
                const db::Value destinationAccount = accountId.value(), destinationAccountBase = accountBase.value();
                const QString code = sifra.asString();
                const std::optional<prepare::Key> destinationPartner =
                    partners.match(code, {std::int32_t(sifraBaza.asInteger()), std::int32_t(sifraId.asInteger())});
                // A document several partners owe leaves each its own share.
                const double remaining = shares.value(prepare::rowKey(dneBaza.asInteger(), dneId.asInteger()), preostalo.asFloat());
                if (!destinationPartner)
                    missingPartners.add(prepare::rowKey(sifraBaza.asInteger(), sifraId.asInteger()), code,
                                        QStringLiteral("%1 (%2/%3)").arg(code, QString::number(sifraBaza.asInteger()), QString::number(sifraId.asInteger())));

                dok.append();
                doc.baza.setAsInteger(0);
                doc.tipBaza.setAsInteger(0);
                doc.tipId.setAsInteger(0);
                doc.broj.setValue(broj.value());
                doc.datum.setValue(datum.value());
                doc.zakljucen.setAsInteger(1);
                doc.opis.setAsString(firstCharacters(opis.asString(), 64));
                doc.status.setValue(status.value());
                if (shares.contains(prepare::rowKey(dneBaza.asInteger(), dneId.asInteger())))
                    doc.preostalo.setAsFloat(remaining);
                else
                    doc.preostalo.setValue(preostalo.value());
                doc.valuta.setValue(valuta.isNull() ? datum.value() : valuta.value());
                dok.post();

                dnn.append();
                link.baza.setAsInteger(0);
                link.dokBaza.setAsInteger(0);
                link.dokId.setAsInteger(doc.id.asInteger());
                link.nalogBaza.setAsInteger(0);
                link.nalogId.setAsInteger(orderId);
                dnn.post();

                dne.append();
                row.baza.setAsInteger(0);
                row.dnnBaza.setAsInteger(0);
                row.dnnId.setAsInteger(link.id.asInteger());
                row.anaBaza.setValue(destinationAccountBase);
                row.anaId.setValue(destinationAccount);
                if (destinationPartner)
                    row.sifId.setAsInteger(destinationPartner->id);
                row.sifBaza.setAsInteger(destinationPartner ? destinationPartner->base : 0);
                row.text.setValue(dneOpis.value());
                row.done.setAsInteger(0);
                if (remaining > 0)
                    row.debit.setAsFloat(remaining);
                else
                    row.credit.setAsFloat(std::fabs(remaining));
                carried = carried + row.debit.asFloat() - row.credit.asFloat();
                carriedByCard[cardName(number, sifraBaza.asInteger(), sifraId.asInteger())] += row.debit.asFloat() - row.credit.asFloat();
                dne.post();
            }

            src.next();
            if (src.atEnd()) {
                checkCard(c, balances, cardAccount, cardPartner, cardKey, carried);
            } else if (konto.asString() != cardAccount || !(partnerKey() == cardKey)) {
                checkCard(c, balances, cardAccount, cardPartner, cardKey, carried);
                cardAccount = konto.asString();
                cardPartner = sifra.asString();
                cardKey = partnerKey();
                carried = 0;
            }
            c.progressStep(Bar, Counter, src.recNo(), src.recordCount());
        }
    });
    carryRowsWithoutPartner(s, c, {orderId, perBankAccount, selected, par}, accounts, missingAccounts);
    carryCardRests(s, c, {orderId, perBankAccount, selected, par}, accounts, partners, cardsWithItems, carriedByCard, missingAccounts, missingPartners);
    checkCardsWithoutItems(s, c, balances, cardsWithItems, d1, d2, selected, par, perBankAccount);
    reportMissing(c, QStringLiteral("fali sifra"), QStringLiteral("stavki bez partnera"), missingPartners);
    reportMissing(c, QStringLiteral("fali konto"), QStringLiteral("neprenetih stavki"), missingAccounts);
    c.log(QStringLiteral("Gotovo: IOS kartice."));
}

} // namespace opening
