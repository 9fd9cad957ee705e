/*
 * Runs a one-off statement from a text and named parameters gathered beforehand. setText starts
 * over, addLine extends the text, and execute prepares, binds and runs the result. When a
 * character does not fit the target set, the error is rethrown with the parameter values, which
 * show the row concerned.
 */
#include "statement.h"
#include "error.h"

#include <QStringList>

namespace db {

Statement::Statement(QString name, Connection& db, Transaction& tr) : name_(std::move(name)), tr_(tr), prepared_(db, tr) {}

void Statement::close() { prepared_.closeCursor(); }

void Statement::setText(const QString& sql)
{
    text_ = sql;
    params_.clear();
}

void Statement::addLine(const QString& line)
{
    if (!text_.isEmpty())
        text_ += QLatin1Char('\n');
    text_ += line;
}

void Statement::execute()
{
    tr_.requireActive(text_);
    prepared_.prepare(text_);
    try {
        prepared_.bindAll(params_, name_);
        prepared_.execute();
    } catch (const UnencodableText& e) {
        throw AppError(QStringLiteral("%1: %2\nParameters: %3").arg(prepared_.connectionLabel(), e.message(), paramsText()), text_);
    } catch (const DbError& e) {
        // Only a failed transliteration gains the parameter list; other server errors pass on
        // unchanged.
        if (!e.hasCode(isc_transliteration_failed))
            throw;
        // The server names no parameter: the values say which row it was.
        throw DbError(e,
                      QStringLiteral("%1: a text has a character the column's character set has no place for\n%2\nParameters: %3")
                          .arg(prepared_.connectionLabel(), e.message(), paramsText()),
                      text_);
    }
    // Errors leave by a throw, so this close follows a successful run only.
    prepared_.closeCursor();
}

QString Statement::paramsText() const
{
    QStringList parts;
    for (const QString& p : prepared_.paramNames()) {
        // A name missing from params_ yields a default Value and so is shown as null.
        const Value v = params_.value(p);
        const QString shown = v.isNull() ? QStringLiteral("null")
                              : v.kind() == Value::Kind::String ? QLatin1Char('"') + v.toString() + QLatin1Char('"')
                                                                : v.toString();
        const QString part = p + QStringLiteral(" = ") + shown;
        // A name that comes up twice with its one value is listed once.
        if (!parts.contains(part))
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace db
