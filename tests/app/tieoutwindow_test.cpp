// The tie-out window on a tie-out made by hand: a year's many rows with the
// widest amounts far down, and an opening order that does not balance.
#include "app/tieoutwindow.h"
#include "console/format.h"

#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using reconcile::Kind;

// 1,500 small account rows, then the opening order of 263,862,353.53
// against 1.00 (debit - credit 263,862,352.53).
reconcile::TieOut yearWithAnOpenOrder()
{
    reconcile::TieOut t;
    reconcile::Total accounts{Kind::Account};
    for (int i = 0; i < 1500; ++i) {
        t.rows.push_back({Kind::Account, QStringLiteral("2%1").arg(i, 5, 10, QLatin1Char('0')), {}, 1, 1, 0, false});
        ++accounts.compared;
        accounts.source += 1;
        accounts.destination += 1;
    }
    t.totals.push_back(accounts);
    reconcile::Row order{Kind::OpeningOrder, QStringLiteral("00"), QStringLiteral("0/120"), 263862353.53, 1, 263862352.53, true};
    order.detail = QStringLiteral("0/120");
    t.rows.push_back(order);
    t.totals.push_back({Kind::OpeningOrder, 1, 1, 263862353.53, 1});
    return t;
}
} // namespace

class TieOutWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Every amount whole, the last row's too, with the window shown or not;
    // and the order's difference with one sign in the window, the CSV and the PDF.
    void amountsShowWholeAndTheDifferenceHasOneSign()
    {
        app::TieOutWindow w;
        w.show({QStringLiteral("src.fdb"), QStringLiteral("dst.fdb"), {}, QDateTime::currentDateTime(), QStringLiteral("op")}, {},
               yearWithAnOpenOrder());
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* rows = w.findChild<QTableWidget*>(QStringLiteral("rows"));
        auto* totals = w.findChild<QTableWidget*>(QStringLiteral("totals"));
        const int last = rows->rowCount() - 1;
        QCOMPARE(rows->item(last, 0)->text(), QStringLiteral("opening orders"));
        // What Qt's own fit gives when made to measure every row.
        for (QTableWidget* t : {rows, totals}) {
            t->horizontalHeader()->setResizeContentsPrecision(-1);
            for (int c : {0, 3, 4, 5}) {
                const int needed = static_cast<QAbstractItemView*>(t)->sizeHintForColumn(c);
                QVERIFY2(t->columnWidth(c) >= needed, qPrintable(QStringLiteral("%1 column %2: %3 < %4")
                                                                      .arg(t->objectName())
                                                                      .arg(c)
                                                                      .arg(t->columnWidth(c))
                                                                      .arg(needed)));
            }
        }

        const QString difference = format::amount(263862352.53);
        QCOMPARE(rows->item(last, 5)->text(), difference);
        QCOMPARE(totals->item(1, 5)->text(), difference);

        const QString csv = dir_.filePath(QStringLiteral("t.csv")), pdf = dir_.filePath(QStringLiteral("t.pdf"));
        w.exportCsv(csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        const QString plain = QString::number(263862352.53, 'f', 2).replace(QLatin1Char('.'), format::locale().decimalPoint());
        QVERIFY2(written.contains(QStringLiteral(";total;1 compared, 1 differ;")) &&
                     written.contains(QStringLiteral("opening orders;total;1 compared, 1 differ;")),
                 qPrintable(written.right(300)));
        QVERIFY2(written.trimmed().endsWith(QLatin1Char(';') + plain), qPrintable(written.right(200)));

        w.exportPdf(pdf);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The totals rows carry their difference, the order's as its row has it.
        const QStringList orderTotal = lines.filter(QStringLiteral("1 compared, 1 differ"));
        QCOMPARE(orderTotal.size(), 1);
        QVERIFY2(orderTotal.first().simplified().endsWith(difference), qPrintable(orderTotal.first()));
        const QStringList accountTotal = lines.filter(QStringLiteral("1500 compared, 0 differ"));
        QCOMPARE(accountTotal.size(), 1);
        QVERIFY2(accountTotal.first().simplified().endsWith(format::amount(0)), qPrintable(accountTotal.first()));
    }
};

QTEST_MAIN(TieOutWindowTest)
#include "tieoutwindow_test.moc"
