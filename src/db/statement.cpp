#include "statement.h"
#include "error.h"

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
    if (!tr_.isActive())
        throw DbError(QStringLiteral("%1: the transaction is not active").arg(tr_.name()), text_);
    prepared_.prepare(text_);
    for (const QString& p : prepared_.paramNames())
        prepared_.bind(p, params_.value(p));
    prepared_.execute();
    prepared_.closeCursor();
}

} // namespace db
