// Warehouses, goods and their stock: the stock movements, transfers to the
// shops, retail reports and levellings, the stock count, small inventory and
// the stock rows at the end of the year.

#include "demo_source.h"

namespace mkdemo {

// Builds the warehouses and articles, then moves stock between them while keeping the written rows
// and the in-memory state in step. Stock changes go through move(), which inserts the movement row
// and updates stock_; the transfers, daily reports and price changes first make a document and
// then pass its index there. They find goods through inStock_, the articles with a quantity above
// zero in a warehouse. Warehouses and articles are addressed by their index in wh_ and goods_, so
// both must be created before the first movement. writeStock() turns the final state into rows and
// belongs after the last one.
void SourceYear::warehouses()
{
    Table& mpo = t("MALOPRODAJNIOBJEKTI", {"MPO_BAZA", "MPO_ID"});
    Table& mag = t("MAGACINI", {"MAG_BAZA", "MAG_ID", "MAG_TIP", "MAG_NACIN_VODJENJA", "MAG_MPO_BAZA", "MAG_MPO_ID", "MAG_KOMISIONI"});
    Rng r(o_.seed, "warehouses");
    // Wholesale warehouses take the first indexes of wh_ and the shops follow, so transfer() and
    // retailReport() reach shop n as p_.wholesale + n. The w > 0 test keeps warehouse 0, the
    // source of the transfers, from becoming the commission one.
    for (int w = 0; w < p_.wholesale; ++w) {
        const bool commission = w == p_.wholesale - 1 && w > 0;
        // The commission warehouse's code was typed with a trailing blank.
        const QString c = pad(w + 1, 2) + (commission ? QStringLiteral(" ") : QString());
        const int mid = id();
        const QString place = city(r);
        code(own_, mid, c, (commission ? QStringLiteral("Komisioni magacin ") : QStringLiteral("Veleprodajni magacin ")) + (nationalNames() ? nationalCity(w) : place));
        mag.insert({own_, mid, 1, 1, nul(), nul(), commission ? 1 : 0});
        wh_.push_back({own_, mid, c, false, QStringLiteral("1320") + pad(w + 1, 2)});
    }
    for (int m = 0; m < p_.retail; ++m) {
        const int oid = id();
        const QString drawn = city(r);
        const QString place = nationalNames() ? nationalCity(p_.wholesale + m) : drawn;
        code(own_, oid, QStringLiteral("PRO%1").arg(m + 1), QStringLiteral("Prodavnica ") + place);
        mpo.insert({own_, oid});
        const int mid = id();
        const QString c = QStringLiteral("MP%1").arg(m + 1);
        code(own_, mid, c, QStringLiteral("Maloprodajni magacin ") + place);
        mag.insert({own_, mid, 2, 2, own_, oid, 0});
        wh_.push_back({own_, mid, c, true, QStringLiteral("1340") + pad(m + 1, 2)});
    }
    // Added after the shops so that their indexes do not shift. The final true marks the warehouse
    // as late, and opening() carries no stock into such a warehouse.
    if (real()) {
        // Opened in December; the copy of last year was taken before.
        const int mid = id();
        code(own_, mid, QStringLiteral("09"), QStringLiteral("Magacin otvoren u decembru"));
        mag.insert({own_, mid, 1, 1, nul(), nul(), 0});
        wh_.push_back({own_, mid, QStringLiteral("09"), false, QStringLiteral("132009"), true});
    }
    // An outlet whose warehouse was closed: no warehouse refers to it.
    const int spare = id();
    code(own_, spare, QStringLiteral("PRO%1").arg(p_.retail + 1), QStringLiteral("Prodavnica u zakupu"), V(0));
    mpo.insert({own_, spare});
    // The inner vectors start empty. move() indexes them by article without growing them, so they
    // need a slot per article before the first movement, with stockPos_ at -1 for goods not in
    // stock.
    stock_.assign(wh_.size(), {});
    inStock_.assign(wh_.size(), {});
    stockPos_.assign(wh_.size(), {});
}

void SourceYear::goods()
{
    Table& vro = t("VRSTAROBE", {"VRO_BAZA", "VRO_ID", "VRO_OZNAKA", "VRO_NAZIV", "VRO_VRSTA"});
    Table& rob = t("ROBA", {"ROB_BAZA", "ROB_ID", "ROB_TAK_BAZA", "ROB_TAK_ID", "ROB_TAR_BAZA", "ROB_TAR_ID", "ROB_BARKOD", "ROB_KRATKI_NAZIV",
                            "ROB_JM", "ROB_VRO_BAZA", "ROB_VRO_ID", "ROB_ANA_BAZA", "ROB_ANA_ID", "ROB_IMA_PP", "ROB_CARINA", "ROB_RESENJE",
                            "ROB_PAKOVANJE", "ROB_MPC", "ROB_MINIMALNE_ZALIHE", "ROB_AMBALAZA"});
    Rng r(o_.seed, "goods");
    // Types run through the groups in rounds: type v belongs to group v % groupCount(), and from
    // the second round the name gets a number, so v = groupCount() gives the suffix 2.
    const int perGroup = o_.size == Size::Small ? 1 : o_.size == Size::Medium ? 2 : 4;
    const int types = groupCount() * perGroup;
    std::vector<int> vroBase;
    for (int v = 0; v < types; ++v) {
        const int vid = id();
        const bool last = v == types - 1;
        const int g = v % groupCount();
        const QString name = groupName(g) + (v >= groupCount() ? QStringLiteral(" %1").arg(v / groupCount() + 1) : QString());
        // The last type came from another database and was never given a name.
        vro.insert({last ? foreign_ : own_, vid, QStringLiteral("VR%1").arg(pad(v + 1, 3)), last ? nul() : V(name), g == 9 ? 2 : 1});
        vroIds_.push_back(vid);
        vroBase.push_back(last ? foreign_ : own_);
    }
    const int goodsAccount = acc(QStringLiteral("132001"));
    const std::vector<int> packages{1, 1, 1, 6, 10, 12, 24};
    // The real profile's two more: one entered in December, one first received after the last day.
    const int count = p_.goods + (real() ? 2 : 0);
    for (int i = 0; i < count; ++i) {
        Article a = article(r);
        QString c = goodsCode(i);
        if (i == 3)
            c += QLatin1Char(' ');
        if (i == 8 || i == 9)
            a.shortName.clear();
        // After article 7 the foreign rows come at positions 1004, 2001 and so on, 997 apart. The
        // extra articles past p_.goods stay in our own base.
        int baza = (i == 7 || (i > 100 && i % 997 == 7)) && i < p_.goods ? foreign_ : own_;
        // Goods of other databases under the ids of ours (the 7th and 10th share the 6th's).
        int twinOf = -1;
        if (real() && baza == foreign_)
            twinOf = i == 7 ? 6 : i - 1;
        if (real() && i == 10) {
            baza = foreign_ + 1;
            twinOf = 6;
        }
        // Index 0 means 20 percent VAT, 1 means 10 and 2 none. The second draw happens only when
        // the first fails, so about 12 percent of the goods get 1 and 2.6 percent get 2. Article
        // 11 ends up with -1: its tariff columns are null, but its price still includes 20
        // percent.
        int tariff = r.chance(120) ? 1 : r.chance(30) ? 2 : 0;
        if (i == 11)
            tariff = -1;
        const int tier = int(r.below(10));
        const qint64 purchase = tier < 4 ? r.range(50, 500) : tier < 8 ? r.range(500, 5000) : r.range(5000, 50000);
        const qint64 sale = purchase * r.range(120, 145) / 100;
        const int vat = tariff == 1 ? 10 : tariff == 2 ? 0 : 20;
        // Adds VAT and rounds to the nearest 100. A purchase price of 300 at a factor of 130 sells
        // for 390; with 20 percent VAT that is 468, and (468 + 50) / 100 * 100 gives 500.
        const qint64 mpc = std::max<qint64>(100, (sale * (100 + vat) / 100 + 50) / 100 * 100);
        // A twin reuses the id of an article with a lower index, which is already in goods_, and
        // differs from it in the base. An article is therefore identified by base and id together,
        // not by the id alone.
        const int gid = twinOf >= 0 && goods_[std::size_t(twinOf)].baza == own_ ? goods_[std::size_t(twinOf)].id : id();
        const int type = a.group + groupCount() * int(r.below(perGroup));
        const int taxKind = a.name.startsWith(QStringLiteral("Baterija")) ? 0 : a.name.startsWith(QStringLiteral("Sok")) ? 1 : -1;
        const V active = r.chance(950) ? V(1) : r.chance(500) ? V(0) : V();
        const V old = r.chance(30) ? V(QStringLiteral("S-") + c.trimmed()) : V();
        code(baza, gid, c, a.name, active, old);
        // Values in a braced list are evaluated left to right, so the draws are used up in column
        // order; moving a column changes the data after it. The two halves of an optional
        // reference test the same condition, so they are null together.
        rob.insert({baza, gid, taxKind >= 0 ? V(own_) : nul(), taxKind >= 0 ? V(taxIds_[std::size_t(taxKind)]) : nul(),
                    tariff >= 0 ? V(own_) : nul(), tariff >= 0 ? V(tariffs_[std::size_t(tariff)]) : nul(),
                    r.chance(900) ? V(QStringLiteral("860") + digits(r, 10)) : nul(), a.shortName, a.unit, vroBase[std::size_t(type)],
                    vroIds_[std::size_t(type)], own_, goodsAccount, r.chance(50) ? 1 : 0, r.chance(100) ? V(5.0) : nul(),
                    r.chance(20) ? V(QStringLiteral("Resenje br. %1").arg(r.range(1, 400))) : nul(), V(double(r.pick(packages))),
                    money(mpc), r.chance(300) ? V(double(r.range(1, 4) * 5)) : nul(), r.chance(50) ? V(0.5) : nul()});
        goods_.push_back({baza, gid, c, a.name, a.unit, a.fractional, tariff, purchase, sale, mpc});
        // opening() stocks goods from active_ only. The first 12, which include the special cases
        // above, are taken without a draw, and the extra articles past p_.goods are left out.
        if (i < p_.goods && (i < 12 || r.chance(p_.activePermille)))
            active_.push_back(i);
    }
}

// Records one movement of article g in warehouse w under document d, all three being indexes
// rather than database ids. Quantities are in thousandths of a unit. The price replaces the stock
// price; a purchase price of -1 means none was given and keeps the earlier one. An issue above the
// stock throws before anything is written, so callers cap their quantities first.
void SourceYear::move(int d, int w, int g, qint64 in, qint64 out, qint64 price, qint64 nab)
{
    Stock& s = stock_[std::size_t(w)][std::size_t(g)];
    if (out > s.qty)
        throw std::logic_error("an issue above the stock");
    const Warehouse& wh = wh_[std::size_t(w)];
    const Good& gd = goods_[std::size_t(g)];
    // When both quantities are 0, as in a price change, the receipt column holds 0 and the issue
    // column is null.
    t("PROMENEZALIHA", {"PZL_BAZA", "PZL_ID", "PZL_MAG_BAZA", "PZL_MAG_ID", "PZL_DOK_BAZA", "PZL_DOK_ID", "PZL_ROBA_BAZA", "PZL_ROBA_ID",
                        "PZL_ULAZ", "PZL_IZLAZ", "PZL_CENA", "PZL_NAB_CENA"})
        .insert({own_, id(), wh.baza, wh.id, own_, docs_[std::size_t(d)].id, gd.baza, gd.id, out == 0 ? qty(in) : nul(),
                 out > 0 ? qty(out) : nul(), money(price), nab >= 0 ? money(nab) : nul()});
    s.qty += in - out;
    s.price = price;
    if (nab >= 0)
        s.nab = nab;
    ++s.moves;
    s.lastDoc = d;
    std::vector<int>& list = inStock_[std::size_t(w)];
    std::vector<int>& pos = stockPos_[std::size_t(w)];
    // The list changes only when a quantity leaves or reaches zero. stockPos_ holds each listed
    // article's place, which avoids a search.
    if (s.qty > 0 && pos[std::size_t(g)] < 0) {
        pos[std::size_t(g)] = int(list.size());
        list.push_back(g);
    } else if (s.qty == 0 && pos[std::size_t(g)] >= 0) {
        // Removes the article by moving the last one into its place. With the list {4, 9, 7},
        // removing 9 finds place 1, puts 7 there and leaves {4, 7}, so the order of the list is
        // not kept.
        const int at = pos[std::size_t(g)];
        const int lastGood = list.back();
        list[std::size_t(at)] = lastGood;
        pos[std::size_t(lastGood)] = at;
        list.pop_back();
        // Must come after the last article's place is set: when g is itself the last one, the line
        // above has just written its old place back.
        pos[std::size_t(g)] = -1;
    }
}

// Draws a stocked article that is not yet in taken and adds it there. It gives up after eight
// draws, so -1 means an empty list or only repeats, not that no other article is left.
int SourceYear::pickStocked(int w, std::vector<int>& taken)
{
    const std::vector<int>& list = inStock_[std::size_t(w)];
    for (int tries = 0; tries < 8 && !list.empty(); ++tries) {
        const int g = r_.pick(list);
        if (std::find(taken.begin(), taken.end(), g) == taken.end()) {
            taken.push_back(g);
            return g;
        }
    }
    return -1;
}

// Moves goods from warehouse 0 to a shop. The lines are chosen before the document is made, so an
// empty warehouse uses up no number. The shop receives the goods at the retail price and keeps the
// wholesale stock price as its purchase price.
void SourceYear::transfer(int day, int retail)
{
    Rng& r = r_;
    const int mw = p_.wholesale + retail;
    std::vector<int> taken;
    const int n = o_.size == Size::Small ? 2 : int(r.range(1, 5));
    std::vector<std::pair<int, qint64>> lines;
    for (int i = 0; i < n; ++i) {
        const int g = pickStocked(0, taken);
        if (g < 0)
            break;
        const qint64 avail = stock_[0][std::size_t(g)].qty;
        const qint64 want = goods_[std::size_t(g)].fractional ? r.range(1000, 20000) : r.range(1, 20) * 1000;
        // Whole goods move in multiples of 1000, one unit each. With 3000 on hand and 12000 wanted
        // the line gets 3000. As no article repeats within a transfer, this cap still holds when
        // move() runs.
        lines.emplace_back(g, std::min(avail, want));
    }
    if (lines.empty())
        return;
    const Warehouse& to = wh_[std::size_t(mw)];
    const int d = doc(8, QStringLiteral("ZAD-") + pad(++docSeq_[QStringLiteral("ZAD")], 6), day, QStringLiteral("Zaduzenje prodavnice ") + to.code);
    const int docId = docs_[std::size_t(d)].id;
    t("ZADUZENJEMAGACINA", {"ZAD_BAZA", "ZAD_ID"}).insert({own_, docId});
    qint64 value = 0, retailValue = 0;
    for (const auto& [g, q] : lines) {
        const qint64 price = stock_[0][std::size_t(g)].price;
        const qint64 mpc = goods_[std::size_t(g)].mpc;
        move(d, 0, g, 0, q, price, -1);
        move(d, mw, g, q, 0, mpc, price);
        t("STAVKEZADUZENJA", {"STZ_BAZA", "STZ_ID", "STZ_ZAD_BAZA", "STZ_ZAD_ID"}).insert({own_, id(), own_, docId});
        // The ledger moves the goods at the wholesale stock price on both accounts, while the
        // shop's own books are charged with the retail value.
        value += valueOf(q, price);
        retailValue += valueOf(q, mpc);
    }
    const int o = order(OtRetail, day, QStringLiteral("Maloprodaja do"), true);
    const int l = link(o, d);
    line(o, l, to.account, value, nullptr, QStringLiteral("Zaduzenje ") + to.code);
    line(o, l, wh_[0].account, -value, nullptr, QStringLiteral("Razduzenje veleprodaje"));
    const QString text = QStringLiteral("Zaduzenje ") + docs_[std::size_t(d)].number;
    t("TKUNOS", {"TRK_BAZA", "TRK_ID", "TRK_MAG_BAZA", "TRK_MAG_ID", "TRK_DATUM", "TRK_OPIS", "TRK_ZADUZENJE", "TRK_RAZDUZENJE",
                 "TRK_DATUM_UPLATE", "TRK_UPLATA", "TRK_TIP"})
        .insert({own_, id(), to.baza, to.id, at(day), text, money(retailValue), nul(), nul(), nul(), 1});
    t("KEPUUNOS", {"KEP_BAZA", "KEP_ID", "KEP_MAG_BAZA", "KEP_MAG_ID", "KEP_DATUM", "KEP_OPIS", "KEP_ZADUZENJE", "KEP_RAZDUZENJE",
                   "KEP_UPLATA", "KEP_TIP"})
        .insert({own_, id(), to.baza, to.id, at(day), text, money(retailValue), money(0), money(0), 1});
}

// Sells goods from a shop's stock at its current price and posts the day's takings, VAT and cost.
// As in transfer(), nothing is created when no article can be picked.
void SourceYear::retailReport(int day, int retail)
{
    Rng& r = r_;
    const int mw = p_.wholesale + retail;
    std::vector<int> taken;
    const int n = o_.size == Size::Small ? 2 : int(r.range(1, 4));
    std::vector<std::pair<int, qint64>> lines;
    for (int i = 0; i < n; ++i) {
        const int g = pickStocked(mw, taken);
        if (g < 0)
            break;
        const qint64 avail = stock_[std::size_t(mw)][std::size_t(g)].qty;
        const qint64 want = goods_[std::size_t(g)].fractional ? r.range(200, 5000) : r.range(1, 5) * 1000;
        lines.emplace_back(g, std::min(avail, want));
    }
    if (lines.empty())
        return;
    const Warehouse& from = wh_[std::size_t(mw)];
    const int d = doc(9, QStringLiteral("RAZ-") + pad(++docSeq_[QStringLiteral("RAZ")], 6), day, QStringLiteral("Dnevni pazar ") + from.code);
    const int docId = docs_[std::size_t(d)].id;
    t("RAZDUZENJE", {"RAZ_BAZA", "RAZ_ID"}).insert({own_, docId});
    qint64 gross = 0, net = 0, cost = 0;
    std::map<int, qint64> taxByRate;
    for (const auto& [g, q] : lines) {
        const Stock& s = stock_[std::size_t(mw)][std::size_t(g)];
        const qint64 price = s.price;
        const qint64 nab = s.nab >= 0 ? s.nab : goods_[std::size_t(g)].purchase;
        const qint64 g1 = valueOf(q, price);
        const int rate = vatRate(goods_[std::size_t(g)], day);
        // Takes the VAT out of the gross amount, rounding half up: 500 at 20 percent gives (50000
        // + 60) / 120 = 417. The tax is the remaining 83, so net and tax add up to the gross
        // exactly.
        const qint64 n1 = (g1 * 100 + (100 + rate) / 2) / (100 + rate);
        gross += g1;
        net += n1;
        taxByRate[rate] += g1 - n1;
        cost += valueOf(q, nab);
        move(d, mw, g, 0, q, price, nab);
        t("STAVKERAZDUZENJA", {"STR_BAZA", "STR_ID", "STR_RAZ_BAZA", "STR_RAZ_ID"}).insert({own_, id(), own_, docId});
    }
    const int o = order(OtRetail, day, QStringLiteral("Maloprodaja do"), true);
    const int l = link(o, d);
    line(o, l, QStringLiteral("243000"), gross, nullptr, QStringLiteral("Pazar ") + from.code);
    line(o, l, QStringLiteral("604000"), -net, nullptr, QStringLiteral("Prihod maloprodaje ") + from.code);
    // In this loop t is the tax amount and hides the method t(). Skipping rate 0 keeps the order
    // balanced, because there net equals gross and the tax is 0.
    for (const auto& [rate, t] : taxByRate)
        if (rate > 0)
            line(o, l, taxAccount(QStringLiteral("4700"), rate), -t, nullptr, QStringLiteral("PDV u maloprodaji"));
    line(o, l, QStringLiteral("501000"), cost, nullptr, QStringLiteral("Nabavna vrednost prodate robe"));
    line(o, l, from.account, -cost, nullptr, QStringLiteral("Razduzenje ") + from.code);
    // The cash waits here until the next bankDay() deposits it and sets the amount back to zero.
    cashPending_[std::size_t(mw)] += gross;
    const QString text = QStringLiteral("Pazar ") + docs_[std::size_t(d)].number;
    // Takings are paid in on the next day, or three days later after a Friday, so Friday 100 gives
    // Monday 103. The last day of the year is the limit.
    const int next = std::min(days_ - 1, day + (first_.addDays(day).dayOfWeek() == 5 ? 3 : 1));
    // One day's takings were never entered as paid in.
    const bool unpaid = docSeq_[QStringLiteral("RAZ")] == 2;
    // The second report of the year, counted over all shops, leaves both payment columns null. The
    // KEPUUNOS row below still shows that amount as paid.
    t("TKUNOS", {"TRK_BAZA", "TRK_ID", "TRK_MAG_BAZA", "TRK_MAG_ID", "TRK_DATUM", "TRK_OPIS", "TRK_ZADUZENJE", "TRK_RAZDUZENJE",
                 "TRK_DATUM_UPLATE", "TRK_UPLATA", "TRK_TIP"})
        .insert({own_, id(), from.baza, from.id, at(day), text, nul(), money(gross), unpaid ? nul() : at(next), unpaid ? nul() : money(gross), 2});
    t("KEPUUNOS", {"KEP_BAZA", "KEP_ID", "KEP_MAG_BAZA", "KEP_MAG_ID", "KEP_DATUM", "KEP_OPIS", "KEP_ZADUZENJE", "KEP_RAZDUZENJE",
                   "KEP_UPLATA", "KEP_TIP"})
        .insert({own_, id(), from.baza, from.id, at(day), text, money(0), money(gross), money(gross), 2});
}

// Changes the price of up to three articles in a shop. It posts no ledger order: the shop's
// account carries the goods at purchase value, which a new retail price does not touch.
void SourceYear::levelling(int day, int retail)
{
    Rng& r = r_;
    const int mw = p_.wholesale + retail;
    std::vector<int> taken;
    std::vector<int> list;
    for (int i = 0; i < 3; ++i) {
        const int g = pickStocked(mw, taken);
        if (g >= 0)
            list.push_back(g);
    }
    if (list.empty())
        return;
    const int d = doc(12, QStringLiteral("NIV-") + pad(++docSeq_[QStringLiteral("NIV")], 5), day,
                      QStringLiteral("Nivelacija cena ") + wh_[std::size_t(mw)].code);
    const int docId = docs_[std::size_t(d)].id;
    t("NIVELACIJE", {"NIV_BAZA", "NIV_ID"}).insert({own_, docId});
    // The new price is 90 to 110 percent of the old one, rounded to the nearest 100: 1200 at 93
    // percent is 1116 and becomes 1100. A low price can round back to itself, and the movement is
    // still written.
    for (int g : list) {
        const Stock& s = stock_[std::size_t(mw)][std::size_t(g)];
        const qint64 price = std::max<qint64>(100, (s.price * r.range(90, 110) / 100 + 50) / 100 * 100);
        // A price change: a movement without quantity at the new price.
        move(d, mw, g, 0, 0, price, s.nab);
        t("STAVKENIVELACIJE", {"STN_BAZA", "STN_ID", "STN_NIV_BAZA", "STN_NIV_ID"}).insert({own_, id(), own_, docId});
    }
}

// Covers the wholesale warehouses at the front of wh_, so neither the shops nor the late one are
// counted. Numbers come from the warehouse index, not a counter, so a second call would repeat
// them. At most 50 stocked articles per warehouse give a row, and stock is not changed.
void SourceYear::stockCount(int day)
{
    for (int w = 0; w < p_.wholesale; ++w) {
        const int d = doc(19, QStringLiteral("POP-") + pad(w + 1, 3), day, QStringLiteral("Godisnji popis ") + wh_[std::size_t(w)].code);
        const int docId = docs_[std::size_t(d)].id;
        t("POPISI", {"POP_BAZA", "POP_ID"}).insert({own_, docId});
        const std::vector<int>& list = inStock_[std::size_t(w)];
        for (std::size_t i = 0; i < std::min<std::size_t>(50, list.size()); ++i)
            t("STAVKEPOPISA", {"SPO_BAZA", "SPO_ID", "SPO_POP_BAZA", "SPO_POP_ID"}).insert({own_, id(), own_, docId});
    }
}

// Creates the types, then the documents, then the items that refer to both. It uses workdays_,
// persons_, units_ and the first warehouse, which must be filled before the call.
void SourceYear::smallInventory()
{
    Rng r(o_.seed, "small inventory");
    Table& vsi = t("VRSTASI", {"VSI_BAZA", "VSI_ID", "VSI_STOPA", "VSI_JM", "VSI_KOLICINA", "VSI_VREDNOST", "VSI_SIF_BAZA", "VSI_SIF_ID",
                               "VSI_MAG_BAZA", "VSI_MAG_ID", "VSI_ANA_BAZA", "VSI_ANA_ID"});
    Table& sit = t("SITANINVENTAR", {"SIT_BAZA", "SIT_ID", "SIT_RAP_BAZA", "SIT_RAP_ID", "SIT_RAJ_BAZA", "SIT_RAJ_ID", "SIT_RASHODOVAN",
                                     "SIT_KOLICINA", "SIT_VREDNOST", "SIT_VRSTA_BAZA", "SIT_VRSTA_ID", "SIT_MAG_BAZA", "SIT_MAG_ID", "SIT_DOK_BAZA",
                                     "SIT_DOK_ID", "SIT_ANA_BAZA", "SIT_ANA_ID", "SIT_SIT_BAZA", "SIT_SIT_ID", "SIT_AKTIVAN"});
    const char* names[] = {"Kancelarijski namestaj", "Racunarska oprema", "Alat", "Posudje", "Radna odeca", "Telefoni",
                           "Merni instrumenti", "Rasveta", "Police i regali", "Kase i vage"};
    const int types = o_.size == Size::Small ? 3 : o_.size == Size::Medium ? 6 : 10;
    const int items = o_.size == Size::Small ? 8 : o_.size == Size::Medium ? 150 : 600;
    const int account = acc(QStringLiteral("103000"));
    std::vector<int> typeIds;
    for (int i = 0; i < types; ++i) {
        const int sifId = id(), vid = id();
        code(own_, sifId, QStringLiteral("SI%1").arg(pad(i + 1, 2)), spelled(names[i]));
        vsi.insert({own_, vid, i % 2 ? 50.0 : 100.0, QStringLiteral("kom"), nul(), nul(), own_, sifId, wh_[0].baza, wh_[0].id, own_, account});
        typeIds.push_back(vid);
    }
    // The documents of the register: receipts, issues, write-offs, transfers and the count.
    std::map<int, std::vector<int>> docsOf;
    // The minimums leave at least one document of each kind to pick from, even for few items: 8
    // items give 2, 1, 1, 1, 1 and 150 items give 7, 1, 3, 1, 1.
    const int perType[] = {std::max(2, items / 20), 1, std::max(1, items / 40), 1, 1};
    const int typeIdsOfDocs[] = {23, 24, 31, 32, 44};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < perType[k]; ++i) {
            const int day = k == 4 ? workdays_.back() : workdays_[std::size_t(r.below(qint64(workdays_.size())))];
            const int d = doc(typeIdsOfDocs[k], QStringLiteral("SI-") + pad(++docSeq_[QStringLiteral("SI")], 5), day,
                              QStringLiteral("Sitan inventar"));
            docsOf[typeIdsOfDocs[k]].push_back(d);
        }
    std::vector<int> itemIds;
    for (int i = 0; i < items; ++i) {
        const int sid = id();
        const bool writtenOff = r.chance(150);
        const int dk = writtenOff ? r.pick(docsOf[31]) : r.pick(docsOf[23]);
        // A parent is picked among items already made, as the item's own id is added only at the
        // end of the pass. An item can thus never be its own ancestor.
        const int parent = i > 3 && r.chance(50) ? itemIds[std::size_t(r.below(qint64(itemIds.size())))] : -1;
        const int type = r.pick(typeIds);
        const int person = r.pick(persons_);
        const int unit = r.pick(units_);
        sit.insert({own_, sid, own_, person, own_, unit, writtenOff ? at(docs_[std::size_t(dk)].day) : nul(), double(r.range(1, 5)),
                    money(r.range(100000, 5000000)), own_, type, wh_[0].baza, wh_[0].id, own_, docs_[std::size_t(dk)].id, own_, account,
                    parent >= 0 ? V(own_) : nul(), parent >= 0 ? V(parent) : nul(), writtenOff ? 0 : 1});
        itemIds.push_back(sid);
    }
}

// Writes one row per warehouse and article that had a movement, including goods since sold out,
// whose quantity is 0. The last document and the number of movements come from move(), so a
// movement made after this call would be missing from the rows.
void SourceYear::writeStock()
{
    Table& zal = t("ZALIHE", {"ZAL_BAZA", "ZAL_ID", "ZAL_MAG_BAZA", "ZAL_MAG_ID", "ZAL_ROBA_BAZA", "ZAL_ROBA_ID", "ZAL_KOLICINA", "ZAL_COUNTER",
                              "ZAL_CENA", "ZAL_LAST_DOK_BAZA", "ZAL_LAST_DOK_ID", "ZAL_ANA_BAZA", "ZAL_ANA_ID", "ZAL_NAB_CENA"});
    for (std::size_t w = 0; w < wh_.size(); ++w) {
        const Warehouse& wh = wh_[w];
        const int account = acc(wh.account);
        for (std::size_t g = 0; g < goods_.size(); ++g) {
            const Stock& s = stock_[w][g];
            if (s.moves == 0)
                continue;
            zal.insert({own_, id(), wh.baza, wh.id, goods_[g].baza, goods_[g].id, qty(s.qty), s.moves, money(s.price), own_,
                        docs_[std::size_t(s.lastDoc)].id, own_, account, wh.retail && s.nab >= 0 ? money(s.nab) : nul()});
        }
    }
}

} // namespace mkdemo
