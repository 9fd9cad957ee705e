// tieout: after a year opening, compares what last year's database says the
// year closed with against what the new year's database opened with.
//
//   tieout --source S --destination D [--from 01.01.2021] [--to 31.12.2021]
//          [--source-charset SET] [--destination-charset SET] [--preflight] [--csv FILE] [--pdf FILE]
//          [--copied CUTOFF | --deletion-only CUTOFF]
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
//
// --preflight prints the check before an opening instead ("stop: ...",
// "warn: ...", "info: ...", then its totals); exit 1 when a line is "stop".
// --copied checks a destination copied from last year, deleted up to CUTOFF
// after the opening; --deletion-only one whose opening is in place already.
// --csv writes the tie-out's rows to FILE, --pdf one report with both
// database names, the period, the time, the operator, the check's lines and
// the tie-out.

#include "console/format.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/settings.h"
#include "db/text.h"
#include "db/value.h"
#include "reconcile/preflight.h"
#include "reconcile/report.h"
#include "reconcile/tieout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

namespace {

struct Options {
    QString source;
    QString destination;
    QString from = QStringLiteral("01.01.2021");
    QString to = QStringLiteral("31.12.2021");
    QString sourceCharset = QStringLiteral("detect");
    QString destinationCharset = QStringLiteral("detect");
    bool preflight = false;
    QString copied;       // the cut-off of a copied year
    bool deletionOnly = false;
    QString csv;
    QString pdf;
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
             "[--source-charset SET] [--destination-charset SET] [--preflight]"
             " [--csv FILE] [--pdf FILE] [--copied CUTOFF | --deletion-only CUTOFF]\n";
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
        if (a == QLatin1String("--preflight")) {
            o.preflight = true;
            continue;
        }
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
        else if (a == QLatin1String("--copied") || a == QLatin1String("--deletion-only")) {
            o.deletionOnly = a == QLatin1String("--deletion-only");
            target = &o.copied;
        } else if (a == QLatin1String("--csv"))
            target = &o.csv;
        else if (a == QLatin1String("--pdf"))
            target = &o.pdf;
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

int run(const Options& o, db::DateTime first, db::DateTime last, const reconcile::Opening& opening)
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

        const reconcile::Period period{first, last};
        std::vector<reconcile::Finding> findings;
        if (o.preflight || !o.pdf.isEmpty())
            findings = reconcile::preflight(src, tr1, dst, tr2, period, opening);
        if (o.preflight) {
            for (const QString& line : reconcile::preflightLines(findings))
                out() << line << "\n";
            for (const reconcile::Finding& f : findings)
                bad += f.level == reconcile::Level::Stop;
        }
        if (!o.preflight || !o.csv.isEmpty() || !o.pdf.isEmpty()) {
            const reconcile::TieOut t = reconcile::tieOut(src, tr1, dst, tr2, period);
            if (!o.preflight) {
                for (const QString& line : reconcile::tieOutLines(t))
                    out() << line << "\n";
                bad += t.differences();
            }
            if (!o.csv.isEmpty())
                reconcile::writeCsv(o.csv, t);
            if (!o.pdf.isEmpty())
                reconcile::writePdf(o.pdf, {o.source, o.destination, period, QDateTime::currentDateTime(), reconcile::operatorName()},
                                    findings, t);
        }
    } catch (const std::exception& e) {
        out().flush();
        const auto* d = dynamic_cast<const db::Error*>(&e);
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
    // The PDF report lays out text, which needs the GUI part of Qt, but no
    // screen: without one it draws offscreen.
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        pdf = pdf || QByteArray(argv[i]) == "--pdf" || QByteArray(argv[i]).startsWith("--pdf=");
    if (pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application;
    if (pdf)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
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
    reconcile::Opening opening;
    if (!o->copied.isEmpty()) {
        const std::optional<db::DateTime> cut = day(o->copied);
        if (!cut)
            return usage(QStringLiteral("not a date: %1").arg(o->copied));
        opening = {o->deletionOnly ? reconcile::Opening::DeletionOnly : reconcile::Opening::Copied, *cut};
    }
    return run(*o, *first, *last, opening);
}
