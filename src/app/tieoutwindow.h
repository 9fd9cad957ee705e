#pragma once
// The tie-out of an opening as a table: kind, code, name, source,
// destination, difference, with the totals of every kind below it;
// "differences only" by default, sortable; exported as CSV or as the one
// PDF report with the check before the run and the steps it ran.

#include "reconcile/report.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace app {

class TieOutWindow : public QDialog {
    Q_OBJECT
public:
    explicit TieOutWindow(QWidget* parent = nullptr);

    // Shows a tie-out made for `header`, with the check and the steps that went before it.
    void show(const reconcile::ReportHeader& header, const std::vector<reconcile::Finding>& findings, reconcile::TieOut t);
    const reconcile::TieOut& tieOut() const { return tieOut_; }
    // Rows the table shows now (hidden ones left out).
    int shownRows() const;

    // Throw with the file's name when it cannot be written.
    void exportCsv(const QString& path) const;
    void exportPdf(const QString& path) const;

private:
    void fill();
    void applyFilter();
    // The file from the save dialog, written by `write`; an error in the box.
    void askAndWrite(const QString& title, const QString& filter, void (TieOutWindow::*write)(const QString&) const);

    reconcile::ReportHeader header_;
    std::vector<reconcile::Finding> findings_;
    reconcile::TieOut tieOut_;
    QLabel* heading_;
    QCheckBox* differencesOnly_;
    QTableWidget* rows_;
    QTableWidget* totals_;
};

} // namespace app
