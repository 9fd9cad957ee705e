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
    if (it == tables_.end())
        it = tables_.emplace(name, std::make_unique<Table>(a_.db, a_.tr, a_.batch, name, columns)).first;
    return *it->second;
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
V text(const QString& s) { return V(s); }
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
        l << QLatin1String(n);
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
            tdo.insert({0, d.id, d.system, QString::fromUtf8(d.name)});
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
    case Size::Small: return {40, 50, 200, 2, 1, 2, 3, 3, 0, 800, 40, 200};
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
        const int top = writeFixedRows(t, o.base, false);
        a.batch.flush();
        a.exec(QStringLiteral("set generator IDGEN to %1").arg(top));
        for (const char* n : {"TIPOVIDOKUMENATA", "TIPOVINALOGA", "OPERATERI", "DOPUSTENJAZAOPERATERA"})
            counts.emplace_back(QLatin1String(n), t.rows(QLatin1String(n)));
    }
    a.close();
    return counts;
}

namespace {

enum class Role { Customer, Supplier, Both, Utility, Export };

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
    enum Kind { Goods, Service, Utility, Purchase, Advance } kind;
    int doc;
    int partner;
    int term;
    qint64 amount, tax, discount;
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
    Table& t(const char* name, std::initializer_list<const char*> columns) { return t_(QLatin1String(name), cols(columns)); }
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
    void purchase(int day, int k);
    void sale(int day, int forcedGood = -1);
    void utilityBills(int day);
    void transfer(int day, int retail);
    void retailReport(int day, int retail);
    void levelling(int day, int retail);
    void entry(int day, int kind, int processed = 1, int seconds = 0);
    void compensation(int day);
    void creditNote(int day);
    void bankDay(int day, int payments, bool monthStart);
    void advance(int day);
    void interest(int day);
    void offer(int day);
    void plainDocument(int day, int type, const char* prefix);
    void smallInventory();
    void stockCount(int day);
    void specialNumbers();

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
    int outletCount_ = 0;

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
    int utilityMonth_ = 0;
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
        if (QLatin1String(c.code) == QLatin1String("EUR"))
            eur_ = vid;
        val.insert({own_, vid, QLatin1String(c.code), QLatin1String(c.name)});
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
    // 102 and 103 are the fixed users; one without a first name, one with an empty password.
    const Fixed fixed[] = {{102, "Petrović", "Marko", "mp2021", 1}, {103, "Jovanović", " ", "aj", 1}, {104, "Nikolić", "Ivana", "", 0}};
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
        synIds[QLatin1String(s.konto)] = sid;
        sin.insert({own_, sid, nul(), nul(), QLatin1String(s.konto), QLatin1String(s.text), 0});
    }
    for (const Syn& s : groups) {
        const int sid = id();
        synIds[QLatin1String(s.konto)] = sid;
        sin.insert({own_, sid, own_, synIds.at(QString(QLatin1Char(s.konto[0]))), QLatin1String(s.konto), QLatin1String(s.text), 0});
    }
    // Analytic accounts: suffix, text, subanalytic flag (1 per partner, 0 not, -1 null), kind.
    struct Ana {
        QString suffix, text;
        int sub, kind;
    };
    auto account = [&](const char* konto, const char* text, std::vector<Ana> list) {
        const QString k = QLatin1String(konto);
        const int sid = id();
        sin.insert({own_, sid, own_, synIds.at(k.left(2)), k, QLatin1String(text), 1});
        for (const Ana& a : list) {
            const int aid = id();
            accounts_[k + a.suffix] = aid;
            ana.insert({own_, aid, own_, sid, a.kind, a.suffix, a.text, a.sub < 0 ? nul() : V(a.sub)});
        }
    };
    auto one = [](const char* text, int sub = 0, int kind = 0) { return std::vector<Ana>{{QStringLiteral("00"), QLatin1String(text), sub, kind}}; };
    std::vector<Ana> wholesale, retail, bank, services;
    for (const Warehouse& w : wh_)
        (w.retail ? retail : wholesale)
            .push_back({w.account.mid(4), (w.retail ? QStringLiteral("Roba u prodavnici ") : QStringLiteral("Roba u magacinu ")) + w.code.trimmed(), 0, 2});
    for (std::size_t b = 0; b < banks_.size(); ++b)
        bank.push_back({pad(qint64(b) + 1, 2), QStringLiteral("Tekuci racun ") + bankCodes_[b], 0, 0});
    services.push_back({QStringLiteral("00"), QStringLiteral("Troskovi neproizvodnih usluga"), 0, 0});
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
            {{QStringLiteral("00"), QStringLiteral("PDV u primljenim fakturama - opsta stopa"), 0, 0},
             {QStringLiteral("01"), QStringLiteral("PDV u primljenim fakturama - posebna stopa"), 0, 0}});
    account("3020", "Udeli drustva s ogranicenom odgovornoscu", one("Osnovni kapital"));
    account("4350", "Dobavljaci u zemlji", one("Dobavljaci u zemlji", 1, 1));
    account("4360", "Dobavljaci u inostranstvu", one("Dobavljaci u inostranstvu", 1, 1));
    account("4700", "Obaveze za PDV po izdatim fakturama",
            {{QStringLiteral("00"), QStringLiteral("PDV po izdatim fakturama - opsta stopa"), 0, 0},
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
}

void SourceYear::accountDefinitions()
{
    Table& sta = t("STATUSKONTA", {"STA_BAZA", "STA_ID", "STA_STATUS"});
    std::vector<int> statuses;
    for (const char* s : {"Aktivan", "Pasivan", "Aktivno-pasivan"}) {
        statuses.push_back(id());
        sta.insert({own_, statuses.back(), QLatin1String(s)});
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
        kdf.insert({own_, id(), own_, acc(QLatin1String(d.konto)), d.change, 0, d.type, QLatin1String(d.text), rajB, rajI, staB, staI, key});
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
        code(own_, tariffs_[std::size_t(i)], QLatin1String(tariffCodes[i]), QLatin1String(tariffNames[i]));
        tar.insert({own_, tariffs_[std::size_t(i)]});
    }
    auto rate = [&](const char* c, const char* n) {
        const int sid = id();
        code(own_, sid, QLatin1String(c), QLatin1String(n));
        stp.insert({own_, sid});
        return sid;
    };
    const int s20 = rate("S20", "Stopa 20%"), s8 = rate("S8", "Stopa 8%"), s10 = rate("S10", "Stopa 10%"), s0 = rate("S0", "Stopa 0%");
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
    code(own_, eko, QStringLiteral("EKO"), QStringLiteral("Eko taksa"));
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
        const QString number = QLatin1String(prefixes[b % 4]) + QLatin1Char('-') + digits(r, 13) + QLatin1Char('-') + digits(r, 2);
        const int nid = id();
        code(own_, nid, c, (foreignCurrency ? QStringLiteral("Devizni racun ") : QStringLiteral("Tekuci racun ")) + QLatin1String(banks[b % 4]));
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
    const char* names[] = {"Uprava",   "Prodaja",     "Magacin", "Servis",    "Maloprodaja", "Transport",
                           "Racunovodstvo", "Nabavka", "Marketing", "Proizvodnja", "Odrzavanje", "Informatika"};
    for (int i = 0; i < p_.workUnits; ++i) {
        const int rid = id();
        code(own_, rid, QStringLiteral("RJ%1").arg(pad(i + 1, 2)), QString::fromUtf8(names[i % 12]) + (i >= 12 ? QStringLiteral(" %1").arg(i / 12 + 1) : QString()));
        raj.insert({own_, rid});
        units_.push_back(rid);
    }
    Rng r(o_.seed, "persons");
    for (int i = 0; i < p_.persons; ++i) {
        const int pid = id();
        const QString s = surname(r), f = firstName(r);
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
        code(own_, mid, c, (commission ? QStringLiteral("Komisioni magacin ") : QStringLiteral("Veleprodajni magacin ")) + city(r));
        mag.insert({own_, mid, 1, 1, nul(), nul(), commission ? 1 : 0});
        wh_.push_back({own_, mid, c, false, QStringLiteral("1320") + pad(w + 1, 2)});
    }
    for (int m = 0; m < p_.retail; ++m) {
        const int oid = id();
        const QString place = city(r);
        code(own_, oid, QStringLiteral("PRO%1").arg(m + 1), QStringLiteral("Prodavnica ") + place);
        mpo.insert({own_, oid});
        const int mid = id();
        const QString c = QStringLiteral("MP%1").arg(m + 1);
        code(own_, mid, c, QStringLiteral("Maloprodajni magacin ") + place);
        mag.insert({own_, mid, 2, 2, own_, oid, 0});
        wh_.push_back({own_, mid, c, true, QStringLiteral("1340") + pad(m + 1, 2)});
    }
    outletCount_ = p_.retail;
    // An outlet whose warehouse was closed: no warehouse refers to it.
    const int spare = id();
    code(own_, spare, QStringLiteral("PRO%1").arg(p_.retail + 1), QStringLiteral("Prodavnica u zakupu"), V(0));
    mpo.insert({own_, spare});
    stock_.assign(wh_.size(), {});
    inStock_.assign(wh_.size(), {});
    stockPos_.assign(wh_.size(), {});
}

