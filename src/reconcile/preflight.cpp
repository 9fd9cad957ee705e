#include "preflight.h"

#include "console/console.h"
#include "console/controls.h"
#include "console/format.h"
#include "db/query.h"
#include "db/session.h"
#include "db/text.h"

#include <QHash>
#include <QMap>
#include <cmath>

namespace reconcile {

QString levelName(Level l)
{
    switch (l) {
    case Level::Stop: return QStringLiteral("stop");
    case Level::Warn: return QStringLiteral("warn");
    case Level::Info: return QStringLiteral("info");
    }
    return {};
}

namespace {

// Every key is a pair: base and id.
using KeyPair = std::pair<qint64, qint64>;
QString keyText(const KeyPair& k) { return QStringLiteral("%1/%2").arg(k.first).arg(k.second); }

struct Rows {
    db::Query q;
    Rows(db::Connection& c, db::Transaction& t, const QString& sql, const QHash<QString, db::Value>& params = {})
        : q(QStringLiteral("preflight"), c, t)
    {
        q.setSelectSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        q.fetchAll();
    }
    ~Rows() { q.close(); }
    int count() const { return q.recordCount(); }
    db::Value cell(int r, int c) const { return q.cell(r, c); }
    QString text(int r, int c) const { return q.cell(r, c).toString(); }
    KeyPair key(int r, int c) const { return {q.cell(r, c).toInt(), q.cell(r, c + 1).toInt()}; }
};

QString quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// A code list as the transfers copy it: key pair and code of every row.
struct CodeList {
    const char* kind;
    const char* sql; // base, id, code
    bool keyedInCodeRows; // the key pair is that of a SIFRE row, which every coded list shares
};
const CodeList CodeLists[] = {
    {"account", "select ANA_BAZA, ANA_ID, SIN_KONTO || ANA_KONTO from ANALITIKA "
                "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID)", false},
    {"partner", "select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE inner join KOMITENTI on (KOM_BAZA = SIF_BAZA and KOM_ID = SIF_ID)", true},
    {"good", "select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE inner join ROBA on (ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID)", true},
    {"warehouse", "select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE inner join MAGACINI on (MAG_BAZA = SIF_BAZA and MAG_ID = SIF_ID)", true},
};

const QString AllCodeRows = QStringLiteral("select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE");

class Check {
public:
    Check(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2, const Period& p)
        : src_(src), tr1_(tr1), dst_(dst), tr2_(tr2), period_(p)
    {
    }

    std::vector<Finding> run()
    {
        if (!charsets())
            return std::move(found_);
        codes();
        partnerBlanks();
        subanalyticFlags();
        unprocessedRows();
        stock();
        openingOrders();
        return std::move(found_);
    }

private:
    void add(Level l, const char* check, const QString& subject, const QString& figure, const QString& text)
    {
        found_.push_back({l, QString::fromLatin1(check), subject, figure, text});
    }

    // A database holding NONE text is read only in the set it was written in;
    // with none named nothing of it can be read, so nothing else is checked.
    bool charsets()
    {
        bool readable = true;
        for (db::Connection* c : {&src_, &dst_}) {
            const QString side = c == &src_ ? QStringLiteral("source") : QStringLiteral("destination");
            if (!c->refusal().isEmpty()) {
                add(Level::Stop, "charset", side, c->defaultCharset(), c->refusal());
                readable = false;
            } else if (c->holdsNoneText()) {
                add(Level::Info, "charset", side, c->charset().name(),
                    QStringLiteral("the %1 database holds texts of the character set NONE (default set %2): read as %3, as configured")
                        .arg(side, c->defaultCharset(), c->charset().name()));
            }
        }
        return readable;
    }

    // The transfers keep the source's key pairs. A source row whose code the
    // destination lacks is created by its transfer unless the key pair is taken
    // there; the accounts, goods and warehouses transfers copy every row, so a
    // key pair taken under another code refuses even a code the destination has.
    // The partners transfer leaves out the codes the destination has.
    void codes()
    {
        QHash<KeyPair, QString> codeRows; // destination SIFRE: key pair -> code
        {
            Rows d(dst_, tr2_, AllCodeRows);
            for (int r = 0; r < d.count(); ++r)
                codeRows.insert(d.key(r, 0), db::trimBlanks(d.text(r, 2)));
        }
        for (const CodeList& list : CodeLists) {
            const QString kind = QString::fromLatin1(list.kind);
            const QString sql = QString::fromLatin1(list.sql);
            QHash<KeyPair, QString> ownKeys; // a list keyed in its own table: its key pairs
            QHash<QString, KeyPair> there;
            {
                Rows d(dst_, tr2_, sql);
                for (int r = 0; r < d.count(); ++r) {
                    const QString c = db::trimBlanks(d.text(r, 2));
                    there.insert(c, d.key(r, 0));
                    if (!list.keyedInCodeRows)
                        ownKeys.insert(d.key(r, 0), c);
                }
            }
            const QHash<KeyPair, QString>& taken = list.keyedInCodeRows ? codeRows : ownKeys;
            Rows s(src_, tr1_, sql + QStringLiteral(" order by 1, 2"));
            for (int r = 0; r < s.count(); ++r) {
                const KeyPair k = s.key(r, 0);
                const QString c = db::trimBlanks(s.text(r, 2));
                const auto at = taken.constFind(k);
                if (at == taken.cend() || *at == c)
                    continue;
                if (!there.contains(c))
                    add(Level::Stop, "code", c, keyText(k),
                        QStringLiteral("%1 %2 (%3): not in the destination, and no step creates it: the transfer keeps its key pair, "
                                       "which the destination gives to %4")
                            .arg(kind, c, keyText(k), quoted(*at)));
                else if (kind != QLatin1String("partner"))
                    add(Level::Stop, "collision", c, keyText(k),
                        QStringLiteral("%1 %2 (%3): the transfer would refuse its key pair, which the destination gives to %4")
                            .arg(kind, c, keyText(k), quoted(*at)));
            }
        }
    }

    // Codes are compared without their surrounding blanks: such a code is
    // written trimmed, and two that differ only by them become one.
    void partnerBlanks()
    {
        const QString sql = QString::fromLatin1(CodeLists[1].sql) + QStringLiteral(" order by 1, 2");
        for (bool source : {true, false}) {
            Rows s(source ? src_ : dst_, source ? tr1_ : tr2_, sql);
            const QString side = source ? QStringLiteral("source") : QStringLiteral("destination");
            QMap<QString, QStringList> byTrimmed;
            for (int r = 0; r < s.count(); ++r) {
                const QString raw = s.text(r, 2);
                const QString c = db::trimBlanks(raw);
                byTrimmed[c] << quoted(raw) + QStringLiteral(" (") + keyText(s.key(r, 0)) + QLatin1Char(')');
                if (raw != c)
                    add(Level::Info, "blanks", c, keyText(s.key(r, 0)),
                        QStringLiteral("%1 partner code %2 (%3) has surrounding blanks: it is carried as %4")
                            .arg(side, quoted(raw), keyText(s.key(r, 0)), quoted(c)));
            }
            for (auto it = byTrimmed.cbegin(); it != byTrimmed.cend(); ++it)
                if (it.value().size() > 1)
                    add(Level::Warn, "blanks", it.key(), QString::number(it.value().size()),
                        QStringLiteral("%1 partner codes %2 differ only by surrounding blanks: written trimmed they share the code %3, "
                                       "and the tie-out compares them as one partner")
                            .arg(side, it.value().join(QStringLiteral(", ")), quoted(it.key())));
        }
    }

    // Only accounts flagged 1 carry their balance per partner; a flag never
    // set carries the account's balance without partners.
    void subanalyticFlags()
    {
        QHash<KeyPair, qint64> withPartners;
        {
            Rows j(src_, tr1_, QStringLiteral("select DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, count(*) from DNEVNIK "
                                              "where DNE_SIFRA_ID is not null group by DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID"));
            for (int r = 0; r < j.count(); ++r)
                withPartners.insert(j.key(r, 0), j.cell(r, 2).toInt());
        }
        Rows a(src_, tr1_, QStringLiteral("select ANA_BAZA, ANA_ID, SIN_KONTO || ANA_KONTO, ANA_SUBANALITIKA from ANALITIKA "
                                          "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
                                          "order by 3"));
        for (int r = 0; r < a.count(); ++r) {
            const KeyPair k = a.key(r, 0);
            const QString konto = db::trimBlanks(a.text(r, 2));
            const qint64 rows = withPartners.value(k);
            if (a.cell(r, 3).isNull())
                add(rows > 0 ? Level::Warn : Level::Info, "subanalytic", konto, QString::number(rows),
                    QStringLiteral("account %1 (%2): subanalytic flag not set; %3 journal rows name a partner, carried without partners")
                        .arg(konto, keyText(k))
                        .arg(rows));
            else if (a.cell(r, 3).toInt() != 1 && rows > 0)
                add(Level::Warn, "subanalytic", konto, QString::number(rows),
                    QStringLiteral("account %1 (%2): not kept per partner, but %3 journal rows name a partner, carried without partners")
                        .arg(konto, keyText(k))
                        .arg(rows));
        }
    }

    // The opening reads processed rows only: the rest stays behind, as meant,
    // but the operator should see what.
    void unprocessedRows()
    {
        Rows u(src_, tr1_,
               QStringLiteral("select SIN_KONTO, ANA_KONTO, count(*), sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) ") +
                   sourceJournalFrom() + QStringLiteral("and DNE_OBRADJENO <> 1 group by SIN_KONTO, ANA_KONTO"),
               {{QStringLiteral("PRVI"), period_.first}, {QStringLiteral("DRUGI"), period_.lastSecond()}});
        for (int r = 0; r < u.count(); ++r) {
            const QString konto = db::trimBlanks(u.text(r, 0)) + db::trimBlanks(u.text(r, 1));
            const QString amount = format::amount(u.cell(r, 3).toDouble());
            add(Level::Info, "unprocessed", konto, amount,
                QStringLiteral("account %1: %2 unprocessed journal rows in the period, balance %3: not carried")
                    .arg(konto)
                    .arg(u.cell(r, 2).toInt())
                    .arg(amount));
        }
    }

    // Stock on the last day: a good without a price there opens at value 0;
    // a warehouse keeps its key pair, so the destination's row under it must
    // be the same warehouse.
    void stock()
    {
        Rows s(src_, tr1_,
               QStringLiteral("select S.RB, S.RI, S.MB, S.MI, R.SIF_SIFRA, M.SIF_SIFRA, S.KOLICINA, "
                              "  (select CENA from CENANADAN(S.RB, S.RI, S.MB, S.MI, :POSLEDNJI)) CENA ") +
                   stockOnLastDayFrom() + QStringLiteral("order by 5, 6"),
               {{QStringLiteral("DODANA"), period_.dayAfter()}, {QStringLiteral("POSLEDNJI"), period_.last}});
        QMap<KeyPair, std::pair<QString, double>> warehouses; // with stock: code, quantity
        for (int r = 0; r < s.count(); ++r) {
            const double quantity = s.cell(r, 6).toDouble();
            if (format::roundCents(quantity) == 0)
                continue;
            const QString good = db::trimBlanks(s.text(r, 4));
            const QString warehouse = db::trimBlanks(s.text(r, 5));
            auto& w = warehouses[s.key(r, 2)];
            w.first = warehouse;
            w.second += quantity;
            const db::Value price = s.cell(r, 7);
            if (price.isNull() || price.toDouble() == 0)
                add(Level::Warn, "price", good, format::amount(quantity),
                    QStringLiteral("good %1 in warehouse %2: quantity %3 on the last day and no price: it opens at value 0")
                        .arg(good, warehouse, format::amount(quantity)));
        }
        if (warehouses.isEmpty())
            return;
        QHash<KeyPair, QString> there; // destination warehouses
        QHash<QString, KeyPair> byCode;
        {
            Rows d(dst_, tr2_, QString::fromLatin1(CodeLists[3].sql));
            for (int r = 0; r < d.count(); ++r) {
                there.insert(d.key(r, 0), db::trimBlanks(d.text(r, 2)));
                byCode.insert(db::trimBlanks(d.text(r, 2)), d.key(r, 0));
            }
        }
        for (auto it = warehouses.cbegin(); it != warehouses.cend(); ++it) {
            const auto& [code, quantity] = it.value();
            const auto at = there.constFind(it.key());
            if (at == there.cend() && !byCode.contains(code)) {
                // An empty list is the new year before its transfers, which
                // create it; a destination holding warehouses (a copy of last
                // year, or one transferred already) lacks this one.
                if (!there.isEmpty())
                    add(Level::Warn, "warehouse", code, format::amount(quantity),
                        QStringLiteral("source warehouse %1 (%2) holds stock %3 and the destination, which holds warehouses, lacks it: "
                                       "its stock is carried only after \"Magacini\" copies it")
                            .arg(code, keyText(it.key()), format::amount(quantity)));
                continue;
            }
            if (at != there.cend() && *at == code)
                continue; // the same warehouse
            const QString why = at != there.cend()
                                    ? QStringLiteral("the destination's warehouse %1 is %2").arg(keyText(it.key()), quoted(*at))
                                    : QStringLiteral("the destination has it only as %1").arg(keyText(byCode.value(code)));
            add(Level::Stop, "warehouse", code, format::amount(quantity),
                QStringLiteral("source warehouse %1 (%2) holds stock %3 and has no destination warehouse under its key pair: %4")
                    .arg(code, keyText(it.key()), format::amount(quantity), why));
        }
    }

    // A destination copied from last year still holds last year's opening
    // order, which the deletion run removes; one dated after the period means
    // the new year is opened already, and a second opening would double it.
    void openingOrders()
    {
        Rows o(dst_, tr2_,
               QStringLiteral("select NAL_BAZA, NAL_ID, NAL_BROJ, NAL_DATUM, "
                              "(select sum(coalesce(DNE_DUGUJE, 0)) from DOKUMENTINANALOGU "
                              " inner join DNEVNIK on (DNE_DNN_BAZA = DNN_BAZA and DNE_DNN_ID = DNN_ID) "
                              " where DNN_NALOG_BAZA = NAL_BAZA and DNN_NALOG_ID = NAL_ID) "
                              "from NALOZI where NAL_TIP_NALOGA = 0 order by NAL_BAZA, NAL_ID"));
        for (int r = 0; r < o.count(); ++r) {
            const QString number = db::trimBlanks(o.text(r, 2));
            const QString debit = format::amount(o.cell(r, 4).toDouble());
            const bool dated = !o.cell(r, 3).isNull();
            const QString date = dated ? format::date(o.cell(r, 3).toDateTime()) : QStringLiteral("no date");
            if (dated && o.cell(r, 3).toDateTime() < period_.dayAfter())
                add(Level::Info, "opening order", keyText(o.key(r, 0)), debit,
                    QStringLiteral("the destination holds last year's opening order %1 (%2) of %3, debit %4: the deletion run removes it")
                        .arg(number, keyText(o.key(r, 0)), date, debit));
            else
                add(Level::Stop, "opening order", keyText(o.key(r, 0)), debit,
                    QStringLiteral("the destination already holds opening order %1 (%2) of %3, debit %4: a second opening would count "
                                   "everything twice")
                        .arg(number, keyText(o.key(r, 0)), date, debit));
        }
    }

    db::Connection& src_;
    db::Transaction& tr1_;
    db::Connection& dst_;
    db::Transaction& tr2_;
    Period period_;
    std::vector<Finding> found_;
};

} // namespace

std::vector<Finding> preflight(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2,
                               const Period& period)
{
    return Check(src, tr1, dst, tr2, period).run();
}

QStringList preflightLines(const std::vector<Finding>& findings)
{
    QStringList lines;
    int counts[3] = {0, 0, 0};
    for (const Finding& f : findings) {
        lines << levelName(f.level) + QStringLiteral(": ") + f.text;
        ++counts[int(f.level)];
    }
    lines << QStringLiteral("total preflight: %1 stop, %2 warn, %3 info").arg(counts[0]).arg(counts[1]).arg(counts[2]);
    return lines;
}

void runPreflight(db::Session& s, console::Console& c)
{
    const console::Period period = console::period(c, QString(), QString());
    const Period p{period.first, period.last};
    c.log(QStringLiteral("Provera pre prenosa: %1 - %2").arg(format::date(p.first), format::date(p.last)));
    for (const QString& line : preflightLines(preflight(s.db1, s.tr1, s.db2, s.tr2, p)))
        c.log(line);
}

} // namespace reconcile
