/*
 * Shows a finished tie-out in two tables, its rows above and the totals below, both filled from
 * the same stored result. The show method stores header, findings and result, then fill makes the
 * cells and ends in applyFilter, which the check box also calls. Sorting and filtering touch the
 * table alone: the exports hand on the whole stored result, hidden rows included. The export
 * methods throw on failure, and the buttons turn that into a message box.
 */
#include "tieoutwindow.h"

#include "console/format.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

namespace {
// An amount shown as the locale writes it and sorted by its value.
class AmountItem : public QTableWidgetItem {
public:
    explicit AmountItem(double v) : QTableWidgetItem(format::amount(v)), value_(v)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Called when the table sorts: as text "10" would come before "9", by value 9 comes first. An
    // item of another class has no value to compare, so the base class order decides.
    bool operator<(const QTableWidgetItem& other) const override
    {
        if (const auto* a = dynamic_cast<const AmountItem*>(&other))
            return value_ < a->value_;
        return QTableWidgetItem::operator<(other);
    }

private:
    double value_;
};

// Wide enough for the widest text of the column in every row: Qt's own fit
// measures only the first thousand rows (or those in view), so a wide amount
// further down a year's eleven thousand rows would be cut with "...".
void fitColumn(QTableWidget* t, int column)
{
    const QFontMetrics metrics = t->fontMetrics();
    // -1 means no item found: the table may have no rows, and the totals table gets no amount
    // items for the Code kind, so item() can return null.
    int widest = -1, width = -1;
    for (int r = 0; r < t->rowCount(); ++r)
        if (const QTableWidgetItem* item = t->item(r, column)) {
            const int w = metrics.horizontalAdvance(item->text());
            if (w > width) {
                width = w;
                widest = r;
            }
        }
    int fit = t->horizontalHeader()->sectionSizeHint(column);
    // Text width leaves out the cell's margins, so the view's size hint is asked for, but for the
    // widest row only. The header's hint is the lower bound, and the whole width when the column
    // is empty.
    if (widest >= 0)
        fit = std::max(fit, t->sizeHintForIndex(t->model()->index(widest, column)).width() + (t->showGrid() ? 1 : 0)); // as Qt's fit
    t->setColumnWidth(column, fit);
}

// Makes an empty read-only table that selects whole rows. Column 2 takes the spare width, so
// `headers` needs at least three entries and fill does not fit that column.
QTableWidget* table(const QStringList& headers, QWidget* parent, const char* name)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    return t;
}
} // namespace

TieOutWindow::TieOutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TieOutWindow"));
    setWindowTitle(QStringLiteral("Tie-out"));
    resize(820, 560);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    differencesOnly_ = new QCheckBox(QStringLiteral("differences only"), this);
    differencesOnly_->setObjectName(QStringLiteral("differencesOnly"));
    // Ticked before the connect below: the signal would otherwise run applyFilter while rows_ is
    // still unset.
    differencesOnly_->setChecked(true);
    const QStringList columns{QStringLiteral("kind"), QStringLiteral("code"), QStringLiteral("name"),
                              QStringLiteral("source"), QStringLiteral("destination"), QStringLiteral("difference")};
    rows_ = table(columns, this, "rows");
    // The report's order until the operator sorts by a column.
    rows_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    rows_->setSortingEnabled(true);
    totals_ = table({QStringLiteral("kind"), QStringLiteral("compared"), QStringLiteral("totals"), QStringLiteral("source"),
                     QStringLiteral("destination"), QStringLiteral("difference")},
                    this, "totals");
    totals_->setMaximumHeight(150);

    auto* csv = new QPushButton(QStringLiteral("Export CSV"), this);
    csv->setObjectName(QStringLiteral("exportCsv"));
    auto* pdf = new QPushButton(QStringLiteral("Print / PDF"), this);
    pdf->setObjectName(QStringLiteral("printPdf"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(differencesOnly_);
    buttons->addStretch();
    buttons->addWidget(csv);
    buttons->addWidget(pdf);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(rows_, 1);
    layout->addWidget(totals_);
    layout->addLayout(buttons);

    connect(differencesOnly_, &QCheckBox::toggled, this, &TieOutWindow::applyFilter);
    connect(csv, &QPushButton::clicked, this,
            [this] { askAndWrite(QStringLiteral("Export CSV"), QStringLiteral("CSV (*.csv)"), &TieOutWindow::exportCsv); });
    connect(pdf, &QPushButton::clicked, this,
            [this] { askAndWrite(QStringLiteral("Print / PDF"), QStringLiteral("PDF (*.pdf)"), &TieOutWindow::exportPdf); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// The name hides QDialog::show(), hence the qualified call, which returns without waiting for the
// dialog to close; raise() brings a window already open to the front. After the move only tieOut_
// may be read, since `t` is spent.
void TieOutWindow::show(const reconcile::ReportHeader& header, const std::vector<reconcile::Finding>& findings, reconcile::TieOut t)
{
    header_ = header;
    findings_ = findings;
    tieOut_ = std::move(t);
    heading_->setText(QStringLiteral("%1  \u2192  %2     %3 - %4     %5 differ")
                          .arg(header_.source, header_.destination, format::date(header_.period.first),
                               format::date(header_.period.last))
                          .arg(tieOut_.differences()));
    fill();
    QDialog::show();
    raise();
}

void TieOutWindow::fill()
{
    using reconcile::Kind;
    // With sorting on, setItem in the sorted column would move the row at once, and the next
    // setItem(i, ...) would write into another row.
    rows_->setSortingEnabled(false);
    rows_->setRowCount(int(tieOut_.rows.size()));
    for (int i = 0; i < int(tieOut_.rows.size()); ++i) {
        const reconcile::Row& r = tieOut_.rows[size_t(i)];
        auto* kind = new QTableWidgetItem(reconcile::kindName(r.kind));
        // The flag sits in the item, so it moves with the row when the operator sorts; an index
        // into tieOut_.rows would no longer match the table row.
        kind->setData(Qt::UserRole, r.differs);
        rows_->setItem(i, 0, kind);
        rows_->setItem(i, 1, new QTableWidgetItem(r.code));
        rows_->setItem(i, 2, new QTableWidgetItem(reconcile::rowName(r)));
        rows_->setItem(i, 3, new AmountItem(r.source));
        rows_->setItem(i, 4, new AmountItem(r.destination));
        rows_->setItem(i, 5, new AmountItem(r.difference));
        if (r.differs)
            for (int c = 0; c < 6; ++c)
                rows_->item(i, c)->setForeground(QColor(190, 0, 0));
    }
    // Switching sorting on sorts at once by the current indicator, so a column chosen earlier
    // orders the new rows too.
    rows_->setSortingEnabled(true);
    totals_->setRowCount(int(tieOut_.totals.size()));
    for (int i = 0; i < int(tieOut_.totals.size()); ++i) {
        const reconcile::Total& t = tieOut_.totals[size_t(i)];
        totals_->setItem(i, 0, new QTableWidgetItem(reconcile::kindName(t.kind)));
        totals_->setItem(i, 1, new QTableWidgetItem(QString::number(t.compared)));
        totals_->setItem(i, 2, new QTableWidgetItem(reconcile::totalName(t)));
        if (t.kind != Kind::Code) {
            totals_->setItem(i, 3, new AmountItem(t.source));
            totals_->setItem(i, 4, new AmountItem(t.destination));
            totals_->setItem(i, 5, new AmountItem(reconcile::totalDifference(t)));
        }
        if (t.differ > 0)
            totals_->item(i, 2)->setForeground(QColor(190, 0, 0));
    }
    // Amounts of a whole year run to eleven digits and more: shown whole.
    for (QTableWidget* t : {rows_, totals_})
        for (int c : {0, 3, 4, 5})
            fitColumn(t, c);
    // Comes last, so that hidden flags left on table rows by an earlier tie-out are set anew for
    // this one.
    applyFilter();
}

// Sets the flag both ways, so clearing the box brings hidden rows back. Needs the column 0 item
// that fill puts in each row.
void TieOutWindow::applyFilter()
{
    const bool only = differencesOnly_->isChecked();
    for (int i = 0; i < rows_->rowCount(); ++i)
        rows_->setRowHidden(i, only && !rows_->item(i, 0)->data(Qt::UserRole).toBool());
}

// Goes by the hidden flag, not by what is scrolled into view: 10 rows with 7 hidden give 3.
int TieOutWindow::shownRows() const
{
    int n = 0;
    for (int i = 0; i < rows_->rowCount(); ++i)
        n += rows_->isRowHidden(i) ? 0 : 1;
    return n;
}

void TieOutWindow::exportCsv(const QString& path) const { reconcile::writeCsv(path, tieOut_); }

void TieOutWindow::exportPdf(const QString& path) const { reconcile::writePdf(path, header_, findings_, tieOut_); }

// The member pointer lets both buttons share one path. The catch keeps an exception from leaving a
// slot, which Qt's event loop does not support; direct callers of the export methods get it
// themselves.
void TieOutWindow::askAndWrite(const QString& title, const QString& filter, void (TieOutWindow::*write)(const QString&) const)
{
    const QString path = QFileDialog::getSaveFileName(this, title, QString(), filter);
    if (path.isEmpty())
        return;
    try {
        (this->*write)(path);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("PS"), QString::fromUtf8(e.what()));
    }
}

} // namespace app
