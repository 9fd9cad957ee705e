// The opening-order editor window as the main window makes it, offscreen.
#include "app/form1.h"
#include "console/format.h"
#include "review/editor.h"
#include "review/form2.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
using testwin::settings;

// Writes one fixture statement to one side: true picks db2 with tr2, false picks db1 with tr1. The
// retaining commit makes the row permanent and leaves the same transaction running for the next
// statement.
void run(db::Session& s, bool destination, const QString& sql)
{
    db::Statement st(QStringLiteral("fixture"), destination ? s.db2 : s.db1, destination ? s.tr2 : s.tr1);
    st.setText(sql);
    st.execute();
    (destination ? s.tr2 : s.tr1).commitRetaining();
}

using testwin::Nowhere;

// Finds a control by its object name and gives null when the window has no button of that name.
QAbstractButton* button(QWidget* w, const char* name) { return w->findChild<QAbstractButton*>(QString::fromLatin1(name)); }
} // namespace

class Form2Test : public QObject {
    Q_OBJECT
private slots:
    // Both databases are named Nowhere, so these checks rest on what the windows hold by
    // construction and need no data.
    void theWindowHasItsControlsAndRunsItsCommandsByHandlerName()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        auto* w = qobject_cast<review::Form2*>(f.window(QStringLiteral("Form2")));
        QVERIFY(w);
        QVERIFY(w->isHidden());
        QVERIFY(w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Form2"));
        QCOMPARE(w->size(), QSize(711, 352));
        QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(w->font().pixelSize(), 11);
        QCOMPARE(button(w, "Button2")->text(), QStringLiteral("uredi"));
        QCOMPARE(button(w, "Button3")->text(), QStringLiteral("fix"));
        QCOMPARE(button(w, "Button1")->text(), QStringLiteral("OK"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("PS nalog saldo:"));
        // The balance field is read here through the main window by its key, not from the widget,
        // and is still empty because no order has been shown.
        QCOMPARE(f.text(review::Form2Saldo), QString());
        QVERIFY(w->findChild<QTableView*>(QStringLiteral("ZeltaDBGrid1")));

        QStringList handlers;
        // A second window, made directly with a callback that just records names. It shows that a
        // click hands over the string "Form2.Button2Click" or "Form2.Button3Click" and that the
        // window itself needs no knowledge of the command behind it.
        review::Form2 own(f.session(), [&handlers](const QString& h) { handlers << h; });
        button(&own, "Button2")->click();
        button(&own, "Button3")->click();
        QCOMPARE(handlers, (QStringList{QStringLiteral("Form2.Button2Click"), QStringLiteral("Form2.Button3Click")}));
    }

    void urediNalogShowsTheDifferenceAndTheListAndClosesWithOk()
    {
        // Fixes the number format, so the expected balance text does not vary with the locale of
        // the machine.
        format::setLocale(QLocale::c());
        // Declared before the main window and so destroyed after it: the files are removed once
        // the session using them is gone.
        testdb::TempDb src, dst;
        app::Form1 f(settings(src.path(), dst.path()));
        db::Session& s = f.session();
        // Last year's side: order N1 (1, 500) holds document R1 (1, 401) through link 1401, and
        // two journal rows hang on that link. They differ in their id and in the partner, 300 and
        // 301.
        for (const char* sql : {"insert into TIPOVINALOGA (TNA_ID) values (1)",
                                "insert into ANALITIKA values (1, 11, 1, 100, 1, '01', 'Kupci', 1)",
                                "insert into NALOZI values (1, 500, 1, 'N1', '2021-06-30', 'nalog', null, null)",
                                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values "
                                "(1, 401, 0, 3, 'R1', '2021-06-30', 1)",
                                "insert into DOKUMENTINANALOGU values (1, 1401, 1, 500, 1, 401)",
                                "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, 701, 1, 1401, 1, 11, 1, 300, 1, 1)",
                                "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (1, 702, 1, 1401, 1, 11, 1, 301, 1, 1)"})
            run(s, false, QLatin1String(sql));
        // The new year's side: opening order (0, 20) with one document and one journal row that
        // debits 10.003 and credits 10, so the order is out of balance by 0.003.
        for (const char* sql : {"insert into NALOZI values (0, 20, 0, '00', '2022-01-01', 'PS', null, null)",
                                "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values "
                                "(0, 2, 0, 0, 'PS', '2022-01-01', 1)",
                                "insert into DOKUMENTINANALOGU values (0, 3, 0, 20, 0, 2)",
                                "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                                "DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (0, 4, 0, 3, 0, 111, 10.003, 10, 0)"})
            run(s, true, QLatin1String(sql));
        // The two edits carry the key pair of the order to open, 0 and 20, matching the NALOZI row
        // inserted above.
        f.setText(QStringLiteral("Edit5"), QStringLiteral("0"));
        f.setText(QStringLiteral("Edit6"), QStringLiteral("20"));

        QString shownSaldo;
        QStringList grid;
        bool done = false;
        // The watch must exist before editOpeningOrder is called, since that call does not return
        // until the window is closed. The timer can tick more than once, so done limits the
        // reading to a single pass, and it stays false if no window ever opened.
        testwin::ModalWatch watch(10, [&](QWidget* w) {
            if (done)
                return;
            done = true;
            // Values are copied out and compared after the window has closed. A failing QCOMPARE
            // in here would return from the lambda alone, before the click that closes the window.
            shownSaldo = w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
            auto* view = w->findChild<QTableView*>(QStringLiteral("ZeltaDBGrid1"));
            QAbstractItemModel* m = view->model();
            // Flattens the list into one string list: four headers, the four cells of the first
            // row, then the row count, nine entries in all.
            for (int c = 0; c < m->columnCount(); ++c)
                grid << m->headerData(c, Qt::Horizontal).toString();
            for (int c = 0; c < m->columnCount(); ++c)
                grid << m->index(0, c).data().toString();
            grid << QString::number(m->rowCount());
            button(w, "Button1")->click();
        });
        review::editOpeningOrder(s, f);
        QVERIFY(done);
        // 10.003 - 10 = 0.003, shown with seven decimals.
        QCOMPARE(shownSaldo, QStringLiteral("0.0030000"));
        // The last entry is "1": the two journal rows on the same link give one line for N1 and
        // R1, not two.
        QCOMPARE(grid, (QStringList{QStringLiteral("NAL_BROJ"), QStringLiteral("NAL_DATUM"), QStringLiteral("NAL_OPIS"), QStringLiteral("DOK_BROJ"),
                                    QStringLiteral("N1"), QStringLiteral("30.06.2021"), QStringLiteral("nalog"), QStringLiteral("R1"),
                                    QStringLiteral("1")}));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(Form2Test)
#include "form2_qtest.moc"
