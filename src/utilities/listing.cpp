// The document listing: ";"-separated lines in the log pane, for the operator to copy.
#include "maintenance.h"

#include "console/format.h"
#include "db/text.h"

namespace utilities {

using db::Query;
using db::Side;
using db::sqlLines;

namespace {
Query& dok1(db::Session& s)
{
    return s.definition(QStringLiteral("dok1"), Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines({"select * from dokumenti where dok_dokument_id is not null", "order by dok_id"}));
    });
}

// A text as one field of one line: no separator and no line break inside it.
QString fieldText(QString text)
{
    text.replace(QLatin1Char(';'), QLatin1Char('.'));
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString integer(const db::Field& f) { return QString::number(f.asInteger()); }
QString integerOrEmpty(const db::Field& f) { return f.isNull() ? QString() : integer(f); }
} // namespace

// Dates as dd.mm.yyyy whatever the locale (its short format drops the century
// or changes form from one locale to the next); amounts keep the locale's
// decimal separator.
void listDocumentsCsv(db::Session& s, console::Console& c)
{
    c.clearLog();
    c.log(QStringLiteral("DOK_BAZA;DOK_BROJ;DOK_DATUM;DOK_DOKUMENT_BAZA;DOK_DOKUMENT_ID;DOK_ID;DOK_OPIS;DOK_PREOSTALO;"
                         "DOK_STATUS;DOK_TIP_BAZA;DOK_TIP_ID;DOK_VALUTA;DOK_ZAKLJUCEN"));
    Query& d = dok1(s);
    d.open();

    auto f = [&](const char* n) { return d.field(QString::fromLatin1(n)); };
    const db::Field base = f("DOK_BAZA"), number = f("DOK_BROJ"), date = f("DOK_DATUM"), parentBase = f("DOK_DOKUMENT_BAZA"),
                    parentId = f("DOK_DOKUMENT_ID"), id = f("DOK_ID"), text = f("DOK_OPIS"), remaining = f("DOK_PREOSTALO"),
                    status = f("DOK_STATUS"), typeBase = f("DOK_TIP_BAZA"), typeId = f("DOK_TIP_ID"), due = f("DOK_VALUTA"),
                    closed = f("DOK_ZAKLJUCEN");
    const QChar sep = QLatin1Char(';');
    while (!d.atEnd()) {
        const QString description = text.asString();
        QString line;
        line += integer(base) + sep;
        line += fieldText(number.asString()) + sep;
        line += format::date(date.asDateTime()) + sep;
        line += integerOrEmpty(parentBase) + sep;
        line += integerOrEmpty(parentId) + sep;
        line += integer(id) + sep;
        line += (db::trimBlanks(description).isEmpty() ? QString() : fieldText(description)) + sep;
        line += (remaining.isNull() ? QString() : format::general(remaining.asFloat())) + sep;
        line += integerOrEmpty(status) + sep;
        line += integer(typeBase) + sep;
        line += integer(typeId) + sep;
        line += (due.isNull() ? QString() : format::date(due.asDateTime())) + sep;
        line += integer(closed);
        c.log(line);
        d.next();
    }
}

} // namespace utilities
