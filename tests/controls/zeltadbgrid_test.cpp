/*
 * Checks a grid that shows the rows of a database query and shares its current row with it, in
 * both directions. A wheel step goes first to the handler, if one is set, then to the query, and
 * if neither takes it, the view scrolls. The query counts its records from 1 and the grid its rows
 * from 0, so record 3 is row 2. Each test works on its own temporary database with five rows.
 */
#include "controls/zeltadbgrid.h"
#include "support/testdb.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>
#include <memory>

namespace {

// Five code rows, SIF_ID 1..5, and a grid over a definition that reads them.
struct Fixture {
    // The order of the members matters: they are destroyed in reverse, so the grid goes before the
    // query it points to, the query before its session, and the session before the file.
    testdb::TempDb file;
    testdb::Session s{file.path()};
    db::Query sif{QStringLiteral("sif"), s.db, s.tr};
    ZeltaDBGrid grid;

    Fixture()
    {
        // One arg call replaces every %1, so the number fills the key, the code and the name
        // alike.
        for (int i = 1; i <= 5; ++i)
            s.exec(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, 'S%1', 'Naziv %1')").arg(i));
        sif.setSelectSql(QStringLiteral("select SIF_ID, SIF_SIFRA, SIF_NAZIV from SIFRE order by SIF_ID"));
        grid.setQuery(&sif);
    }
};

QWheelEvent wheel(int delta)
{
    // The vertical angle is what counts: 120 is one notch, and a negative value turns down. Local
    // and screen position differ on purpose, so a test can tell which one a handler gets.
    return QWheelEvent(QPointF(10, 10), QPointF(110, 210), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

void turn(ZeltaDBGrid& grid, int delta)
{
    QWheelEvent e = wheel(delta);
    // Sent to the viewport, the widget over which Qt delivers wheel events in a scrolling view.
    QCoreApplication::sendEvent(grid.viewport(), &e);
}

} // namespace

class ZeltaDBGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    // QTest calls this before each test and cleanup after it, so no rows, handlers or part turns
    // of the wheel carry over.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void showsTheRowsReadSoFar()
    {
        // The field name is found whatever its case, and a column without a title shows its field
        // name instead. The columns stand before the query is opened, while there are no rows yet.
        f->grid.setColumns({{QStringLiteral("sif_sifra"), QStringLiteral("Šifra"), 80}, {QStringLiteral("SIF_NAZIV"), QString(), 0}});
        QueryModel& m = *f->grid.queryModel();
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 2);

        f->sif.open();
        // Opening may read only part of the result, so the count is compared with the query's own;
        // all five are certain only after fetchAll.
        QCOMPARE(m.rowCount(), f->sif.recordCount());
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Šifra"));
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("SIF_NAZIV"));
        QCOMPARE(f->grid.horizontalHeader()->sectionSize(0), 80);
        QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("Naziv 1"));

        f->sif.fetchAll();
        QCOMPARE(m.rowCount(), 5);
        QCOMPARE(m.index(4, 0).data().toString(), QStringLiteral("S5"));

        // Without a column list every field shows; a closed definition shows no rows.
        f->grid.setColumns({});
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.index(2, 0).data().toString(), QStringLiteral("3"));
        f->sif.close();
        QCOMPARE(m.rowCount(), 0);
    }

    void currentRowFollowsBothWays()
    {
        f->sif.open();
        f->sif.moveTo(3);
        QCOMPARE(f->grid.currentIndex().row(), 2);
        QVERIFY(f->grid.selectionModel()->isRowSelected(2, {}));

        // Now the other way: choosing a row in the grid, from code or by key, moves the query.
        f->grid.setCurrentIndex(f->grid.model()->index(1, 0));
        QCOMPARE(f->sif.recNo(), 2);
        QTest::keyClick(&f->grid, Qt::Key_Down);
        QCOMPARE(f->sif.recNo(), 3);

        // Reopening starts at the first row again.
        f->sif.open();
        QCOMPARE(f->grid.currentIndex().row(), 0);
    }

    void wheelWithoutOpenDefinitionIsUnhandled()
    {
        // Two cases that must not fail: a grid without any query, and one whose query is not open.
        // Both report the step as not handled.
        ZeltaDBGrid bare;
        QVERIFY(!bare.wheelDown(Qt::NoModifier, {}));
        QVERIFY(!bare.wheelUp(Qt::NoModifier, {}));
        QVERIFY(!f->grid.wheelDown(Qt::NoModifier, {})); // closed
        QVERIFY(!f->grid.wheelUp(Qt::NoModifier, {}));
    }

    void wheelMovesOneRowUntilTheEnds()
    {
        f->sif.open();
        // False at an end is what lets the event handling scroll the view instead; the record must
        // stay where it was.
        QVERIFY(!f->grid.wheelUp(Qt::NoModifier, {}));
        QCOMPARE(f->sif.recNo(), 1);
        QVERIFY(f->grid.wheelDown(Qt::NoModifier, {}));
        QCOMPARE(f->sif.recNo(), 2);
        QCOMPARE(f->grid.currentIndex().row(), 1);
        QVERIFY(f->grid.wheelUp(Qt::NoModifier, {}));
        QCOMPARE(f->sif.recNo(), 1);

        f->sif.moveTo(5);
        QVERIFY(!f->grid.wheelDown(Qt::NoModifier, {}));
        QCOMPARE(f->sif.recNo(), 5);
    }

    void handlerThatHandlesSuppressesTheMove()
    {
        f->sif.open();
        Qt::KeyboardModifiers seenShift;
        QPoint seenPos;
        f->grid.setOnMouseWheelDown([&](ZeltaDBGrid& sender, Qt::KeyboardModifiers shift, QPoint pos, bool& handled) {
            QCOMPARE(&sender, &f->grid);
            seenShift = shift;
            seenPos = pos;
            handled = true;
        });
        int ups = 0;
        f->grid.setOnMouseWheelUp([&](ZeltaDBGrid&, Qt::KeyboardModifiers, QPoint, bool&) { ++ups; });

        // The step counts as handled because the handler said so, while the query stays on record
        // 1. Modifiers and position reach the handler unchanged.
        QVERIFY(f->grid.wheelDown(Qt::ShiftModifier, QPoint(3, 4)));
        QCOMPARE(f->sif.recNo(), 1);
        QCOMPARE(seenShift, Qt::ShiftModifier);
        QCOMPARE(seenPos, QPoint(3, 4));

        // A handler that leaves the flag alone lets the grid move.
        f->sif.moveTo(2);
        QVERIFY(f->grid.wheelUp(Qt::NoModifier, {}));
        QCOMPARE(ups, 1);
        QCOMPARE(f->sif.recNo(), 1);
    }

    void wheelEventsStepPerNotch()
    {
        f->sif.open();
        turn(f->grid, -360); // one fast turn of three notches
        // -360 is three steps of 120, so the query goes from record 1 to 4.
        QCOMPARE(f->sif.recNo(), 4);
        turn(f->grid, 60); // half a notch waits for the other half
        QCOMPARE(f->sif.recNo(), 4);
        turn(f->grid, 60);
        QCOMPARE(f->sif.recNo(), 3);
        QCOMPARE(f->grid.currentIndex().row(), 2);

        int downs = 0;
        QPoint seenPos;
        // The handler is called once for each notch, not once for each event. It leaves the flag
        // alone, so both steps still move the query, from record 3 to 5.
        f->grid.setOnMouseWheelDown([&](ZeltaDBGrid&, Qt::KeyboardModifiers, QPoint pos, bool&) { ++downs, seenPos = pos; });
        turn(f->grid, -240);
        QCOMPARE(downs, 2);
        QCOMPARE(seenPos, QPoint(110, 210)); // screen coordinates
        QCOMPARE(f->sif.recNo(), 5);
    }

    void unhandledStepScrollsTheView()
    {
        // Too low for five rows, so the scroll bar has somewhere to go once the window is shown
        // and laid out.
        f->grid.resize(200, 80);
        f->grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f->grid));
        f->sif.open();
        f->sif.moveTo(5);
        QScrollBar* bar = f->grid.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Back to the top, since moving to the last row may already have scrolled the view down.
        bar->setValue(0);
        turn(f->grid, -120); // on the last row: the view scrolls instead
        QCOMPARE(f->sif.recNo(), 5);
        QVERIFY(bar->value() > 0);
    }
};

QTEST_MAIN(ZeltaDBGridTest)
#include "zeltadbgrid_test.moc"
