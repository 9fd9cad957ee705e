// The opening-document and opening-order dialogs as the main window makes
// them, offscreen, and the commands working through them.
#include "app/form1.h"
#include "opening/dokform.h"
#include "opening/nalform.h"
#include "opening/opening.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>

using testdb::Session;
using testdb::TempDb;

namespace {
using testwin::Nowhere;
using testwin::settings;

// Does `act` with the next modal window that opens while it lives.
struct WhenShown {
    // Stays null when no modal window opens, so comparing it after a command shows both that a
    // dialog came up and which one.
    QString shown;
    testwin::ModalWatch watch;
    // The lambda holds `this`, so the object must stay where it was built and outlive the command
    // it serves. The watch is stopped before `act` runs, because `act` works inside the callback
    // and must not be started a second time.
    explicit WhenShown(std::function<void(QWidget*)> act)
        : watch(10, [this, act](QWidget* w) {
            watch.stop();
            shown = w->objectName();
            act(w);
        })
    {
    }
};

// The result is used unchecked by the tests, so `name` must be the object name of a line edit
// somewhere below `w`.
QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
// click() does nothing on a disabled button; the dialog would then stay open and the command
// waiting on it would not return.
void press(QWidget* w, const char* button) { w->findChild<QAbstractButton*>(QString::fromLatin1(button))->click(); }
} // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own main window,
// since the dialogs keep their texts as long as that window lives.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void bothDialogsStartHiddenWithTheirTextsMasksLimitsAndTabOrder()
    {
        app::Form1 f(settings(Nowhere, Nowhere));
        // qobject_cast gives null for a window of another class, so this checks the name and the
        // class behind it together.
        QVERIFY(qobject_cast<opening::DokForm*>(f.window(QStringLiteral("dokform"))));
        QVERIFY(qobject_cast<opening::NalForm*>(f.window(QStringLiteral("nalform"))));
        // Only what differs between the two dialogs is listed; the loop expects all the rest to be
        // equal in both.
        const struct {
            const char* name;
            const char* caption;
            const char* number;
            const char* description;
        } dialogs[] = {{"dokform", "DOKUMENT POCETNOG STANJA", "Broj dokumenta PS:", "Opis dokumenta PS:"},
                       {"nalform", "Nalog pocetnog stanja", "Broj naloga PS:", "Opis naloga PS:"}};
        for (const auto& d : dialogs) {
            const QString name = QString::fromLatin1(d.name);
            auto* w = qobject_cast<QDialog*>(f.window(name));
            QVERIFY2(w, d.name);
            QCOMPARE(w->windowTitle(), QString::fromLatin1(d.caption));
            // Making the main window creates the dialogs but must not show them.
            QVERIFY(w->isHidden());
            QVERIFY(w->isModal());
            QCOMPARE(w->font().family(), QStringLiteral("Verdana"));
            // pixelSize() is -1 for a font sized in points, so this also checks that the size was
            // set in pixels.
            QCOMPARE(w->font().pixelSize(), 13);
            QStringList labels;
            for (const char* l : {"Label1", "Label2", "Label3"})
                labels << w->findChild<QLabel*>(QString::fromLatin1(l))->text();
            QCOMPARE(labels, (QStringList{QString::fromLatin1(d.number), QString::fromLatin1(d.description), QStringLiteral("Datum:")}));
            // The defaults, as the commands read them through the window.
            QCOMPARE(f.text(name + QStringLiteral(".Edit1")), QStringLiteral("00"));
            QCOMPARE(f.text(name + QStringLiteral(".Edit2")), QStringLiteral("PS"));
            QCOMPARE(f.text(name + QStringLiteral(".MaskEdit1")), QStringLiteral("01.01.2022"));
            QCOMPARE(edit(w, "Edit1")->maxLength(), 16);
            QCOMPARE(edit(w, "Edit2")->maxLength(), 64);
            // In a Qt mask 0 allows a digit and 9 demands one; the character after the semicolon
            // is shown in empty positions.
            QCOMPARE(edit(w, "MaskEdit1")->inputMask(), QStringLiteral("00.00.9999;_"));
            QCOMPARE(w->findChild<QAbstractButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("OK"));
            QCOMPARE(w->findChild<QAbstractButton*>(QStringLiteral("Button2"))->text(), QStringLiteral("Cancel"));
            // Tab goes number, description, date, OK, Cancel.
            QStringList order;
            // The focus chain is a ring, so the walk starts at the number field and ends on coming
            // back to it. It has to be a do loop, as start and end are the same widget; the bound
            // of ten names is a second way out.
            QWidget* at = edit(w, "Edit1");
            do {
                // The chain also holds widgets that Tab passes over, such as labels, and these are
                // left out.
                if (at->focusPolicy() & Qt::TabFocus)
                    order << at->objectName();
                at = at->nextInFocusChain();
            } while (at != edit(w, "Edit1") && order.size() < 10);
            QCOMPARE(order, (QStringList{QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("MaskEdit1"),
                                         QStringLiteral("Button1"), QStringLiteral("Button2")}));
        }
    }

    // The command does not return while its modal dialog is open, so the typing has to be set up
    // before the call and is done from the watch's callback.
    void theDocumentDialogGivesWhatWasTypedAndKeepsItForTheNextTime()
    {
        TempDb src, dst;
        app::Form1 f(settings(src.path(), dst.path()));
        {
            WhenShown typing([](QWidget* w) {
                edit(w, "Edit1")->setText(QStringLiteral("PS-7"));
                edit(w, "MaskEdit1")->setText(QStringLiteral("05.01.2022"));
                press(w, "Button1");
            });
            opening::createOpeningDocument(f.session(), f);
            QCOMPARE(typing.shown, QStringLiteral("dokform"));
        }
        QCOMPARE(f.text(QStringLiteral("Edit3")), QStringLiteral("0"));
        // The id is remembered to show below that a cancelled run leaves it alone.
        const QString id = f.text(QStringLiteral("Edit4"));
        QCOMPARE(f.text(QStringLiteral("Panel9")), QStringLiteral("1"));

        // Opened again it shows the texts of last time; Cancel writes nothing.
        QStringList kept;
        {
            WhenShown cancel([&kept](QWidget* w) {
                // The texts are read before the button is pressed. Edit2 was not typed into the
                // first time, so it still has its default.
                kept << edit(w, "Edit1")->text() << edit(w, "Edit2")->text() << edit(w, "MaskEdit1")->text();
                press(w, "Button2");
            });
            opening::createOpeningDocument(f.session(), f);
        }
        QCOMPARE(kept, (QStringList{QStringLiteral("PS-7"), QStringLiteral("PS"), QStringLiteral("05.01.2022")}));
        QCOMPARE(f.text(QStringLiteral("Edit4")), id);

        // A date whose positions are not all typed is no date.
        {
            WhenShown partly([](QWidget* w) {
                // Real key strokes go through the mask: 0101 fills day and month, the four year
                // positions stay empty, and the field reads "01.01.".
                QLineEdit* date = edit(w, "MaskEdit1");
                date->clear();
                date->setFocus();
                QTest::keyClicks(date, QStringLiteral("0101"));
                press(w, "Button1");
            });
            QVERIFY_THROWS_EXCEPTION(std::exception, opening::createOpeningDocument(f.session(), f));
        }
        // The second session has its own connection and sees only what has been committed.
        f.session().tr2.commitRetaining();
        Session check(dst.path());
        // Three runs, one row: neither the cancelled one nor the one that threw left a document
        // behind.
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from DOKUMENTI")).toInt(), 1);
        // 05.01.2022 is stored as the fifth of January, so the field is read day first.
        QCOMPARE(check.scalar(QStringLiteral("select DOK_BROJ || ' ' || DOK_DATUM from DOKUMENTI")).toString(),
                 QStringLiteral("PS-7 2022-01-05 00:00:00.0000"));
    }

    void theOrderDialogGivesWhatWasTypedAndKeepsIt()
    {
        TempDb src, dst;
        app::Form1 f(settings(src.path(), dst.path()));
        // The order is linked to the document these two fields name; they are filled by hand here
        // instead of running the document command first.
        f.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
        f.setText(QStringLiteral("Edit4"), QStringLiteral("345"));
        {
            WhenShown typing([](QWidget* w) {
                edit(w, "Edit1")->setText(QStringLiteral("PS-N"));
                edit(w, "Edit2")->setText(QStringLiteral("Pocetno stanje 2022"));
                press(w, "Button1");
            });
            opening::createOpeningOrder(f.session(), f);
            QCOMPARE(typing.shown, QStringLiteral("nalform"));
        }
        QCOMPARE(f.text(QStringLiteral("Edit5")), QStringLiteral("0"));
        QCOMPARE(f.text(QStringLiteral("Panel11")), QStringLiteral("1"));
        QStringList kept;
        {
            WhenShown cancel([&kept](QWidget* w) {
                kept << edit(w, "Edit1")->text() << edit(w, "Edit2")->text();
                press(w, "Button2");
            });
            // Number and date equal those of the order just made, but Cancel ends the command
            // before that matters.
            opening::createOpeningOrder(f.session(), f);
        }
        QCOMPARE(kept, (QStringList{QStringLiteral("PS-N"), QStringLiteral("Pocetno stanje 2022")}));
        f.session().tr2.commitRetaining();
        Session check(dst.path());
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from NALOZI")).toInt(), 1);
        QCOMPARE(check.scalar(QStringLiteral("select NAL_BROJ || '/' || NAL_OPIS from NALOZI")).toString(),
                 QStringLiteral("PS-N/Pocetno stanje 2022"));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_qtest.moc"
