/*
 * Turns a finished tie-out into two reports: a semicolon-separated CSV for a spreadsheet and a PDF
 * for reading. Both writers take their row names, total names and difference signs from the same
 * small functions, so the wording agrees between them. The CSV lists the rows whether or not they
 * differ, while the PDF adds the run's header, steps and check findings and shows only differing
 * rows above each total. Nothing is computed from the databases here, and a path that cannot be
 * opened for writing ends in a std::runtime_error naming it.
 */
#include "report.h"

#include "console/format.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <stdexcept>
#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace reconcile {

namespace {

// Quotes a field only when it holds the separator, a quote or a line break, doubling the inner
// quotes: a;"b" becomes "a;""b""".
QString csvField(const QString& s)
{
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Two decimals, no grouping, the locale's decimal separator: a spreadsheet reads it back.
QString csvAmount(double v)
{
    // QString::number writes a point whatever the locale, so the point is swapped afterwards. With
    // a decimal comma 1234.5 gives 1234,50, which needs no quoting because fields are split on
    // semicolons.
    return QString::number(format::roundCents(v), 'f', 2).replace(QLatin1Char('.'), format::locale().decimalPoint());
}

QString html(const QString& s) { return s.toHtmlEscaped(); }

} // namespace

QString totalName(const Total& t)
{
    // For codes, differ counts those absent from the destination, so the sentence says that
    // instead of "differ".
    if (t.kind == Kind::Code)
        return QStringLiteral("%1 compared, %2 not in the destination").arg(t.compared).arg(t.differ);
    return QStringLiteral("%1 compared, %2 differ").arg(t.compared).arg(t.differ);
}

double totalDifference(const Total& t)
{
    // The sign is turned for OpeningOrder: source 100 and destination 80 give 20 there and -20 for
    // the other kinds.
    return t.kind == Kind::OpeningOrder ? t.source - t.destination : t.destination - t.source;
}

QString rowName(const Row& r)
{
    // Both values go into one arg call, so a "%2" inside a name is not taken for a placeholder.
    if (r.kind == Kind::Code)
        return QStringLiteral("%1, source id %2").arg(r.name, r.detail);
    return r.name;
}


QString operatorName()
{
    // The first variable that is set and not empty wins; an empty one counts as missing.
    for (const char* v : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(v);
        if (!name.isEmpty())
            return name;
    }
#ifdef Q_OS_UNIX
    // getpwuid returns null when the user id has no entry, hence the test before pw_name is read.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    return QStringLiteral("(unknown)");
}

void writeCsv(const QString& path, const TieOut& t)
{
    QStringList lines{QStringLiteral("kind;code;name;source;destination;difference")};
    for (const Row& r : t.rows)
        lines << QStringList{kindName(r.kind), csvField(r.code), csvField(rowName(r)), csvAmount(r.source), csvAmount(r.destination),
                             csvAmount(r.difference)}
                     .join(QLatin1Char(';'));
    for (const Total& total : t.totals) {
        // A code total has no amount to subtract, so its difference column carries the missing
        // count as a negative: 3 missing codes give -3 with two decimals.
        lines << QStringList{kindName(total.kind), QStringLiteral("total"), totalName(total), csvAmount(total.source),
                             csvAmount(total.destination), csvAmount(total.kind == Kind::Code ? -total.differ : totalDifference(total))}
                     .join(QLatin1Char(';'));
    }
    // Written whole or not at all.
    QSaveFile f(path);
    // The order matters: open, write, then commit, which alone replaces the target. If a step
    // fails, the exception destroys the QSaveFile uncommitted and an existing file at the path
    // stays as it was.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 ||
        !f.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()).toStdString());
}

void writePdf(const QString& path, const ReportHeader& h, const std::vector<Finding>& findings, const TieOut& t)
{
    QString body = QStringLiteral("<h2>Year opening: check and tie-out</h2><table cellspacing=0 cellpadding=2>");
    auto headerRow = [&](const QString& label, const QString& value) {
        // Values are escaped before they enter the markup, so a "<" or "&" in a path or name
        // prints as itself.
        body += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(html(label), html(value));
    };
    headerRow(QStringLiteral("Source"), h.source);
    headerRow(QStringLiteral("Destination"), h.destination);
    headerRow(QStringLiteral("Period"), format::date(h.period.first) + QStringLiteral(" - ") + format::date(h.period.last));
    headerRow(QStringLiteral("Printed"), h.printed.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    headerRow(QStringLiteral("Operator"), h.user);
    body += QStringLiteral("</table>");
    if (!h.steps.isEmpty()) {
        body += QStringLiteral("<h3>Steps</h3><pre>");
        // Inside pre the line break is kept, giving one step per line.
        for (const QString& s : h.steps)
            body += html(s) + QLatin1Char('\n');
        body += QStringLiteral("</pre>");
    }

    // The check as the databases stand when the report is made.
    body += QStringLiteral("<h3>Provera pre prenosa</h3>");
    if (findings.empty())
        body += QStringLiteral("<p>Nothing found.</p>");
    else {
        body += QStringLiteral("<table border=1 cellspacing=0 cellpadding=2><tr><th>level</th><th>figure</th><th>line</th></tr>");
        for (const Finding& f : findings)
            body += QStringLiteral("<tr><td>%1</td><td align=right>%2</td><td>%3</td></tr>")
                        .arg(levelName(f.level), html(f.figure), html(f.text));
        body += QStringLiteral("</table>");
    }

    body += QStringLiteral("<h3>Tie-out</h3><table border=1 cellspacing=0 cellpadding=2>"
                           "<tr><th>kind</th><th>code</th><th>name</th><th>source</th><th>destination</th><th>difference</th></tr>");
    for (const Total& total : t.totals) {
        // Totals drive the order: each is preceded by the differing rows of its own kind. A row
        // whose kind has no total would not be printed.
        for (const Row& r : t.rows)
            if (r.kind == total.kind && r.differs)
                body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=right>%4</td><td align=right>%5</td>"
                                       "<td align=right>%6</td></tr>")
                            .arg(kindName(r.kind), html(r.code), html(rowName(r)), format::amount(r.source),
                                 format::amount(r.destination), format::amount(r.difference));
        // Code totals leave the three amount cells empty; their counts are already in the total's
        // name.
        const bool amounts = total.kind != Kind::Code;
        body += QStringLiteral("<tr><td><b>%1</b></td><td><b>total</b></td><td>%2</td><td align=right>%3</td><td align=right>%4</td>"
                               "<td align=right>%5</td></tr>")
                    .arg(kindName(total.kind), html(totalName(total)), amounts ? format::amount(total.source) : QString(),
                         amounts ? format::amount(total.destination) : QString(),
                         amounts ? format::amount(totalDifference(total)) : QString());
    }
    body += QStringLiteral("</table>");

    // The writer says nothing when it cannot open its file: try it first.
    {
        // The braces close the probe before the PDF writer opens the same path. Opening it
        // write-only also empties a file already there.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, probe.errorString()).toStdString());
    }
    QPdfWriter pdf(path);
    // The page size has to be set before print, which lays the document out to fit the writer's
    // pages.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(QStringLiteral("Year opening %1 - %2").arg(format::date(h.period.first), format::date(h.period.last)));
    pdf.setCreator(QStringLiteral("tieout"));
    QTextDocument doc;
    // No ligatures: the text of the PDF stays searchable as typed ("differ", not "di\uFB00er").
    QFont font = doc.defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    doc.setHtml(body);
    doc.print(&pdf);
}

} // namespace reconcile
