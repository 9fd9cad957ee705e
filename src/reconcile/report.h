#pragma once
// The tie-out and the check before an opening written to files: the rows as
// CSV, and one PDF document for the operator to hand over.

#include "preflight.h"
#include "tieout.h"

#include <QDateTime>
#include <QString>

namespace reconcile {

struct ReportHeader {
    QString source;      // database names as attached
    QString destination;
    Period period;
    QDateTime printed;   // date and time of the report
    QString user;        // the operator's user name
    QStringList steps = {}; // the steps run with their times, when a run made the report
};

// What a row concerns and a kind's totals, as the report and the windows word them.
QString rowName(const Row& r);
QString totalName(const Total& t);
// A kind's total difference with the sign of its rows: destination - source;
// opening orders debit - credit. Code lists have no amounts.
double totalDifference(const Total& t);

// The operator's user name as the system knows it.
QString operatorName();

// One line per row, "kind;code;name;source;destination;difference", then a
// totals line per kind; amounts with the locale's decimal separator. Throws
// with the file's name when it cannot be written.
void writeCsv(const QString& path, const TieOut& t);

// The header, the check's lines and the tie-out (differing rows and the
// totals of every kind) as one PDF document. Needs a QGuiApplication.
void writePdf(const QString& path, const ReportHeader& header, const std::vector<Finding>& findings, const TieOut& t);

} // namespace reconcile
