// The deletion window as the operator meets it: opened from the main window,
// its controls, its buttons running their commands, offscreen.
#include "app/commands.h"
#include "app/form1.h"
#include "cleanup/form4.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "controls/zeltadbgrid.h"

using testdb::Session;
using testdb::TempDb;

namespace {
// Only the destination varies between tests; the first argument stays testwin::Nowhere in all of
// them.
db::ConnectionSettings settings(const QString& destination)
{
    return testwin::settings(testwin::Nowhere, destination);
}

// Closes every message box that opens while it lives and remembers its text;
// `whileOpen` runs once inside each, before it is closed.
struct BoxCatcher {
    // Texts are kept in the order the boxes opened, so a test can check the count as well as the
    // sequence.
    QStringList texts;
    // May stay empty; the catcher tests it before calling, so a test that needs no hook simply
    // leaves it unset.
    std::function<void()> whileOpen;
    // Declared last on purpose: its callback uses texts and whileOpen, so both have to exist
    // before the watch starts and outlive it when the catcher is destroyed.
    testwin::ModalWatch watch;
    BoxCatcher()
        : watch(20, [this](QWidget* w) {
            // Any modal widget that is not a message box is left alone, so the catcher never
            // closes the deletion window itself.
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            // The text is stored before the hook runs, because hooks identify the current box
            // through texts.last().
            texts << box->text();
            if (whileOpen)
                whileOpen();
            // A question is answered OK, as the operator who means it would.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->accept();
        })
    {
    }
};

// Aborts through qFatal instead of returning null, so callers can chain straight onto the result.
// A renamed control therefore ends the whole test program with its name, not just one test.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no %s", name);
    return c;
}

// Seeds one order and two documents, 11 and 12, all dated 15.06.2021 and so before the window's
// default cut-off of 01.01.2022. Only 12 gets a FAKTURE row, and it has no lines, which makes it
// the single invoice that "Prikaži" should list.
void fixture(const QString& path)
{
    Session s(path);
    s.exec(QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 1, 1, '1', '15.06.2021', 'o')"));
    // %1 occurs twice in the statement and one arg() fills both places: id 11 gives DOK_ID 11 and
    // DOK_BROJ 'F11'.
    for (int id : {11, 12})
        s.exec(QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                              "values (0, %1, 0, 15, 'F%1', '15.06.2021', 0)")
                   .arg(id));
    s.exec(QStringLiteral("insert into FAKTURE (FAK_BAZA, FAK_ID, FAK_KOM_BAZA, FAK_KOM_ID, FAK_IZNOS_FAKTURE, FAK_IZJAVA) values (0, 12, 0, 1, 5, 0)"));
    // Without the commit the rows would end with this local session, and the form, which opens its
    // own, would find an empty database.
    s.tr.commit();
}
} // namespace

// QtTest runs each private slot as a separate test. Each builds its own Form1, so no window state
// carries over from one to the next.
class Form4Test : public QObject {
    Q_OBJECT
private slots:
    void isMadeFromItsFormWithTheDefaults()
    {
        app::Form1 f(settings(testwin::Nowhere));
        QWidget* w = f.window(QStringLiteral("Form4"));
        QVERIFY(qobject_cast<cleanup::Form4*>(w));
        QVERIFY(w->isHidden());
        QCOMPARE(w->windowTitle(), QStringLiteral("Brisanje prethodne godine"));
        QCOMPARE(w->size(), QSize(1012, 286));
        QCOMPARE(w->font().pixelSize(), 13);
        auto* date = child<QLineEdit>(w, "MaskEdit1");
        QCOMPARE(date->text(), QStringLiteral("01.01.2022"));
        QCOMPARE(date->maxLength(), 10);
        // With everything selected, typing replaces the default date from the left: 3 and 1 fill
        // the day, x and / are refused, and 0 skips the dot to land in the month.
        date->selectAll();
        QTest::keyClicks(date, QStringLiteral("3x1/0"));
        // Digits only; the dots stay, the empty places show blanks and read as nothing.
        QCOMPARE(date->displayText(), QStringLiteral("31.0 .    "));
        QCOMPARE(date->text(), QStringLiteral("31.0."));
        QCOMPARE(child<QLineEdit>(w, "Edit1")->text(), QStringLiteral("-1"));
        QVERIFY(child<QCheckBox>(w, "CheckBox1")->isChecked());
        QCOMPARE(child<QCheckBox>(w, "CheckBox1")->text(), QStringLiteral("deaktiviraj trigere pre brisanja"));
        QVERIFY(child<QRadioButton>(w, "RadioButton1")->isChecked());
        QVERIFY(!child<QRadioButton>(w, "RadioButton2")->isChecked());
        QCOMPARE(child<QProgressBar>(w, "prog")->maximum(), 28);
        QCOMPARE(child<QProgressBar>(w, "progin")->maximum(), 100);
        QCOMPARE(child<QLabel>(w, "Label3")->text(), QStringLiteral("0%"));
        QCOMPARE(child<QLabel>(w, "Label4")->text(), QStringLiteral("%"));
        QCOMPARE(child<QLabel>(w, "Label5")->text(), QStringLiteral("Tabela DNEVNIK u toku..."));
        QCOMPARE(child<QPlainTextEdit>(w, "Memo1")->lineWrapMode(), QPlainTextEdit::NoWrap);
        const std::pair<const char*, const char*> captions[] = {
            {"Button4", "Brisanje"}, {"Button5", "Potvrdi"}, {"Button6", "Otkaži"}, {"Button1", "Kill doks only"},
            {"Button2", "Prikaži"}, {"Button3", "Obriši"}, {"Button7", "Prikaži"}, {"Button8", "Obriši"},
            {"Button9", "ident ins"}, {"BitBtn1", "Zatvori"}};
        // Captions are decoded as UTF-8 because letters such as the ž in Otkaži take two bytes,
        // which a Latin-1 conversion would turn into two wrong characters.
        for (const auto& [name, caption] : captions)
            QCOMPARE(child<QAbstractButton>(w, name)->text(), QString::fromUtf8(caption));
        QCOMPARE(child<QAbstractButton>(w, "Button4")->font().pixelSize(), 15);
        QVERIFY(child<QAbstractButton>(w, "Button4")->font().underline());
        // Columns count from 0, so this is the third heading. The headings must be there before
        // "Prikaži" has been pressed.
        QCOMPARE(child<ZeltaDBGrid>(w, "ZeltaDBGrid1")->queryModel()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Fak_preostalo"));
        QCOMPARE(child<ZeltaDBGrid>(w, "ZeltaDBGrid2")->queryModel()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Broj av.rn."));
        // The console reaches its controls by "Form4.<name>".
        QCOMPARE(f.text(QStringLiteral("Form4.Edit1")), QStringLiteral("-1"));
        QCOMPARE(f.text(QStringLiteral("Form4.CheckBox1")), QStringLiteral("1"));
        f.windowLog(QStringLiteral("Form4"), QStringLiteral("line"));
        QCOMPARE(child<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("line"));
    }

    void runsFromTheMainWindowOneCommandAtATime()
    {
        QVERIFY2(app::findCommand(QStringLiteral("Form4.Button4Click")), "the command table lacks the deletion window's commands");
        TempDb dst;
        fixture(dst.path());
        app::Form1 f(settings(dst.path()));
        QVERIFY(f.session().tr2.isActive());
        QWidget* w = f.window(QStringLiteral("Form4"));

        BoxCatcher boxes;
        // Counts the presses made inside the box, not the refusals. That the press started nothing
        // shows further down, in exactly three boxes and a memo that names each document once.
        int nestedRefused = 0;
        // While the run waits in its message, another press of "Brisanje" must not start a second run.
        boxes.whileOpen = [&] {
            // Limits the extra press to the box that ends the deletion; the opening question and
            // the closing message pass without one.
            if (boxes.texts.last() == QLatin1String("Zavrseno brisanje naloga i dokumenata!")) {
                child<QAbstractButton>(w, "Button4")->click();
                ++nestedRefused;
            }
        };
        // A failed check inside the lambda returns from the lambda alone, so this flag tells the
        // test method whether the steps up to the end of the run were reached.
        bool ran = false;
        // Queued before the click below, because that click does not return until the window
        // closes. The steps run from the window's own event loop.
        QTimer::singleShot(0, [&] {
            QVERIFY(w->isVisible());
            QCOMPARE(child<ZeltaDBGrid>(w, "ZeltaDBGrid1")->query()->name(), QStringLiteral("FakZaBrisanje"));
            QCOMPARE(child<ZeltaDBGrid>(w, "ZeltaDBGrid2")->query()->name(), QStringLiteral("AvansiZaBrisanje"));
            child<QAbstractButton>(w, "Button2")->click(); // "Prikaži": invoice 12 has no lines
            // Document 11 has no FAKTURE row, so it does not count as an invoice without lines and
            // the grid holds just 12.
            QCOMPARE(child<ZeltaDBGrid>(w, "ZeltaDBGrid1")->queryModel()->rowCount(), 1);
            child<QAbstractButton>(w, "Button4")->click(); // "Brisanje"
            ran = true;
            child<QAbstractButton>(w, "BitBtn1")->click(); // "Zatvori"
        });
        QVERIFY(f.click(QStringLiteral("SpeedButton2Click")));
        QVERIFY(ran);
        QCOMPARE(nestedRefused, 1);
        QCOMPARE(boxes.texts.size(), 3);
        QVERIFY(boxes.texts.first().startsWith(QStringLiteral("Brisanje prethodne godine u bazi ") + dst.path()));
        QCOMPARE(boxes.texts.mid(1), (QStringList{QStringLiteral("Zavrseno brisanje naloga i dokumenata!"),
                                                  QStringLiteral("Godine su uspesno razdvojene u destination DB.")}));
        QCOMPARE(child<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("11\n12"));
        QCOMPARE(child<QLabel>(w, "Label5")->text(), QStringLiteral("Dokumenti..."));
        // The run writes the bare number, while the untouched form shows "0%".
        QCOMPARE(child<QLabel>(w, "Label3")->text(), QStringLiteral("100"));
        // A finished run leaves the bar at 27, one short of its maximum of 28.
        QCOMPARE(child<QProgressBar>(w, "prog")->value(), 27);
        QCOMPARE(child<QProgressBar>(w, "progin")->value(), 2);
        QVERIFY(!f.isBusy());
        QVERIFY(!child<ZeltaDBGrid>(w, "ZeltaDBGrid1")->query()); // let go when the window closed
        // A separate session sees only committed rows, so the zero counts prove that the run
        // committed its deletions and did not merely leave them pending.
        Session check(dst.path());
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 0);
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from NALOZI")).toInt(), 0);
    }

    // Feeds "ident ins" a bound that is no number. The catcher closes the resulting box, after
    // which the window must still be visible and able to close normally.
    void aFailureShowsTheErrorBoxAndTheWindowStaysOpen()
    {
        QVERIFY2(app::findCommand(QStringLiteral("Form4.Button9Click")), "the command table lacks the deletion window's commands");
        TempDb dst;
        app::Form1 f(settings(dst.path()));
        QWidget* w = f.window(QStringLiteral("Form4"));
        BoxCatcher boxes;
        QTimer::singleShot(0, [&] {
            child<QLineEdit>(w, "Edit2")->setText(QStringLiteral("abc"));
            child<QAbstractButton>(w, "Button9")->click(); // "ident ins"
            QVERIFY(w->isVisible());
            static_cast<QDialog*>(w)->reject(); // the title bar's close
        });
        // The click reports success even though the command failed and the dialog was rejected: it
        // says that the button's command ran, not how the window ended.
        QVERIFY(f.click(QStringLiteral("SpeedButton2Click")));
        QCOMPARE(boxes.texts.size(), 1); // the error, and no "uspesno" after a cancel
        QVERIFY(boxes.texts.first().contains(QStringLiteral("abc")));
    }

    // Uses the same close button as the full run; with no run before it, neither a question nor a
    // success message may appear.
    void closingWithoutARunSaysNothing()
    {
        TempDb dst;
        app::Form1 f(settings(dst.path()));
        QWidget* w = f.window(QStringLiteral("Form4"));
        BoxCatcher boxes;
        QTimer::singleShot(0, [&] { child<QAbstractButton>(w, "BitBtn1")->click(); }); // "Zatvori" at once
        QVERIFY(f.click(QStringLiteral("SpeedButton2Click")));
        QVERIFY(boxes.texts.isEmpty());
    }

    void screenshot()
    {
        app::Form1 f(settings(testwin::Nowhere));
        QWidget* w = f.window(QStringLiteral("Form4"));
        f.windowLog(QStringLiteral("Form4"), QStringLiteral("nije obrisana uplata id> 4005"));
        // Shown directly rather than through SpeedButton2Click, so the call returns at once and no
        // timer is needed to act on the window.
        w->show();
        // Grabbing waits until the window is exposed, so the picture is taken of a window that is
        // really on display.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // PS_SCREENSHOT_DIR chooses the folder, with the system's temporary folder as fallback; a
        // form4.png already there is overwritten.
        const QString dir = qEnvironmentVariable("PS_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(dir + QStringLiteral("/form4.png")));
        w->hide();
    }
};

// The moc include that follows has to stay, since the Q_OBJECT class is defined in this .cpp and
// not in a header.
QTEST_MAIN(Form4Test)
#include "form4_test.moc"
