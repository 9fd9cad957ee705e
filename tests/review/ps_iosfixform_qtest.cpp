// The open-item verification window as the main window makes it, offscreen:
// its controls, "check" through its callback, and "Proveri Saldo" showing it.
#include "app/form1.h"
#include "console/format.h"
#include "opening/balancecheck.h"
#include "prepare/accountlist.h"
#include "review/ps_iosfixform.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>
#include <functional>

using testdb::TempDb;

namespace {
using testwin::Nowhere;
using testwin::settings;

// Handles every modal window that opens while it lives: message boxes are
// recorded by their text and closed; other windows by their name, then `act`.
struct OnModal {
    // Message box texts and window object names in the order they were met, so one comparison
    // checks both what appeared and in which sequence.
    QStringList seen;
    // The window handled last. The timer keeps ticking while a window is open, and without this a
    // window still up at the next tick would be recorded and acted on again.
    QWidget* last = nullptr;
    // Must stay the last member: its callback uses seen and last through this, so they have to be
    // built before the timer starts and outlive it.
    testwin::ModalWatch watch;
    explicit OnModal(std::function<void(QWidget*)> act)
        : watch(10, [this, act](QWidget* w) {
            if (w == last)
                return;
            last = w;
            // Accepting the box lets the command that opened it go on. Such boxes are not passed
            // to act, so act deals with real windows and nothing else.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << box->text();
                box->accept();
                return;
            }
            seen << w->objectName();
            act(w);
        })
    {
    }
};

// Finds a control by type and object name; a control of the right name but another type gives
// null.
template <class T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
} // namespace

class IosFixTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowHasItsCaptionSizeFontsAndTexts()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        auto* w = qobject_cast<review::PS_IOSfixForm*>(f.window(QStringLiteral("PS_IOSfixForm")));
        QVERIFY(w);
        QVERIFY(w->isHidden());
        QVERIFY(w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Provera stanja analitickih kartica po IOS-u"));
        QCOMPARE(w->size(), QSize(923, 578));
        QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(w->font().pixelSize(), 11);
        auto* memo = child<QPlainTextEdit>(w, "Memo1");
        // The memo starts out holding its own name as text. The balance test below relies on this,
        // because the check appends its lines after it.
        QCOMPARE(memo->toPlainText(), QStringLiteral("Memo1"));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(memo->font().pixelSize(), 11);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(child<QAbstractButton>(w, "Button1")->text(), QStringLiteral("check"));
        QCOMPARE(child<QAbstractButton>(w, "Zatvori")->text(), QStringLiteral("Zatvori"));
        QCOMPARE(child<QLabel>(w, "Label1")->text(), QStringLiteral("0/0"));
        QCOMPARE(child<QLabel>(w, "Label2")->text(), QStringLiteral("s1 - saldo prethodne godine"));
        QCOMPARE(child<QLabel>(w, "Label3")->text(), QStringLiteral("s2 - saldo prenetog pocetnog stanja"));
        QVERIFY(child<QProgressBar>(w, "ProgressBar1"));
        // The same label read through the main window, where a control of another window is
        // addressed as window name, dot, control name.
        QCOMPARE(f.text(QStringLiteral("PS_IOSfixForm.Label1")), QStringLiteral("0/0"));
    }

    void checkRunsThroughTheCallbackAndZatvoriClosesWithOk()
    {
        QStringList ran;
        review::PS_IOSfixForm w([&ran](const QString& handler) { ran << handler; });
        w.setObjectName(QStringLiteral("PS_IOSfixForm"));
        // Queued before exec(), which blocks, and run once its event loop starts. The click on
        // "check" only reports its handler name and leaves the window open, so the second click is
        // what ends exec().
        QTimer::singleShot(0, &w, [&] {
            child<QAbstractButton>(&w, "Button1")->click();
            child<QAbstractButton>(&w, "Zatvori")->click();
        });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(ran, QStringList{QStringLiteral("PS_IOSfixForm.Button1Click")});
        // The same dialog is run again and ends with the other result. The balance command tells
        // these two results apart, as the last test shows.
        QTimer::singleShot(0, &w, &QDialog::reject); // the window frame's close
        QCOMPARE(w.exec(), int(QDialog::Rejected));
    }

    void proveriSaldoShowsTheWindowWhoseMemoCounterAndBarTheCheckFills()
    {
        format::setLocale(QLocale::c());
        TempDb src, dst;
        {
            // The fixture has its own session in its own block, so it is gone before the main
            // window attaches to the same file.
            testdb::Session s(src.path());
            // One partner, K1 (1, 300), with a single journal row on account (0, 11) that debits
            // 1234567.5 and has a null credit. The destination gets no rows from this test.
            for (const char* sql :
                 {"insert into SINTETIKA (SIN_BAZA, SIN_ID, SIN_KONTO, SIN_OPIS, SIN_JE_KONTO) values (1, 100, '2020', 'Kupci', 1)",
                  "insert into ANALITIKA values (0, 11, 1, 100, 1, '01', 'Kupci zemlja', 1)",
                  "insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                  "values (1, 400, 0, 1, '1', '2021-03-01', 1)",
                  "insert into NALOZI values (1, 500, 1, 'N', '2021-06-30', 'nalog', null, null)",
                  "insert into DOKUMENTINANALOGU values (1, 600, 1, 500, 1, 400)",
                  "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 300, 'K1', 'Partner 1')",
                  "insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 300)",
                  "insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                  "DNE_SIFRA_BAZA, DNE_SIFRA_ID, DNE_DUGUJE, DNE_POTRAZUJE, DNE_OBRADJENO) values (1, 700, 1, 600, 0, 11, 1, 300, 1234567.5, null, 1)"})
                s.exec(QString::fromLatin1(sql));
            // Without this commit the main window's session would not see the rows.
            s.tr.commitRetaining();
        }
        app::Form1 f(settings(src.path(), dst.path()));
        prepare::openSubana(f.session(), f);
        // Fetched before the check and read after it: closing the window hides it, and its
        // controls keep what was written to them.
        QWidget* w = f.window(QStringLiteral("PS_IOSfixForm"));

        // Closed with "Zatvori" after two checks; the account is in no map.
        {
            OnModal closing([&](QWidget* shown) {
                // The check runs twice while the window is open, to show what a repeated run adds
                // and what it starts afresh.
                opening::compareOpenItems(f.session(), f);
                opening::compareOpenItems(f.session(), f);
                child<QAbstractButton>(shown, "Zatvori")->click();
            });
            opening::checkBalance(f.session(), f);
            // The order matters: the message about the account comes before the window, and the
            // end message follows once "Zatvori" has closed it.
            QCOMPARE(closing.seen, (QStringList{QStringLiteral("Nije pronadjen KONTO!"), QStringLiteral("PS_IOSfixForm"),
                                                QStringLiteral("gotova provera")}));
        }
        // The null credit counts as nothing, so s1 is the full debit of 1,234,567.50, while s2 is
        // 0.00 because the destination has no entry for the partner.
        const QString line = QStringLiteral("Sifra: K1   s1:= 1,234,567.50   s2:= 0.00");
        // Two runs leave two equal lines under the initial text: the memo is not cleared between
        // checks.
        QCOMPARE(child<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringList({QStringLiteral("Memo1"), line, line}).join(QLatin1Char('\n')));
        // The counter and the bar restart with each run, so after two runs over one partner they
        // stand at 1 of 1, not 2.
        QCOMPARE(child<QLabel>(w, "Label1")->text(), QStringLiteral("1/1"));
        QCOMPARE(child<QProgressBar>(w, "ProgressBar1")->maximum(), 1);
        QCOMPARE(child<QProgressBar>(w, "ProgressBar1")->value(), 1);

        // Closed by its frame: no closing message.
        {
            // The cast holds because message boxes do not reach act and the one other window
            // expected here is a QDialog. Rejecting it gives the result that the frame's close
            // button gives.
            OnModal closing([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
            opening::checkBalance(f.session(), f);
            // An end message would have been met and recorded before checkBalance returned, so its
            // absence from the list shows that none was opened.
            QCOMPARE(closing.seen, (QStringList{QStringLiteral("Nije pronadjen KONTO!"), QStringLiteral("PS_IOSfixForm")}));
        }
    }
};

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(IosFixTest)
#include "ps_iosfixform_qtest.moc"
