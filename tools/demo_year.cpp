// The accounting year: code lists, then the business of one year day by day
// (opening order, purchases, sales, utility bills, retail, bank statements,
// ledger entries), then the stock rows and the documents with their final
// open amounts. This file runs the year; the files named in demo_source.h
// write its parts.

#include "demo_source.h"

namespace mkdemo {

// Finds the table by name or prepares its insert on the first call. Later calls ignore the column
// list, so all callers must pass values in the order of the first. The reference stays good until
// finish(), because the map owns each table through a pointer.
Table& Tables::operator()(const QString& name, const QStringList& columns)
{
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        std::unique_ptr<Table> table;
        // The choice is made once, when the table is first asked for, so writeInBackground() has
        // to be called before that.
        if (background_.contains(name))
            table = std::make_unique<BackgroundTable>(a_.db.databaseName(), name, columns);
        else
            table = std::make_unique<DirectTable>(a_.db, a_.tr, a_.batch, name, columns);
        it = tables_.emplace(name, std::move(table)).first;
    }
    return *it->second;
}

// Leaves the map empty: references handed out earlier are dead afterwards and rows() answers 0.
// Read the counts first.
void Tables::finish()
{
    for (auto& [name, table] : tables_)
        if (auto* b = dynamic_cast<BackgroundTable*>(table.get()))
            b->finish();
    tables_.clear();
}

qint64 Tables::rows(const QString& name) const
{
    // A table that was never asked for counts as 0 rows and is not created by the question.
    const auto it = tables_.find(name);
    return it == tables_.end() ? 0 : it->second->rows();
}

namespace {

// A document type with system 1 goes into every database, one with 0 only where the caller asks
// for user types.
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

} // namespace

int writeFixedRows(Tables& t, int base, bool withUserTypes)
{
    Table& tdo = t(QStringLiteral("TIPOVIDOKUMENATA"), cols({"TDO_BAZA", "TDO_ID", "TDO_SISTEMSKI", "TDO_NAZIV"}));
    for (const DocType& d : DocTypes)
        if (d.system || withUserTypes)
            tdo.insert({0, d.id, d.system, spelled(d.name)});
    Table& tna = t(QStringLiteral("TIPOVINALOGA"), cols({"TNA_ID"}));
    // Walks the numeric range, so each value between the two ends becomes an order type row.
    for (int i = OtOpening; i <= OtCash; ++i)
        tna.insert({i});
    Table& ope = t(QStringLiteral("OPERATERI"), cols({"OPE_BAZA", "OPE_ID", "OPE_PREZIME", "OPE_IME", "OPE_LOZINKA", "OPE_AKTIVNA"}));
    ope.insert({base, 100, QStringLiteral("Sistem"), QStringLiteral(" "), QStringLiteral("sistem"), 1});
    ope.insert({base, 101, QStringLiteral("Administrator"), QStringLiteral("Glavni"), QStringLiteral("admin"), 1});
    Table& dzo = t(QStringLiteral("DOPUSTENJAZAOPERATERA"),
                   cols({"DZO_BAZA", "DZO_ID", "DZO_OPERATER_BAZA", "DZO_OPERATER_ID", "DZO_DOPUSTENJE"}));
    // Permission rows count up from 900: four for operator 100 (900 to 903) and twelve for
    // operator 101 (904 to 915). The return value is therefore 915, and callers that need more ids
    // go on from there.
    int id = 900;
    for (int p = 1; p <= 4; ++p)
        dzo.insert({base, id++, base, 100, p});
    for (int p = 1; p <= 12; ++p)
        dzo.insert({base, id++, base, 101, p});
    return id - 1;
}

Plan planFor(Size size)
{
    // The values are matched to the fields of Plan by position alone, so a field added or moved
    // there has to be moved in all three rows.
    switch (size) {
    case Size::Small: return {40, 50, 150, 2, 1, 2, 3, 3, 0, 800, 40, 200};
    case Size::Medium: return {2000, 5000, 50000, 3, 3, 3, 6, 8, 30, 400, 2000, 10000};
    case Size::Large: return {20000, 100000, 500000, 5, 8, 4, 12, 20, 120, 250, 20000, 100000};
    }
    // Reached only by a value outside the three sizes. Without it the function could end without
    // returning a plan.
    throw std::logic_error("unknown size");
}

// Counts from zero: i = 0 gives 100001. The customer stock takes its shared codes from here, so a
// change moves those as well.
QString goodsCode(int i) { return QString::number(100001 + i); }

Counts buildDestination(const QString& path, const Options& o)
{
    Attachment a(path);
    Counts counts;
    {
        Tables t(a);
        // The new year starts with the system document types only. top is the highest id so far,
        // and further rows take theirs by raising it.
        int top = writeFixedRows(t, o.base, false);
        for (const char* n : {"TIPOVIDOKUMENATA", "TIPOVINALOGA", "OPERATERI", "DOPUSTENJAZAOPERATERA"})
            counts.emplace_back(QString::fromLatin1(n), t.rows(QString::fromLatin1(n)));
        if (o.profile == Profile::Real) {
            // Customers typed into the new year before the opening, under its own ids:
            // the partner transfer finds their codes and skips last year's rows.
            Table& kom = t(QStringLiteral("KOMITENTI"), cols({"KOM_BAZA", "KOM_ID", "KOM_GRAD", "KOM_ADRESA", "KOM_TELEFONI", "KOM_PIB",
                                                              "KOM_PDV", "KOM_STATUS", "KOM_NAZIV2", "KOM_STAN", "KOM_SPRAT", "KOM_JMBG"}));
            for (int i = 10; i < 13; ++i) {
                // One id serves both rows: the code and name in SIFRE and the partner details in
                // KOMITENTI. The three partners get 916 to 918 and the codes 20011 to 20013.
                const int kid = ++top;
                t(QStringLiteral("SIFRE"), SifreColumns)
                    .insert({o.base, kid, QString::number(20001 + i), QStringLiteral("Kupac unet u novoj godini %1").arg(i), 1, V()});
                kom.insert({o.base, kid, QStringLiteral("Beograd"), V(), V(), V(), V(), QStringLiteral("P"), V(), V(), V(), V()});
            }
            counts.emplace_back(QStringLiteral("KOMITENTI"), t.rows(QStringLiteral("KOMITENTI")));
        }
        a.batch.flush();
        t.finish();
        // The generator is left at the highest id in use, 915 or, with the partners, 918, so the
        // next id drawn by an increment is free.
        a.exec(QStringLiteral("set generator IDGEN to %1").arg(top));
    }
    a.close();
    return counts;
}

// Fills the code lists, plays the workdays in order, then writes the rows that depend on the whole
// year. The day loop changes shared state such as stock and open orders, so its calls can't be
// reordered without changing the data.
Counts SourceYear::run()
{
    // The secondary indexes stay off during the load and are switched on again after the commit,
    // which is cheaper than updating them row by row.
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
    // The arrays are sized by the number of warehouses and goods, so both lists must be complete
    // here, and no document may touch stock earlier.
    for (std::size_t w = 0; w < wh_.size(); ++w) {
        stock_[w].assign(goods_.size(), Stock{});
        stockPos_[w].assign(goods_.size(), -1);
    }
    cashPending_.assign(wh_.size(), 0);

    const int W = int(workdays_.size());
    const int J = p_.journal;
    // The yearly amounts scale with the journal size, with a floor so that small years still show
    // each kind. J = 2000 gives 80 purchases, 120 sales, 8 transfers and 40 retail reports.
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
    // Eight tenths of all purchases, sales and monthly utility bills. 80 purchases, 120 sales and
    // two utilities make 224 documents and so 179 payments; the rest stays without one.
    const int nPayments = (nPurchases + nSales + int(utility_.size()) * 12) * 8 / 10;
    // Salaries, depreciation and bank charges every month, quarter or half year, by size.
    const int every = J >= 5000 ? 1 : J >= 1000 ? 3 : 6;

    opening();
    // These counters outlive the single day. Starting month at 0 makes the first workday count as
    // a month start.
    int month = 0, billed = 0, transfers = 0, reports = 0, levellings = 0, compensationsDue = 0, creditsDue = 0;
    for (int k = 0; k < W; ++k) {
        const int day = workdays_[std::size_t(k)];
        const QDate date = first_.addDays(day);
        const bool monthStart = date.month() != month;
        month = date.month();
        // True on the last workday of a month, not on its last calendar day. The test for the
        // final workday comes first, as there is no next element to read.
        const bool monthEnd = k + 1 == W || first_.addDays(workdays_[std::size_t(k) + 1]).month() != month;
        // With every = 3 this holds in March, June, September and December, with 6 in June and
        // December.
        const bool periodic = month % every == 0;
        // The bank goes first, so it runs before any of this day's purchases and sales have been
        // made.
        bankDay(day, quota(nPayments, k, W), monthStart && periodic);
        for (int i = quota(nPurchases, k, W); i > 0; --i)
            purchase(day);
        // The counter walks through the shops in turn: three shops give 0, 1, 2, 0. The check for
        // retail > 0 also keeps the remainder from dividing by zero.
        for (int i = quota(nTransfers, k, W); i > 0 && p_.retail > 0; --i)
            transfer(day, transfers++ % p_.retail);
        for (int i = quota(nSales, k, W); i > 0; --i)
            sale(day);
        // Bills come once a month, on the first workday from the 5th on. If the 5th is no workday,
        // billed < month still holds on the next one.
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
        // A false result means that today offers no case, so the loop stops and the number due
        // carries over to the next workday. What is still due after the last one is dropped.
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
                    // Only the first match is sold. The loop has to end right here, since a sale
                    // can change the very stock list it is walking.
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
    // Checked before the closing rows are written. A sum other than zero ends the run with an
    // exception, and main then deletes the unfinished files.
    for (const Order& o : orders_)
        if (o.sum != 0)
            throw std::logic_error("an order does not balance");
    // These three write end-of-year state, so nothing that changes stock or open amounts may run
    // after this point.
    writeStock();
    writeDocuments();
    writeInvoices();
    Counts counts;
    // The counts are read while t_ still has its tables, because finish() empties it.
    for (const char* n : {"KOMITENTI", "ROBA", "MAGACINI", "ANALITIKA", "SIFRE", "DOKUMENTI", "FAKTURE", "NALOZI", "DOKUMENTINANALOGU",
                          "DNEVNIK", "PROMENEZALIHA", "ZALIHE", "KURSNALISTA"})
        counts.emplace_back(QString::fromLatin1(n), t_.rows(QString::fromLatin1(n)));
    a_.batch.flush();
    t_.finish();
    // nextId_ is the next free id, so the last one given out is one less. The background tables
    // have been written by now, and the commit follows before the indexes return.
    a_.exec(QStringLiteral("set generator IDGEN to %1").arg(nextId_ - 1));
    a_.commit();
    setSecondaryIndexes(a_, true);
    // Asked of the database itself, since t_ no longer knows any table.
    counts.emplace_back(QStringLiteral("IDENTIFIKATORI"), a_.count(QStringLiteral("IDENTIFIKATORI")));
    a_.close();
    return counts;
}

Counts buildSource(const QString& path, const Options& o)
{
    // The year object owns the whole run and is used once: run() closes its attachment at the end.
    SourceYear year(path, o);
    return year.run();
}

} // namespace mkdemo
