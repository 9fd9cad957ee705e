// The shapes of real years (--profile real) on top of the plain year:
// documents owed by several partners, paid in parts, the branch's supplier
// invoices, a warehouse and a good entered in December, an invoice not yet
// processed, and the copied year that lacks what was entered after the copy.

#include "demo_source.h"

namespace mkdemo {

int SourceYear::heldItem(int d, int partner, const QString& account, qint64 amount, int sign)
{
    open_.push_back({d, partner, account, amount, sign, -1});
    openPos_.push_back(-1);
    held_[d].push_back(int(open_.size()) - 1);
    docs_[std::size_t(d)].status = 0;
    return int(open_.size()) - 1;
}

// One statement of the bank paying parts of held items.
void SourceYear::heldPayments(int day, int bank, const std::vector<std::pair<int, qint64>>& payments)
{
    const int seq = ++docSeq_[QStringLiteral("IZVP") + QString::number(bank)];
    const QString number = bankCodes_[std::size_t(bank)] + QStringLiteral("/P") + pad(seq, 2);
    const int d = doc(18, number, day, QStringLiteral("Izvod, delimicna placanja %1").arg(bankCodes_[std::size_t(bank)]));
    docs_[std::size_t(d)].status = 1;
    t("IZVODI", {"IZV_BAZA", "IZV_ID"}).insert({own_, docs_[std::size_t(d)].id});
    const int o = order(OtBank, day, QStringLiteral("Izvod ") + number, false, bank);
    const int l = link(o, d);
    const QString konto = QStringLiteral("2410") + pad(bank + 1, 2);
    for (const auto& [item, amount] : payments) {
        OpenItem& it = open_[std::size_t(item)];
        const Partner& p = partners_[std::size_t(it.partner)];
        const QString ref = docs_[std::size_t(it.doc)].number;
        if (it.sign > 0) {
            line(o, l, konto, amount, nullptr, QStringLiteral("Uplata ") + p.name);
            line(o, l, it.account, -amount, &p, QStringLiteral("Uplata po ") + ref);
        } else {
            line(o, l, it.account, amount, &p, QStringLiteral("Placanje po ") + ref);
            line(o, l, konto, -amount, nullptr, QStringLiteral("Isplata ") + p.name);
        }
        it.rest -= amount;
    }
}

// A supplier's invoice for goods received into one warehouse, left unpaid.
void SourceYear::receipt(int day, int w, const std::vector<std::pair<int, qint64>>& lines, int supplier)
{
    const Partner& p = partners_[std::size_t(supplier)];
    const QString number = QStringLiteral("R-%1/%2").arg(++docSeq_[QStringLiteral("UFR")]).arg(first_.addDays(day).year() % 100, 2, 10, QLatin1Char('0'));
    const int d = doc(15, number, day, QStringLiteral("Ulazna faktura ") + p.name);
    docs_[std::size_t(d)].due = day + 30;
    const int kd = doc(7, QStringLiteral("K-") + pad(++docSeq_[QStringLiteral("K")], 6), day, QStringLiteral("Kalkulacija uz ") + number, d);
    t("KALKULACIJE", {"KAL_BAZA", "KAL_ID"}).insert({own_, docs_[std::size_t(kd)].id});
    const int o = order(OtPurchases, day, QStringLiteral("Ulazne fakture do"), true);
    const int l = link(o, d);
    qint64 net = 0;
    for (const auto& [g, q] : lines) {
        const qint64 price = goods_[std::size_t(g)].purchase;
        move(kd, w, g, q, 0, price, -1);
        net += valueOf(q, price);
    }
    const qint64 tax = percent(net, 20);
    line(o, l, wh_[std::size_t(w)].account, net, nullptr, QStringLiteral("Roba po ") + number);
    line(o, l, QStringLiteral("270000"), tax, nullptr, QStringLiteral("Prethodni PDV"));
    line(o, l, QStringLiteral("435000"), -(net + tax), &p, QStringLiteral("Dobavljac po ") + number);
    heldItem(d, supplier, QStringLiteral("435000"), net + tax, -1);
}

// A debt of two or three customers on one document (the first of them
// `first`), each paying the same part of his share a fortnight later.
void SourceYear::sharedDocument(int day, int parties, std::vector<int> first)
{
    std::vector<int> who = std::move(first);
    for (int tries = 0; tries < 50 && int(who.size()) < parties; ++tries) {
        const int pi = r_.pick(customers_);
        if (std::find(who.begin(), who.end(), pi) == who.end())
            who.push_back(pi);
    }
    const int seq = ++docSeq_[QStringLiteral("CES")];
    const bool three = parties == 3;
    const QString number = (three ? QStringLiteral("ASG-") : QStringLiteral("CES-")) + pad(seq, 4);
    const int d = doc(three ? 47 : 43, number, day, three ? QStringLiteral("Asignacija - dug vise kupaca") : QStringLiteral("Cesija - dug dva kupca"));
    docs_[std::size_t(d)].due = clampDay(day + 30);
    const int o = order(OtOther, day, QStringLiteral("Ostala knjizenja do"), true);
    const int l = link(o, d);
    const qint64 tenths = r_.range(2, 6);
    qint64 total = 0;
    std::vector<std::pair<int, qint64>> pay;
    for (int pi : who) {
        const qint64 share = r_.range(20, 400) * 1000; // whole tens of dinars, so that tenths of it are cents
        total += share;
        line(o, l, QStringLiteral("202000"), share, &partners_[std::size_t(pi)], QStringLiteral("Dug po ") + number);
        pay.emplace_back(heldItem(d, pi, QStringLiteral("202000"), share, 1), share * tenths / 10);
    }
    line(o, l, QStringLiteral("614000"), -total, nullptr, QStringLiteral("Prihod po ") + number);
    heldPayments(clampDay(day + 14), seq % 2, pay);
}

void SourceYear::realShapes()
{
    const int W = int(workdays_.size());
    const int shared = std::max(3, p_.partners / 200);
    for (int k = 0; k < shared; ++k)
        // The first one owed in part by the partner "20001 ", so that both 20001s have balances.
        sharedDocument(workdays_[std::size_t(W * (k + 1) / (shared + 2))], k % 3 == 2 ? 3 : 2, k == 0 ? std::vector<int>{0} : std::vector<int>{});

    // The branch's supplier invoices, on its accounts; the first one of the branch's partner.
    for (int k = 0; k < 2; ++k) {
        const int day = workdays_[std::size_t(W * (k + 1) / 3)];
        const int pi = k == 0 ? 3 : r_.pick(suppliers_);
        const Partner& p = partners_[std::size_t(pi)];
        const QString number = QStringLiteral("OG-%1").arg(pad(k + 1, 4));
        const int d = doc(15, number, day, QStringLiteral("Ulazna faktura ogranka ") + p.name);
        docs_[std::size_t(d)].due = clampDay(day + 30);
        const int o = order(OtPurchases, day, QStringLiteral("Ulazne fakture do"), true);
        const int l = link(o, d);
        const qint64 net = r_.range(100000, 3000000), tax = percent(net, 20);
        line(o, l, k == 0 ? QStringLiteral("550099") : QStringLiteral("550098"), net, nullptr, QStringLiteral("Usluge ogranka po ") + number);
        line(o, l, QStringLiteral("270000"), tax, nullptr, QStringLiteral("Prethodni PDV"));
        line(o, l, QStringLiteral("435001"), -(net + tax), &p, QStringLiteral("Dobavljac ogranka po ") + number);
        const int item = heldItem(d, pi, QStringLiteral("435001"), net + tax, -1);
        heldPayments(clampDay(day + 20), 1, {{item, (net + tax) / 2}});
    }

    // The good entered in December, the warehouse opened in December, and the
    // good that reaches it only after the last day.
    const int lateGood = p_.goods, afterGood = p_.goods + 1;
    int lateWh = 0;
    while (!wh_[std::size_t(lateWh)].late)
        ++lateWh;
    receipt(workdays_[std::size_t(W - 8)], 0, {{lateGood, r_.range(10, 50) * 1000}}, r_.pick(suppliers_));
    std::vector<std::pair<int, qint64>> lines;
    for (int i = 0; i < 3; ++i) {
        const int g = active_[std::size_t(i * 5 % active_.size())];
        lines.emplace_back(g, r_.range(5, 40) * 1000);
    }
    receipt(workdays_[std::size_t(W - 6)], lateWh, lines, r_.pick(suppliers_));
    receipt(days_ + 4, lateWh, {{afterGood, r_.range(5, 40) * 1000}}, r_.pick(suppliers_));

    // An invoice typed in on the last day and not processed: no remainder yet.
    const int day = workdays_.back();
    const Partner& p = partners_[std::size_t(r_.pick(customers_))];
    const int d = doc(17, QStringLiteral("NACRT-1"), day, QStringLiteral("Faktura u pripremi ") + p.name);
    docs_[std::size_t(d)].status = 0;
    const int o = order(OtSales, day, QStringLiteral("Izlazne fakture do"), true);
    const int l = link(o, d);
    const qint64 amount = r_.range(100000, 5000000);
    line(o, l, QStringLiteral("202000"), amount, &p, QStringLiteral("Faktura NACRT-1"), -1, 0);
    line(o, l, QStringLiteral("604000"), -amount, nullptr, QStringLiteral("Prihod od prodaje robe"), -1, 0);
}


Counts trimCopiedYear(const QString& path, const Options& o, const Counts& before)
{
    Attachment a(path);
    // The warehouse opened in December (code 09) and the good entered then,
    // with the stock rows of both.
    struct Code {
        const char* table;
        const char* prefix;
        QString code;
    };
    const Code codes[] = {{"MAGACINI", "MAG", QStringLiteral("09")}, {"ROBA", "ROB", goodsCode(planFor(o.size).goods)}};
    for (const Code& c : codes) {
        const QString t = QString::fromLatin1(c.table), x = QString::fromLatin1(c.prefix);
        const QString column = x == QLatin1String("MAG") ? QStringLiteral("ZAL_MAG") : QStringLiteral("ZAL_ROBA");
        db::Prepared st(a.db, a.tr);
        for (const QString& sql :
             {QStringLiteral("delete from ZALIHE where exists (select * from SIFRE inner join %1 on (%2_BAZA = SIF_BAZA and %2_ID = SIF_ID) "
                             "where SIF_SIFRA = :CODE and SIF_BAZA = %3_BAZA and SIF_ID = %3_ID)")
                  .arg(t, x, column),
              QStringLiteral("delete from %1 where exists (select * from SIFRE where SIF_BAZA = %2_BAZA and SIF_ID = %2_ID and SIF_SIFRA = :CODE)")
                  .arg(t, x),
              QStringLiteral("delete from SIFRE where SIF_SIFRA = :CODE and not exists (select * from %1 where %2_BAZA = SIF_BAZA and %2_ID = SIF_ID)")
                  .arg(t, x)}) {
            st.prepare(sql);
            st.bind(QStringLiteral("CODE"), c.code);
            st.execute();
        }
    }
    Counts counts = before;
    for (auto& [table, rows] : counts)
        if (table == QLatin1String("ROBA") || table == QLatin1String("MAGACINI") || table == QLatin1String("SIFRE") ||
            table == QLatin1String("ZALIHE"))
            rows = a.count(table);
    a.close();
    return counts;
}

} // namespace mkdemo
