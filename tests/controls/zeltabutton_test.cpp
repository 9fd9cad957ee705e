/*
 * Renders the button into images and compares single pixels with colours worked out from a test
 * palette, and also checks the two colour helpers and the hover signals. Fixture puts a button
 * into one of four looks by sending it events and setting its state, so no real pointer is needed.
 * The glyph tests render the same look once without a glyph and take that image as the reference
 * for what must stay untouched. Slots ending in _data fill the rows that the slot of the same name
 * fetches. Only enterAndLeave shows a window, because it counts real paint events.
 */
#include "controls/zeltabutton.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QtTest>

enum class Look { Rest, Hover, HoverDown, Disabled };
// QTest keeps column values by their meta type, and glyphRenderings has a column of Look. The
// macro specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Look)

namespace {

// Colours far enough apart that every pixel tells which one it is.
const QColor Face(100, 110, 120);
const QColor Shadow(40, 50, 60);
const QColor Highlight(250, 200, 150);
const QColor Frame(5, 6, 7);
const QColor DarkEdge(1, 2, 3);
const QColor Midlight(180, 170, 160);
const QColor Text(0, 0, 255);

QPalette testPalette()
{
    QPalette pal;
    pal.setColor(QPalette::Button, Face);
    // The names cross here: the constant Shadow fills the role Dark, while the role Shadow gets
    // DarkEdge.
    pal.setColor(QPalette::Dark, Shadow);
    pal.setColor(QPalette::Light, Highlight);
    pal.setColor(QPalette::WindowText, Frame);
    pal.setColor(QPalette::Shadow, DarkEdge);
    pal.setColor(QPalette::Midlight, Midlight);
    pal.setColor(QPalette::ButtonText, Text);
    return pal;
}

// An 85x27 button without caption in the given look.
struct Fixture {
    ZeltaButton b;
    explicit Fixture(Look look, const QString& caption = QString())
    {
        b.setText(caption);
        b.setPalette(testPalette());
        // A pressed button is hovered too, as it is when the mouse presses it, so HoverDown gets
        // the enter event as well as the down state.
        if (look == Look::Hover || look == Look::HoverDown) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            // sendEvent delivers at once, so the look is complete when the constructor returns and
            // the caller can render straight away.
            QCoreApplication::sendEvent(&b, &enter);
        }
        if (look == Look::HoverDown)
            b.setDown(true);
        if (look == Look::Disabled)
            b.setEnabled(false);
    }
};

// This QColor constructor ignores alpha and makes the colour opaque, so the comparisons look at
// red, green and blue alone.
QColor at(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

// A 4x4 glyph: red corner (the transparent colour), red once more inside at
// (1, 1), blue elsewhere but green at (2, 2).
QImage testGlyph()
{
    // The format has no alpha channel: which pixels are transparent can only be told by their
    // colour.
    QImage g(4, 4, QImage::Format_RGB32);
    g.fill(QColor(0, 0, 200));
    g.setPixelColor(0, 0, Qt::red);
    g.setPixelColor(1, 1, Qt::red);
    g.setPixelColor(2, 2, Qt::green);
    return g;
}

// Without caption the glyph starts a group 4 pixels wider than itself,
// centred in the client rectangle less 2: x = (2 + 83 - (0 + 4 + 4)) / 2,
// y = (2 + 25 - 4) / 2.
constexpr int GlyphX = 38, GlyphY = 11;

} // namespace

class ZeltaButtonTest : public QObject {
    Q_OBJECT

private slots:
    void blendColor_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<int>("p");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("0 gives a") << QColor(10, 20, 30) << QColor(200, 210, 220) << 0 << QColor(10, 20, 30);
        QTest::newRow("100 gives b") << QColor(10, 20, 30) << QColor(200, 210, 220) << 100 << QColor(200, 210, 220);
        // Each channel goes its own way by p percent from a to b: 10 + 100 * 25 / 100 is 35, 20 +
        // 200 * 25 / 100 is 70, and equal channels stay at 30.
        QTest::newRow("channels apart") << QColor(10, 20, 30) << QColor(110, 220, 30) << 25 << QColor(35, 70, 30);
        QTest::newRow("up truncates") << QColor(0, 0, 0) << QColor(255, 255, 255) << 33 << QColor(84, 84, 84);
        // 255 - 84.15 is 170.85: truncation toward zero gives 171, flooring 170.
        QTest::newRow("down truncates toward zero") << QColor(255, 255, 255) << QColor(0, 0, 0) << 33 << QColor(171, 171, 171);
        // Green is 110 * 75 / 100 = 82.5, cut to 82. The shadow of a raised glyph is blended from
        // black in the same way.
        QTest::newRow("black at 75") << QColor(0, 0, 0) << QColor(100, 110, 120) << 75 << QColor(75, 82, 90);
    }
    void blendColor()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(int, p);
        QFETCH(QColor, expected);
        QCOMPARE(BlendColor(a, b, p), expected);
    }

    void isDarkColor_data()
    {
        QTest::addColumn<QColor>("c");
        QTest::addColumn<int>("t");
        QTest::addColumn<bool>("dark");
        // The arrows in the row names give the weighted grey of the colour. With the usual weights
        // green counts 0.587, so 54 gives 31.7 and 55 gives 32.3, and the fraction is dropped. A
        // colour is dark only when its grey is below t, not when it equals it.
        QTest::newRow("black") << QColor(0, 0, 0) << 32 << true;
        QTest::newRow("grey 31") << QColor(31, 31, 31) << 32 << true;
        QTest::newRow("grey 32 is not below 32") << QColor(32, 32, 32) << 32 << false;
        QTest::newRow("green 54 -> 31") << QColor(0, 54, 0) << 32 << true;
        QTest::newRow("green 55 -> 32") << QColor(0, 55, 0) << 32 << false;
        QTest::newRow("full blue -> 29") << QColor(0, 0, 255) << 30 << true;
        QTest::newRow("full blue at 29") << QColor(0, 0, 255) << 29 << false;
        QTest::newRow("full red -> 76") << QColor(255, 0, 0) << 77 << true;
    }
    void isDarkColor()
    {
        QFETCH(QColor, c);
        QFETCH(int, t);
        QFETCH(bool, dark);
        QCOMPARE(IsDarkColor(c, t), dark);
    }

    // The pixel positions in the tests below are worked out for this size; another default would
    // move them all.
    void defaultSize() { QCOMPARE(ZeltaButton().size(), QSize(85, 27)); }

    // Inner frame 3..81 x 3..23, gradient over columns 4..80, rows 4..21.
    void hoverGradient()
    {
        const QImage rest = Fixture(Look::Rest).b.renderImage();
        const QImage hover = Fixture(Look::Hover).b.renderImage();
        QCOMPARE(at(rest, 80, 10), Face);

        QCOMPARE(at(hover, 3, 10), Shadow);
        QCOMPARE(at(hover, 81, 10), Shadow);
        // The first row of the gradient, one inside and the last one: colour changes from column
        // to column but not from row to row.
        for (int y : {4, 12, 21}) {
            QCOMPARE(at(hover, 4, y), Face);
            // Column 42 is 38 steps from the start at column 4, and 38 * 100 / 77 is 49 in whole
            // numbers. The last column is 76 steps away, which gives 98, so the full highlight is
            // never reached.
            QCOMPARE(at(hover, 42, y), BlendColor(Face, Highlight, 38 * 100 / 77));
            QCOMPARE(at(hover, 80, y), BlendColor(Face, Highlight, 98));
        }
        // The line's end point is left out: the last row keeps the face.
        QCOMPARE(at(hover, 80, 22), Face);
    }

    void defaultButtonOutlineWithoutGradient()
    {
        Fixture f(Look::Rest);
        // A default button gets an outline in the outermost pixels, here two opposite corners, and
        // the same inner frame as under hover. The face at column 80 shows that the gradient stays
        // away.
        f.b.setDefault(true);
        const QImage img = f.b.renderImage();
        QCOMPARE(at(img, 0, 0), Frame);
        QCOMPARE(at(img, 84, 26), Frame);
        QCOMPARE(at(img, 3, 10), Shadow);
        QCOMPARE(at(img, 80, 10), Face);
    }

    // Every glyph pixel of the transparent colour leaves the button as it was
    // without a glyph, the corner and the inner one alike.
    void glyphRenderings_data()
    {
        QTest::addColumn<Look>("look");
        QTest::newRow("faded at rest") << Look::Rest;
        QTest::newRow("plain and moved when pressed") << Look::HoverDown;
        QTest::newRow("raised under hover") << Look::Hover;
    }
    void glyphRenderings()
    {
        QFETCH(Look, look);
        const QImage base = Fixture(look).b.renderImage();
        Fixture f(look);
        const QImage g = testGlyph();
        f.b.setGlyph(g);
        const QImage img = f.b.renderImage();
        // The top left pixel decides which colour is transparent, so the red one at (1, 1) has to
        // vanish as well.
        const QRgb t = g.pixel(0, 0);

        if (look == Look::Hover) {
            // Lifted one pixel up and left ...
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    if (g.pixel(x, y) != t)
                        QCOMPARE(img.pixel(GlyphX + x - 1, GlyphY + y - 1), g.pixel(x, y));
            // The two transparent pixels, lifted like the rest, land on (37, 10) and (38, 11).
            // Neither the glyph nor its shadow may change the button there.
            QCOMPARE(img.pixel(GlyphX - 1, GlyphY - 1), base.pixel(GlyphX - 1, GlyphY - 1));
            QCOMPARE(img.pixel(GlyphX, GlyphY), base.pixel(GlyphX, GlyphY));
            // ... over a shadow that darkens the background to 75 %.
            QCOMPARE(at(img, GlyphX + 4, GlyphY + 4), BlendColor(Qt::black, at(base, GlyphX + 3, GlyphY + 3), 75));
            return;
        }
        // Pressing moves the whole glyph one pixel down and right; at rest it stays at its
        // computed place.
        const int ox = GlyphX + (look == Look::HoverDown ? 1 : 0), oy = GlyphY + (look == Look::HoverDown ? 1 : 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The background comes from the image without a glyph at the same place, so the
                // expected colour holds whatever the look paints beneath. At rest the glyph is
                // mixed half and half with it, pressed it is drawn in its own colours.
                const QColor under = at(base, ox + x, oy + y);
                QColor expected = under;
                if (g.pixel(x, y) != t)
                    expected = look == Look::Rest ? BlendColor(QColor(g.pixel(x, y)), under, 50) : QColor(g.pixel(x, y));
                QCOMPARE(at(img, ox + x, oy + y), expected);
            }
    }

    // Only the dark pixels show: highlight one pixel down and right, shadow on top.
    void disabledGlyphIsEmbossed()
    {
        QImage g(4, 3, QImage::Format_RGB32);
        // White fills the top left pixel too and so is the transparent colour; only the three
        // pixels set below could show.
        g.fill(Qt::white);
        g.setPixelColor(1, 1, QColor(0, 0, 0));
        g.setPixelColor(2, 1, QColor(20, 20, 20));
        g.setPixelColor(3, 2, QColor(200, 0, 0)); // bright enough to be left out
        const QImage base = Fixture(Look::Disabled).b.renderImage();
        Fixture f(Look::Disabled);
        f.b.setGlyph(g);
        const QImage img = f.b.renderImage();
        // The layout formula again, for a glyph three rows high: (85 - 8) / 2 is 38 and (27 - 3) /
        // 2 is 12. The dark pixels are then expected at (39, 13) and (40, 13), their highlights at
        // (40, 14) and (41, 14).
        const int gx = (2 + 83 - (4 + 4)) / 2, gy = (2 + 25 - 3) / 2;
        const QSet<QPoint> dark{{gx + 1, gy + 1}, {gx + 2, gy + 1}};
        // The whole image is compared, so a stray pixel outside the glyph would fail as well.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QColor expected = at(base, x, y);
                if (dark.contains({x, y}))
                    expected = Shadow;
                else if (dark.contains({x - 1, y - 1}))
                    expected = Highlight;
                QCOMPARE(at(img, x, y), expected);
            }

        QImage light(4, 3, QImage::Format_RGB32);
        light.fill(Qt::white);
        // Green 55 has grey 32, the first value that is not below 32, so this glyph leaves no
        // trace.
        light.setPixelColor(1, 1, QColor(0, 55, 0));
        f.b.setGlyph(light);
        QCOMPARE(f.b.renderImage(), base);
    }

    void emptyGlyphClearsIt()
    {
        const QImage plain = Fixture(Look::Rest, QStringLiteral("Prenesi")).b.renderImage();
        Fixture f(Look::Rest, QStringLiteral("Prenesi"));
        f.b.setGlyph(testGlyph());
        // Proves that the glyph changed the picture; without it the last comparison would also
        // pass if setGlyph did nothing.
        QVERIFY(f.b.renderImage() != plain);
        f.b.setGlyph(QImage());
        QVERIFY(f.b.glyph().isNull());
        QCOMPARE(f.b.renderImage(), plain);
    }

    void enterAndLeave()
    {
        // Counts the paint events the button really gets and passes each on, so it still draws
        // itself.
        struct Counting : ZeltaButton {
            int paints = 0;
            void paintEvent(QPaintEvent* e) override
            {
                ++paints;
                ZeltaButton::paintEvent(e);
            }
        } b;
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QEvent leave(QEvent::Leave);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        // The window may open under the pointer: start from outside.
        QCoreApplication::sendEvent(&b, &leave);
        // Lets paints still pending from showing the window and from the leave event run before
        // the counter is set to zero.
        QTest::qWait(30);
        QVERIFY(!b.isHovered());
        b.paints = 0;
        QSignalSpy entered(&b, &ZeltaButton::mouseEntered);
        QSignalSpy left(&b, &ZeltaButton::mouseLeft);

        QCoreApplication::sendEvent(&b, &enter);
        // A repaint is only scheduled by the event and comes later from the event loop, so the
        // count is polled for.
        QTRY_COMPARE(b.paints, 1);
        QCoreApplication::sendEvent(&b, &enter); // already over it: signal, no repaint
        QTest::qWait(30);
        QCOMPARE(b.paints, 1);
        QCOMPARE(entered.count(), 2);
        QVERIFY(b.isHovered());

        QCoreApplication::sendEvent(&b, &leave);
        QTRY_COMPARE(b.paints, 2);
        QCoreApplication::sendEvent(&b, &leave);
        // An unwanted repaint would come late too, so it gets time to arrive before the count is
        // taken as final.
        QTest::qWait(30);
        QCOMPARE(b.paints, 2);
        // The signals follow every event, the repeated ones included; only the repaint depends on
        // a change of state.
        QCOMPARE(left.count(), 2);
        QCOMPARE(entered.count(), 2);
        QVERIFY(!b.isHovered());
    }
};

QTEST_MAIN(ZeltaButtonTest)
#include "zeltabutton_test.moc"
