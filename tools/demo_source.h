#pragma once
// Last year's database as mkdemo builds it: the year's plan and state
// (SourceYear) and the helpers its files share. One file per subject writes
// its part: demo_codelists, demo_partners, demo_goods, demo_documents,
// demo_journal, demo_real; demo_year runs the year. Private to those files.

#include "demo_build.h"
#include "demo_names.h"
#include "demo_random.h"
#include "demo_year.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace mkdemo {

using V = db::Value;

inline V nul() { return V(); }
inline V money(qint64 cents) { return V(double(cents) / 100.0); }
inline V qty(qint64 milli) { return V(double(milli) / 1000.0); }
// Value in cents of a quantity in thousandths at a price in cents.
inline qint64 valueOf(qint64 milli, qint64 price) { return (milli * price + 500) / 1000; }
inline qint64 percent(qint64 amount, int rate) { return (amount * rate + 50) / 100; }
inline QString pad(qint64 n, int width) { return QString::number(n).rightJustified(width, QLatin1Char('0')); }

inline const QStringList SifreColumns = {QStringLiteral("SIF_BAZA"), QStringLiteral("SIF_ID"), QStringLiteral("SIF_SIFRA"),
                                         QStringLiteral("SIF_NAZIV"), QStringLiteral("SIF_AKTIVNA"), QStringLiteral("SIF_OLD_SIFRA")};

// Order types (NAL_TIP_NALOGA).
enum OrderType { OtOpening = 0, OtPurchases = 1, OtSales = 2, OtBank = 3, OtEntries = 4, OtRetail = 5, OtOther = 6, OtCash = 7 };

enum class Role { Customer, Supplier, Both, Utility, Export };

// With national names on, the partners coded "Š5" and "Č5", both owing a part of one document.
inline constexpr int LetteredPartners[] = {6, 7};

struct Partner {
    int baza, id;
    QString code, name;
    Role role;
    int lastInvoice = -1; // document index of the partner's latest invoice
};

struct Good {
    int baza, id;
    QString code, name, unit;
    bool fractional;
    int tariff; // 0 general, 1 reduced, 2 exempt, -1 none
    qint64 purchase, sale, mpc;
};

struct Warehouse {
    int baza, id;
    QString code;
    bool retail;
    QString account;
    bool late = false; // opened in December: no stock carried in
};

struct Stock {
    qint64 qty = 0;
    qint64 price = 0;
    qint64 nab = -1;
    int moves = 0;
    int lastDoc = -1;
};

struct Doc {
    int id;
    int parent; // document index, -1 for none
    int type;
    QString number;
    int day;
    int seconds;
    QString text;
    bool closed;
    int status;  // -1 for null
    int due;     // day, -1 for null
    int open;    // open item index, -1 when the document carries no open amount
};

struct Invoice {
    enum Kind { Goods, Service, Utility, Purchase, Advance } kind = Goods;
    int doc = -1;
    int partner = -1;
    int term = 0;
    qint64 amount = 0, tax = 0, discount = 0;
    int warehouse = -1;
    int deliveryNote = 0; // OTPREMNICE id, 0 for none
    bool foreignCurrency = false;
    QString account;
    // Utility amounts: water, flat rate, sewage, waste, heating, then their tax in the same order.
    std::array<qint64, 10> utility{};
    qint64 meter = 0; // water meter reading, m3
    bool heating = false;
    double rest = -1;                 // advances: remaining amount as booked
    bool note = false;
};

struct OpenItem {
    int doc;
    int partner;
    QString account;
    qint64 rest;
    int sign; // +1 debit (customers), -1 credit (suppliers)
    int invoice; // index into invoices_, -1 for carried items
};

struct Order {
    int id;
    qint64 sum = 0;
};

class SourceYear {
public:
    SourceYear(const QString& path, const Options& o)
        : a_(path), t_(a_), o_(o), p_(planFor(o.size)), own_(o.base), foreign_(o.base + 1), r_(o.seed, "year"),
          first_(o.year, 1, 1)
    {
        days_ = first_.daysInYear();
        for (int d = 0; d < days_; ++d)
            if (first_.addDays(d).dayOfWeek() <= 5)
                workdays_.push_back(d);
    }

    Counts run();

private:
    // --- infrastructure
    int id() { return nextId_++; }
    Table& t(const char* name, std::initializer_list<const char*> columns) { return t_(QString::fromLatin1(name), cols(columns)); }
    V at(int day, int seconds = 0) const
    {
        return V(db::DateTime::fromDate(first_.addDays(day), seconds / 3600, seconds / 60 % 60, seconds % 60));
    }
    QString dateText(int day) const { return first_.addDays(day).toString(QStringLiteral("dd.MM.yyyy")); }
    int clampDay(int day) const { return std::min(day, days_ - 1); }
    void code(int baza, int id, const QString& sifra, const QString& naziv, const V& active = V(1), const V& old = V())
    {
        t_(QStringLiteral("SIFRE"), SifreColumns).insert({baza, id, sifra, naziv.left(64), active, old});
    }
    int acc(const QString& konto) const
    {
        const auto it = accounts_.find(konto);
        if (it == accounts_.end())
            throw std::logic_error(("no account " + konto).toStdString());
        return it->second;
    }
    static int quota(int total, int k, int n) { return int(qint64(total) * (k + 1) / n - qint64(total) * k / n); }
    // The same share, due at the start of each stretch rather than at its end.
    static int quotaEarly(int total, int k, int n)
    {
        return int((qint64(total) * (k + 1) + n - 1) / n - (qint64(total) * k + n - 1) / n);
    }

    // --- code lists
    void currencies();
    void operators();
    void chartOfAccounts();
    void accountDefinitions();
    void taxes();
    void ownBankAccounts();
    void workUnitsAndPersons();
    void warehouses();
    void goods();
    void partners();
    void smallLists();

    // --- documents, orders, journal, stock
    int doc(int type, const QString& number, int day, const QString& text, int parent = -1, int seconds = 0);
    int order(int type, int day, const QString& text, bool weekly, int bank = -1, int seconds = 0);
    int link(int order, int doc);
    void line(int order, int link, const QString& konto, qint64 amount, const Partner* p, const QString& text, int unit = -1,
              int processed = 1);
    void move(int doc, int wh, int good, qint64 in, qint64 out, qint64 price, qint64 nab);
    int openItem(int doc, int partner, const QString& account, qint64 amount, int sign, int invoice);
    void settle(int item, qint64 amount);
    void shuffleTail(std::vector<Role>& v, std::size_t from);
    int vatRate(const Good& g, int day) const;
    QString taxAccount(const QString& syn, int rate) const { return syn + (rate >= 20 || rate == 0 ? QStringLiteral("00") : QStringLiteral("01")); }
    int pickStocked(int wh, std::vector<int>& taken);

    // --- the year
    void opening();
    void purchase(int day);
    void sale(int day, int forcedGood = -1);
    void utilityBills(int day);
    void transfer(int day, int retail);
    void retailReport(int day, int retail);
    void levelling(int day, int retail);
    void entry(int day, int kind, int processed = 1, int seconds = 0);
    bool compensation(int day);
    bool creditNote(int day);
    // Statements of the day: `payments` settled open items, the shops' takings, the charges when `fees`.
    void bankDay(int day, int payments, bool fees);
    void advance(int day);
    void interest(int day);
    void offer(int day);
    void plainDocument(int day, int type, const char* prefix);
    void smallInventory();
    void stockCount(int day);
    void specialNumbers();

    // --- the real profile's shapes
    bool real() const { return o_.profile == Profile::Real; }
    int accBase(const QString& konto) const
    {
        const auto it = accountBase_.find(konto);
        return it == accountBase_.end() ? own_ : it->second;
    }
    // An open item that the year's random payments, compensations and
    // reminders leave alone; its document may hold several.
    int heldItem(int doc, int partner, const QString& account, qint64 amount, int sign);
    void heldPayments(int day, int bank, const std::vector<std::pair<int, qint64>>& payments);
    void receipt(int day, int w, const std::vector<std::pair<int, qint64>>& lines, int supplier);
    void sharedDocument(int day, int parties, std::vector<int> first);
    void realShapes();

    // --- end of year
    void writeDocuments();
    void writeInvoices();
    void writeStock();

    Attachment a_;
    Tables t_;
    Options o_;
    Plan p_;
    int own_, foreign_;
    Rng r_;
    QDate first_;
    int days_ = 0;
    std::vector<int> workdays_;
    int nextId_ = 1000;

    std::map<QString, int> accounts_; // full account number -> ANA_ID
    std::vector<int> banks_;          // NZR_ID
    std::vector<QString> bankCodes_, bankNumbers_;
    std::vector<int> units_;          // RAJ_ID
    std::vector<int> persons_;        // RAP_ID
    std::vector<Warehouse> wh_;
    std::vector<Good> goods_;
    std::vector<int> active_;         // goods that move
    std::vector<Partner> partners_;
    std::vector<int> customers_, suppliers_, both_, utility_, export_;
    int eur_ = 0;
    std::array<int, 3> tariffs_{};
    std::vector<int> vroIds_;

    std::vector<std::vector<Stock>> stock_;   // [warehouse][good]
    std::vector<std::vector<int>> inStock_;   // goods with quantity > 0, per warehouse
    std::vector<std::vector<int>> stockPos_;  // position in inStock_, -1

    std::vector<Doc> docs_;
    std::vector<Invoice> invoices_;
    std::vector<OpenItem> open_;
    std::vector<int> openList_; // open items with a rest
    std::vector<Order> orders_;
    std::map<std::pair<int, int>, int> weekly_;
    std::map<int, int> orderSeq_;
    std::map<QString, int> docSeq_;
    std::map<int, int> monthSeq_;
    std::vector<qint64> cashPending_; // retail takings not yet at the bank
    std::vector<int> openPos_;  // position in openList_, -1
    std::vector<std::vector<int>> partnerItems_; // open items per partner
    std::array<int, 2> taxIds_{};
    std::map<int, qint64> meters_;
    std::map<QString, int> accountBase_;       // accounts of another database number
    std::map<int, std::vector<int>> held_;     // document index -> its held open items
};

} // namespace mkdemo
