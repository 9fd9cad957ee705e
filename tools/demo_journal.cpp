// Orders and their journal lines: the opening order, ledger entries, bank
// statements and interest.

#include "demo_source.h"

namespace mkdemo {

// Posts documents to the ledger in a fixed chain: order() opens or finds an order, link() ties a
// document to it, and line() writes amounts under that link. Amounts are signed, debits above zero
// and credits below, and orders_ keeps their running sum, so the methods that post here add lines
// that cancel out. opening() also fills the stock and registers unpaid items, which bankDay()
// draws from openList_ and settles, while interest() only reads them. Numbers come from shared
// counters, so the sequence of calls decides the numbering.
int SourceYear::order(int type, int day, const QString& text, bool weekly, int bank, int seconds)
{
    int date = day;
    std::pair<int, int> key{type, -1};
    if (weekly) {
        // The Monday of the week is the key and may lie before the year: if day 0 is a Wednesday,
        // it is -2. An order found under that key is returned as it is, with the text and date of
        // the call that created it.
        const int monday = day - (first_.addDays(day).dayOfWeek() - 1);
        key.second = monday;
        const auto it = weekly_.find(key);
        if (it != weekly_.end())
            return it->second;
        // A weekly order is dated on the Friday, here day 2 for a Monday of -2, but not before the
        // day that first needs it, such as a Saturday.
        date = std::max(day, clampDay(monday + 4));
    }
    const int seq = ++orderSeq_[type];
    const int nid = id();
    const QString number = type == OtOpening ? QStringLiteral("00") : pad(type, 2) + QLatin1Char('-') + pad(seq, 4);
    const QString label = type == OtOpening ? text : text + QLatin1Char(' ') + dateText(date);
    t("NALOZI", {"NAL_BAZA", "NAL_ID", "NAL_TIP_NALOGA", "NAL_BROJ", "NAL_DATUM", "NAL_OPIS", "NAL_NZR_BAZA", "NAL_NZR_ID"})
        .insert({own_, nid, type, number, at(date, seconds), label.left(64), bank >= 0 ? V(own_) : nul(),
                 bank >= 0 ? V(banks_[std::size_t(bank)]) : nul()});
    // The caller gets the index in orders_, not the database id, because line() needs it to add to
    // the sum.
    orders_.push_back({nid, 0});
    const int index = int(orders_.size()) - 1;
    if (weekly)
        weekly_[key] = index;
    return index;
}

// Takes indexes for the order and the document but returns the database id of the new row. line()
// expects exactly this mix: an order index and a link id.
int SourceYear::link(int o, int d)
{
    const int lid = id();
    t("DOKUMENTINANALOGU", {"DNN_BAZA", "DNN_ID", "DNN_NALOG_BAZA", "DNN_NALOG_ID", "DNN_DOKUMENT_BAZA", "DNN_DOKUMENT_ID"})
        .insert({own_, lid, own_, orders_[std::size_t(o)].id, own_, docs_[std::size_t(d)].id});
    return lid;
}

// Writes one side of a posting. An amount of 900 fills the debit column and -900 puts 900 in the
// credit column, the other side staying null. Zero writes no row, so callers can pass empty
// totals. The account is given by its code, and a unit of -1 leaves the work unit null.
void SourceYear::line(int o, int lnk, const QString& konto, qint64 amount, const Partner* p, const QString& text, int unit, int processed)
{
    if (amount == 0)
        return;
    orders_[std::size_t(o)].sum += amount;
    t("DNEVNIK", {"DNE_BAZA", "DNE_ID", "DNE_DNN_BAZA", "DNE_DNN_ID", "DNE_ANALITIKA_BAZA", "DNE_ANALITIKA_ID", "DNE_SIFRA_BAZA",
                  "DNE_SIFRA_ID", "DNE_DUGUJE", "DNE_POTRAZUJE", "DNE_OPIS", "DNE_OBRADJENO", "DNE_RAJ_BAZA", "DNE_RAJ_ID"})
        .insert({own_, id(), own_, lnk, accBase(konto), acc(konto), p ? V(p->baza) : nul(), p ? V(p->id) : nul(), amount > 0 ? money(amount) : nul(),
                 amount < 0 ? money(-amount) : nul(), text.left(64), processed, unit >= 0 ? V(own_) : nul(),
                 unit >= 0 ? V(units_[std::size_t(unit)]) : nul()});
}

// Builds the opening balance on one order. Stock, equipment, bank accounts, cash and open items
// are posted first; the capital line then takes the negated sum of the order, so it must stay last
// for the order to balance.
void SourceYear::opening()
{
    Rng& r = r_;
    const int d0 = doc(0, QStringLiteral("00"), 0, QStringLiteral("PS"));
    const int o = order(OtOpening, 0, QStringLiteral("Pocetno stanje %1").arg(o_.year), false);
    // Stock carried in from the year before, on the opening document.
    std::vector<qint64> value(wh_.size(), 0);
    for (int g : active_) {
        const Good& gd = goods_[std::size_t(g)];
        for (std::size_t w = 0; w < wh_.size(); ++w) {
            if (wh_[w].late)
                continue;
            const bool retail = wh_[w].retail;
            // Warehouse 0 stocks an article in 85 percent of cases. For the others the chance
            // shrinks as their number grows: with 10 warehouses and shops in all, a shop gets 200
            // * 4 / 10 = 80 per thousand, while with 4 or fewer it stays at 200.
            if (!r.chance(w == 0 ? 850 : (retail ? 200 : 250) * 4 / std::max(4, p_.wholesale + p_.retail)))
                continue;
            const qint64 q = gd.fractional ? r.range(5000, 300000) : r.range(5, 200) * 1000;
            // Shops hold stock at the retail price and keep the purchase price beside it. The
            // total for the ledger uses the purchase price in both cases, as transfer() does
            // later.
            move(d0, int(w), g, q, 0, retail ? gd.mpc : gd.purchase, retail ? gd.purchase : -1);
            value[w] += valueOf(q, gd.purchase);
        }
    }
    const int l0 = link(o, d0);
    for (std::size_t w = 0; w < wh_.size(); ++w)
        line(o, l0, wh_[w].account, value[w], nullptr, QStringLiteral("PS: zalihe ") + wh_[w].code.trimmed());
    const qint64 equipment = r.range(200000000, 2000000000);
    line(o, l0, QStringLiteral("023000"), equipment, nullptr, QStringLiteral("PS: oprema"));
    line(o, l0, QStringLiteral("029000"), -equipment * 3 / 10, nullptr, QStringLiteral("PS: ispravka vrednosti"));
    for (std::size_t b = 0; b < banks_.size(); ++b)
        line(o, l0, QStringLiteral("2410") + pad(qint64(b) + 1, 2), r.range(10000000, 500000000), nullptr, QStringLiteral("PS: tekuci racun"));
    line(o, l0, QStringLiteral("243000"), r.range(500000, 5000000), nullptr, QStringLiteral("PS: blagajna"));

    // Items still open at the end of the year before, one document each.
    const QString before = QString::number((o_.year - 1) % 100).rightJustified(2, QLatin1Char('0'));
    for (std::size_t i = 0; i < partners_.size(); ++i) {
        const Partner& p = partners_[i];
        // Partners on both sides of the books always bring an item on each side.
        if (!r.chance(300) && p.role != Role::Both)
            continue;
        // A partner with both roles gets exactly two items, first as a customer and then as a
        // supplier, so k decides the side of the account.
        const int count = p.role == Role::Both ? 2 : int(r.range(1, 2));
        for (int k = 0; k < count; ++k) {
            const bool supplier = p.role == Role::Supplier || (p.role == Role::Both && k == 1);
            const QString account = supplier ? QStringLiteral("435000")
                                  : p.role == Role::Utility ? QStringLiteral("202001")
                                  : p.role == Role::Export  ? QStringLiteral("204000")
                                                            : QStringLiteral("202000");
            const qint64 amount = p.role == Role::Utility ? r.range(100000, 2000000) : r.range(100000, 20000000);
            const QString number = QString::number(r.range(1, 2999)) + QLatin1Char('/') + before;
            const int d = doc(0, number, 0, QStringLiteral("Prenos otvorene stavke iz %1. godine").arg(o_.year - 1));
            docs_[std::size_t(d)].due = int(r.range(10, 60));
            const int l = link(o, d);
            line(o, l, account, supplier ? -amount : amount, &p, QStringLiteral("PS: ") + number);
            // The item keeps a positive amount with the side in a separate sign, unlike the signed
            // ledger line above. The final -1 means no invoice, so interest() passes over these
            // items and bankDay() writes no invoice payment for them.
            openItem(d, int(i), account, amount, supplier ? -1 : 1, -1);
        }
    }
    // The difference is the firm's capital.
    line(o, l0, QStringLiteral("302000"), -orders_[std::size_t(o)].sum, nullptr, QStringLiteral("PS: osnovni kapital"));
}

// Books a general entry of one kind. 10 means salaries and 11 depreciation; other values wrap
// around the five kinds in the table, so 7 gives the third.
void SourceYear::entry(int day, int kind, int processed, int seconds)
{
    Rng& r = r_;
    const int seq = ++docSeq_[QStringLiteral("TEM")];
    const QString number = QStringLiteral("TEM-") + pad(seq, 5);
    struct Kind {
        const char* text;
        const char* debit;
        const char* credit;
        qint64 lo, hi;
        bool split; // spread over the work units
    };
    const Kind kinds[] = {{"Troskovi usluga", "550000", "241001", 500000, 20000000, true},
                          {"Gorivo", "513000", "241001", 200000, 5000000, true},
                          {"Akontacija zaposlenom", "229000", "243000", 500000, 3000000, false},
                          {"Zatvaranje akontacija", "550000", "229000", 100000, 1000000, false},
                          {"Zakup poslovnog prostora", "533000", "241001", 5000000, 20000000, false}};
    const Kind salaries{"Zarade", "520000", "241001", 15000000, 40000000, true};
    const Kind depreciation{"Amortizacija", "540000", "029000", 5000000, 20000000, false};
    const Kind& k = kind == 10 ? salaries : kind == 11 ? depreciation : kinds[kind % 5];
    const int d = doc(22, number, day, QString::fromLatin1(k.text) + QStringLiteral(" ") + dateText(day));
    const int o = order(OtEntries, day, QString::fromLatin1(k.text), false, -1, seconds);
    const int l = link(o, d);
    QString debit = QString::fromLatin1(k.debit);
    // Tests kind itself, not the wrapped value: 5 also selects the first row but stays on the main
    // account, and so does kind 3, which shares that account.
    if (debit == QLatin1String("550000") && kind == 0 && p_.extraAccounts > 0 && r.chance(600))
        debit = QStringLiteral("5500") + pad(r.range(1, p_.extraAccounts), 2);
    qint64 total = 0;
    // Each part is drawn from the full range, so the total can exceed the upper limit. Salaries
    // give every work unit its own line. The single credit at the end takes the total, which
    // balances the parts.
    if (k.split) {
        const int parts = kind == 10 ? int(units_.size()) : int(r.range(1, 2));
        for (int i = 0; i < parts; ++i) {
            const qint64 a = r.range(k.lo, k.hi);
            total += a;
            // Some costs were booked without a work unit.
            const int unit = kind == 10 ? i : (r.chance(800) ? int(r.below(qint64(units_.size()))) : -1);
            line(o, l, debit, a, nullptr, QString::fromLatin1(k.text), unit, processed);
        }
    } else {
        total = r.range(k.lo, k.hi);
        line(o, l, debit, total, nullptr, QString::fromLatin1(k.text), -1, processed);
    }
    line(o, l, QString::fromLatin1(k.credit), -total, nullptr, QString::fromLatin1(k.text), -1, processed);
}

// Books a day's payments, shop deposits and fees on bank statements. Only one statement per bank
// is made, and only if something is booked on it. To deposit yesterday's takings and not today's,
// it has to run before the day's retail reports.
void SourceYear::bankDay(int day, int payments, bool fees)
{
    Rng& r = r_;
    struct Statement {
        int doc = -1, order = -1, link = -1;
    };
    std::vector<Statement> st(banks_.size());
    // Makes the bank's statement, order and link on first use and returns the same ones
    // afterwards. The returned reference stays valid because st is sized once and does not grow.
    auto statement = [&](int b) -> Statement& {
        Statement& s = st[std::size_t(b)];
        if (s.doc < 0) {
            const int seq = ++docSeq_[QStringLiteral("IZV") + QString::number(b)];
            const QString number = bankCodes_[std::size_t(b)] + QLatin1Char('/') + pad(seq, 3);
            s.doc = doc(18, number, day, QStringLiteral("Izvod br. %1, %2").arg(seq).arg(bankCodes_[std::size_t(b)]));
            docs_[std::size_t(s.doc)].status = 1;
            t("IZVODI", {"IZV_BAZA", "IZV_ID"}).insert({own_, docs_[std::size_t(s.doc)].id});
            s.order = order(OtBank, day, QStringLiteral("Izvod ") + number, false, b);
            s.link = link(s.order, s.doc);
        }
        return s;
    };
    // Needs statement(b) to have been called first, since it reads that statement's document
    // index.
    auto statementLine = [&](int b) {
        const int sid = id();
        t("STAVKEIZVODA", {"STI_BAZA", "STI_ID", "STI_IZV_BAZA", "STI_IZV_ID"}).insert({own_, sid, own_, docs_[std::size_t(st[std::size_t(b)].doc)].id});
        return sid;
    };
    for (int i = 0; i < payments; ++i) {
        int item = -1;
        // Only items from an earlier day can be paid. After six draws without one, the payment is
        // dropped, so fewer payments than asked for may be booked.
        for (int tries = 0; tries < 6 && item < 0 && !openList_.empty(); ++tries) {
            const int candidate = r.pick(openList_);
            if (docs_[std::size_t(open_[std::size_t(candidate)].doc)].day < day)
                item = candidate;
        }
        if (item < 0)
            continue;
        const OpenItem it = open_[std::size_t(item)];
        const Partner& p = partners_[std::size_t(it.partner)];
        // Four in five payments clear the item. The rest pay 30 to 90 percent, so 1000 at 45
        // percent gives 450, and the lower limit of 1 keeps a tiny remainder from rounding down to
        // a payment of zero.
        const qint64 amount = r.chance(800) ? it.rest : std::clamp<qint64>(it.rest * r.range(30, 90) / 100, 1, it.rest);
        const int b = p.role == Role::Export && banks_.size() > 2 ? 2 : (banks_.size() > 1 && r.chance(250) ? 1 : 0);
        Statement& s = statement(b);
        const int sti = statementLine(b);
        const QString bank = QStringLiteral("2410") + pad(b + 1, 2);
        const QString number = docs_[std::size_t(it.doc)].number;
        if (it.sign > 0) {
            t("UPLATE", {"UPL_BAZA", "UPL_ID", "UPL_STI_BAZA", "UPL_STI_ID"}).insert({own_, id(), own_, sti});
            line(s.order, s.link, bank, amount, nullptr, QStringLiteral("Uplata ") + p.name);
            line(s.order, s.link, it.account, -amount, &p, QStringLiteral("Uplata po ") + number);
        } else {
            line(s.order, s.link, it.account, amount, &p, QStringLiteral("Placanje po ") + number);
            line(s.order, s.link, bank, -amount, nullptr, QStringLiteral("Isplata ") + p.name);
        }
        if (it.invoice >= 0)
            t("UPLATEPOFAKTURI", {"UPF_BAZA", "UPF_ID", "UPF_FAK_BAZA", "UPF_FAK_ID"}).insert({own_, id(), own_, docs_[std::size_t(it.doc)].id});
        settle(item, amount);
    }
    // Yesterday's takings of the shops.
    for (std::size_t w = 0; w < wh_.size(); ++w) {
        if (cashPending_[w] <= 0)
            continue;
        Statement& s = statement(0);
        statementLine(0);
        line(s.order, s.link, QStringLiteral("241001"), cashPending_[w], nullptr, QStringLiteral("Polog pazara ") + wh_[w].code);
        line(s.order, s.link, QStringLiteral("243000"), -cashPending_[w], nullptr, QStringLiteral("Polog pazara ") + wh_[w].code);
        // Cleared once the cash has moved to the bank account, so the next call does not deposit
        // it again.
        cashPending_[w] = 0;
    }
    if (fees) {
        Statement& s = statement(0);
        statementLine(0);
        const qint64 fee = r.range(50000, 500000);
        line(s.order, s.link, QStringLiteral("553000"), fee, nullptr, QStringLiteral("Provizija banke"));
        line(s.order, s.link, QStringLiteral("241001"), -fee, nullptr, QStringLiteral("Provizija banke"));
    }
}

// Lists up to three overdue customer invoices on one interest document and posts nothing to the
// ledger. An item counts when it has an invoice, is owed to the firm and its due day has passed.
// Twenty draws are the limit, so some overdue invoices may be missed, and with none found no
// document is made.
void SourceYear::interest(int day)
{
    Rng& r = r_;
    std::vector<int> late;
    for (int tries = 0; tries < 20 && late.size() < 3 && !openList_.empty(); ++tries) {
        const int item = r.pick(openList_);
        const OpenItem& it = open_[std::size_t(item)];
        const Doc& d = docs_[std::size_t(it.doc)];
        if (it.invoice >= 0 && it.sign > 0 && d.due >= 0 && d.due < day && std::find(late.begin(), late.end(), it.doc) == late.end())
            late.push_back(it.doc);
    }
    if (late.empty())
        return;
    const int d = doc(20, QStringLiteral("KAM-") + pad(++docSeq_[QStringLiteral("KAM")], 4), day, QStringLiteral("Obracun zatezne kamate"));
    t("OBRACUNKAMATE", {"OBK_BAZA", "OBK_ID"}).insert({own_, docs_[std::size_t(d)].id});
    for (int late1 : late)
        t("STAVKEOBRACUNAKAMATE", {"SOK_BAZA", "SOK_ID", "SOK_FAK_BAZA", "SOK_FAK_ID"}).insert({own_, id(), own_, docs_[std::size_t(late1)].id});
}

} // namespace mkdemo
