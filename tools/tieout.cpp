// tieout: after a year opening, compares what last year's database says the
// year closed with against what the new year's database opened with.
//
//   tieout --source S --destination D [--from 01.01.2021] [--to 31.12.2021]
//          [--source-charset SET] [--destination-charset SET]
//
// SET names the character set a NONE database's texts are in (WIN1250, ...),
// as psbatch takes it; without it such a database is refused.
// Per account (synthetic and analytic konto), per partner on the accounts
// kept per partner, and per good and warehouse (quantity in the stock rows,
// value in the stock movements of the opening), one line for every figure
// that differs by 0.005 or more, and every source account, partner, good
// and warehouse the destination has no code for; then one totals line per
// section. Exit 0
// when everything ties out, 1 when anything differs, 2 on bad arguments or
// a database error. Both databases are only read: the transactions are
// rolled back before the detach.

#include "console/format.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/settings.h"
#include "db/text.h"
#include "db/value.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr double Tolerance = 0.005;

struct Options {
    QString source;
    QString destination;
    QString from = QStringLiteral("01.01.2021");
    QString to = QStringLiteral("31.12.2021");
    QString sourceCharset = QStringLiteral("detect");
    QString destinationCharset = QStringLiteral("detect");
};

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage(const QString& why)
{
    err() << "tieout: " << why << "\n"
          << "usage: tieout --source S --destination D [--from dd.mm.yyyy] [--to dd.mm.yyyy] "
             "[--source-charset SET] [--destination-charset SET]\n";
    err().flush();
    return 2;
}

std::optional<Options> parse(const QStringList& args, QString& why)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // "--option value" or "--option=value".
        const qsizetype eq = args[i].startsWith(QLatin1String("--")) ? args[i].indexOf(QLatin1Char('=')) : -1;
        const QString a = eq < 0 ? args[i] : args[i].left(eq);
        QString* target = nullptr;
        if (a == QLatin1String("--source"))
            target = &o.source;
        else if (a == QLatin1String("--destination"))
            target = &o.destination;
        else if (a == QLatin1String("--from"))
            target = &o.from;
        else if (a == QLatin1String("--to"))
            target = &o.to;
        else if (a == QLatin1String("--source-charset"))
            target = &o.sourceCharset;
        else if (a == QLatin1String("--destination-charset"))
            target = &o.destinationCharset;
        if (!target) {
            why = QStringLiteral("unknown argument: %1").arg(a);
            return std::nullopt;
        }
        const QString value = eq >= 0 ? args[i].mid(eq + 1) : i + 1 < args.size() ? args[++i] : QString();
        if (value.isEmpty()) {
            why = QStringLiteral("%1 needs a value").arg(a);
            return std::nullopt;
        }
        *target = value;
    }
    for (const QString& set : {o.sourceCharset, o.destinationCharset})
        if (set.compare(QLatin1String("detect"), Qt::CaseInsensitive) != 0 && !db::Charset::find(set)) {
            why = QStringLiteral("a character set is detect or one of %1, not %2").arg(db::Charset::names().join(QStringLiteral(", ")), set);
            return std::nullopt;
        }
    if (o.source.isEmpty() || o.destination.isEmpty()) {
        why = QStringLiteral("both --source and --destination are required");
        return std::nullopt;
    }
    return o;
}

// A date of the period, day only; nullopt when it is not a valid date.
std::optional<db::DateTime> day(const QString& text)
{
    try {
        const db::DateTime d = format::parseDateTime(text.trimmed());
        if (d.timeOfDay() != 0)
            return std::nullopt;
        return d;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

using Key = std::vector<QString>;
// Source and destination figure of one key.
struct Pair {
    double source = 0;
    double destination = 0;
};
using Figures = std::map<Key, Pair>;

// The text of a code column without its surrounding blanks (the transfers
// write codes trimmed); a row with no code reads "(none)".
QString code(const db::Value& v) { return v.isNull() ? QStringLiteral("(none)") : db::trimBlanks(v.toString()); }

// Adds the rows of a grouped select: the first `keys` columns name the key,
// the next one is the figure.
void read(db::Connection& c, db::Transaction& t, const QString& sql, int keys, const QHash<QString, db::Value>& params,
          Figures& into, bool source)
{
    db::Query q(QStringLiteral("tieout"), c, t);
    q.setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    q.fetchAll();
    for (int r = 0; r < q.recordCount(); ++r) {
        Key k;
        for (int i = 0; i < keys; ++i)
            k.push_back(code(q.cell(r, i)));
        Pair& p = into[k];
        (source ? p.source : p.destination) += q.cell(r, keys).toDouble();
    }
    q.close();
}

bool differs(double a, double b) { return std::fabs(a - b) >= Tolerance; }

// Prints a line for every key whose figures differ and the section's totals;
// returns the number of keys that differ.
int compare(const QString& section, const Figures& f, const std::function<QString(const Key&)>& name)
{
    int bad = 0;
    double src = 0, dst = 0;
    for (const auto& [k, p] : f) {
        src += p.source;
        dst += p.destination;
        if (!differs(p.source, p.destination))
            continue;
        ++bad;
        out() << name(k) << ": source " << format::amount(p.source) << ", destination " << format::amount(p.destination)
              << ", differs by " << format::amount(p.destination - p.source) << "\n";
    }
    out() << "total " << section << ": " << f.size() << " compared, " << bad << " differ; source "
          << format::amount(src) << ", destination " << format::amount(dst) << "\n";
    return bad;
}

// The journal of the source over the period, as the opening reads it:
// processed rows on orders dated in the period, on documents that exist.
const QString SourceJournal = QStringLiteral(
    "from DNEVNIK "
    "inner join ANALITIKA on (ANA_BAZA = DNE_ANALITIKA_BAZA and ANA_ID = DNE_ANALITIKA_ID) "
    "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
    "inner join DOKUMENTINANALOGU on (DNN_BAZA = DNE_DNN_BAZA and DNN_ID = DNE_DNN_ID) "
    "inner join DOKUMENTI on (DOK_BAZA = DNN_DOKUMENT_BAZA and DOK_ID = DNN_DOKUMENT_ID) "
    "inner join NALOZI on (NAL_BAZA = DNN_NALOG_BAZA and NAL_ID = DNN_NALOG_ID "
    "  and NAL_DATUM >= :PRVI and NAL_DATUM <= :DRUGI) "
    "left join SIFRE on (SIF_BAZA = DNE_SIFRA_BAZA and SIF_ID = DNE_SIFRA_ID) "
    "where DNE_OBRADJENO = 1 ");

// The journal rows of the destination's opening orders.
const QString OpeningJournal = QStringLiteral(
    "from DNEVNIK "
    "inner join ANALITIKA on (ANA_BAZA = DNE_ANALITIKA_BAZA and ANA_ID = DNE_ANALITIKA_ID) "
    "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
    "inner join DOKUMENTINANALOGU on (DNN_BAZA = DNE_DNN_BAZA and DNN_ID = DNE_DNN_ID) "
    "inner join NALOZI on (NAL_BAZA = DNN_NALOG_BAZA and NAL_ID = DNN_NALOG_ID and NAL_TIP_NALOGA = 0) "
    "left join SIFRE on (SIF_BAZA = DNE_SIFRA_BAZA and SIF_ID = DNE_SIFRA_ID) "
    "where 1 = 1 ");

const QString Balance = QStringLiteral("sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) SALDO ");

QString accountsSql(const QString& journal)
{
    return QStringLiteral("select SIN_KONTO, ANA_KONTO, ") + Balance + journal + QStringLiteral("group by SIN_KONTO, ANA_KONTO");
}

QString partnersSql(const QString& journal)
{
    return QStringLiteral("select SIN_KONTO, ANA_KONTO, SIF_SIFRA, ") + Balance + journal +
           QStringLiteral("and ANA_SUBANALITIKA = 1 group by SIN_KONTO, ANA_KONTO, SIF_SIFRA");
}

// Quantity of every good in every warehouse at the end of the last day:
// the movements on documents dated up to and including it.
const QString SourceStock = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, sum(coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) KOLICINA "
    "from PROMENEZALIHA "
    "inner join DOKUMENTI on (DOK_BAZA = PZL_DOK_BAZA and DOK_ID = PZL_DOK_ID) "
    "left join SIFRE R on (R.SIF_BAZA = PZL_ROBA_BAZA and R.SIF_ID = PZL_ROBA_ID) "
    "left join SIFRE M on (M.SIF_BAZA = PZL_MAG_BAZA and M.SIF_ID = PZL_MAG_ID) "
    "where DOK_DATUM < :DODANA "
    "group by R.SIF_SIFRA, M.SIF_SIFRA");

const QString OpeningStock = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, sum(ZAL_KOLICINA) KOLICINA "
    "from ZALIHE "
    "left join SIFRE R on (R.SIF_BAZA = ZAL_ROBA_BAZA and R.SIF_ID = ZAL_ROBA_ID) "
    "left join SIFRE M on (M.SIF_BAZA = ZAL_MAG_BAZA and M.SIF_ID = ZAL_MAG_ID) "
    "group by R.SIF_SIFRA, M.SIF_SIFRA");

// Value of every good in every warehouse at the end of the last day: its
// quantity at the price the source's cenanadan gives for that day.
const QString SourceStockValue = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, "
    "  S.KOLICINA * coalesce((select CENA from CENANADAN(S.RB, S.RI, S.MB, S.MI, :POSLEDNJI)), 0) VREDNOST "
    "from (select PZL_ROBA_BAZA RB, PZL_ROBA_ID RI, PZL_MAG_BAZA MB, PZL_MAG_ID MI, "
    "        sum(coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) KOLICINA "
    "      from PROMENEZALIHA "
    "      inner join DOKUMENTI on (DOK_BAZA = PZL_DOK_BAZA and DOK_ID = PZL_DOK_ID) "
    "      where DOK_DATUM < :DODANA "
    "      group by PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_MAG_BAZA, PZL_MAG_ID) S "
    "left join SIFRE R on (R.SIF_BAZA = S.RB and R.SIF_ID = S.RI) "
    "left join SIFRE M on (M.SIF_BAZA = S.MB and M.SIF_ID = S.MI)");

// The value the opening's stock movements carry into the new year: the
// movements on the opening documents (document type 0/0).
const QString OpeningStockValue = QStringLiteral(
    "select R.SIF_SIFRA, M.SIF_SIFRA, sum((coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) * coalesce(PZL_CENA, 0)) VREDNOST "
    "from PROMENEZALIHA "
    "inner join DOKUMENTI on (DOK_BAZA = PZL_DOK_BAZA and DOK_ID = PZL_DOK_ID and DOK_TIP_BAZA = 0 and DOK_TIP_ID = 0) "
    "left join SIFRE R on (R.SIF_BAZA = PZL_ROBA_BAZA and R.SIF_ID = PZL_ROBA_ID) "
    "left join SIFRE M on (M.SIF_BAZA = PZL_MAG_BAZA and M.SIF_ID = PZL_MAG_ID) "
    "group by R.SIF_SIFRA, M.SIF_SIFRA");

// Debit and credit of each opening order of the destination.
const QString OpeningOrders = QStringLiteral(
    "select NAL_BAZA, NAL_ID, NAL_BROJ, sum(coalesce(DNE_DUGUJE, 0)) DUGUJE, sum(coalesce(DNE_POTRAZUJE, 0)) POTRAZUJE "
    "from NALOZI "
    "left join DOKUMENTINANALOGU on (DNN_NALOG_BAZA = NAL_BAZA and DNN_NALOG_ID = NAL_ID) "
    "left join DNEVNIK on (DNE_DNN_BAZA = DNN_BAZA and DNE_DNN_ID = DNN_ID) "
    "where NAL_TIP_NALOGA = 0 "
    "group by NAL_BAZA, NAL_ID, NAL_BROJ order by NAL_BAZA, NAL_ID");

// Each opening order must balance on its own; a destination without one has not been opened.
int checkOrders(db::Connection& c, db::Transaction& t)
{
    db::Query q(QStringLiteral("tieout"), c, t);
    q.setSelectSql(OpeningOrders);
    q.open();
    q.fetchAll();
    int bad = 0;
    double debit = 0, credit = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        const double d = q.cell(r, 3).toDouble();
        const double p = q.cell(r, 4).toDouble();
        debit += d;
        credit += p;
        if (!differs(d, p))
            continue;
        ++bad;
        out() << "opening order " << q.cell(r, 2).toString() << " (" << q.cell(r, 0).toString() << "/"
              << q.cell(r, 1).toString() << "): debit " << format::amount(d) << ", credit " << format::amount(p)
              << ", differs by " << format::amount(d - p) << "\n";
    }
    const int orders = q.recordCount();
    q.close();
    if (orders == 0) {
        out() << "opening order: none in the destination\n";
        ++bad;
    }
    out() << "total opening orders: " << orders << ", " << bad << " differ; debit " << format::amount(debit)
          << ", credit " << format::amount(credit) << "\n";
    return bad;
}

// The code lists the opening's maps translate, each as a select of (code, id).
struct CodeList {
    const char* kind;
    const char* sql;
};
const CodeList CodeLists[] = {
    {"account", "select SIN_KONTO || ANA_KONTO, ANA_ID from ANALITIKA "
                "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID)"},
    {"partner", "select SIF_SIFRA, SIF_ID from SIFRE inner join KOMITENTI on (KOM_BAZA = SIF_BAZA and KOM_ID = SIF_ID)"},
    {"good", "select SIF_SIFRA, SIF_ID from SIFRE inner join ROBA on (ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID)"},
    {"warehouse", "select SIF_SIFRA, SIF_ID from SIFRE inner join MAGACINI on (MAG_BAZA = SIF_BAZA and MAG_ID = SIF_ID)"},
};

// Every source account, partner, good and warehouse whose code (without its
// surrounding blanks) the destination lacks: no map can translate it, so
// nothing of it reaches the opening.
int checkCodes(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2)
{
    int bad = 0, compared = 0;
    for (const CodeList& list : CodeLists) {
        const QString sql = QString::fromLatin1(list.sql);
        db::Query there(QStringLiteral("tieout"), dst, tr2);
        there.setSelectSql(sql);
        there.open();
        there.fetchAll();
        QSet<QString> codes;
        for (int r = 0; r < there.recordCount(); ++r)
            codes.insert(code(there.cell(r, 0)));
        there.close();

        db::Query here(QStringLiteral("tieout"), src, tr1);
        here.setSelectSql(sql + QStringLiteral(" order by 2"));
        here.open();
        here.fetchAll();
        for (int r = 0; r < here.recordCount(); ++r) {
            ++compared;
            const QString c = code(here.cell(r, 0));
            if (codes.contains(c))
                continue;
            ++bad;
            out() << list.kind << " " << c << " (source id " << here.cell(r, 1).toString() << "): not in the destination\n";
        }
        here.close();
    }
    out() << "total code lists: " << compared << " compared, " << bad << " not in the destination\n";
    return bad;
}

// Ends a read-only transaction without committing anything, then detaches.
void release(db::Connection& c, db::Transaction& t) noexcept
{
    try {
        if (t.isActive())
            t.rollback();
    } catch (const std::exception&) {
    }
    try {
        if (c.isAttached())
            c.detach();
    } catch (const std::exception&) {
    }
}

int run(const Options& o, db::DateTime first, db::DateTime last)
{
    const db::ConnectionParams params = db::ConnectionSettings::load().params();
    db::Connection src(QStringLiteral("db1"), params);
    db::Transaction tr1(src, QStringLiteral("tr1"));
    db::Connection dst(QStringLiteral("db2"), params);
    db::Transaction tr2(dst, QStringLiteral("tr2"));
    src.setDatabaseName(o.source);
    dst.setDatabaseName(o.destination);
    src.setRole(QStringLiteral("source"));
    src.setCharset(o.sourceCharset);
    dst.setRole(QStringLiteral("destination"));
    dst.setCharset(o.destinationCharset);

    int bad = 0;
    try {
        src.attach();
        tr1.start();
        dst.attach();
        tr2.start();

        // The period runs from midnight of its first day to 23:59:59 of its last.
        const db::DateTime lastSecond = db::DateTime::fromTicks(last.ticks() + (db::DateTime::TicksPerDay - db::DateTime::TicksPerSecond));
        const db::DateTime dayAfter = db::DateTime::fromTicks(last.ticks() + db::DateTime::TicksPerDay);
        const QHash<QString, db::Value> period{{QStringLiteral("PRVI"), first}, {QStringLiteral("DRUGI"), lastSecond}};
        const QHash<QString, db::Value> none;

        Figures accounts;
        read(src, tr1, accountsSql(SourceJournal), 2, period, accounts, true);
        read(dst, tr2, accountsSql(OpeningJournal), 2, none, accounts, false);
        Figures partners;
        read(src, tr1, partnersSql(SourceJournal), 3, period, partners, true);
        read(dst, tr2, partnersSql(OpeningJournal), 3, none, partners, false);
        Figures stock;
        read(src, tr1, SourceStock, 2, {{QStringLiteral("DODANA"), dayAfter}}, stock, true);
        read(dst, tr2, OpeningStock, 2, none, stock, false);
        Figures value;
        read(src, tr1, SourceStockValue, 2, {{QStringLiteral("DODANA"), dayAfter}, {QStringLiteral("POSLEDNJI"), last}}, value, true);
        read(dst, tr2, OpeningStockValue, 2, none, value, false);

        bad += compare(QStringLiteral("accounts"), accounts, [](const Key& k) { return QStringLiteral("account %1").arg(k[0] + k[1]); });
        bad += compare(QStringLiteral("partners"), partners,
                       [](const Key& k) { return QStringLiteral("partner %1 on account %2").arg(k[2], k[0] + k[1]); });
        bad += compare(QStringLiteral("stock"), stock,
                       [](const Key& k) { return QStringLiteral("stock of good %1 in warehouse %2").arg(k[0], k[1]); });
        bad += compare(QStringLiteral("stock value"), value,
                       [](const Key& k) { return QStringLiteral("value of good %1 in warehouse %2").arg(k[0], k[1]); });
        bad += checkOrders(dst, tr2);
        bad += checkCodes(src, tr1, dst, tr2);
    } catch (const std::exception& e) {
        out().flush();
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        err() << "tieout: " << (d ? d->message() : QString::fromUtf8(e.what())) << "\n";
        err().flush();
        release(src, tr1);
        release(dst, tr2);
        return 2;
    }
    out().flush();
    release(src, tr1);
    release(dst, tr2);
    return bad == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tieout"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    QString why;
    const std::optional<Options> o = parse(args, why);
    if (!o)
        return usage(why);
    const std::optional<db::DateTime> first = day(o->from);
    const std::optional<db::DateTime> last = day(o->to);
    if (!first)
        return usage(QStringLiteral("not a date: %1").arg(o->from));
    if (!last)
        return usage(QStringLiteral("not a date: %1").arg(o->to));
    if (*last < *first)
        return usage(QStringLiteral("the period ends before it starts"));
    return run(*o, *first, *last);
}
