// The accounting year: code lists, then the business of one year day by day
// (opening order, purchases, sales, utility bills, retail, bank statements,
// ledger entries), then the stock rows and the documents with their final
// open amounts.

#include "demo_year.h"

#include "demo_build.h"
#include "demo_names.h"
#include "demo_random.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace mkdemo {

using V = db::Value;

Table& Tables::operator()(const QString& name, const QStringList& columns)
{
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        std::unique_ptr<Table> table;
        if (background_.contains(name))
            table = std::make_unique<BackgroundTable>(a_.db.databaseName(), name, columns);
        else
            table = std::make_unique<DirectTable>(a_.db, a_.tr, a_.batch, name, columns);
        it = tables_.emplace(name, std::move(table)).first;
    }
    return *it->second;
}

void Tables::finish()
{
    for (auto& [name, table] : tables_)
        if (auto* b = dynamic_cast<BackgroundTable*>(table.get()))
            b->finish();
    tables_.clear();
}

qint64 Tables::rows(const QString& name) const
{
    const auto it = tables_.find(name);
    return it == tables_.end() ? 0 : it->second->rows();
}

namespace {

V nul() { return V(); }
V money(qint64 cents) { return V(double(cents) / 100.0); }
V qty(qint64 milli) { return V(double(milli) / 1000.0); }
// Value in cents of a quantity in thousandths at a price in cents.
qint64 valueOf(qint64 milli, qint64 price) { return (milli * price + 500) / 1000; }
qint64 percent(qint64 amount, int rate) { return (amount * rate + 50) / 100; }
QString pad(qint64 n, int width) { return QString::number(n).rightJustified(width, QLatin1Char('0')); }

const QStringList SifreColumns = {QStringLiteral("SIF_BAZA"), QStringLiteral("SIF_ID"), QStringLiteral("SIF_SIFRA"),
                                  QStringLiteral("SIF_NAZIV"), QStringLiteral("SIF_AKTIVNA"), QStringLiteral("SIF_OLD_SIFRA")};

QStringList cols(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}

struct DocType {
    int id;
    int system;
    const char* name;
};
const DocType DocTypes[] = {
    {0, 1, "Pocetno stanje"},      {2, 0, "Predracun"},           {7, 1, "Kalkulacija"},
    {8, 1, "Zaduzenje maloprodaje"}, {9, 1, "Razduzenje maloprodaje"}, {12, 1, "Nivelacija"},
    {15, 1, "Ulazna faktura"},     {17, 1, "Izlazna faktura"},     {18, 1, "Izvod"},
    {19, 1, "Popis"},              {20, 1, "Obracun kamate"},      {21, 1, "Otpremnica"},
    {22, 0, "Temeljnica"},         {23, 1, "SI zaduzenje"},        {24, 1, "SI razduzenje"},
    {25, 0, "Knjizno odobrenje"},  {30, 0, "Ponuda"},              {31, 1, "SI otpis"},
    {32, 1, "SI prenos"},          {33, 0, "Knjizno zaduzenje"},   {42, 0, "Kompenzacija"},
    {43, 0, "Cesija"},             {44, 1, "SI popis"},            {47, 0, "Asignacija"},
    {50, 1, "Avansni racun IF"},   {51, 1, "Avansni racun UF"},    {89, 0, "Ostali dokumenti"},
    {90, 0, "Interni dokument"},
};

// Order types (NAL_TIP_NALOGA).
enum OrderType { OtOpening = 0, OtPurchases = 1, OtSales = 2, OtBank = 3, OtEntries = 4, OtRetail = 5, OtOther = 6, OtCash = 7 };

} // namespace

int writeFixedRows(Tables& t, int base, bool withUserTypes)
{
    Table& tdo = t(QStringLiteral("TIPOVIDOKUMENATA"), cols({"TDO_BAZA", "TDO_ID", "TDO_SISTEMSKI", "TDO_NAZIV"}));
    for (const DocType& d : DocTypes)
        if (d.system || withUserTypes)
            tdo.insert({0, d.id, d.system, spelled(d.name)});
    Table& tna = t(QStringLiteral("TIPOVINALOGA"), cols({"TNA_ID"}));
    for (int i = OtOpening; i <= OtCash; ++i)
        tna.insert({i});
    Table& ope = t(QStringLiteral("OPERATERI"), cols({"OPE_BAZA", "OPE_ID", "OPE_PREZIME", "OPE_IME", "OPE_LOZINKA", "OPE_AKTIVNA"}));
    ope.insert({base, 100, QStringLiteral("Sistem"), QStringLiteral(" "), QStringLiteral("sistem"), 1});
    ope.insert({base, 101, QStringLiteral("Administrator"), QStringLiteral("Glavni"), QStringLiteral("admin"), 1});
    Table& dzo = t(QStringLiteral("DOPUSTENJAZAOPERATERA"),
                   cols({"DZO_BAZA", "DZO_ID", "DZO_OPERATER_BAZA", "DZO_OPERATER_ID", "DZO_DOPUSTENJE"}));
    int id = 900;
    for (int p = 1; p <= 4; ++p)
        dzo.insert({base, id++, base, 100, p});
    for (int p = 1; p <= 12; ++p)
        dzo.insert({base, id++, base, 101, p});
    return id - 1;
}

Plan planFor(Size size)
{
    switch (size) {
    case Size::Small: return {40, 50, 150, 2, 1, 2, 3, 3, 0, 800, 40, 200};
    case Size::Medium: return {2000, 5000, 50000, 3, 3, 3, 6, 8, 30, 400, 2000, 10000};
    case Size::Large: return {20000, 100000, 500000, 5, 8, 4, 12, 20, 120, 250, 20000, 100000};
    }
    throw std::logic_error("unknown size");
}

QString goodsCode(int i) { return QString::number(100001 + i); }

Counts buildDestination(const QString& path, const Options& o)
{
    Attachment a(path);
    Counts counts;
    {
        Tables t(a);
        int top = writeFixedRows(t, o.base, false);
        for (const char* n : {"TIPOVIDOKUMENATA", "TIPOVINALOGA", "OPERATERI", "DOPUSTENJAZAOPERATERA"})
            counts.emplace_back(QString::fromLatin1(n), t.rows(QString::fromLatin1(n)));
        if (o.profile == Profile::Real) {
            // Customers typed into the new year before the opening, under its own ids:
            // the partner transfer finds their codes and skips last year's rows.
            Table& kom = t(QStringLiteral("KOMITENTI"), cols({"KOM_BAZA", "KOM_ID", "KOM_GRAD", "KOM_ADRESA", "KOM_TELEFONI", "KOM_PIB",
                                                              "KOM_PDV", "KOM_STATUS", "KOM_NAZIV2", "KOM_STAN", "KOM_SPRAT", "KOM_JMBG"}));
            for (int i = 10; i < 13; ++i) {
                const int kid = ++top;
                t(QStringLiteral("SIFRE"), SifreColumns)
                    .insert({o.base, kid, QString::number(20001 + i), QStringLiteral("Kupac unet u novoj godini %1").arg(i), 1, V()});
                kom.insert({o.base, kid, QStringLiteral("Beograd"), V(), V(), V(), V(), QStringLiteral("P"), V(), V(), V(), V()});
            }
            counts.emplace_back(QStringLiteral("KOMITENTI"), t.rows(QStringLiteral("KOMITENTI")));
        }
        a.batch.flush();
        t.finish();
        a.exec(QStringLiteral("set generator IDGEN to %1").arg(top));
    }
    a.close();
    return counts;
}

namespace {

enum class Role { Customer, Supplier, Both, Utility, Export };

// With national names on, the partners coded "Š5" and "Č5", both owing a part of one document.
constexpr int LetteredPartners[] = {6, 7};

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

// ------------------------------------------------------------ code lists

void SourceYear::currencies()
{
    Table& val = t("VALUTE", {"VAL_BAZA", "VAL_ID", "VAL_VALUTA", "VAL_NAZIV"});
    Table& kls = t("KURSNALISTA", {"KLS_BAZA", "KLS_ID", "KLS_KLS_BAZA", "KLS_KLS_ID", "KLS_VALUTA_BAZA", "KLS_VALUTA_ID", "KLS_VREME",
                                   "KLS_KOEFICIJENT", "KLS_KOEFICIJENT_K", "KLS_KOEFICIJENT_P", "KLS_KOEFICIJENT_CAR",
                                   "KLS_KOEFICIJENT_EP", "KLS_KOEFICIJENT_EK"});
    struct Cur {
        const char* code;
        const char* name;
        qint64 rate; // dinars in ten-thousandths
        int every;   // a rate every n-th working day
    };
    const Cur list[] = {{"EUR", "Evro", 1175800, 1}, {"USD", "Americki dolar", 990000, 1}, {"CHF", "Svajcarski franak", 1070000, 5}};
    Rng r(o_.seed, "rates");
    for (const Cur& c : list) {
        const int vid = id();
        if (qstrcmp(c.code, "EUR") == 0)
            eur_ = vid;
        val.insert({own_, vid, QString::fromLatin1(c.code), spelled(c.name)});
        qint64 rate = c.rate;
        for (std::size_t k = 0; k < workdays_.size(); k += std::size_t(c.every)) {
            const int day = workdays_[k];
            rate += r.range(-300, 300);
            auto write = [&](int seconds, qint64 middle) {
                const bool noBuying = r.chance(20);
                const bool monthStart = first_.addDays(day).day() <= 3;
                kls.insert({own_, id(), nul(), nul(), own_, vid, at(day, seconds), V(double(middle) / 10000.0),
                            noBuying ? nul() : V(double(middle * 995 / 1000) / 10000.0), V(double(middle * 1005 / 1000) / 10000.0),
                            monthStart ? V(double(middle) / 10000.0) : nul(), nul(), nul()});
            };
            write(0, rate);
            // Twice on one day: a correction later that day is a rate of its own.
            if (k == 40 && c.every == 1)
                write(14 * 3600 + 30 * 60, rate + 150);
        }
    }
}

void SourceYear::operators()
{
    Table& ope = t("OPERATERI", {"OPE_BAZA", "OPE_ID", "OPE_PREZIME", "OPE_IME", "OPE_LOZINKA", "OPE_AKTIVNA"});
    Table& dzo = t("DOPUSTENJAZAOPERATERA", {"DZO_BAZA", "DZO_ID", "DZO_OPERATER_BAZA", "DZO_OPERATER_ID", "DZO_DOPUSTENJE"});
    Rng r(o_.seed, "operators");
    struct Fixed {
        int id;
        const char* surname;
        const char* first;
        const char* password;
        int active;
    };
    // The fixed users above 101: 103 with a blank for a first name, 104 inactive with an empty password.
    const Fixed plain[] = {{102, "Petrović", "Marko", "mp2021", 1}, {103, "Jovanović", " ", "aj", 1}, {104, "Nikolić", "Ivana", "", 0}};
    // The same users, the ten letters among their names.
    const Fixed lettered[] = {{102, "Žeželj", "Đorđe", "mp2021", 1}, {103, "Šošić", " ", "aj", 1}, {104, "Čačić", "Ćiro", "", 0}};
    const auto& fixed = nationalNames() ? lettered : plain;
    auto permissions = [&](int opId, int n) {
        for (int p = 1; p <= n; ++p)
            dzo.insert({own_, id(), own_, opId, p * 3 % 40 + 1});
    };
    for (const Fixed& f : fixed) {
        ope.insert({own_, f.id, QString::fromUtf8(f.surname), QString::fromUtf8(f.first), QString::fromUtf8(f.password), f.active});
        permissions(f.id, int(r.range(3, 8)));
    }
    const int more = p_.persons / 2;
    for (int i = 0; i < more; ++i) {
        const int opId = id();
        ope.insert({own_, opId, surname(r), firstName(r), digits(r, 6), r.chance(850) ? 1 : 0});
        permissions(opId, int(r.range(2, 10)));
    }
}

void SourceYear::chartOfAccounts()
{
    Table& sin = t("SINTETIKA", {"SIN_BAZA", "SIN_ID", "SIN_SINTETIKA_BAZA", "SIN_SINTETIKA_ID", "SIN_KONTO", "SIN_OPIS", "SIN_JE_KONTO"});
    Table& ana = t("ANALITIKA", {"ANA_BAZA", "ANA_ID", "ANA_SINTETIKA_BAZA", "ANA_SINTETIKA_ID", "ANA_TIP_ANALITIKE", "ANA_KONTO",
                                 "ANA_OPIS", "ANA_SUBANALITIKA"});
    struct Syn {
        const char* konto;
        const char* text;
    };
    const Syn classes[] = {{"0", "Stalna imovina"}, {"1", "Zalihe"}, {"2", "Kratkorocna potrazivanja, plasmani i gotovina"},
                           {"3", "Kapital"},        {"4", "Dugorocna rezervisanja i obaveze"}, {"5", "Rashodi"}, {"6", "Prihodi"}};
    const Syn groups[] = {{"02", "Nekretnine, postrojenja i oprema"}, {"10", "Zalihe materijala"}, {"13", "Roba"},
                          {"20", "Potrazivanja po osnovu prodaje"},   {"22", "Druga kratkorocna potrazivanja"},
                          {"24", "Gotovinski ekvivalenti i gotovina"}, {"27", "PDV i aktivna vremenska razgranicenja"},
                          {"30", "Osnovni kapital"},                  {"43", "Obaveze iz poslovanja"}, {"47", "Obaveze za PDV"},
                          {"50", "Nabavna vrednost prodate robe"},    {"51", "Troskovi materijala, goriva i energije"},
                          {"52", "Troskovi zarada"},                  {"53", "Troskovi proizvodnih usluga"},
                          {"54", "Troskovi amortizacije"},            {"55", "Nematerijalni troskovi"},
                          {"60", "Prihodi od prodaje robe"},          {"61", "Prihodi od prodaje proizvoda i usluga"},
                          {"66", "Finansijski prihodi"}};
    std::map<QString, int> synIds;
    for (const Syn& s : classes) {
        const int sid = id();
        synIds[QString::fromLatin1(s.konto)] = sid;
        sin.insert({own_, sid, nul(), nul(), QString::fromLatin1(s.konto), spelled(s.text), 0});
    }
    for (const Syn& s : groups) {
        const int sid = id();
        synIds[QString::fromLatin1(s.konto)] = sid;
        sin.insert({own_, sid, own_, synIds.at(QString(QLatin1Char(s.konto[0]))), QString::fromLatin1(s.konto), spelled(s.text), 0});
    }
    // Analytic accounts: suffix, text, subanalytic flag (1 per partner, 0 not, -1 null), kind.
    struct Ana {
        QString suffix, text;
        int sub, kind;
    };
    auto account = [&](const char* konto, const char* text, std::vector<Ana> list) {
        const QString k = QString::fromLatin1(konto);
        const int sid = id();
        synIds[k] = sid;
        sin.insert({own_, sid, own_, synIds.at(k.left(2)), k, spelled(text), 1});
        for (const Ana& a : list) {
            const int aid = id();
            accounts_[k + a.suffix] = aid;
            ana.insert({own_, aid, own_, sid, a.kind, a.suffix, a.text, a.sub < 0 ? nul() : V(a.sub)});
        }
    };
    auto one = [](const char* text, int sub = 0, int kind = 0) { return std::vector<Ana>{{QStringLiteral("00"), spelled(text), sub, kind}}; };
    std::vector<Ana> wholesale, retail, bank, services;
    for (const Warehouse& w : wh_)
        (w.retail ? retail : wholesale)
            .push_back({w.account.mid(4), (w.retail ? QStringLiteral("Roba u prodavnici ") : QStringLiteral("Roba u magacinu ")) + w.code.trimmed(), 0, 2});
    for (std::size_t b = 0; b < banks_.size(); ++b)
        bank.push_back({pad(qint64(b) + 1, 2), spelled("Tekuci racun ") + bankCodes_[b], 0, 0});
    services.push_back({QStringLiteral("00"), spelled("Troskovi neproizvodnih usluga"), 0, 0});
    for (int i = 1; i <= p_.extraAccounts; ++i)
        services.push_back({pad(i, 2), QStringLiteral("Ostale neproizvodne usluge %1").arg(i), 0, 0});

    account("0230", "Oprema", one("Oprema"));
    account("0290", "Ispravka vrednosti opreme", one("Ispravka vrednosti opreme"));
    account("1030", "Alat i inventar", one("Alat i sitan inventar u upotrebi"));
    account("1320", "Roba u magacinu", wholesale);
    account("1340", "Roba u prometu na malo", retail);
    account("2020", "Kupci u zemlji",
            {{QStringLiteral("00"), QStringLiteral("Kupci u zemlji"), 1, 1}, {QStringLiteral("01"), QStringLiteral("Kupci - komunalne usluge"), 1, 1}});
    account("2040", "Kupci u inostranstvu", one("Kupci u inostranstvu", 1, 1));
    account("2090", "Ostala potrazivanja po osnovu prodaje", one("Ostala potrazivanja po osnovu prodaje"));
    // Kept neither per partner nor explicitly not: the flag was never set.
    account("2290", "Ostala kratkorocna potrazivanja", one("Akontacije zaposlenima", -1));
    account("2410", "Tekuci (poslovni) racuni", bank);
    account("2430", "Blagajna", one("Glavna blagajna"));
    account("2700", "PDV u primljenim fakturama",
            {{QStringLiteral("00"), spelled("PDV u primljenim fakturama - opsta stopa"), 0, 0},
             {QStringLiteral("01"), QStringLiteral("PDV u primljenim fakturama - posebna stopa"), 0, 0}});
    account("3020", "Udeli drustva s ogranicenom odgovornoscu", one("Osnovni kapital"));
    account("4350", "Dobavljaci u zemlji", one("Dobavljaci u zemlji", 1, 1));
    account("4360", "Dobavljaci u inostranstvu", one("Dobavljaci u inostranstvu", 1, 1));
    account("4700", "Obaveze za PDV po izdatim fakturama",
            {{QStringLiteral("00"), spelled("PDV po izdatim fakturama - opsta stopa"), 0, 0},
             {QStringLiteral("01"), QStringLiteral("PDV po izdatim fakturama - posebna stopa"), 0, 0}});
    account("5010", "Nabavna vrednost prodate robe", one("Nabavna vrednost prodate robe"));
    account("5130", "Troskovi goriva i energije", one("Troskovi goriva i energije"));
    account("5200", "Troskovi zarada i naknada zarada", one("Troskovi zarada - bruto"));
    account("5330", "Troskovi zakupa", one("Troskovi zakupa poslovnog prostora"));
    account("5400", "Troskovi amortizacije", one("Troskovi amortizacije"));
    account("5500", "Troskovi neproizvodnih usluga", services);
    account("5530", "Troskovi platnog prometa", one("Troskovi platnog prometa"));
    account("6040", "Prihodi od prodaje robe na domacem trzistu", one("Prihodi od prodaje robe na domacem trzistu"));
    account("6050", "Prihodi od prodaje robe na inostranom trzistu", one("Prihodi od prodaje robe na inostranom trzistu"));
    account("6140", "Prihodi od prodaje usluga na domacem trzistu", one("Prihodi od komunalnih usluga"));
    account("6620", "Prihodi od kamata", one("Prihodi od kamata"));
    if (real()) {
        // Accounts a branch's database brought in under the ids of ours.
        struct Twin {
            const char *of, *konto, *text;
            int baza, sub, kind;
        };
        const Twin twins[] = {{"435000", "435001", "Dobavljaci u zemlji - ogranak", foreign_ + 1, 1, 1},
                              {"550000", "550099", "Troskovi ogranka", foreign_ + 1, 0, 0},
                              {"550000", "550098", "Troskovi ogranka Nis", foreign_, 0, 0}};
        for (const Twin& w : twins) {
            const QString k = QString::fromLatin1(w.konto);
            ana.insert({w.baza, acc(QString::fromLatin1(w.of)), own_, synIds.at(k.left(4)), w.kind, k.mid(4), spelled(w.text), w.sub});
            accounts_[k] = acc(QString::fromLatin1(w.of));
            accountBase_[k] = w.baza;
        }
    }
}

void SourceYear::accountDefinitions()
{
    Table& sta = t("STATUSKONTA", {"STA_BAZA", "STA_ID", "STA_STATUS"});
    std::vector<int> statuses;
    const char* const plainStatuses[] = {"Aktivan", "Pasivan", "Aktivno-pasivan"};
    const char* const letteredStatuses[] = {"Dugovni", "Potražni", "Dugovno-potražni"};
    for (const char* s : nationalNames() ? letteredStatuses : plainStatuses) {
        statuses.push_back(id());
        sta.insert({own_, statuses.back(), QString::fromUtf8(s)});
    }
    Table& kdf = t("KONTODEF", {"KDF_BAZA", "KDF_ID", "KDF_ANALITIKA_BAZA", "KDF_ANALITIKA_ID", "KDF_TIP_PROMENE", "KDF_TIP_BAZA",
                                "KDF_TIP_ID", "KDF_OPIS", "KDF_RAJ_BAZA", "KDF_RAJ_ID", "KDF_STA_BAZA", "KDF_STA_ID", "KDF_KEY"});
    struct Def {
        int type;
        const char* konto;
        int change;
        const char* text;
    };
    const Def defs[] = {{17, "202000", 1, "Kupac"},          {17, "604000", 2, "Prihod od prodaje"}, {17, "470000", 3, "PDV opsta stopa"},
                        {17, "470001", 4, "PDV posebna stopa"}, {15, "132001", 1, "Roba"},        {15, "270000", 2, "Prethodni PDV"},
                        {15, "435000", 3, "Dobavljac"},       {18, "241001", 1, "Tekuci racun"},   {18, "202000", 2, "Uplata kupca"},
                        {18, "435000", 3, "Isplata dobavljacu"}, {9, "243000", 1, "Pazar"},       {9, "604000", 2, "Prihod maloprodaje"},
                        {8, "132001", 1, "Razduzenje veleprodaje"}, {22, "520000", 1, "Zarade"},  {22, "241001", 2, "Isplata"},
                        {21, "501000", 1, "Nabavna vrednost"}, {21, "132001", 2, "Razduzenje magacina"}};
    int key = 1;
    for (const Def& d : defs) {
        V rajB, rajI, staB, staI;
        if (d.type == 22) {
            rajB = own_;
            rajI = units_[0];
        }
        if (key % 4 == 1) {
            staB = own_;
            staI = statuses[std::size_t(key / 4) % statuses.size()];
        }
        kdf.insert({own_, id(), own_, acc(QString::fromLatin1(d.konto)), d.change, 0, d.type, spelled(d.text), rajB, rajI, staB, staI, key});
        ++key;
    }
    // Half-filled references as they occur in old data: a unit id without its base, a base without its id.
    kdf.insert({own_, id(), own_, acc(QStringLiteral("550000")), 1, 0, 22, QStringLiteral("Usluge"), nul(), units_.back(), nul(), nul(), key++});
    kdf.insert({own_, id(), own_, acc(QStringLiteral("513000")), 1, 0, 22, QStringLiteral("Gorivo"), own_, nul(), own_, nul(), nul()});
}

void SourceYear::taxes()
{
    Table& tar = t("TARIFE", {"TAR_BAZA", "TAR_ID"});
    Table& stp = t("STOPE", {"STP_BAZA", "STP_ID"});
    Table& snd = t("STOPENADAN", {"SND_BAZA", "SND_ID", "SND_TAR_BAZA", "SND_TAR_ID", "SND_STOPA_BAZA", "SND_STOPA_ID", "SND_SND_BAZA",
                                  "SND_SND_ID", "SND_VREME", "SND_PROCENAT"});
    Table& tak = t("TAKSE", {"TAK_BAZA", "TAK_ID"});
    Table& tnd = t("TAKSENADAN", {"TND_BAZA", "TND_ID", "TND_TAKSA_BAZA", "TND_TAKSA_ID", "TND_TND_BAZA", "TND_TND_ID", "TND_VREME", "TND_IZNOS"});
    const char* tariffCodes[] = {"T20", "T10", "T0"};
    const char* tariffNames[] = {"Opsta stopa PDV", "Posebna stopa PDV", "Oslobodjeno PDV"};
    for (int i = 0; i < 3; ++i) {
        tariffs_[std::size_t(i)] = id();
        code(own_, tariffs_[std::size_t(i)], QString::fromLatin1(tariffCodes[i]), spelled(tariffNames[i]));
        tar.insert({own_, tariffs_[std::size_t(i)]});
    }
    auto rate = [&](const char* c, const char* n, const char* lettered) {
        const int sid = id();
        code(own_, sid, QString::fromLatin1(c), QString::fromUtf8(nationalNames() ? lettered : n));
        stp.insert({own_, sid});
        return sid;
    };
    const int s20 = rate("S20", "Stopa 20%", "Opšta stopa 20%"), s8 = rate("S8", "Stopa 8%", "Posebna stopa 8%"),
              s10 = rate("S10", "Stopa 10%", "Posebna stopa 10%"), s0 = rate("S0", "Stopa 0%", "Oslobođeno 0%");
    const int july = first_.daysTo(QDate(o_.year, 7, 1));
    const int march = first_.daysTo(QDate(o_.year, 3, 15));
    const int g1 = id();
    snd.insert({own_, g1, own_, tariffs_[0], own_, s20, nul(), nul(), at(0), 20.0});
    // Entered again in March, to the second, with the same rate.
    snd.insert({own_, id(), own_, tariffs_[0], own_, s20, own_, g1, at(march, 12 * 3600 + 30 * 60 + 15), 20.0});
    const int r1 = id();
    snd.insert({own_, r1, own_, tariffs_[1], own_, s8, nul(), nul(), at(0), 8.0});
    snd.insert({own_, id(), own_, tariffs_[1], own_, s10, own_, r1, at(july), 10.0});
    snd.insert({own_, id(), own_, tariffs_[2], own_, s0, nul(), nul(), at(0), 0.0});

    const int eko = id(), akc = id();
    code(own_, eko, QStringLiteral("EKO"), spelled("Eko taksa"));
    tak.insert({own_, eko});
    code(own_, akc, QStringLiteral("AKC"), QStringLiteral("Akciza"));
    tak.insert({own_, akc});
    const int e1 = id();
    tnd.insert({own_, e1, own_, eko, nul(), nul(), at(0), 2.5});
    tnd.insert({own_, id(), own_, eko, own_, e1, at(july), 3.0});
    tnd.insert({own_, id(), own_, akc, nul(), nul(), at(0), 12.0});
    taxIds_ = {eko, akc};
}

void SourceYear::ownBankAccounts()
{
    Table& nzr = t("NASIZIRORACUNI", {"NZR_BAZA", "NZR_ID", "NZR_RACUN", "NZR_DEVIZNI"});
    const char* banks[] = {"Banca Intesa", "UniCredit", "Komercijalna banka", "Raiffeisen"};
    const char* prefixes[] = {"160", "170", "205", "265"};
    Rng r(o_.seed, "banks");
    for (int b = 0; b < p_.banks; ++b) {
        const bool foreignCurrency = b == 2;
        const QString c = foreignCurrency ? QStringLiteral("DEV1") : QStringLiteral("TR%1").arg(b + 1);
        const QString main = digits(r, 13);
        const QString check = digits(r, 2);
        const QString number = QString::fromLatin1(prefixes[b % 4]) + QLatin1Char('-') + main + QLatin1Char('-') + check;
        const int nid = id();
        code(own_, nid, c, spelled(foreignCurrency ? "Devizni racun " : "Tekuci racun ") + QString::fromLatin1(banks[b % 4]));
        nzr.insert({own_, nid, number, foreignCurrency ? 1 : 0});
        banks_.push_back(nid);
        bankCodes_.push_back(c);
        bankNumbers_.push_back(number);
    }
}

void SourceYear::workUnitsAndPersons()
{
    Table& raj = t("RADNEJEDINICE", {"RAJ_BAZA", "RAJ_ID"});
    Table& rap = t("RACUNOPOLAGACI", {"RAP_BAZA", "RAP_ID", "RAP_PREZIME", "RAP_IME"});
    const char* const plain[] = {"Uprava",   "Prodaja",     "Magacin", "Servis",    "Maloprodaja", "Transport",
                                 "Racunovodstvo", "Nabavka", "Marketing", "Proizvodnja", "Odrzavanje", "Informatika"};
    // The units with the letters first, as the smallest year has only three.
    const char* const lettered[] = {"Računovodstvo", "Održavanje", "Čišćenje", "Uprava", "Prodaja", "Magacin",
                                    "Servis", "Maloprodaja", "Transport", "Nabavka", "Šalter", "Žiro plaćanja"};
    static_assert(std::size(plain) == 12 && std::size(lettered) == 12);
    const auto& names = nationalNames() ? lettered : plain;
    for (int i = 0; i < p_.workUnits; ++i) {
        const int rid = id();
        code(own_, rid, QStringLiteral("RJ%1").arg(pad(i + 1, 2)), QString::fromUtf8(names[i % 12]) + (i >= 12 ? QStringLiteral(" %1").arg(i / 12 + 1) : QString()));
        raj.insert({own_, rid});
        units_.push_back(rid);
    }
    Rng r(o_.seed, "persons");
    for (int i = 0; i < p_.persons; ++i) {
        const int pid = id();
        QString s = surname(r), f = firstName(r);
        if (nationalNames() && i < 2) {
            s = nationalSurname(i);
            f = nationalFirstName(i);
        }
        code(own_, pid, QStringLiteral("RP%1").arg(pad(i + 1, 2)), s + QLatin1Char(' ') + f);
        rap.insert({own_, pid, s, f});
        persons_.push_back(pid);
    }
}

void SourceYear::warehouses()
{
    Table& mpo = t("MALOPRODAJNIOBJEKTI", {"MPO_BAZA", "MPO_ID"});
    Table& mag = t("MAGACINI", {"MAG_BAZA", "MAG_ID", "MAG_TIP", "MAG_NACIN_VODJENJA", "MAG_MPO_BAZA", "MAG_MPO_ID", "MAG_KOMISIONI"});
    Rng r(o_.seed, "warehouses");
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
        int baza = (i == 7 || (i > 100 && i % 997 == 7)) && i < p_.goods ? foreign_ : own_;
        // Goods of other databases under the ids of ours (the 7th and 10th share the 6th's).
        int twinOf = -1;
        if (real() && baza == foreign_)
            twinOf = i == 7 ? 6 : i - 1;
        if (real() && i == 10) {
            baza = foreign_ + 1;
            twinOf = 6;
        }
        int tariff = r.chance(120) ? 1 : r.chance(30) ? 2 : 0;
        if (i == 11)
            tariff = -1;
        const int tier = int(r.below(10));
        const qint64 purchase = tier < 4 ? r.range(50, 500) : tier < 8 ? r.range(500, 5000) : r.range(5000, 50000);
        const qint64 sale = purchase * r.range(120, 145) / 100;
        const int vat = tariff == 1 ? 10 : tariff == 2 ? 0 : 20;
        const qint64 mpc = std::max<qint64>(100, (sale * (100 + vat) / 100 + 50) / 100 * 100);
        const int gid = twinOf >= 0 && goods_[std::size_t(twinOf)].baza == own_ ? goods_[std::size_t(twinOf)].id : id();
        const int type = a.group + groupCount() * int(r.below(perGroup));
        const int taxKind = a.name.startsWith(QStringLiteral("Baterija")) ? 0 : a.name.startsWith(QStringLiteral("Sok")) ? 1 : -1;
        const V active = r.chance(950) ? V(1) : r.chance(500) ? V(0) : V();
        const V old = r.chance(30) ? V(QStringLiteral("S-") + c.trimmed()) : V();
        code(baza, gid, c, a.name, active, old);
        rob.insert({baza, gid, taxKind >= 0 ? V(own_) : nul(), taxKind >= 0 ? V(taxIds_[std::size_t(taxKind)]) : nul(),
                    tariff >= 0 ? V(own_) : nul(), tariff >= 0 ? V(tariffs_[std::size_t(tariff)]) : nul(),
                    r.chance(900) ? V(QStringLiteral("860") + digits(r, 10)) : nul(), a.shortName, a.unit, vroBase[std::size_t(type)],
                    vroIds_[std::size_t(type)], own_, goodsAccount, r.chance(50) ? 1 : 0, r.chance(100) ? V(5.0) : nul(),
                    r.chance(20) ? V(QStringLiteral("Resenje br. %1").arg(r.range(1, 400))) : nul(), V(double(r.pick(packages))),
                    money(mpc), r.chance(300) ? V(double(r.range(1, 4) * 5)) : nul(), r.chance(50) ? V(0.5) : nul()});
        goods_.push_back({baza, gid, c, a.name, a.unit, a.fractional, tariff, purchase, sale, mpc});
        if (i < p_.goods && (i < 12 || r.chance(p_.activePermille)))
            active_.push_back(i);
    }
}

void SourceYear::shuffleTail(std::vector<Role>& v, std::size_t from)
{
    for (std::size_t i = v.size(); i > from + 1; --i)
        std::swap(v[i - 1], v[from + std::size_t(r_.below(qint64(i - from)))]);
}

void SourceYear::partners()
{
    Table& kom = t("KOMITENTI", {"KOM_BAZA", "KOM_ID", "KOM_GRAD", "KOM_ADRESA", "KOM_TELEFONI", "KOM_PIB", "KOM_PDV", "KOM_STATUS",
                                 "KOM_NAZIV2", "KOM_STAN", "KOM_SPRAT", "KOM_JMBG"});
    Table& zir = t("ZIRORACUNI", {"ZIR_BAZA", "ZIR_ID", "ZIR_KOM_BAZA", "ZIR_KOM_ID", "ZIR_RACUN"});
    Table& jek = t("JEDINICEKOMITENATA", {"JEK_BAZA", "JEK_ID", "JEK_KOM_BAZA", "JEK_KOM_ID"});
    Rng r(o_.seed, "partners");
    const int n = p_.partners;
    const int nUtility = std::clamp(p_.journal * 3 / 100 / 12, 1, n / 5);
    const int nExport = std::max(1, n / 50);
    const int nSuppliers = std::max(4, n * 20 / 100);
    const int nBoth = std::max(3, n * 5 / 100);
    // The first four carry the odd cases; their roles are fixed.
    std::vector<Role> roles{Role::Customer, Role::Supplier, Role::Customer, Role::Both};
    for (int i = 1; i < nSuppliers; ++i)
        roles.push_back(Role::Supplier);
    for (int i = 1; i < nBoth; ++i)
        roles.push_back(Role::Both);
    for (int i = 0; i < nUtility; ++i)
        roles.push_back(Role::Utility);
    for (int i = 0; i < nExport; ++i)
        roles.push_back(Role::Export);
    while (int(roles.size()) < n)
        roles.push_back(Role::Customer);
    roles.resize(std::size_t(n));
    shuffleTail(roles, 4);
    const char* const abroad[] = {"Wien", "Budapest", "Milano", "München", "Ljubljana", "Skopje"};
    const char* const forms[] = {"GmbH", "s.r.l.", "Ltd", "AG", "Kft.", "d.o.o.e.l."};
    const char* const banks[] = {"160", "170", "205", "265", "325", "340", "355"};
    partnerItems_.assign(std::size_t(n), {});
    bool unitsWritten = false;
    for (int i = 0; i < n; ++i) {
        const Role role = roles[std::size_t(i)];
        int baza = (i == 3 || (i > 50 && i % 101 == 3)) ? foreign_ : own_;
        QString c = QString::number(20001 + i);
        if (i == 0)
            c += QLatin1Char(' ');
        if (i == 1)
            c.prepend(QLatin1Char(' '));
        // Partners of other databases under the ids of ours: the 3rd and 5th share the 2nd's.
        int twinOf = -1;
        if (real() && baza == foreign_)
            twinOf = i - 1;
        if (real() && i == 5) {
            baza = foreign_ + 1;
            twinOf = 2;
        }
        // Two partners whose codes differ only by the blank after the first one's.
        if (real() && i == 4)
            c = partners_[0].code.trimmed();
        // Two codes that differ only in a letter of the national set.
        if (nationalNames() && (i == LetteredPartners[0] || i == LetteredPartners[1]))
            c = i == LetteredPartners[0] ? QStringLiteral("Š5") : QStringLiteral("Č5");
        const bool person = role == Role::Utility;
        QString name, first, last;
        if (person) {
            first = firstName(r);
            last = surname(r);
            name = last + QLatin1Char(' ') + first;
        } else if (role == Role::Export) {
            const QString head = companyName(r).section(QLatin1Char(' '), 0, 0);
            name = head + QLatin1Char(' ') + QString::fromUtf8(r.pick(forms));
        } else {
            name = companyName(r);
        }
        const QString place = role == Role::Export ? QString::fromUtf8(r.pick(abroad)) : city(r);
        const QString address = street(r);
        const QString area = digits(r, 2);
        const QString phone = QLatin1Char('0') + area + QLatin1Char('/') + digits(r, 6);
        const QString pib = digits(r, 9);
        const V active = r.chance(970) ? V(1) : r.chance(500) ? V(0) : V();
        const int kid = twinOf >= 0 && partners_[std::size_t(twinOf)].baza == own_ ? partners_[std::size_t(twinOf)].id : id();
        // A partner whose name was wiped to blanks.
        code(baza, kid, c, i == 2 ? QStringLiteral("   ") : name, active);
        const QString stan = QString::number(r.range(1, 80));
        const QString sprat = QString::number(r.range(0, 12));
        const QString jmbg = digits(r, 13);
        kom.insert({baza, kid, place, address, r.chance(800) ? V(phone) : nul(), person ? nul() : V(pib),
                    person || role == Role::Export ? nul() : V(QLatin1Char('1') + pib.left(8)), person ? QStringLiteral("F") : QStringLiteral("P"),
                    person ? nul() : V(name + QStringLiteral(", ") + place), person ? V(stan) : nul(), person ? V(sprat) : nul(),
                    person ? V(jmbg) : nul()});
        if (!person && i != 1) {
            const int accounts = r.chance(100) ? 0 : r.chance(220) ? 2 : 1;
            for (int k = 0; k < accounts; ++k) {
                const QString bank = QString::fromUtf8(r.pick(banks));
                const QString number = digits(r, 13);
                zir.insert({baza, id(), baza, kid, bank + QLatin1Char('-') + number + QLatin1Char('-') + digits(r, 2)});
            }
        }
        if ((role == Role::Customer || role == Role::Both) && (i > 3 || (real() && i == 3)) && (!unitsWritten || r.chance(30))) {
            unitsWritten = true;
            const int count = int(r.range(1, 3));
            for (int k = 1; k <= count; ++k) {
                const int jid = id();
                const QString drawn = city(r);
                const QString branch = nationalNames() ? nationalCity(i + k) : drawn;
                code(own_, jid, c.trimmed() + QLatin1Char('-') + QString::number(k), name.left(40) + QStringLiteral(" PJ ") + branch);
                jek.insert({own_, jid, baza, kid});
            }
        }
        partners_.push_back({baza, kid, c, name, role});
        switch (role) {
        case Role::Customer: customers_.push_back(i); break;
        case Role::Supplier: suppliers_.push_back(i); break;
        case Role::Both:
            both_.push_back(i);
            customers_.push_back(i);
            suppliers_.push_back(i);
            break;
        case Role::Utility: utility_.push_back(i); break;
        case Role::Export: export_.push_back(i); break;
        }
    }
}

void SourceYear::smallLists()
{
    Table& tnb = t("TIPOVINALOGABLAGAJNE", {"TNB_ID", "TNB_ANA_TROSAK_BAZA", "TNB_ANA_TROSAK_ID", "TNB_ANA_GLAVNI_BAZA", "TNB_ANA_GLAVNI_ID", "TNB_NAZIV"});
    const int cash = acc(QStringLiteral("243000"));
    tnb.insert({1, own_, acc(QStringLiteral("550000")), own_, cash, spelled("Isplata troskova")});
    tnb.insert({2, nul(), nul(), own_, cash, QStringLiteral("Uplata pazara")});
    tnb.insert({3, own_, acc(QStringLiteral("229000")), own_, cash, QStringLiteral("Akontacija zaposlenom")});
    tnb.insert({4, nul(), nul(), nul(), nul(), QStringLiteral("Ostalo")});

    Table& bla = t("BLAGAJNE", {"BLA_BAZA", "BLA_ID"});
    bla.insert({own_, id()});
    bla.insert({own_, id()});

    Table& bvi = t("BLANKOVIR", {"BVI_BAZA", "BVI_ID", "BVI_NAZIV", "BVI_DUZNIK1", "BVI_DUZNIK2", "BVI_DUZNIK3", "BVI_SVRHA1", "BVI_SVRHA2",
                                 "BVI_SVRHA3", "BVI_PRIMALAC1", "BVI_PRIMALAC2", "BVI_PRIMALAC3", "BVI_MESTODATUM", "BVI_SIFRAPLACANJA",
                                 "BVI_VALUTA", "BVI_IZNOS", "BVI_RACUNDUZNIKA", "BVI_BRMODELA1", "BVI_POZIV1", "BVI_RACUNPRIMAOCA",
                                 "BVI_BRMODELA2", "BVI_POZIV2", "BVI_DATUMVALUTE"});
    struct Tpl {
        const char* name;
        const char* purpose;
        const char* payee;
        const char* code;
        const char* account;
    };
    const Tpl tpls[] = {{"PDV", "Uplata PDV", "Poreska uprava", "253", "840-4848-37"},
                        {"Porez na dobit", "Akontacija poreza na dobit", "Poreska uprava", "253", "840-711211843-10"},
                        {"Doprinosi", "Doprinosi na zarade", "Republicki fond PIO", "254", "840-4848-37"}};
    const QString owner = QStringLiteral("Demo firma d.o.o.");
    for (const Tpl& p : tpls)
        bvi.insert({own_, id(), QString::fromLatin1(p.name), owner, QStringLiteral("Kralja Petra 1"), QStringLiteral("Beograd"), QString::fromLatin1(p.purpose),
                    nul(), nul(), spelled(p.payee), nul(), nul(), QStringLiteral("Beograd"), QString::fromLatin1(p.code), QStringLiteral("RSD"),
                    nul(), bankNumbers_[0], QStringLiteral("97"), nul(), QString::fromLatin1(p.account), QStringLiteral("97"), nul(), nul()});
    // A template saved with almost nothing filled in; one field holds the empty text.
    bvi.insert({own_, id(), QStringLiteral("Prazan"), QString(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(),
                nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul()});

    Table& tsr = t("TIPOVISTAVKI_RN", {"TSR_BAZA", "TSR_ID", "TSR_NAZIV"});
    for (const char* n : {"Montaza", "  Servis na terenu  ", "Prevoz", "Rad na sat", "Materijal", "Dijagnostika"})
        tsr.insert({own_, id(), spelled(n)});
}

// ------------------------------------------------------------ documents, orders, journal, stock

int SourceYear::doc(int type, const QString& number, int day, const QString& text, int parent, int seconds)
{
    Doc d{id(), parent, type, number.left(16), day, seconds, text, true, -1, -1, -1};
    // The last days of the year are not closed yet.
    if (day >= days_ - 4 && type != 18 && type != 0)
        d.closed = false;
    docs_.push_back(d);
    return int(docs_.size()) - 1;
}

int SourceYear::order(int type, int day, const QString& text, bool weekly, int bank, int seconds)
{
    int date = day;
    std::pair<int, int> key{type, -1};
    if (weekly) {
        const int monday = day - (first_.addDays(day).dayOfWeek() - 1);
        key.second = monday;
        const auto it = weekly_.find(key);
        if (it != weekly_.end())
            return it->second;
        date = std::max(day, clampDay(monday + 4));
    }
    const int seq = ++orderSeq_[type];
    const int nid = id();
    const QString number = type == OtOpening ? QStringLiteral("00") : pad(type, 2) + QLatin1Char('-') + pad(seq, 4);
    const QString label = type == OtOpening ? text : text + QLatin1Char(' ') + dateText(date);
    t("NALOZI", {"NAL_BAZA", "NAL_ID", "NAL_TIP_NALOGA", "NAL_BROJ", "NAL_DATUM", "NAL_OPIS", "NAL_NZR_BAZA", "NAL_NZR_ID"})
        .insert({own_, nid, type, number, at(date, seconds), label.left(64), bank >= 0 ? V(own_) : nul(),
                 bank >= 0 ? V(banks_[std::size_t(bank)]) : nul()});
    orders_.push_back({nid, 0});
    const int index = int(orders_.size()) - 1;
    if (weekly)
        weekly_[key] = index;
    return index;
}

int SourceYear::link(int o, int d)
{
    const int lid = id();
    t("DOKUMENTINANALOGU", {"DNN_BAZA", "DNN_ID", "DNN_NALOG_BAZA", "DNN_NALOG_ID", "DNN_DOKUMENT_BAZA", "DNN_DOKUMENT_ID"})
        .insert({own_, lid, own_, orders_[std::size_t(o)].id, own_, docs_[std::size_t(d)].id});
    return lid;
}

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

void SourceYear::move(int d, int w, int g, qint64 in, qint64 out, qint64 price, qint64 nab)
{
    Stock& s = stock_[std::size_t(w)][std::size_t(g)];
    if (out > s.qty)
        throw std::logic_error("an issue above the stock");
    const Warehouse& wh = wh_[std::size_t(w)];
    const Good& gd = goods_[std::size_t(g)];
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
    if (s.qty > 0 && pos[std::size_t(g)] < 0) {
        pos[std::size_t(g)] = int(list.size());
        list.push_back(g);
    } else if (s.qty == 0 && pos[std::size_t(g)] >= 0) {
        const int at = pos[std::size_t(g)];
        const int lastGood = list.back();
        list[std::size_t(at)] = lastGood;
        pos[std::size_t(lastGood)] = at;
        list.pop_back();
        pos[std::size_t(g)] = -1;
    }
}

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

void SourceYear::settle(int item, qint64 amount)
{
    OpenItem& it = open_[std::size_t(item)];
    if (amount <= 0 || amount > it.rest)
        throw std::logic_error("a payment above the open amount");
    it.rest -= amount;
    if (it.rest == 0) {
        const int at = openPos_[std::size_t(item)];
        const int lastItem = openList_.back();
        openList_[std::size_t(at)] = lastItem;
        openPos_[std::size_t(lastItem)] = at;
        openList_.pop_back();
        openPos_[std::size_t(item)] = -1;
    }
}

int SourceYear::vatRate(const Good& g, int day) const
{
    switch (g.tariff) {
    case 1: return day < first_.daysTo(QDate(o_.year, 7, 1)) ? 8 : 10;
    case 2: return 0;
    default: return 20;
    }
}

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

// ------------------------------------------------------------ the year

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
            if (!r.chance(w == 0 ? 850 : (retail ? 200 : 250) * 4 / std::max(4, p_.wholesale + p_.retail)))
                continue;
            const qint64 q = gd.fractional ? r.range(5000, 300000) : r.range(5, 200) * 1000;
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
            openItem(d, int(i), account, amount, supplier ? -1 : 1, -1);
        }
    }
    // The difference is the firm's capital.
    line(o, l0, QStringLiteral("302000"), -orders_[std::size_t(o)].sum, nullptr, QStringLiteral("PS: osnovni kapital"));
}

void SourceYear::purchase(int day)
{
    Rng& r = r_;
    const int pi = r.pick(suppliers_);
    Partner& p = partners_[std::size_t(pi)];
    const bool service = r.chance(300);
    const int seq = ++docSeq_[QStringLiteral("UF")];
    const QString yy = QString::number(o_.year % 100).rightJustified(2, QLatin1Char('0'));
    const int style = int(r.below(3));
    const qint64 n = r.range(1, 9999);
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
        const int kd = doc(7, QStringLiteral("K-") + pad(++docSeq_[QStringLiteral("K")], 6), day, QStringLiteral("Kalkulacija uz ") + number, d);
        t("KALKULACIJE", {"KAL_BAZA", "KAL_ID"}).insert({own_, docs_[std::size_t(kd)].id});
        const int lines = o_.size == Size::Small ? int(r.range(1, 3)) : o_.size == Size::Medium ? int(r.range(2, 6)) : int(r.range(2, 4));
        std::vector<int> taken;
        for (int i = 0; i < lines; ++i) {
            const int g = r.pick(active_);
            if (std::find(taken.begin(), taken.end(), g) != taken.end())
                continue;
            taken.push_back(g);
            const Good& gd = goods_[std::size_t(g)];
            const qint64 q = gd.fractional ? r.range(10000, 500000) : r.range(10, 200) * 1000;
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
    invoices_.push_back(inv);
    openItem(d, pi, inv.account, gross, -1, int(invoices_.size()) - 1);
    p.lastInvoice = d;
}

void SourceYear::sale(int day, int forced)
{
    Rng& r = r_;
    int w = -1;
    if (forced >= 0) {
        w = 0;
    } else {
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
            lines.emplace_back(g, std::min(avail, want));
        }
    }
    if (lines.empty())
        return;
    const int month = first_.addDays(day).month();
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
    const int od = doc(21, QStringLiteral("OTP-") + pad(++docSeq_[QStringLiteral("OTP")], 6), day, QStringLiteral("Otpremnica uz ") + number, d);
    const int lo = link(o, od);
    const int discount = r.chance(200) ? int(r.range(1, 10)) : 0;
    std::map<int, qint64> byRate;
    qint64 net = 0, cost = 0, full = 0;
    for (const auto& [g, q] : lines) {
        const Good& gd = goods_[std::size_t(g)];
        const qint64 price = gd.sale * (100 - discount) / 100;
        const qint64 v = valueOf(q, price);
        full += valueOf(q, gd.sale);
        net += v;
        byRate[abroad ? 0 : vatRate(gd, day)] += v;
        const qint64 costPrice = stock_[std::size_t(w)][std::size_t(g)].price;
        move(od, w, g, 0, q, costPrice, -1);
        cost += valueOf(q, costPrice);
        t("STAVKEFAKTURE", {"STF_BAZA", "STF_ID", "STF_FAK_BAZA", "STF_FAK_ID", "STF_ROB_BAZA", "STF_ROB_ID"})
            .insert({own_, id(), own_, docs_[std::size_t(d)].id, gd.baza, gd.id});
    }
    qint64 tax = 0;
    std::vector<std::pair<int, qint64>> taxes;
    for (const auto& [rate, base] : byRate)
        if (rate > 0) {
            taxes.emplace_back(rate, percent(base, rate));
            tax += taxes.back().second;
        }
    const qint64 gross = net + tax;
    line(o, l, account, gross, &p, QStringLiteral("Faktura ") + number);
    line(o, l, abroad ? QStringLiteral("605000") : QStringLiteral("604000"), -net, nullptr, QStringLiteral("Prihod od prodaje robe"));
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
        inv.heating = pi % 3 == 0;
        inv.utility[0] = m3 * 6500;
        inv.utility[1] = 30000;
        inv.utility[2] = m3 * 3000;
        inv.utility[3] = 45000 + r.range(0, 20000);
        inv.utility[4] = inv.heating && heatingSeason ? r.range(300000, 900000) : 0;
        qint64 net = 0, tax = 0;
        for (int k = 0; k < 5; ++k) {
            inv.utility[std::size_t(5 + k)] = percent(inv.utility[std::size_t(k)], 10);
            net += inv.utility[std::size_t(k)];
            tax += inv.utility[std::size_t(5 + k)];
        }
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
    for (const auto& [rate, t] : taxByRate)
        if (rate > 0)
            line(o, l, taxAccount(QStringLiteral("4700"), rate), -t, nullptr, QStringLiteral("PDV u maloprodaji"));
    line(o, l, QStringLiteral("501000"), cost, nullptr, QStringLiteral("Nabavna vrednost prodate robe"));
    line(o, l, from.account, -cost, nullptr, QStringLiteral("Razduzenje ") + from.code);
    cashPending_[std::size_t(mw)] += gross;
    const QString text = QStringLiteral("Pazar ") + docs_[std::size_t(d)].number;
    const int next = std::min(days_ - 1, day + (first_.addDays(day).dayOfWeek() == 5 ? 3 : 1));
    // One day's takings were never entered as paid in.
    const bool unpaid = docSeq_[QStringLiteral("RAZ")] == 2;
    t("TKUNOS", {"TRK_BAZA", "TRK_ID", "TRK_MAG_BAZA", "TRK_MAG_ID", "TRK_DATUM", "TRK_OPIS", "TRK_ZADUZENJE", "TRK_RAZDUZENJE",
                 "TRK_DATUM_UPLATE", "TRK_UPLATA", "TRK_TIP"})
        .insert({own_, id(), from.baza, from.id, at(day), text, nul(), money(gross), unpaid ? nul() : at(next), unpaid ? nul() : money(gross), 2});
    t("KEPUUNOS", {"KEP_BAZA", "KEP_ID", "KEP_MAG_BAZA", "KEP_MAG_ID", "KEP_DATUM", "KEP_OPIS", "KEP_ZADUZENJE", "KEP_RAZDUZENJE",
                   "KEP_UPLATA", "KEP_TIP"})
        .insert({own_, id(), from.baza, from.id, at(day), text, money(0), money(gross), money(gross), 2});
}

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
    for (int g : list) {
        const Stock& s = stock_[std::size_t(mw)][std::size_t(g)];
        const qint64 price = std::max<qint64>(100, (s.price * r.range(90, 110) / 100 + 50) / 100 * 100);
        // A price change: a movement without quantity at the new price.
        move(d, mw, g, 0, 0, price, s.nab);
        t("STAVKENIVELACIJE", {"STN_BAZA", "STN_ID", "STN_NIV_BAZA", "STN_NIV_ID"}).insert({own_, id(), own_, docId});
    }
}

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
    if (debit == QLatin1String("550000") && kind == 0 && p_.extraAccounts > 0 && r.chance(600))
        debit = QStringLiteral("5500") + pad(r.range(1, p_.extraAccounts), 2);
    qint64 total = 0;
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
            if (it.rest <= 0 || docs_[std::size_t(it.doc)].day >= day)
                continue;
            if (it.account == QLatin1String("202000") && receivable < 0)
                receivable = item;
            if (it.account == QLatin1String("435000") && payable < 0)
                payable = item;
        }
        if (receivable < 0 || payable < 0)
            continue;
        const qint64 most = std::min(open_[std::size_t(receivable)].rest, open_[std::size_t(payable)].rest);
        const qint64 amount = std::max<qint64>(1, most * r.range(50, 100) / 100);
        const Partner& p = partners_[std::size_t(pi)];
        const int d = doc(42, QStringLiteral("KOMP-") + pad(++docSeq_[QStringLiteral("KOMP")], 4), day, QStringLiteral("Kompenzacija sa ") + p.name);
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

bool SourceYear::creditNote(int day)
{
    Rng& r = r_;
    for (int tries = 0; tries < 10 && !openList_.empty(); ++tries) {
        const int item = r.pick(openList_);
        const OpenItem& it = open_[std::size_t(item)];
        if (it.account != QLatin1String("202000") || it.invoice < 0 || docs_[std::size_t(it.doc)].day >= day || it.rest < 1000)
            continue;
        const qint64 amount = std::max<qint64>(100, it.rest * r.range(10, 50) / 100);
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

void SourceYear::bankDay(int day, int payments, bool fees)
{
    Rng& r = r_;
    struct Statement {
        int doc = -1, order = -1, link = -1;
    };
    std::vector<Statement> st(banks_.size());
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
    auto statementLine = [&](int b) {
        const int sid = id();
        t("STAVKEIZVODA", {"STI_BAZA", "STI_ID", "STI_IZV_BAZA", "STI_IZV_ID"}).insert({own_, sid, own_, docs_[std::size_t(st[std::size_t(b)].doc)].id});
        return sid;
    };
    for (int i = 0; i < payments; ++i) {
        int item = -1;
        for (int tries = 0; tries < 6 && item < 0 && !openList_.empty(); ++tries) {
            const int candidate = r.pick(openList_);
            if (docs_[std::size_t(open_[std::size_t(candidate)].doc)].day < day)
                item = candidate;
        }
        if (item < 0)
            continue;
        const OpenItem it = open_[std::size_t(item)];
        const Partner& p = partners_[std::size_t(it.partner)];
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
    inv.rest = rests[(seq - 1) % 5];
    invoices_.push_back(inv);
    t("AVANSIPOFAKTURI", {"APF_BAZA", "APF_ID", "APF_FAK_BAZA", "APF_FAK_ID", "APF_AVANS_BAZA", "APF_AVANS_ID"})
        .insert({own_, id(), p.lastInvoice >= 0 ? V(own_) : nul(), p.lastInvoice >= 0 ? V(docs_[std::size_t(p.lastInvoice)].id) : nul(), own_,
                 docs_[std::size_t(d)].id});
}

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

void SourceYear::offer(int day)
{
    Rng& r = r_;
    const int pi = r.pick(customers_);
    const Partner& p = partners_[std::size_t(pi)];
    const int seq = ++docSeq_[QStringLiteral("PON")];
    const int d = doc(30, QStringLiteral("PON-") + pad(seq, 5), day, QStringLiteral("Ponuda za ") + p.name);
    docs_[std::size_t(d)].status = 0;
    QString note;
    if (seq == 1) {
        for (int i = 0; i < 30; ++i)
            note += QStringLiteral("Stavka %1: isporuka i montaza opreme prema specifikaciji iz priloga. ").arg(i + 1);
    } else if (r.chance(500)) {
        note = QStringLiteral("Cene su iskazane bez PDV-a.");
    }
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

void SourceYear::plainDocument(int day, int type, const char* prefix)
{
    const QString key = QString::fromLatin1(prefix);
    const int d = doc(type, key + QLatin1Char('-') + pad(++docSeq_[key], 5), day,
                      type == 2 ? QStringLiteral("Predracun") : QStringLiteral("Interni dokument"));
    if (type == 2)
        docs_[std::size_t(d)].status = 0;
}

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

// ------------------------------------------------------------ the real profile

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

// ------------------------------------------------------------ end of year

void SourceYear::writeDocuments()
{
    Table& dok = t("DOKUMENTI", {"DOK_BAZA", "DOK_ID", "DOK_DOKUMENT_BAZA", "DOK_DOKUMENT_ID", "DOK_TIP_BAZA", "DOK_TIP_ID", "DOK_BROJ",
                                 "DOK_DATUM", "DOK_OPIS", "DOK_ZAKLJUCEN", "DOK_STATUS", "DOK_VALUTA", "DOK_PREOSTALO"});
    for (std::size_t index = 0; index < docs_.size(); ++index) {
        const Doc& d = docs_[index];
        V status = d.status >= 0 ? V(d.status) : V();
        V rest;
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
            const OpenItem& it = open_[std::size_t(d.open)];
            rest = money(it.sign * it.rest);
            // Settled items are closed, except every seventh, left open with nothing to pay.
            status = it.rest == 0 && d.id % 7 != 0 ? 1 : 0;
        }
        dok.insert({own_, d.id, d.parent >= 0 ? V(own_) : nul(), d.parent >= 0 ? V(docs_[std::size_t(d.parent)].id) : nul(), 0, d.type, d.number,
                    at(d.day, d.seconds), d.text, d.closed ? 1 : 0, status, d.due >= 0 ? at(d.due) : nul(), rest});
    }
}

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
        V rest;
        if (inv.kind == Invoice::Advance)
            rest = V(inv.rest);
        else if (d.open >= 0)
            rest = money(open_[std::size_t(d.open)].rest);
        const Warehouse* w = inv.warehouse >= 0 ? &wh_[std::size_t(inv.warehouse)] : nullptr;
        auto u = [&](int k) { return utility ? money(inv.utility[std::size_t(k)]) : nul(); };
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

Counts SourceYear::run()
{
    setSecondaryIndexes(a_, false);
    // Tables whose rows own their key pair alone.
    t_.writeInBackground({QStringLiteral("DNEVNIK"), QStringLiteral("PROMENEZALIHA"), QStringLiteral("DOKUMENTINANALOGU"), QStringLiteral("ZALIHE"),
                          QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STAVKEIZVODA"), QStringLiteral("UPLATEPOFAKTURI"),
                          QStringLiteral("STAVKEKALKULACIJE"), QStringLiteral("STOPEZASTK")});
    writeFixedRows(t_, own_, true);
    currencies();
    operators();
    ownBankAccounts();
    workUnitsAndPersons();
    warehouses();
    chartOfAccounts();
    accountDefinitions();
    taxes();
    goods();
    partners();
    smallLists();
    for (std::size_t w = 0; w < wh_.size(); ++w) {
        stock_[w].assign(goods_.size(), Stock{});
        stockPos_[w].assign(goods_.size(), -1);
    }
    cashPending_.assign(wh_.size(), 0);

    const int W = int(workdays_.size());
    const int J = p_.journal;
    const int nPurchases = std::max(5, J * 4 / 100);
    const int nSales = std::max(7, J * 6 / 100);
    const int nTransfers = std::max(2, J * 4 / 1000);
    const int nRetail = std::max(3, J * 2 / 100);
    const int nLevellings = std::max(1, J / 5000);
    const int nEntries = std::max(3, J * 25 / 1000);
    const int nCompensations = std::max(1, J / 500);
    const int nCredits = std::max(1, J / 400);
    const int nAdvances = std::max(5, J / 1000);
    const int nOffers = std::min(2000, std::max(2, J / 200));
    const int nPlain = std::max(1, J / 2000);
    const int nPayments = (nPurchases + nSales + int(utility_.size()) * 12) * 8 / 10;
    // Salaries, depreciation and bank charges every month, quarter or half year, by size.
    const int every = J >= 5000 ? 1 : J >= 1000 ? 3 : 6;

    opening();
    int month = 0, billed = 0, transfers = 0, reports = 0, levellings = 0, compensationsDue = 0, creditsDue = 0;
    for (int k = 0; k < W; ++k) {
        const int day = workdays_[std::size_t(k)];
        const QDate date = first_.addDays(day);
        const bool monthStart = date.month() != month;
        month = date.month();
        const bool monthEnd = k + 1 == W || first_.addDays(workdays_[std::size_t(k) + 1]).month() != month;
        const bool periodic = month % every == 0;
        bankDay(day, quota(nPayments, k, W), monthStart && periodic);
        for (int i = quota(nPurchases, k, W); i > 0; --i)
            purchase(day);
        for (int i = quota(nTransfers, k, W); i > 0 && p_.retail > 0; --i)
            transfer(day, transfers++ % p_.retail);
        for (int i = quota(nSales, k, W); i > 0; --i)
            sale(day);
        if (date.day() >= 5 && billed < month) {
            billed = month;
            utilityBills(day);
        }
        for (int i = quota(nRetail, k, W); i > 0 && p_.retail > 0; --i)
            retailReport(day, reports++ % p_.retail);
        for (int i = quota(nLevellings, k, W); i > 0 && p_.retail > 0; --i)
            levelling(day, levellings++ % p_.retail);
        for (int i = quota(nEntries, k, W); i > 0; --i)
            entry(day, int(r_.below(5)));
        if (monthEnd && periodic) {
            entry(day, 10);
            entry(day, 11);
        }
        // Rare documents wait for a day that offers a case for them.
        compensationsDue += quotaEarly(nCompensations, k, W);
        while (compensationsDue > 0 && compensation(day))
            --compensationsDue;
        creditsDue += quotaEarly(nCredits, k, W);
        while (creditsDue > 0 && creditNote(day))
            --creditsDue;
        for (int i = quota(nAdvances, k, W); i > 0; --i)
            advance(day);
        if (monthStart && month >= 3)
            interest(day);
        for (int i = quota(nOffers, k, W); i > 0; --i)
            offer(day);
        for (int i = quota(nPlain, k, W); i > 0; --i) {
            plainDocument(day, 2, "PR");
            plainDocument(day, 90, "INT");
        }
        if (k + 1 == W) {
            // One good sold out to the last piece, a draft not yet processed, the stock count.
            for (int g : inStock_[0])
                if (!goods_[std::size_t(g)].fractional && goods_[std::size_t(g)].baza == own_) {
                    sale(day, g);
                    break;
                }
            entry(day, 0, 0);
            stockCount(day);
        }
    }
    // The year's last entry, at the last second of the year.
    entry(days_ - 1, 3, 1, 86399);
    smallInventory();
    if (real())
        realShapes();
    if (nationalNames())
        sharedDocument(workdays_[std::size_t(W / 2)], 2, {LetteredPartners[0], LetteredPartners[1]});
    specialNumbers();
    for (const Order& o : orders_)
        if (o.sum != 0)
            throw std::logic_error("an order does not balance");
    writeStock();
    writeDocuments();
    writeInvoices();
    Counts counts;
    for (const char* n : {"KOMITENTI", "ROBA", "MAGACINI", "ANALITIKA", "SIFRE", "DOKUMENTI", "FAKTURE", "NALOZI", "DOKUMENTINANALOGU",
                          "DNEVNIK", "PROMENEZALIHA", "ZALIHE", "KURSNALISTA"})
        counts.emplace_back(QString::fromLatin1(n), t_.rows(QString::fromLatin1(n)));
    a_.batch.flush();
    t_.finish();
    a_.exec(QStringLiteral("set generator IDGEN to %1").arg(nextId_ - 1));
    a_.commit();
    setSecondaryIndexes(a_, true);
    counts.emplace_back(QStringLiteral("IDENTIFIKATORI"), a_.count(QStringLiteral("IDENTIFIKATORI")));
    a_.close();
    return counts;
}

} // namespace

Counts buildSource(const QString& path, const Options& o)
{
    SourceYear year(path, o);
    return year.run();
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
