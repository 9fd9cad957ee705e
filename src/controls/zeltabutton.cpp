#include "zeltabutton.h"

#include <QEnterEvent>
#include <QPainter>

QColor BlendColor(QColor a, QColor b, int p)
{
    // Out-of-range percentages wrap to the low byte, as composing an RGB value does.
    auto mix = [p](int x, int y) { return (x + (y - x) * p / 100) & 0xff; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

bool IsDarkColor(QColor c, int t)
{
    return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000 < t;
}

namespace {

constexpr int DarkLimit = 32;

// A rectangle with exclusive right and bottom edges, so the layout arithmetic
// reads as it is meant.
struct Box {
    int left, top, right, bottom;
    Box shrunk(int n) const { return {left + n, top + n, right - n, bottom - n}; }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
};

// The system colours the button draws with, taken from the widget's palette:
//   button face      QPalette::Button
//   button shadow    QPalette::Dark      (the mid grey of a 3D edge, not its black)
//   button highlight QPalette::Light
//   window frame     QPalette::WindowText (follows the text in dark and high-contrast themes)
// The push frame also needs the outer dark edge (QPalette::Shadow) and the
// inner light edge (QPalette::Midlight).
struct Colors {
    QColor face, shadow, highlight, frame, darkShadow, light, text;
};

Colors colorsOf(const QPalette& pal)
{
    return {pal.color(QPalette::Button),   pal.color(QPalette::Dark),     pal.color(QPalette::Light),
            pal.color(QPalette::WindowText), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight),
            pal.color(QPalette::ButtonText)};
}

const QColor Silver(192, 192, 192);
const QColor Black(0, 0, 0);

void fill(QPainter& p, int x, int y, int w, int h, const QColor& c)
{
    if (w > 0 && h > 0)
        p.fillRect(x, y, w, h, c);
}

// A 1-pixel outline of r; no fill.
void outline(QPainter& p, const Box& r, const QColor& c)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    fill(p, r.left, r.top, w, 1, c);
    fill(p, r.left, r.bottom - 1, w, 1, c);
    fill(p, r.left, r.top, 1, h, c);
    fill(p, r.right - 1, r.top, 1, h, c);
}

// A 1-pixel outline of r filled with `inside`.
void rectangle(QPainter& p, const Box& r, const QColor& line, const QColor& inside)
{
    fill(p, r.left, r.top, r.right - r.left, r.bottom - r.top, inside);
    outline(p, r, line);
}

// One bevel ring of r: top and left in `tl`, bottom and right in `br`.
void bevel(QPainter& p, const Box& r, const QColor& tl, const QColor& br)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    fill(p, r.left, r.top, w - 1, 1, tl);
    fill(p, r.left, r.top, 1, h - 1, tl);
    fill(p, r.left, r.bottom - 1, w, 1, br);
    fill(p, r.right - 1, r.top, 1, h, br);
}

enum FrameFlag : unsigned { FramePushed = 1, FrameInactive = 2, FrameAdjustRect = 4 };

// The push-button frame of the classic 3D look, two rings wide, its inside
// filled with the face. Raised: light top-left over a dark bottom-right;
// pushed: the rings turned inward; inactive: raised with the black outer edge
// softened to the shadow. With FrameAdjustRect r is left as the inside.
void drawPushFrame(QPainter& p, Box& r, unsigned flags, const Colors& c)
{
    const Box inner = r.shrunk(1);
    if (flags & FramePushed) {
        bevel(p, r, c.shadow, c.highlight);
        bevel(p, inner, c.darkShadow, c.light);
    } else {
        bevel(p, r, c.highlight, (flags & FrameInactive) ? c.shadow : c.darkShadow);
        bevel(p, inner, c.light, c.shadow);
    }
    const Box in = r.shrunk(2);
    fill(p, in.left, in.top, in.right - in.left, in.bottom - in.top, c.face);
    if (flags & FrameAdjustRect)
        r = in;
}

// Pixel access that ignores points off the canvas, as a device context does.
bool onCanvas(const QImage& img, int u, int v) { return u >= 0 && v >= 0 && u < img.width() && v < img.height(); }

void put(QImage& img, int u, int v, const QColor& c)
{
    if (onCanvas(img, u, v))
        img.setPixel(u, v, c.rgb());
}

// The four glyph renderings. Pixels of the transparent colour (the one at
// (0, 0)) are never drawn.
void drawEmbossed(QImage& canvas, const QImage& g, int gx, int gy, const Colors& c)
{
    const QRgb t = g.pixel(0, 0);
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const QRgb px = g.pixel(x, y);
                if (px == t || !IsDarkColor(QColor(px), DarkLimit))
                    continue;
                if (pass == 0)
                    put(canvas, gx + x + 1, gy + y + 1, c.highlight);
                else
                    put(canvas, gx + x, gy + y, c.shadow);
            }
}

void drawRaised(QImage& canvas, const QImage& g, int gx, int gy)
{
    const QRgb t = g.pixel(0, 0);
    // Bottom up and right to left, so each shadow pixel darkens background
    // that no shadow pixel has covered yet.
    for (int y = g.height() - 1; y >= 0; --y)
        for (int x = g.width() - 1; x >= 0; --x) {
            if (g.pixel(x, y) == t || !onCanvas(canvas, gx + x, gy + y))
                continue;
            put(canvas, gx + x + 1, gy + y + 1, BlendColor(Black, QColor(canvas.pixel(gx + x, gy + y)), 75));
        }
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const QRgb px = g.pixel(x, y);
            if (px != t)
                put(canvas, gx + x - 1, gy + y - 1, QColor(px));
        }
}

void drawPlain(QImage& canvas, const QImage& g, int gx, int gy)
{
    const QRgb t = g.pixel(0, 0);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const QRgb px = g.pixel(x, y);
            if (px != t)
                put(canvas, gx + x, gy + y, QColor(px));
        }
}

void drawFaded(QImage& canvas, const QImage& g, int gx, int gy)
{
    const QRgb t = g.pixel(0, 0);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const QRgb px = g.pixel(x, y);
            if (px == t || !onCanvas(canvas, gx + x, gy + y))
                continue;
            put(canvas, gx + x, gy + y, BlendColor(QColor(px), QColor(canvas.pixel(gx + x, gy + y)), 50));
        }
}

// The caption at (x, y) as its top-left corner, optionally clipped to `clip`.
void drawCaption(QPainter& p, int x, int y, const QString& s, const QColor& c, const Box* clip)
{
    p.save();
    if (clip)
        p.setClipRect(clip->rect());
    p.setPen(c);
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), s);
    p.restore();
}

} // namespace

ZeltaButton::ZeltaButton(QWidget* parent) : ZeltaButton(QString(), parent) {}

ZeltaButton::ZeltaButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    resize(85, 27);
}

void ZeltaButton::setGlyph(const QImage& glyph)
{
    // Kept as an opaque bitmap: transparency comes from the corner colour alone.
    glyph_ = glyph.isNull() ? QImage() : glyph.convertToFormat(QImage::Format_RGB32);
    update();
}

void ZeltaButton::setGlyph(const QPixmap& glyph) { setGlyph(glyph.toImage()); }

QImage ZeltaButton::renderImage() const
{
    const Colors c = colorsOf(palette());
    QImage canvas(size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    canvas.fill(c.face);

    enum class State { Up, Down, Disabled };
    const bool down = isDown();
    const bool disabled = !isEnabled();
    // The dialog moves the default to whichever auto-default button has the
    // focus, so isDefault() is the current default, not only the declared one.
    const bool defaultFlag = isDefault();
    const State state = disabled ? State::Disabled : down ? State::Down : State::Up;
    const unsigned flags = FrameAdjustRect | (down ? FramePushed : 0u) | (disabled ? FrameInactive : 0u);

    const Box client{0, 0, width(), height()};
    const Box area = client.shrunk(2);
    int tx = 0, ty = 0, gx = 0, gy = 0;
    {
        QPainter p(&canvas);
        Box r = client;
        if (defaultFlag || hasFocus()) {
            outline(p, r, c.frame);
            r = r.shrunk(1);
        }
        if (down) {
            rectangle(p, r, c.shadow, c.face);
            r = r.shrunk(1);
        } else {
            drawPushFrame(p, r, flags, c);
        }

        if ((hover_ || defaultFlag) && state != State::Disabled) {
            const Box f = area.shrunk(1);
            rectangle(p, f, c.shadow, c.face);
            if (hover_) {
                const Box g = f.shrunk(1);
                for (int x = g.left; x < g.right; ++x)
                    fill(p, x, g.top, 1, g.bottom - 1 - g.top,
                         BlendColor(c.face, c.highlight, (x - g.left) * 100 / (g.right - g.left)));
            }
        }

        p.setFont(font());
        const QFontMetrics fm = p.fontMetrics();
        const int textW = fm.horizontalAdvance(text());
        const int textH = fm.height();
        ty = (area.top + area.bottom - textH) / 2;
        if (glyph_.isNull()) {
            tx = (area.left + area.right - textW) / 2;
        } else {
            const int start = (area.left + area.right - (textW + 4 + glyph_.width())) / 2;
            gx = start;
            gy = (area.top + area.bottom - glyph_.height()) / 2;
            tx = start + glyph_.width() + 4;
        }
    }

    // The glyphs work on the pixels themselves, with no painter open on the canvas.
    if (!glyph_.isNull()) {
        if (state == State::Disabled) {
            drawEmbossed(canvas, glyph_, gx, gy, c);
        } else {
            const int ox = gx + (state == State::Down ? 1 : 0), oy = gy + (state == State::Down ? 1 : 0);
            if (!hover_)
                drawFaded(canvas, glyph_, ox, oy);
            else if (state == State::Up)
                drawRaised(canvas, glyph_, ox, oy);
            else
                drawPlain(canvas, glyph_, ox, oy);
        }
    }

    QPainter p(&canvas);
    p.setFont(font());
    const QString caption = text();
    if (state == State::Disabled) {
        drawCaption(p, tx + 1, ty + 1, caption, c.highlight, nullptr);
        drawCaption(p, tx, ty, caption, c.shadow, &area);
    } else if (!hover_) {
        drawCaption(p, tx, ty, caption, c.text, &area);
    } else if (state == State::Down) {
        drawCaption(p, tx + 1, ty + 1, caption, c.text, &area);
    } else {
        drawCaption(p, tx + 1, ty + 1, caption, Silver, &area);
        drawCaption(p, tx - 1, ty - 1, caption, c.text, &area);
    }
    return canvas;
}

void ZeltaButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, renderImage());
}

bool ZeltaButton::event(QEvent* e)
{
    // The hover look is ours and follows enter and leave; the style's own
    // hover repaints would only be wasted.
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        return true;
    default:
        return QPushButton::event(e);
    }
}

void ZeltaButton::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    if (!hover_) {
        hover_ = true;
        update();
    }
    emit mouseEntered();
}

void ZeltaButton::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    if (hover_) {
        hover_ = false;
        update();
    }
    emit mouseLeft();
}

void ZeltaButton::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
}
