// Documents and invoices with their open items: purchases, sales, utility
// bills, compensations, credit notes, advances, offers and plain documents,
// and at the end of the year the documents and invoices as they stand.

#include "demo_source.h"

namespace mkdemo {

// Appends a document and returns its index in docs_, not its database id. Callers keep that index,
// because a later doc() may reallocate the vector and leave a reference dangling. The parent is
// such an index too and is turned into an id only in writeDocuments(). Numbers longer than 16
// characters are cut. Documents dated day days_ - 4 or later stay unclosed, except those of types
// 0 and 18.
int SourceYear::doc(int type, const QString& number, int day, const QString& text, int parent, int seconds)
{
    Doc d{id(), parent, type, number.left(16), day, seconds, text, true, -1, -1, -1};
    // The last days of the year are not closed yet.
    if (day >= days_ - 4 && type != 18 && type != 0)
        d.closed = false;
    docs_.push_back(d);
    return int(docs_.size()) - 1;
}

// Opens a receivable (sign 1) or payable (sign -1) for document d; the amount itself is kept
// positive. Three structures are kept in step: open_ only grows, so its indexes stay valid;
// openList_ holds the items with something left to pay; openPos_ gives each item's place in that
// list. partnerItems_ also keeps settled items, so its readers have to test the rest. The
// document's status becomes 0, and its open field points to the newest item.
int SourceYear::openItem(int d, int partner, const QString& account, qint64 amount, int sign, int invoice)
{
    open_.push_back({d, partner, account, amount, sign, invoice});
    const int index = int(open_.size()) - 1;
    openPos_.push_back(int(openList_.size()));
    openList_.push_back(index);
    partnerItems_[std::size_t(partner)].push_back(index);
    docs_[std::size_t(d)].open = index;
    docs_[std::size_t(d)].status = 0;
    return index;
}

// Takes a payment off an open item. Zero, negative or too large amounts throw before anything
// changes, so a settled item can't be paid again.
void SourceYear::settle(int item, qint64 amount)
{
    OpenItem& it = open_[std::size_t(item)];
    if (amount <= 0 || amount > it.rest)
        throw std::logic_error("a payment above the open amount");
    it.rest -= amount;
    if (it.rest == 0) {
        // Removes the item in constant time by moving the last entry into its slot. With openList_
        // 4, 7, 9 and item 7 settled, 9 goes to slot 1, openPos_[9] becomes 1 and the list is 4,
        // 9. The -1 has to be written last: when the item is itself the last entry, the earlier
        // assignment has just stored its old position again. The order of openList_ is therefore
        // not chronological.
        const int at = openPos_[std::size_t(item)];
        const int lastItem = openList_.back();
        openList_[std::size_t(at)] = lastItem;
        openPos_[std::size_t(lastItem)] = at;
        openList_.pop_back();
        openPos_[std::size_t(item)] = -1;
    }
}

// The rate in percent for a good on a given day. Tariff 1 changes within the year, 8 up to 30 June
// and 10 from 1 July, so callers have to pass the day of the document and can't cache a rate per
// good.
int SourceYear::vatRate(const Good& g, int day) const
{
    switch (g.tariff) {
    case 1: return day < first_.daysTo(QDate(o_.year, 7, 1)) ? 8 : 10;
    case 2: return 0;
    default: return 20;
    }
}

// Books one supplier invoice, either for services or for goods received into a warehouse. Ledger
// lines are signed and add up to zero: net and tax positive, the gross owed to the supplier
// negative. With 10000 at 10 % and 50000 at 20 %, the tax is 1000 + 10000, and the lines are
// 60000, 1000, 10000 and -71000.
void SourceYear::purchase(int day)
{
    Rng& r = r_;
    const int pi = r.pick(suppliers_);
    Partner& p = partners_[std::size_t(pi)];
    const bool service = r.chance(300);
    // The counter starts at 1 and also selects the odd cases below: the first purchase gets
    // leading blanks in its text, the second a semicolon in its number, the third a long
    // description.
    const int seq = ++docSeq_[QStringLiteral("UF")];
    const QString yy = QString::number(o_.year % 100).rightJustified(2, QLatin1Char('0'));
    const int style = int(r.below(3));
    const qint64 n = r.range(1, 9999);
    // For n = 123 in 2011 the three styles give F-123/11, 2011- with the padded 123, and 123/11.
    // Nothing here checks for repeats, so two purchases may carry the same number.
    QString number = style == 0 ? QStringLiteral("F-%1/%2").arg(n).arg(yy) : style == 1 ? QStringLiteral("%1-%2").arg(o_.year).arg(pad(n, 5)) : QStringLiteral("%1/%2").arg(n).arg(yy);
    QString text = QStringLiteral("Ulazna faktura ") + p.name;
    if (seq == 1)
        text.prepend(QStringLiteral("  "));
    if (seq == 2)
        number = QStringLiteral("%1;%2").arg(n).arg(yy); // the supplier's own number, with a semicolon
    if (seq == 3)
        text += QStringLiteral(" - roba po ugovoru br. 12/%1, isporuka u vise delova, placanje u roku od 60 dana od dana prijema fakture").arg(yy);
    const std::vector<int> terms{15, 30, 45, 60};
    const int term = r.pick(terms);
    const int d = doc(15, number, day, text);
    docs_[std::size_t(d)].due = clampDay(day + term);
    const int o = order(OtPurchases, day, QStringLiteral("Ulazne fakture do"), true);
    const int l = link(o, d);
    Invoice inv;
    inv.kind = service ? Invoice::Service : Invoice::Purchase;
    inv.doc = d;
    inv.partner = pi;
    inv.term = term;
    inv.account = QStringLiteral("435000");
    // Net amounts summed per VAT rate. The tax is worked out once on each sum, not per line, and
    // the map's order makes the tax lines come out by ascending rate.
    std::map<int, qint64> byRate;
    qint64 net = 0;
    if (service) {
        const std::vector<QString> expenses{QStringLiteral("513000"), QStringLiteral("533000"), QStringLiteral("550000"),
                                            QStringLiteral("553000")};
        QString konto = r.pick(expenses);
        if (konto == QLatin1String("550000") && p_.extraAccounts > 0 && r.chance(700))
            konto = QStringLiteral("5500") + pad(r.range(1, p_.extraAccounts), 2);
        net = r.range(100000, 5000000);
        byRate[20] = net;
        line(o, l, konto, net, nullptr, QStringLiteral("Usluge po ") + number, int(r.below(qint64(units_.size()))));
    } else {
        const int w = r.chance(600) ? 0 : int(r.below(p_.wholesale));
        // Goods are received on a second document, a child of the invoice: the stock movements
        // hang on kd, while the ledger lines and the open item belong to d.
        const int kd = doc(7, QStringLiteral("K-") + pad(++docSeq_[QStringLiteral("K")], 6), day, QStringLiteral("Kalkulacija uz ") + number, d);
        t("KALKULACIJE", {"KAL_BAZA", "KAL_ID"}).insert({own_, docs_[std::size_t(kd)].id});
        const int lines = o_.size == Size::Small ? int(r.range(1, 3)) : o_.size == Size::Medium ? int(r.range(2, 6)) : int(r.range(2, 4));
        std::vector<int> taken;
        for (int i = 0; i < lines; ++i) {
            const int g = r.pick(active_);
            // A good drawn twice is skipped, not redrawn, so the document may end up with fewer
            // than `lines` rows. The first draw can't be a repeat, which guarantees at least one.
            if (std::find(taken.begin(), taken.end(), g) != taken.end())
                continue;
            taken.push_back(g);
            const Good& gd = goods_[std::size_t(g)];
            // Quantities are in thousandths: 12 whole pieces are 12000, while a fractional good
            // may get 12345, that is 12.345.
            const qint64 q = gd.fractional ? r.range(10000, 500000) : r.range(10, 200) * 1000;
            // Varies the list price by up to 5 % either way. The lower bound of 1 matters for tiny
            // prices, since 1 * 95 / 100 is 0 in integer arithmetic.
            const qint64 price = std::max<qint64>(1, gd.purchase * r.range(95, 105) / 100);
            move(kd, w, g, q, 0, price, -1);
            const int stk = id();
            t("STAVKEKALKULACIJE", {"STK_BAZA", "STK_ID", "STK_KAL_BAZA", "STK_KAL_ID"}).insert({own_, stk, own_, docs_[std::size_t(kd)].id});
            t("STOPEZASTK", {"SZS_BAZA", "SZS_ID", "SZS_STK_BAZA", "SZS_STK_ID"}).insert({own_, id(), own_, stk});
            const qint64 v = valueOf(q, price);
            net += v;
            byRate[vatRate(gd, day)] += v;
        }
        line(o, l, wh_[std::size_t(w)].account, net, nullptr, QStringLiteral("Roba po ") + number);
        inv.warehouse = w;
    }
    qint64 tax = 0;
    for (const auto& [rate, base] : byRate) {
        const qint64 t = percent(base, rate);
        tax += t;
        line(o, l, taxAccount(QStringLiteral("2700"), rate), t, nullptr, QStringLiteral("Prethodni PDV"));
    }
    const qint64 gross = net + tax;
    line(o, l, inv.account, -gross, &p, QStringLiteral("Dobavljac po ") + number);
    inv.amount = gross;
    inv.tax = tax;
    // The invoice has to be stored first, because openItem() is given its index as the last
    // element of invoices_.
    invoices_.push_back(inv);
    openItem(d, pi, inv.account, gross, -1, int(invoices_.size()) - 1);
    p.lastInvoice = d;
}

// Books one customer invoice with its delivery document, stock movements and cost of goods. With
// forced >= 0 that good's whole stock in warehouse 0 is sold to a domestic customer; otherwise
// warehouse, customer and goods are drawn. Returns without booking anything if there is nothing to
// sell.
void SourceYear::sale(int day, int forced)
{
    Rng& r = r_;
    int w = -1;
    if (forced >= 0) {
        w = 0;
    } else {
        // Searches the wholesale warehouses from a drawn one onwards and wraps around: with three
        // of them and a start at 2 the order is 2, 0, 1. The first with stock is taken.
        const int first = r.chance(700) ? 0 : int(r.below(p_.wholesale));
        for (int i = 0; i < p_.wholesale && w < 0; ++i)
            if (!inStock_[std::size_t((first + i) % p_.wholesale)].empty())
                w = (first + i) % p_.wholesale;
        if (w < 0)
            return;
    }
    const bool abroad = forced < 0 && !export_.empty() && r.chance(40);
    const int pi = abroad ? r.pick(export_) : r.pick(customers_);
    Partner& p = partners_[std::size_t(pi)];
    std::vector<std::pair<int, qint64>> lines;
    if (forced >= 0) {
        lines.emplace_back(forced, stock_[0][std::size_t(forced)].qty);
    } else {
        const int n = o_.size == Size::Small ? int(r.range(1, 3)) : int(r.range(1, 5));
        std::vector<int> taken;
        for (int i = 0; i < n; ++i) {
            const int g = pickStocked(w, taken);
            if (g < 0)
                break;
            const qint64 avail = stock_[std::size_t(w)][std::size_t(g)].qty;
            const qint64 want = goods_[std::size_t(g)].fractional ? r.range(500, 50000) : r.range(1, 30) * 1000;
            // Never more than the warehouse holds: 12000 wanted with 5000 available sells 5000.
            lines.emplace_back(g, std::min(avail, want));
        }
    }
    // Has to come before the number is drawn, or an abandoned sale would leave a gap in the
    // month's sequence.
    if (lines.empty())
        return;
    const int month = first_.addDays(day).month();
    // Numbers restart each month and end in the month, so the 60th invoice of November is 60/11,
    // one of the two that specialNumbers() looks for.
    const QString number = QStringLiteral("%1/%2").arg(++monthSeq_[month]).arg(pad(month, 2));
    const QString account = abroad ? QStringLiteral("204000") : QStringLiteral("202000");
    // The first invoice of the year was saved with a description of blanks only.
    const QString text = docSeq_[QStringLiteral("IF")]++ == 0 ? QStringLiteral("   ") : QStringLiteral("Faktura kupcu ") + p.name;
    const std::vector<int> terms{8, 15, 30, 45};
    const int term = r.pick(terms);
    const int d = doc(17, number, day, text);
    docs_[std::size_t(d)].due = clampDay(day + term);
    const int o = order(OtSales, day, QStringLiteral("Izlazne fakture do"), true);
    const int l = link(o, d);
    // The delivery document is a child of the invoice. Stock leaves on it, and the cost lines use
    // its link lo, while revenue and tax use the invoice's link l.
    const int od = doc(21, QStringLiteral("OTP-") + pad(++docSeq_[QStringLiteral("OTP")], 6), day, QStringLiteral("Otpremnica uz ") + number, d);
    const int lo = link(o, od);
    const int discount = r.chance(200) ? int(r.range(1, 10)) : 0;
    std::map<int, qint64> byRate;
    qint64 net = 0, cost = 0, full = 0;
    for (const auto& [g, q] : lines) {
        const Good& gd = goods_[std::size_t(g)];
        // The discounted price is truncated: 999 with 10 % off gives 999 * 90 / 100 = 899. `full`
        // adds up the same quantities at list price, so full - net below is the discount actually
        // granted, rounding included.
        const qint64 price = gd.sale * (100 - discount) / 100;
        const qint64 v = valueOf(q, price);
        full += valueOf(q, gd.sale);
        net += v;
        byRate[abroad ? 0 : vatRate(gd, day)] += v;
        // Goods leave at the price the stock carries, not at the selling price. It is read before
        // move() books the quantity out, and the same figure feeds both the movement and the cost
        // lines.
        const qint64 costPrice = stock_[std::size_t(w)][std::size_t(g)].price;
        move(od, w, g, 0, q, costPrice, -1);
        cost += valueOf(q, costPrice);
        t("STAVKEFAKTURE", {"STF_BAZA", "STF_ID", "STF_FAK_BAZA", "STF_FAK_ID", "STF_ROB_BAZA", "STF_ROB_ID"})
            .insert({own_, id(), own_, docs_[std::size_t(d)].id, gd.baza, gd.id});
    }
    qint64 tax = 0;
    // Taxes are collected first because the gross line, which needs their total, is posted ahead
    // of them. Rate 0, used for sales abroad, gets no tax line.
    std::vector<std::pair<int, qint64>> taxes;
    for (const auto& [rate, base] : byRate)
        if (rate > 0) {
            taxes.emplace_back(rate, percent(base, rate));
            tax += taxes.back().second;
        }
    const qint64 gross = net + tax;
    line(o, l, account, gross, &p, QStringLiteral("Faktura ") + number);
    line(o, l, abroad ? QStringLiteral("605000") : QStringLiteral("604000"), -net, nullptr, QStringLiteral("Prihod od prodaje robe"));
    // Inside this loop t is the tax amount and hides the function t() that gives access to the
    // tables.
    for (const auto& [rate, t] : taxes)
        line(o, l, taxAccount(QStringLiteral("4700"), rate), -t, nullptr, QStringLiteral("PDV po fakturi ") + number);
    line(o, lo, QStringLiteral("501000"), cost, nullptr, QStringLiteral("Nabavna vrednost prodate robe"));
    line(o, lo, wh_[std::size_t(w)].account, -cost, nullptr, QStringLiteral("Razduzenje magacina"));
    Invoice inv;
    inv.kind = Invoice::Goods;
    inv.doc = d;
    inv.partner = pi;
    inv.term = term;
    inv.amount = gross;
    inv.tax = tax;
    inv.discount = full - net;
    inv.warehouse = w;
    inv.foreignCurrency = abroad;
    inv.account = account;
    // Some invoices also get a row in OTPREMNICE. Its id stays in deliveryNote, where
    // writeInvoices() reads 0 as "no delivery note".
    if (r.chance(400)) {
        inv.deliveryNote = id();
        t("OTPREMNICE", {"OTP_BAZA", "OTP_ID"}).insert({own_, inv.deliveryNote});
        t("OTPREMNICEZAFAKTURU", {"OZF_BAZA", "OZF_ID", "OZF_FAK_BAZA", "OZF_FAK_ID"}).insert({own_, id(), own_, docs_[std::size_t(d)].id});
    }
    if (r.chance(200))
        t("PODACINAFAKTURI", {"PNF_BAZA", "PNF_ID", "PNF_FAK_BAZA", "PNF_FAK_ID"}).insert({own_, id(), own_, docs_[std::size_t(d)].id});
    inv.note = r.chance(20);
    invoices_.push_back(inv);
    openItem(d, pi, account, gross, 1, int(invoices_.size()) - 1);
    p.lastInvoice = d;
}

// Bills each utility partner once for the month in which the day falls, all under one order.
// Amounts are in hundredths of the currency. With 10 m3, the lowest waste charge and no heating,
// the net is 65000 + 30000 + 30000 + 45000 = 170000, the tax 17000 and the total 187000.
void SourceYear::utilityBills(int day)
{
    Rng& r = r_;
    const QDate date = first_.addDays(day);
    const int month = date.month();
    const bool heatingSeason = month <= 4 || month >= 10;
    const int o = order(OtSales, day, QStringLiteral("Izlazne fakture do"), true);
    for (int pi : utility_) {
        Partner& p = partners_[std::size_t(pi)];
        const qint64 m3 = r.range(3, 30);
        Invoice inv;
        inv.kind = Invoice::Utility;
        inv.doc = -1;
        inv.partner = pi;
        inv.term = 15;
        // Depends only on the partner's index, so the same customers have heating in every bill.
        // Outside the season they keep the flag but are charged 0.
        inv.heating = pi % 3 == 0;
        // Slots 0 to 4 hold the net charges and slots 5 to 9 the tax on each, in the order of the
        // FAK_VODA_UTR to FAK_GREJANJE_PDV columns that writeInvoices() fills. Changing the order
        // here means changing it there.
        inv.utility[0] = m3 * 6500;
        inv.utility[1] = 30000;
        inv.utility[2] = m3 * 3000;
        inv.utility[3] = 45000 + r.range(0, 20000);
        inv.utility[4] = inv.heating && heatingSeason ? r.range(300000, 900000) : 0;
        qint64 net = 0, tax = 0;
        for (int k = 0; k < 5; ++k) {
            // Tax is taken per charge and then summed, so the five tax columns add up exactly to
            // the invoice's tax.
            inv.utility[std::size_t(5 + k)] = percent(inv.utility[std::size_t(k)], 10);
            net += inv.utility[std::size_t(k)];
            tax += inv.utility[std::size_t(5 + k)];
        }
        // The meter reading is cumulative: consumption is added to the partner's last reading, and
        // the new one goes on the bill.
        inv.meter = (meters_[pi] += m3);
        const QString number = QStringLiteral("JKP%1-%2").arg(pad(month, 2)).arg(pad(++docSeq_[QStringLiteral("JKP")], 6));
        const int d = doc(17, number, day, QStringLiteral("Komunalne usluge za %1/%2").arg(month).arg(o_.year));
        docs_[std::size_t(d)].due = clampDay(day + 15);
        inv.doc = d;
        const int l = link(o, d);
        const qint64 gross = net + tax;
        line(o, l, QStringLiteral("202001"), gross, &p, QStringLiteral("Komunalne usluge ") + number);
        line(o, l, QStringLiteral("614000"), -net, nullptr, QStringLiteral("Prihod od komunalnih usluga"));
        line(o, l, QStringLiteral("470001"), -tax, nullptr, QStringLiteral("PDV po racunu ") + number);
        inv.amount = gross;
        inv.tax = tax;
        inv.account = QStringLiteral("202001");
        invoices_.push_back(inv);
        openItem(d, pi, inv.account, gross, 1, int(invoices_.size()) - 1);
        p.lastInvoice = d;
    }
}

// Sets off what a partner owes against what is owed to them, and returns false if no partner has
// both sides open. The search starts at a drawn partner and wraps around, so each is tried at most
// once.
bool SourceYear::compensation(int day)
{
    Rng& r = r_;
    if (both_.empty())
        return false;
    const std::size_t start = std::size_t(r.below(qint64(both_.size())));
    for (std::size_t i = 0; i < both_.size(); ++i) {
        const int pi = both_[(start + i) % both_.size()];
        int receivable = -1, payable = -1;
        for (int item : partnerItems_[std::size_t(pi)]) {
            const OpenItem& it = open_[std::size_t(item)];
            // Settled items remain in partnerItems_ and have to be passed over. Items from the
            // same day are left out too, so the set-off is dated after both documents it closes.
            if (it.rest <= 0 || docs_[std::size_t(it.doc)].day >= day)
                continue;
            if (it.account == QLatin1String("202000") && receivable < 0)
                receivable = item;
            if (it.account == QLatin1String("435000") && payable < 0)
                payable = item;
        }
        if (receivable < 0 || payable < 0)
            continue;
        // The smaller rest is the limit for both sides, which keeps settle() from throwing. With
        // 80000 receivable, 50000 payable and 60 drawn, 30000 is set off and 50000 and 20000
        // remain. The minimum of 1 covers a rest of 1, where 50 % would truncate to 0.
        const qint64 most = std::min(open_[std::size_t(receivable)].rest, open_[std::size_t(payable)].rest);
        const qint64 amount = std::max<qint64>(1, most * r.range(50, 100) / 100);
        const Partner& p = partners_[std::size_t(pi)];
        const int d = doc(42, QStringLiteral("KOMP-") + pad(++docSeq_[QStringLiteral("KOMP")], 4), day, QStringLiteral("Kompenzacija sa ") + p.name);
        // This document has no open item of its own to derive a status from, so it is marked
        // settled directly.
        docs_[std::size_t(d)].status = 1;
        const int o = order(OtOther, day, QStringLiteral("Ostala knjizenja do"), true);
        const int l = link(o, d);
        // Two partner lines on one document: one per side of the partner's cards.
        line(o, l, QStringLiteral("435000"), amount, &p, QStringLiteral("Kompenzacija ") + docs_[std::size_t(open_[std::size_t(payable)].doc)].number);
        line(o, l, QStringLiteral("202000"), -amount, &p, QStringLiteral("Kompenzacija ") + docs_[std::size_t(open_[std::size_t(receivable)].doc)].number);
        settle(receivable, amount);
        settle(payable, amount);
        t("PROMENESALDA", {"PRS_BAZA", "PRS_ID", "PRS_DOK_BAZA", "PRS_DOK_ID"}).insert({own_, id(), own_, docs_[std::size_t(d)].id});
        return true;
    }
    return false;
}

// Credits 10 to 50 % of the rest of an earlier domestic invoice. Items are drawn at random and
// given up after ten misses, so false doesn't prove that no suitable invoice exists. The minimum
// rest of 1000 keeps the credit at 100 or more.
bool SourceYear::creditNote(int day)
{
    Rng& r = r_;
    for (int tries = 0; tries < 10 && !openList_.empty(); ++tries) {
        const int item = r.pick(openList_);
        const OpenItem& it = open_[std::size_t(item)];
        if (it.account != QLatin1String("202000") || it.invoice < 0 || docs_[std::size_t(it.doc)].day >= day || it.rest < 1000)
            continue;
        const qint64 amount = std::max<qint64>(100, it.rest * r.range(10, 50) / 100);
        // Takes the net out of an amount that includes 20 % tax; adding 60, half the divisor,
        // rounds to the nearest. For 1000 that is 100060 / 120 = 833. The tax is the difference,
        // 167, so the three ledger lines cancel out exactly.
        const qint64 net = (amount * 100 + 60) / 120;
        const Partner& p = partners_[std::size_t(it.partner)];
        const QString invoiceNumber = docs_[std::size_t(it.doc)].number;
        const int d = doc(25, QStringLiteral("KO-") + pad(++docSeq_[QStringLiteral("KO")], 5), day, QStringLiteral("Knjizno odobrenje uz ") + invoiceNumber);
        docs_[std::size_t(d)].status = 1;
        const int o = order(OtOther, day, QStringLiteral("Ostala knjizenja do"), true);
        const int l = link(o, d);
        line(o, l, QStringLiteral("604000"), net, nullptr, QStringLiteral("Odobrenje uz ") + invoiceNumber);
        line(o, l, QStringLiteral("470000"), amount - net, nullptr, QStringLiteral("PDV odobrenja"));
        line(o, l, QStringLiteral("202000"), -amount, &p, QStringLiteral("Odobrenje uz ") + invoiceNumber);
        settle(item, amount);
        t("PROMENESALDA", {"PRS_BAZA", "PRS_ID", "PRS_DOK_BAZA", "PRS_DOK_ID"}).insert({own_, id(), own_, docs_[std::size_t(d)].id});
        return true;
    }
    return false;
}

// Records an advance invoice from a customer (type 50) or a supplier (type 51). It opens no item
// and posts no ledger lines; what remains of it is held in the invoice itself.
void SourceYear::advance(int day)
{
    Rng& r = r_;
    const bool fromCustomer = r.chance(500);
    const int pi = fromCustomer ? r.pick(customers_) : r.pick(suppliers_);
    const Partner& p = partners_[std::size_t(pi)];
    const int seq = ++docSeq_[QStringLiteral("AV")];
    const int d = doc(fromCustomer ? 50 : 51, QStringLiteral("AV-") + pad(seq, 5), day, QStringLiteral("Avansni racun ") + p.name);
    docs_[std::size_t(d)].status = 1;
    const qint64 amount = r.range(1000000, 30000000);
    Invoice inv;
    inv.kind = Invoice::Advance;
    inv.doc = d;
    inv.partner = pi;
    inv.term = 0;
    inv.amount = amount;
    inv.tax = amount - (amount * 100 + 60) / 120;
    inv.account = fromCustomer ? QStringLiteral("202000") : QStringLiteral("435000");
    // Used up, almost used up (below and at half a cent) or still partly open.
    const double rests[] = {0.0, 0.004, 0.005, 0.0, double(amount / 3) / 100.0};
    // Cycles through the five cases by sequence number, so they all appear once five advances
    // exist. Unlike the integer amounts, this is in whole currency units: an amount of 3000000
    // leaves 10000.00 in the fifth case.
    inv.rest = rests[(seq - 1) % 5];
    invoices_.push_back(inv);
    // Ties the advance to the partner's latest invoice so far. A partner without one gets null in
    // both key columns.
    t("AVANSIPOFAKTURI", {"APF_BAZA", "APF_ID", "APF_FAK_BAZA", "APF_FAK_ID", "APF_AVANS_BAZA", "APF_AVANS_ID"})
        .insert({own_, id(), p.lastInvoice >= 0 ? V(own_) : nul(), p.lastInvoice >= 0 ? V(docs_[std::size_t(p.lastInvoice)].id) : nul(), own_,
                 docs_[std::size_t(d)].id});
}

// Writes an offer as a document plus a PONUDE row with the same id.
void SourceYear::offer(int day)
{
    Rng& r = r_;
    const int pi = r.pick(customers_);
    const Partner& p = partners_[std::size_t(pi)];
    const int seq = ++docSeq_[QStringLiteral("PON")];
    const int d = doc(30, QStringLiteral("PON-") + pad(seq, 5), day, QStringLiteral("Ponuda za ") + p.name);
    docs_[std::size_t(d)].status = 0;
    QString note;
    // The first offer carries a long note, 30 sentences and about 2060 characters, which still
    // fits the 4096 the column is cut to below.
    if (seq == 1) {
        for (int i = 0; i < 30; ++i)
            note += QStringLiteral("Stavka %1: isporuka i montaza opreme prema specifikaciji iz priloga. ").arg(i + 1);
    } else if (r.chance(500)) {
        note = QStringLiteral("Cene su iskazane bez PDV-a.");
    }
    // Drawn once into a variable because both currency key columns have to be null or set
    // together.
    const bool inEuro = r.chance(200);
    const QString by = surname(r);
    const double rebate = double(r.range(0, 10));
    t("PONUDE", {"PON_BAZA", "PON_ID", "PON_KOM_BAZA", "PON_KOM_ID", "PON_UGOVOR_BAZA", "PON_UGOVOR_ID", "PON_VALUTA_BAZA", "PON_VALUTA_ID",
                 "PON_NACIN_PLACANJA", "PON_ROK_IZVODJENJA", "PON_GARANTNI_ROK", "PON_OPCIJA_PONUDE", "PON_TAR_BAZA", "PON_TAR_ID", "PON_NAPOMENA",
                 "PON_RABAT_PROC", "PON_RABAT_IZNOS", "PON_ODOBRIO", "PON_OBRADIO1", "PON_OBRADIO2", "PON_OBRADIO3"})
        .insert({own_, docs_[std::size_t(d)].id, p.baza, p.id, nul(), nul(), inEuro ? V(own_) : nul(), inEuro ? V(eur_) : nul(),
                 QStringLiteral("Virmanom u roku od 30 dana"), QStringLiteral("15 dana od potpisivanja ugovora"), QStringLiteral("12 meseci"),
                 QStringLiteral("30 dana"), own_, tariffs_[0], note.isEmpty() ? nul() : V(note.left(4096)), rebate, money(r.range(0, 500000)),
                 QStringLiteral("Direktor"), by, nul(), nul()});
}

// Adds a document without partner, ledger lines or open item, numbered by a counter per prefix.
// Type 2 gets status 0; for others the status stays unset and is written as null.
void SourceYear::plainDocument(int day, int type, const char* prefix)
{
    const QString key = QString::fromLatin1(prefix);
    const int d = doc(type, key + QLatin1Char('-') + pad(++docSeq_[key], 5), day,
                      type == 2 ? QStringLiteral("Predracun") : QStringLiteral("Interni dokument"));
    if (type == 2)
        docs_[std::size_t(d)].status = 0;
}

// Makes sure both numbers exist by renaming goods invoices where sales didn't reach them. It
// changes docs_ in memory only, so it has to run before writeDocuments().
void SourceYear::specialNumbers()
{
    // Two invoices every year opening looks for by number.
    for (const QString& wanted : {QStringLiteral("60/11"), QStringLiteral("61/11")}) {
        bool present = false;
        for (const Invoice& inv : invoices_)
            if (inv.kind == Invoice::Goods && docs_[std::size_t(inv.doc)].number == wanted)
                present = true;
        if (present)
            continue;
        // Despite its name this is the day number of 1 December, so the test below accepts days up
        // to 30 November. The search runs backwards and takes the last booked goods invoice that
        // qualifies; excluding both numbers keeps the second pass from renaming the first one's
        // invoice.
        const int november = first_.daysTo(QDate(o_.year, 12, 1));
        for (auto it = invoices_.rbegin(); it != invoices_.rend(); ++it) {
            Doc& d = docs_[std::size_t(it->doc)];
            if (it->kind == Invoice::Goods && d.day < november && d.number != QLatin1String("60/11") && d.number != QLatin1String("61/11")) {
                d.number = wanted;
                break;
            }
        }
    }
}

// Writes the collected documents in one go. It has to wait until all payments are booked, since
// status and remainder are read from the open items as they stand.
void SourceYear::writeDocuments()
{
    Table& dok = t("DOKUMENTI", {"DOK_BAZA", "DOK_ID", "DOK_DOKUMENT_BAZA", "DOK_DOKUMENT_ID", "DOK_TIP_BAZA", "DOK_TIP_ID", "DOK_BROJ",
                                 "DOK_DATUM", "DOK_OPIS", "DOK_ZAKLJUCEN", "DOK_STATUS", "DOK_VALUTA", "DOK_PREOSTALO"});
    for (std::size_t index = 0; index < docs_.size(); ++index) {
        const Doc& d = docs_[index];
        V status = d.status >= 0 ? V(d.status) : V();
        V rest;
        // Documents listed in held_ have several partner items, and these take precedence over the
        // single open item and the stored status. `sum` is signed and `left` is not: a receivable
        // and a payable of 5000 each give a remainder of 0 but left = 10000, so the document still
        // counts as open.
        const auto held = held_.find(int(index));
        if (held != held_.end()) {
            // The remainder of every partner line together.
            qint64 sum = 0, left = 0;
            for (int item : held->second) {
                sum += open_[std::size_t(item)].sign * open_[std::size_t(item)].rest;
                left += open_[std::size_t(item)].rest;
            }
            rest = money(sum);
            status = left == 0 ? 1 : 0;
        } else if (d.open >= 0) {
            // The remainder carries the item's sign, so an unpaid purchase of 71000 is written as
            // -71000.
            const OpenItem& it = open_[std::size_t(d.open)];
            rest = money(it.sign * it.rest);
            // Settled items are closed, except every seventh, left open with nothing to pay.
            status = it.rest == 0 && d.id % 7 != 0 ? 1 : 0;
        }
        dok.insert({own_, d.id, d.parent >= 0 ? V(own_) : nul(), d.parent >= 0 ? V(docs_[std::size_t(d.parent)].id) : nul(), 0, d.type, d.number,
                    at(d.day, d.seconds), d.text, d.closed ? 1 : 0, status, d.due >= 0 ? at(d.due) : nul(), rest});
    }
}

// Writes one FAKTURE row per invoice under its document's id, again after all payments. Columns
// that don't apply to the kind of invoice are null.
void SourceYear::writeInvoices()
{
    Table& fak = t("FAKTURE", {"FAK_BAZA", "FAK_ID", "FAK_KOM_BAZA", "FAK_KOM_ID", "FAK_VALUTA", "FAK_ROK_PLACANJA", "FAK_IZNOS_FAKTURE",
                               "FAK_OBRACUNATO", "FAK_PREOSTALI_IZNOS", "FAK_IZJAVA", "FAK_BROJ_IZJAVE", "FAK_POREZ", "FAK_OTP_BAZA",
                               "FAK_OTP_ID", "FAK_MAG_BAZA", "FAK_MAG_ID", "FAK_NAP1", "FAK_ZIRORACUN", "FAK_NACIN_PLACANJA", "FAK_NAPOMENA",
                               "FAK_NZR_BAZA", "FAK_NZR_ID", "FAK_RABAT", "FAK_VAL_BAZA", "FAK_VAL_ID", "FAK_ANA_BAZA", "FAK_ANA_ID",
                               "FAK_KAMATA_DO", "FAK_PRIJEM", "FAK_POREZ_URACUNAT", "FAK_DPO", "FAK_STAMPAN", "FAK_ZA_GREJANJE",
                               "FAK_VODA_UTR", "FAK_VODA_PAUSAL", "FAK_KANALIZACIJA", "FAK_SMECE", "FAK_GREJANJE", "FAK_VODA_UTR_PDV",
                               "FAK_VODA_PAUSAL_PDV", "FAK_KANALIZACIJA_PDV", "FAK_SMECE_PDV", "FAK_GREJANJE_PDV", "FAK_VODOMER",
                               "FAK_KAMATA", "FAK_PDV_SAPRAVOM", "FAK_PDV_BEZPRAVA", "FAK_ZAUPLATU", "FAK_RBR_SORT"});
    int sort = 0;
    for (const Invoice& inv : invoices_) {
        const Doc& d = docs_[std::size_t(inv.doc)];
        const Partner& p = partners_[std::size_t(inv.partner)];
        const bool sale = inv.kind == Invoice::Goods || inv.kind == Invoice::Utility;
        const bool utility = inv.kind == Invoice::Utility;
        const bool purchase = inv.kind == Invoice::Purchase || inv.kind == Invoice::Service;
        // Advances bring their own remainder. Other invoices take it from their open item, here
        // without the sign that DOK_PREOSTALO has.
        V rest;
        if (inv.kind == Invoice::Advance)
            rest = V(inv.rest);
        else if (d.open >= 0)
            rest = money(open_[std::size_t(d.open)].rest);
        const Warehouse* w = inv.warehouse >= 0 ? &wh_[std::size_t(inv.warehouse)] : nullptr;
        auto u = [&](int k) { return utility ? money(inv.utility[std::size_t(k)]) : nul(); };
        // Values are matched to columns by position alone, so a column added above needs its value
        // at the same place here. The sort number at the end counts utility bills only.
        fak.insert({own_, d.id, p.baza, p.id, d.due >= 0 ? at(d.due) : nul(), inv.term, money(inv.amount), utility ? at(d.day) : nul(), rest, 0,
                    inv.foreignCurrency ? V(QStringLiteral("IZJ-%1").arg(d.id)) : nul(), money(inv.tax), inv.deliveryNote ? V(own_) : nul(),
                    inv.deliveryNote ? V(inv.deliveryNote) : nul(), w ? V(w->baza) : nul(), w ? V(w->id) : nul(),
                    sale && d.id % 3 == 0 ? V(QStringLiteral("Hvala na poverenju")) : nul(), sale ? V(bankNumbers_[0]) : nul(),
                    sale ? V(QStringLiteral("Virmanom")) : nul(), inv.note ? V(QStringLiteral("Roba se isporucuje franko magacin kupca.\nReklamacije u roku od 8 dana.")) : nul(),
                    sale ? V(own_) : nul(), sale ? V(banks_[0]) : nul(), money(inv.discount), inv.foreignCurrency ? V(own_) : nul(),
                    inv.foreignCurrency ? V(eur_) : nul(), own_, acc(inv.account), nul(), purchase ? at(d.day) : nul(),
                    inv.kind == Invoice::Advance ? V(inv.partner % 2) : V(0), at(d.day), sale ? V(1) : nul(),
                    utility ? V(inv.heating ? 1 : 0) : nul(), u(0), u(1), u(2), u(3), u(4), u(5), u(6), u(7), u(8), u(9),
                    utility ? V(double(inv.meter)) : nul(), utility ? money(0) : nul(), utility ? money(inv.tax) : nul(), utility ? money(0) : nul(),
                    utility ? money(inv.amount) : nul(), utility ? V(++sort) : nul()});
    }
}

} // namespace mkdemo
