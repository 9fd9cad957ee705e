// The customer's own stock database: material groups, materials, one stock
// price row per material and the movements per warehouse, issued at the
// moving average price so that value / quantity is the stock price.

#include "demo_build.h"
#include "demo_names.h"
#include "demo_random.h"
#include "demo_year.h"

#include <QDate>
#include <algorithm>
#include <vector>

namespace mkdemo {

namespace {

// One generated material, kept in memory so that movements and stock prices can refer to it. Its
// index in the list is always MPO_ID minus 1.
struct Material {
    QString code, name, unit;
    bool fractional;
    int group;
    qint64 price; // cents
};

// What one warehouse holds of one material. Both amounts are whole numbers, so thousands of
// movements add up without floating-point drift, and value reaches 0 exactly when qty does.
struct Balance {
    qint64 qty = 0;   // thousandths
    qint64 value = 0; // cents
};
} // namespace

Counts buildCustomerStock(const QString& path, const Options& o)
{
    const Plan plan = planFor(o.size);
    // All rows come from this one sequence of draws, so adding, dropping or reordering a draw
    // changes everything generated after it.
    Rng r(o.seed, "customer stock");
    Attachment a(path);
    Counts counts;
    {
        Tables t(a);
        Table& groups = t(QStringLiteral("MATERIJAL_GRUPA"), cols({"MAT_ID", "MAT_USLUGA"}));
        Table& materials = t(QStringLiteral("MATERIJAL_POJEDINACNO"), cols({"MPO_ID", "MPO_SIFRA", "MPO_NAZIV", "MPO_JM", "MPO_MAT_ID"}));
        Table& stock = t(QStringLiteral("ZALIHE"), cols({"ZAL_ID", "ZAL_MAT_ID", "ZAL_CENA"}));
        Table& moves = t(QStringLiteral("PZL_MAGACIN"), cols({"PZL_ID", "PZL_MPO_ID", "PZL_DATUM", "MAGACIN", "PZL_ULAZ", "PZL_IZLAZ", "PZL_CENA"}));

        // Groups: 0 and 2 hold stock, 1 are services; the last one never got a kind.
        const int groupCount = o.size == Size::Small ? 4 : o.size == Size::Medium ? 12 : 30;
        for (int g = 0; g < groupCount; ++g) {
            // Remainders 0, 1, 2, 3 give kinds 0, 2, 1, 0. With four groups the last, g = 3, gets
            // the empty value instead of its 0.
            const int kind = g % 4 == 1 ? 2 : g % 4 == 2 ? 1 : 0;
            groups.insert({g + 1, g == groupCount - 1 ? db::Value() : db::Value(kind)});
        }

        // Most materials carry the accounting system's goods codes, the rest codes of their own.
        std::vector<Material> list;
        const int shared = plan.materials * 85 / 100;
        for (int i = 0; i < plan.materials; ++i) {
            const Article art = article(r);
            // Past the shared part the code is built from the row number: i = 34 gives L-000035.
            const QString c = i < shared ? goodsCode(i) : QStringLiteral("L-") + QString::number(i + 1).rightJustified(6, QLatin1Char('0'));
            const int group = int(r.below(groupCount));
            const qint64 price = r.range(50, 20000);
            list.push_back({c, art.name, art.unit, art.fractional, group, price});
            materials.insert({i + 1, c, art.name, art.unit, group + 1});
        }

        const QStringList warehouses = o.size == Size::Small ? QStringList{QStringLiteral("01"), QStringLiteral("02")}
                                                               : QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
        std::vector<std::vector<Balance>> balance(std::size_t(warehouses.size()), std::vector<Balance>(list.size()));
        const QDate first(o.year, 1, 1);
        const int days = first.daysInYear();
        const int busy = std::max(1, plan.materials * 3 / 10); // most movements are of a third of the materials
        for (int k = 0; k < plan.customerMoves; ++k) {
            // Spreads the movements evenly and in date order. With 200 movements in 365 days, k =
            // 199 gives 199 * 365 / 200 = 363, and the result always stays below days.
            const int day = int(qint64(k) * days / plan.customerMoves);
            const int m = r.chance(700) ? int(r.below(busy)) : int(r.below(plan.materials));
            const int w = int(r.below(warehouses.size()));
            const int seconds = int(r.range(7 * 3600, 16 * 3600));
            Material& mat = list[std::size_t(m)];
            Balance& b = balance[std::size_t(w)][std::size_t(m)];
            // An empty balance must be a receipt: the issue branch divides by b.qty. No chance is
            // drawn in that case.
            const bool receipt = b.qty == 0 || r.chance(450);
            qint64 in = 0, out = 0, price;
            if (receipt) {
                in = mat.fractional ? r.range(10000, 300000) : r.range(10, 200) * 1000;
                price = std::max<qint64>(1, mat.price * r.range(95, 108) / 100);
                b.qty += in;
                // Thousandths times cents, divided by 1000 with halves rounded up: 2500 * 333 is
                // 832500, which becomes 833 cents.
                b.value += (in * price + 500) / 1000;
            } else {
                out = mat.fractional ? std::min<qint64>(b.qty, r.range(500, 50000)) : std::min<qint64>(b.qty, r.range(1, 40) * 1000);
                price = (b.value * 1000 + b.qty / 2) / b.qty; // moving average, cents per unit
                // Issuing the whole rest takes the whole value. With 3000 thousandths worth 1000
                // cents the price is 333, and a plain product would take 999 and strand 1 cent on
                // an empty balance. The minimum keeps rounding from driving the value below zero.
                const qint64 v = out == b.qty ? b.value : std::min(b.value, (out * price + 500) / 1000);
                b.qty -= out;
                b.value -= v;
            }
            const QDateTime when(first.addDays(day), QTime(seconds / 3600, seconds / 60 % 60, seconds % 60));
            moves.insert({k + 1, m + 1, db::DateTime::fromQDateTime(when), warehouses[w], double(in) / 1000.0, double(out) / 1000.0,
                          double(price) / 100.0});
        }
        // One stock price per material: its average over the warehouses that hold it.
        for (std::size_t m = 0; m < list.size(); ++m) {
            qint64 q = 0, v = 0;
            for (const auto& perWarehouse : balance) {
                q += perWarehouse[m].qty;
                v += perWarehouse[m].value;
            }
            // Weighted by quantity: 3000 worth 1000 cents and 1000 worth 500 cents give 1500000 /
            // 4000, so 375 cents. A material that no warehouse holds falls back to its list price,
            // which also avoids dividing by zero.
            const qint64 price = q > 0 ? (v * 1000 + q / 2) / q : list[m].price;
            stock.insert({int(m) + 1, int(m) + 1, double(price) / 100.0});
        }
        for (const char* n : {"MATERIJAL_GRUPA", "MATERIJAL_POJEDINACNO", "ZALIHE", "PZL_MAGACIN"})
            counts.emplace_back(QLatin1String(n), t.rows(QLatin1String(n)));
        // The block ends right after this, so the tables, which refer to the attachment, are gone
        // before it closes.
        a.batch.flush();
    }
    a.close();
    return counts;
}

} // namespace mkdemo
