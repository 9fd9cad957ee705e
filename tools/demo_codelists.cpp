// The code lists of last year: currencies, operators, the chart of accounts
// and its definitions, taxes, own bank accounts, work units and accountable
// persons, the small lists.

#include "demo_source.h"

namespace mkdemo {

// Draws one rate series per currency as a random walk over workdays_ and leaves the euro's id in
// eur_. A single generator serves the three currencies in turn, so a new draw inside the loop or a
// currency put at the front changes the rates that follow it.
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
            // The walk stays in whole ten-thousandths, up to 0.03 dinars a step, so no
            // floating-point error builds up; the division comes at the insert.
            rate += r.range(-300, 300);
            // KLS_KOEFICIJENT_K and KLS_KOEFICIJENT_P come from the middle rate by integer
            // arithmetic that cuts off the rest: 1175800 gives 1169921 and 1181679, stored as
            // 116.9921 and 118.1679. KLS_KOEFICIJENT_CAR is filled on the first three calendar
            // days of a month, so a month with no working day among them has none.
            auto write = [&](int seconds, qint64 middle) {
                const bool noBuying = r.chance(20);
                const bool monthStart = first_.addDays(day).day() <= 3;
                kls.insert({own_, id(), nul(), nul(), own_, vid, at(day, seconds), V(double(middle) / 10000.0),
                            noBuying ? nul() : V(double(middle * 995 / 1000) / 10000.0), V(double(middle * 1005 / 1000) / 10000.0),
                            monthStart ? V(double(middle) / 10000.0) : nul(), nul(), nul()});
            };
            // The second rate at 14:30 is 0.015 dinars higher but leaves `rate` alone, so the next
            // day walks on from the morning value. The test on `every` is needed because the
            // francs pass position 40 too, a multiple of 5.
            write(0, rate);
            // Twice on one day: a correction later that day is a rate of its own.
            if (k == 40 && c.every == 1)
                write(14 * 3600 + 30 * 60, rate + 150);
        }
    }
}

// Writes three fixed users, then p_.persons / 2 drawn ones; the division drops the rest, so a plan
// with one person gets no drawn user. The fixed ids are literals and do not come from id(), so the
// two ranges must not meet.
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
    // Grants the first n numbers of a fixed sequence, 4, 7, 10 and so on, so a user with more
    // permissions also holds those of a user with fewer. As 3 and 40 share no factor, the numbers
    // stay distinct up to n = 40; the callers ask for at most 10.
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
        // A braced list is evaluated left to right, which fixes the order in which these values
        // are drawn from r. Plain function arguments would leave that order to the compiler.
        ope.insert({own_, opId, surname(r), firstName(r), digits(r, 6), r.chance(850) ? 1 : 0});
        permissions(opId, int(r.range(2, 10)));
    }
}

// Builds the tree of classes, groups and four-digit accounts, then the analytic accounts below
// them, and records the analytic ids in accounts_ under the full number, such as 202000. Needs
// wh_, banks_ and bankCodes_ filled first, as warehouses and own bank accounts become analytic
// accounts; without them 1320, 1340 and 2410 would have no analytic rows.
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
    // Maps a number to its row id so that children find their parent: group 20 looks up class 2,
    // account 2020 looks up group 20. Parents must be inserted first, since at() throws
    // std::out_of_range for a number not yet in the map.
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
    // Adds a four-digit account with its analytic accounts. Konto 2020 with suffix 01 is stored as
    // ANA_KONTO 01 below its parent and as key 202001 in accounts_. A negative `sub` becomes null.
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
    // The suffix is what follows the fourth character, so 132001 gives 01. account() puts the
    // first four back, so a wholesale account has to begin with 1320 and a retail one with 1340,
    // or accounts_ would hold a number different from the warehouse's own.
    for (const Warehouse& w : wh_)
        (w.retail ? retail : wholesale)
            .push_back({w.account.mid(4), (w.retail ? QStringLiteral("Roba u prodavnici ") : QStringLiteral("Roba u magacinu ")) + w.code.trimmed(), 0, 2});
    for (std::size_t b = 0; b < banks_.size(); ++b)
        bank.push_back({pad(qint64(b) + 1, 2), spelled("Tekuci racun ") + bankCodes_[b], 0, 0});
    services.push_back({QStringLiteral("00"), spelled("Troskovi neproizvodnih usluga"), 0, 0});
    // Suffixes 98 and 99 of this account go to the twins further down, so extraAccounts has to
    // stay below 98 for the numbers to be unique.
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
        // A twin takes the id of an existing account and differs from it by its base: three rows
        // share the ANA_ID of 550000, so a reader has to match ANA_BAZA as well. accountBase_
        // keeps that base beside the shared id in accounts_. The accounts named in `of` must exist
        // by now, so this block stays after the account() calls.
        for (const Twin& w : twins) {
            const QString k = QString::fromLatin1(w.konto);
            ana.insert({w.baza, acc(QString::fromLatin1(w.of)), own_, synIds.at(k.left(4)), w.kind, k.mid(4), spelled(w.text), w.sub});
            accounts_[k] = acc(QString::fromLatin1(w.of));
            accountBase_[k] = w.baza;
        }
    }
}

// Runs after chartOfAccounts(), which creates the accounts used here, and after
// workUnitsAndPersons(), because units_[0] and units_.back() need at least one work unit. The
// numbers 132001 and 241001 also call for a wholesale warehouse with suffix 01 and an own bank
// account.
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
        // The 17 definitions take keys 1 to 17, and 1, 5, 9, 13 and 17 get a status. There key / 4
        // runs from 0 to 4, so the remainder by three picks entries 0, 1, 2, 0, 1. Inserting a
        // definition in the middle shifts which ones carry a status.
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

// An id made here serves twice: code() takes it with the code and the name, and TARIFE, STOPE or
// TAKSE gets a row with just the key. The percentages and amounts sit in dated rows, where a later
// row points back at the one it follows. tariffs_ and taxIds_ keep the ids for use outside this
// method.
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
    // Counted from first_ by the calendar, so leap years come out right: from 1 January, 1 July is
    // day 181 in 2021 and day 182 in 2020.
    const int july = first_.daysTo(QDate(o_.year, 7, 1));
    const int march = first_.daysTo(QDate(o_.year, 3, 15));
    const int g1 = id();
    snd.insert({own_, g1, own_, tariffs_[0], own_, s20, nul(), nul(), at(0), 20.0});
    // Entered again in March, to the second, with the same rate.
    snd.insert({own_, id(), own_, tariffs_[0], own_, s20, own_, g1, at(march, 12 * 3600 + 30 * 60 + 15), 20.0});
    // This tariff changes in midyear, with the later row pointing at r1: a document of 30 June
    // falls under 8 percent, one of 1 July under 10.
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

// Fills banks_, bankCodes_ and bankNumbers_ in step, so one index fits the three.
// chartOfAccounts() and smallLists() read them, so this has to run before both.
void SourceYear::ownBankAccounts()
{
    Table& nzr = t("NASIZIRORACUNI", {"NZR_BAZA", "NZR_ID", "NZR_RACUN", "NZR_DEVIZNI"});
    const char* banks[] = {"Banca Intesa", "UniCredit", "Komercijalna banka", "Raiffeisen"};
    const char* prefixes[] = {"160", "170", "205", "265"};
    Rng r(o_.seed, "banks");
    for (int b = 0; b < p_.banks; ++b) {
        // The third account is the one in foreign currency, so a plan with fewer than three has
        // none. The codes run TR1, TR2, DEV1, TR4, without a TR3.
        const bool foreignCurrency = b == 2;
        const QString c = foreignCurrency ? QStringLiteral("DEV1") : QStringLiteral("TR%1").arg(b + 1);
        // Two statements fix the order of the draws; as operands of + in one expression they could
        // be evaluated either way round. The last two digits are drawn like the others, not
        // computed from the number.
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
    // The index below is taken modulo 12 whichever list is chosen, so a shorter list would be read
    // past its end and a longer one never used up.
    static_assert(std::size(plain) == 12 && std::size(lettered) == 12);
    const auto& names = nationalNames() ? lettered : plain;
    for (int i = 0; i < p_.workUnits; ++i) {
        const int rid = id();
        // From the thirteenth unit on, the names repeat with a number: i = 12 gives RJ13 and
        // "Uprava 2" from the plain list.
        code(own_, rid, QStringLiteral("RJ%1").arg(pad(i + 1, 2)), QString::fromUtf8(names[i % 12]) + (i >= 12 ? QStringLiteral(" %1").arg(i / 12 + 1) : QString()));
        raj.insert({own_, rid});
        units_.push_back(rid);
    }
    Rng r(o_.seed, "persons");
    for (int i = 0; i < p_.persons; ++i) {
        const int pid = id();
        // Both draws are made even where fixed names replace them, so the persons from the third
        // on start from the same point in the random sequence either way.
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

// Comes after chartOfAccounts(), for the accounts it refers to, and after ownBankAccounts(), as
// bankNumbers_[0] needs at least one entry.
void SourceYear::smallLists()
{
    Table& tnb = t("TIPOVINALOGABLAGAJNE", {"TNB_ID", "TNB_ANA_TROSAK_BAZA", "TNB_ANA_TROSAK_ID", "TNB_ANA_GLAVNI_BAZA", "TNB_ANA_GLAVNI_ID", "TNB_NAZIV"});
    const int cash = acc(QStringLiteral("243000"));
    // The ids are literals, and the table has no base column for them. The rows differ in their
    // references: 1 and 3 have both accounts, 2 has the cash account alone, 4 has neither.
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
    // The templates leave the amount, the reference numbers and the value date null, and share the
    // first own bank account as the payer's.
    for (const Tpl& p : tpls)
        bvi.insert({own_, id(), QString::fromLatin1(p.name), owner, QStringLiteral("Kralja Petra 1"), QStringLiteral("Beograd"), QString::fromLatin1(p.purpose),
                    nul(), nul(), spelled(p.payee), nul(), nul(), QStringLiteral("Beograd"), QString::fromLatin1(p.code), QStringLiteral("RSD"),
                    nul(), bankNumbers_[0], QStringLiteral("97"), nul(), QString::fromLatin1(p.account), QStringLiteral("97"), nul(), nul()});
    // A template saved with almost nothing filled in; one field holds the empty text.
    bvi.insert({own_, id(), QStringLiteral("Prazan"), QString(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul(),
                nul(), nul(), nul(), nul(), nul(), nul(), nul(), nul()});

    Table& tsr = t("TIPOVISTAVKI_RN", {"TSR_BAZA", "TSR_ID", "TSR_NAZIV"});
    // The blanks around one name are part of the data; trimming the literal would change what is
    // handed on.
    for (const char* n : {"Montaza", "  Servis na terenu  ", "Prevoz", "Rad na sat", "Materijal", "Dijagnostika"})
        tsr.insert({own_, id(), spelled(n)});
}

} // namespace mkdemo
