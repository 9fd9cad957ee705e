#pragma once
// A one-off statement (work, work1, work2, Del): its text is replaced before
// each use, it runs once and returns no rows.

#include "prepared.h"

#include <QHash>

namespace db {

class Statement {
public:
    Statement(QString name, Connection& db, Transaction& tr);

    const QString& name() const { return name_; }
    void close();
    // Clears the text and the parameters, then adds one line.
    void setText(const QString& sql);
    void addLine(const QString& line);
    const QString& text() const { return text_; }
    void setParam(const QString& name, const Value& v) { params_.insert(name.toUpper(), v); }
    // Prepares the text if it changed since the last run, binds the parameters
    // set since setText and runs it in the statement's transaction. A name
    // the text lacks, or a parameter of the text never set, fails naming it;
    // one meant to be null is set to null.
    void execute();

private:
    QString paramsText() const;

    QString name_;
    Transaction& tr_;
    QString text_;
    QHash<QString, Value> params_;
    Prepared prepared_;
};

} // namespace db
