#include "journal.h"
#include "db/batch.h"
#include "console/controls.h"
#include "console/format.h"
#include "db/error.h"
#include "db/text.h"
#include "definitions.h"
#include "prepare/accountlist.h"
#include "prepare/definitions.h"
#include "prepare/maps.h"
#include "prepare/tables.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace opening {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {

// Balances below half a cent either way are rounding left-overs, not balances.
constexpr double Threshold = 0.005;

// The order condition of the source selects. The bank-account part stays a
// comment unless the run is per own bank account (CheckBox7).
QString orderJoin(bool perBankAccount)
{
    return perBankAccount
        ? QStringLiteral("inner join nalozi on (dnn_nalog_baza=nal_baza and dnn_nalog_id=nal_id and nal_datum >= :prvi and nal_datum <= :drugi "
                         "and nal_nzr_baza=:nzrbaza and nal_nzr_id=:nzrid)")
        : QStringLiteral("inner join nalozi on (dnn_nalog_baza=nal_baza and dnn_nalog_id=nal_id and nal_datum >= :prvi and nal_datum <= :drugi "
                         "/*and nal_nzr_baza=:nzrbaza and nal_nzr_id=:nzrid*/)");
}

// The sums per partner and account of the processed rows of orders in the
// period, on the accounts `kept` names.
QStringList partnerBalances(const QString& kept, bool perBankAccount)
{
    return {u"select sum(abs(DNE_DUGUJE)*sign(DNE_DUGUJE)) DUGUJE, sum(abs(DNE_POTRAZUJE)*sign(DNE_POTRAZUJE)) "
            "POTRAZUJE, DNE_SIFRA_BAZA,DNE_SIFRA_ID,ANA_BAZA, ANA_ID, ANA_OPIS, SIN_KONTO||ANA_KONTO KONTO"_s,
            u"from DNEVNIK"_s,
            u"inner join ANALITIKA on (DNE_ANALITIKA_BAZA=ANA_BAZA and DNE_ANALITIKA_ID=ANA_ID and "_s + kept + u')',
            u"inner join SINTETIKA on (SIN_BAZA=ANA_SINTETIKA_BAZA and SIN_ID=ANA_SINTETIKA_ID)"_s,
            u"inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID)"_s,
            u"inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID)"_s,
            orderJoin(perBankAccount)};
}

void addPartnerBalanceFields(db::Query& q)
{
    q.addFields({floating(u"DUGUJE"_s), floating(u"POTRAZUJE"_s)});
    q.addFields(optional(prepare::columns({u"DNE_SIFRA_BAZA", u"DNE_SIFRA_ID", u"ANA_BAZA", u"ANA_ID", u"ANA_OPIS", u"KONTO"})));
}

void declareAnakom(db::Query& q, bool perBankAccount)
{
    q.setSelectSql(sqlLines(partnerBalances(u"ANA_SUBANALITIKA=1"_s, perBankAccount) +
                            QStringList{// The selected account by its whole key pair: accounts of several database numbers share ids.
                                        u"where DNE_OBRADJENO=1 and ((dne_analitika_baza<>:anabaza or dne_analitika_id<>:anaid) or (-1=:par))"_s,
                                        u"group by DNE_SIFRA_BAZA,DNE_SIFRA_ID,ANA_BAZA, ANA_ID, ANA_OPIS, SIN_KONTO, ANA_KONTO"_s}));
    addPartnerBalanceFields(q);
}

// Accounts not kept per partner; an account whose flag was never set counts
// as one of them, so its balance is carried as well (per partner where the
// new year keeps it so). With work units each unit (and the rows without
// one) is a group of its own.
void declareAnanosub(db::Query& q, bool byWorkUnit, bool perBankAccount)
{
    const QString workUnit = byWorkUnit ? u", DNE_RAJ_BAZA, DNE_RAJ_ID"_s : QString();
    QString join = orderJoin(perBankAccount);
    if (byWorkUnit) // this select never had the bank-account condition
        join = u"inner join nalozi on (dnn_nalog_baza=nal_baza and dnn_nalog_id=nal_id and nal_datum >= :prvi and nal_datum <= :drugi)"_s;
    q.setSelectSql(sqlLines({u"select sum(abs(DNE_DUGUJE)*sign(DNE_DUGUJE)) DUGUJE, sum(abs(DNE_POTRAZUJE)*sign(DNE_POTRAZUJE)) "
                                         "POTRAZUJE, ANA_BAZA, ANA_ID, ANA_OPIS, ANA_KONTO"_s
                              + workUnit,
                          u"from DNEVNIK"_s,
                          u"inner join ANALITIKA on (DNE_ANALITIKA_BAZA=ANA_BAZA and DNE_ANALITIKA_ID=ANA_ID and coalesce(ANA_SUBANALITIKA, 0) <> 1)"_s,
                          u"inner join DOKUMENTINANALOGU on (DNN_BAZA=DNE_DNN_BAZA and DNN_ID=DNE_DNN_ID)"_s,
                          u"inner join DOKUMENTI on (DOK_BAZA=DNN_DOKUMENT_BAZA and DOK_ID=DNN_DOKUMENT_ID)"_s,
                          join,
                          u"where DNE_OBRADJENO=1"_s,
                          u"group by ANA_BAZA, ANA_ID, ANA_OPIS, ANA_KONTO"_s + workUnit}));
    q.addFields({floating(u"DUGUJE"_s), floating(u"POTRAZUJE"_s)});
    q.addFields(optional(prepare::columns({u"ANA_BAZA", u"ANA_ID", u"ANA_OPIS", u"ANA_KONTO"})));
    if (byWorkUnit)
        q.addFields(prepare::columns({u"DNE_RAJ_BAZA", u"DNE_RAJ_ID"}));
}

// The balances per partner of the accounts whose flag was never set, the
// rows naming no partner as a group of their own. Where the new year keeps
// such an account per partner they are carried per partner; elsewhere the
// account goes as one line and these only count the partners merged into it.
void declareAnanosubKom(db::Query& q, bool perBankAccount)
{
    q.setSelectSql(sqlLines(partnerBalances(u"ANA_SUBANALITIKA is null"_s, perBankAccount) +
                            QStringList{u"where DNE_OBRADJENO=1"_s,
                                        u"group by DNE_SIFRA_BAZA,DNE_SIFRA_ID,ANA_BAZA, ANA_ID, ANA_OPIS, SIN_KONTO, ANA_KONTO"_s,
                                        u"order by 8, 5, 6, 3, 4"_s}));
    addPartnerBalanceFields(q);
}

// The destination's accounts kept per partner, by key pair, with their numbers:
// a balance the source kept without partners lands on one of them without any.
QHash<std::pair<std::int32_t, std::int32_t>, QString> perPartnerAccounts(db::Session& s)
{
    db::Query& q = s.definition(u"ANAsub2"_s, Side::Destination, [](db::Query& d) {
        d.setSelectSql(sqlLines({u"select ANA_BAZA, ANA_ID, SIN_KONTO||ANA_KONTO KONTO from ANALITIKA"_s,
                                 u"inner join SINTETIKA on (SIN_BAZA=ANA_SINTETIKA_BAZA and SIN_ID=ANA_SINTETIKA_ID)"_s,
                                 u"where ANA_SUBANALITIKA=1"_s}));
        d.addFields(optional(prepare::columns({u"ANA_BAZA", u"ANA_ID", u"KONTO"})));
    });
    q.close();
    q.openAll();
    QHash<std::pair<std::int32_t, std::int32_t>, QString> out;
    const db::Field base = q.field(QStringLiteral("ANA_BAZA")), id = q.field(QStringLiteral("ANA_ID")), konto = q.field(QStringLiteral("KONTO"));
    for (q.first(); !q.atEnd(); q.next())
        out.insert({std::int32_t(base.asInteger()), std::int32_t(id.asInteger())}, db::trimBlanks(konto.asString()));
    q.close();
    return out;
}

db::Query& anakom(db::Session& s, bool perBankAccount)
{
    return s.definition(perBankAccount ? QStringLiteral("anakom_nzr") : QStringLiteral("anakom"), Side::Source,
                        [perBankAccount](db::Query& q) { declareAnakom(q, perBankAccount); });
}

db::Query& ananosub(db::Session& s, bool byWorkUnit, bool perBankAccount)
{
    if (byWorkUnit)
        return s.definition(u"ananosub"_s, Side::Source, [](db::Query& q) { declareAnanosub(q, true, false); });
    return s.definition(perBankAccount ? QStringLiteral("ananosub_noRJ_nzr") : QStringLiteral("ananosub_noRJ"), Side::Source,
                        [perBankAccount](db::Query& q) { declareAnanosub(q, false, perBankAccount); });
}

// The period of the journal selects: the first day from midnight, the last
// up to 23:59:59.
void bindPeriod(db::Query& q, const console::Console& c)
{
    const console::Period p = console::period(c, QString());
    q.setParam(QStringLiteral("prvi"), p.first);
    q.setParam(QStringLiteral("drugi"), p.last);
}

void reopen(db::Query& q)
{
    q.close();
    q.open();
}

// A balance on the debit side when positive, otherwise on the credit side.
void setBalance(db::Field debit, db::Field credit, double b)
{
    if (b > 0)
        debit.setAsFloat(b);
    else
        credit.setAsFloat(-b);
}

// A source row's key pair, as the maps hold it; a null reads as 0.
prepare::Key keyOf(const db::Field& base, const db::Field& id) { return {std::int32_t(base.asInteger()), std::int32_t(id.asInteger())}; }

QString journalText(const QString& accountDescription) { return firstCharacters(QStringLiteral("PS: ") + accountDescription, 64); }

} // namespace

void openSubanalyticJournal(db::Session& s, console::Console& c)
{
    static const QString Bar = QStringLiteral("ProgressBar2"), Counter = QStringLiteral("Label12");
    c.progressReset(Bar);
    // Everything the rows take from the window is read before the first row
    // is written, so a bad field stops the run with nothing half-written.
    const std::int32_t documentBase = integerField(c, QStringLiteral("Edit3"));
    const std::int32_t orderId = integerField(c, QStringLiteral("Edit6"));
    const db::DateTime documentDate = format::parseDateTime(openingDate(c));
    const QString documentText = openingDescription(c);
    const bool perBankAccount = c.checked(QStringLiteral("CheckBox7"));

    db::Query& src = anakom(s, perBankAccount);
    src.close();
    bindPeriod(src, c);
    const prepare::SubanalyticAccount selected = prepare::selectedAccount(s);
    src.setParam(QStringLiteral("anabaza"), selected.anaBaza);
    src.setParam(QStringLiteral("anaid"), selected.anaId);
    src.setParam(QStringLiteral("par"), prepare::iosForSelectedOnly(c) ? 1 : -1);
    if (perBankAccount)
        prepare::bindBankAccount(s, src);
    src.openAll();

    db::Query& dne = dne2(s);
    db::Query& dok = psdok(s);
    db::Query& dnn = dnn2(s);
    // Opened once for the run: each row only appends to them.
    reopen(dne);
    reopen(dok);
    reopen(dnn);

    const prepare::Maps& maps = prepare::maps(s);
    db::Field debitSum = src.field(QStringLiteral("DUGUJE")), creditSum = src.field(QStringLiteral("POTRAZUJE")),
                    sourcePartner = src.field(QStringLiteral("DNE_SIFRA_ID")), sourceAccount = src.field(QStringLiteral("ANA_ID")),
                    accountText = src.field(QStringLiteral("ANA_OPIS")), partnerBase = src.field(QStringLiteral("DNE_SIFRA_BAZA")),
                    accountBase = src.field(QStringLiteral("ANA_BAZA")), accountNumber = src.field(QStringLiteral("KONTO"));
    JournalRowFields row(dne);
    LinkFields link(dnn);

    // Nothing the loop keeps of a written row outlives a failure but the
    // hand-over fields, put back below, so its rows may go in blocks.
    const QString handedBase = c.text(QStringLiteral("Edit7")), handedId = c.text(QStringLiteral("Edit9"));
    const int linksBefore = dnn.recordCount();
    std::vector<std::pair<std::int64_t, std::int64_t>> links;
    bool told = false;
    // The id the operator looks for: the partner's, else the account's, of the journal row refused.
    const auto tellFailingRow = [&] {
        told = true;
        c.message(QString::number(row.sifId.isNull() ? row.anaId.asInteger() : row.sifId.asInteger()));
    };
    try {
        db::batchedWrites(s.db2, [&] {
        while (!src.atEnd()) {
            c.progressMaximum(Bar, src.recordCount());
            const double debit = debitSum.asFloat(), credit = creditSum.asFloat();
            const double b = debit - credit;
            if ((debit < -Threshold || debit > Threshold || credit < -Threshold || credit > Threshold) && std::fabs(b) > Threshold) {
                // Both translations come first: an account without a destination
                // twin gets its message and no document, link or journal row.
                const std::optional<prepare::Key> account = maps.ana.translate(keyOf(accountBase, sourceAccount));
                if (!account) {
                    c.message(QStringLiteral("Nije pronadjen KONTO!"));
                } else {
                    const std::optional<prepare::Key> partner = maps.kom.translate(keyOf(partnerBase, sourcePartner));
                    if (!partner)
                        c.message(QStringLiteral("Nije pronadjen KOMITENT! KONTO> %1 KOMITENT> %2 IZNOS> %3")
                                      .arg(db::trimBlanks(accountNumber.asString()), partnerText(partnerBase, sourcePartner), format::amount(b)));

                    dne.append();
                    row.baza.setAsInteger(0);

                    postBalanceDocument(dok, dnn, documentDate, documentText, b, orderId, documentBase);
                    const std::int64_t linkBase = link.baza.asInteger(), linkId = link.id.asInteger();
                    links.emplace_back(linkBase, linkId);
                    c.setText(QStringLiteral("Edit7"), QString::number(linkBase));
                    c.setText(QStringLiteral("Edit9"), QString::number(linkId));

                    row.dnnBaza.setAsInteger(linkBase);
                    row.dnnId.setAsInteger(linkId);
                    row.anaBaza.setAsInteger(account->base);
                    row.anaId.setAsInteger(account->id);
                    if (partner) {
                        row.sifBaza.setAsInteger(partner->base);
                        row.sifId.setAsInteger(partner->id);
                    }
                    setBalance(row.debit, row.credit, b);
                    row.done.setAsInteger(0);
                    row.text.setAsString(journalText(accountText.asString()));
                    try {
                        dne.post();
                    } catch (const std::exception&) {
                        // Unless a held row of another definition failed first.
                        const db::Query* failed = db::failedHeldRow(s.db2);
                        if (!failed || failed == &dne)
                            tellFailingRow();
                        throw;
                    }
                }
            }
            src.next();
            c.progressStep(Bar, Counter, src.recNo(), src.recordCount());
        }
        });
    } catch (const std::exception&) {
        if (db::failedHeldRow(s.db2)) {
            // A row held back failed after later ones were posted: the
            // operator sees what row-by-row writing would have left.
            if (!told && db::failedHeldRow(s.db2) == &dne)
                tellFailingRow();
            const int written = dnn.recordCount() - linksBefore;
            c.setText(QStringLiteral("Edit7"), written > 0 ? QString::number(links[std::size_t(written) - 1].first) : handedBase);
            c.setText(QStringLiteral("Edit9"), written > 0 ? QString::number(links[std::size_t(written) - 1].second) : handedId);
        }
        throw;
    }
    c.log(QStringLiteral("Gotovo: subanaliticke kartice."));
    c.showDone(QStringLiteral("Panel12"));
}

void openSyntheticJournal(db::Session& s, console::Console& c)
{
    static const QString Bar = QStringLiteral("ProgressBar3"), Counter = QStringLiteral("Label13");
    c.progressReset(Bar);
    std::int32_t linkBase = 0, linkId = 0;
    try {
        linkBase = integerField(c, QStringLiteral("Edit7"));
        linkId = integerField(c, QStringLiteral("Edit8"));
    } catch (const db::AppError&) {
        c.refuse(QStringLiteral("Mora postojati dokument na nalogu."));
        return;
    }
    const bool byWorkUnit = c.checked(QStringLiteral("CheckBox2"));
    const bool perBankAccount = !byWorkUnit && c.checked(QStringLiteral("CheckBox7"));
    const prepare::Maps& maps = prepare::maps(s);
    const auto perPartner = perPartnerAccounts(s);

    // An account whose flag was never set goes per partner where the new year
    // keeps it so (else its partner cards there would not add up to it); the
    // others go as one line, and the log says how many partners that merged.
    db::Query& unflagged = s.definition(perBankAccount ? QStringLiteral("ananosub_kom_nzr") : QStringLiteral("ananosub_kom"), Side::Source,
                                        [perBankAccount](db::Query& q) { declareAnanosubKom(q, perBankAccount); });
    unflagged.close();
    bindPeriod(unflagged, c);
    if (perBankAccount)
        prepare::bindBankAccount(s, unflagged);
    unflagged.openAll();
    const db::Field uDebit = unflagged.field(QStringLiteral("DUGUJE")), uCredit = unflagged.field(QStringLiteral("POTRAZUJE")),
                    uPartnerBase = unflagged.field(QStringLiteral("DNE_SIFRA_BAZA")), uPartner = unflagged.field(QStringLiteral("DNE_SIFRA_ID")),
                    uAccountBase = unflagged.field(QStringLiteral("ANA_BAZA")), uAccount = unflagged.field(QStringLiteral("ANA_ID")),
                    uText = unflagged.field(QStringLiteral("ANA_OPIS")), uNumber = unflagged.field(QStringLiteral("KONTO"));
    QSet<std::pair<std::int32_t, std::int32_t>> splitAccounts; // source key pairs
    std::vector<std::pair<QString, int>> merged;               // account number, partners merged
    std::optional<prepare::Key> mergedLast;
    for (unflagged.first(); !unflagged.atEnd(); unflagged.next()) {
        const prepare::Key source = keyOf(uAccountBase, uAccount);
        const std::optional<prepare::Key> account = maps.ana.translate(source);
        if (account && perPartner.contains({account->base, account->id})) {
            splitAccounts.insert({source.base, source.id});
        } else if (!uPartner.isNull()) {
            if (mergedLast != source)
                merged.emplace_back(db::trimBlanks(uNumber.asString()), 0);
            mergedLast = source;
            ++merged.back().second;
        }
    }
    // What their balance documents take from the window, read before the first row is written.
    std::int32_t documentBase = 0, orderId = 0;
    db::DateTime documentDate;
    QString documentText;
    if (!splitAccounts.isEmpty()) {
        documentBase = integerField(c, QStringLiteral("Edit3"));
        orderId = integerField(c, QStringLiteral("Edit6"));
        documentDate = format::parseDateTime(openingDate(c));
        documentText = openingDescription(c);
    }

    db::Query& src = ananosub(s, byWorkUnit, perBankAccount);
    src.close();
    bindPeriod(src, c);
    if (perBankAccount)
        prepare::bindBankAccount(s, src);
    src.openAll();
    db::Query& dne = dne2(s);
    reopen(dne);

    db::Field debitSum = src.field(QStringLiteral("DUGUJE")), creditSum = src.field(QStringLiteral("POTRAZUJE")),
                    sourceAccount = src.field(QStringLiteral("ANA_ID")), accountText = src.field(QStringLiteral("ANA_OPIS")),
                    accountBase = src.field(QStringLiteral("ANA_BAZA"));
    std::optional<db::Field> unitBaza, unitId;
    if (byWorkUnit) {
        unitBaza = src.field(QStringLiteral("DNE_RAJ_BAZA"));
        unitId = src.field(QStringLiteral("DNE_RAJ_ID"));
    }
    JournalRowFields row(dne);
    // A line on the opening link, without a partner, to be posted.
    const auto appendLine = [&](const prepare::Key& account, double b, const QString& description) {
        dne.append();
        row.baza.setAsInteger(0);
        row.dnnBaza.setAsInteger(linkBase);
        row.dnnId.setAsInteger(linkId);
        row.anaBaza.setAsInteger(account.base);
        row.anaId.setAsInteger(account.id);
        setBalance(row.debit, row.credit, b);
        row.text.setAsString(journalText(description));
        row.done.setAsInteger(0);
    };
    // The new year keeps it per partner: its cards will not add up to it.
    const auto tellWithoutPartners = [&](const prepare::Key& account, double b) {
        if (const auto it = perPartner.constFind({account.base, account.id}); it != perPartner.cend())
            c.log(QStringLiteral("KONTO PO KOMITENTIMA U NOVOJ GODINI> ") + *it + QStringLiteral("  PRENETO BEZ KOMITENATA> ") +
                  format::amount(b));
    };

    // Nothing is kept of the rows written: they may go in blocks.
    db::batchedWrites(s.db2, [&] {
        while (!src.atEnd()) {
            c.progressMaximum(Bar, src.recordCount());
            const double b = debitSum.asFloat() - creditSum.asFloat();
            const prepare::Key source = keyOf(accountBase, sourceAccount);
            if (std::fabs(b) > Threshold && !splitAccounts.contains({source.base, source.id})) {
                const std::optional<prepare::Key> account = maps.ana.translate(source);
                if (!account) {
                    // No destination account: the operator is told which, and nothing is booked.
                    c.message(QStringLiteral("Ups! nema analitike."));
                    c.message(QString::number(source.id));
                } else {
                    appendLine(*account, b, accountText.asString());
                    if (byWorkUnit && !unitId->isNull()) {
                        row.rajBaza.setValue(unitBaza->value());
                        row.rajId.setValue(unitId->value());
                    }
                    dne.post();
                    tellWithoutPartners(*account, b);
                }
            }
            src.next();
            c.progressStep(Bar, Counter, src.recNo(), src.recordCount());
        }
        if (splitAccounts.isEmpty())
            return;
        // Per partner as "dnevnik (subanalitika)" carries a balance: on a
        // document and link of its own. The rows naming no partner stay one
        // line on the opening link.
        db::Query& dok = psdok(s);
        db::Query& dnn = dnn2(s);
        reopen(dok);
        reopen(dnn);
        LinkFields link(dnn);
        int perAccount = 0;
        for (unflagged.first(); !unflagged.atEnd();) {
            c.progressMaximum(Bar, unflagged.recordCount());
            const prepare::Key source = keyOf(uAccountBase, uAccount);
            const double debit = uDebit.asFloat(), credit = uCredit.asFloat(), b = debit - credit;
            const QString number = db::trimBlanks(uNumber.asString());
            const bool split = splitAccounts.contains({source.base, source.id});
            if (split && (debit < -Threshold || debit > Threshold || credit < -Threshold || credit > Threshold) && std::fabs(b) > Threshold) {
                const prepare::Key account = *maps.ana.translate(source);
                if (uPartner.isNull()) {
                    appendLine(account, b, uText.asString());
                    dne.post();
                    tellWithoutPartners(account, b);
                } else {
                    const std::optional<prepare::Key> partner = maps.kom.translate(keyOf(uPartnerBase, uPartner));
                    if (!partner)
                        c.message(QStringLiteral("Nije pronadjen KOMITENT! KONTO> %1 KOMITENT> %2 IZNOS> %3")
                                      .arg(number, partnerText(uPartnerBase, uPartner), format::amount(b)));
                    postBalanceDocument(dok, dnn, documentDate, documentText, b, orderId, documentBase);
                    appendLine(account, b, uText.asString());
                    row.dnnBaza.setAsInteger(link.baza.asInteger());
                    row.dnnId.setAsInteger(link.id.asInteger());
                    if (partner) {
                        row.sifBaza.setAsInteger(partner->base);
                        row.sifId.setAsInteger(partner->id);
                    }
                    dne.post();
                    ++perAccount;
                }
            }
            unflagged.next();
            c.progressStep(Bar, Counter, unflagged.recNo(), unflagged.recordCount());
            const bool accountEnds = unflagged.atEnd() || keyOf(uAccountBase, uAccount) != source;
            if (split && accountEnds && perAccount > 0)
                c.log(QStringLiteral("KONTO BEZ OZNAKE SUBANALITIKE> ") + number + QStringLiteral("  PRENETO PO KOMITENTIMA> ") +
                      QString::number(perAccount));
            if (accountEnds)
                perAccount = 0;
        }
    });
    for (const auto& [number, partners] : merged)
        c.log(QStringLiteral("KONTO BEZ OZNAKE SUBANALITIKE> ") + number + QStringLiteral("  SPOJENO STAVKI KOMITENATA U JEDNU> ") +
              QString::number(partners));
    c.log(QStringLiteral("Gotovo: PS konta sintetike."));
    c.showDone(QStringLiteral("Panel13"));
}

} // namespace opening
