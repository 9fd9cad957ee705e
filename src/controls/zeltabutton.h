#pragma once
// A push button drawn entirely by its own code: a flat face with an optional
// glyph left of the caption, lifted with a gradient while the mouse is over it.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

// Each channel a + (b - a) * p / 100, truncated toward zero.
QColor BlendColor(QColor a, QColor b, int p);
// Luminance (299 r + 587 g + 114 b) / 1000 below t.
bool IsDarkColor(QColor c, int t);

class ZeltaButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QPixmap glyph READ glyphPixmap WRITE setGlyph)

public:
    explicit ZeltaButton(QWidget* parent = nullptr);
    explicit ZeltaButton(const QString& text, QWidget* parent = nullptr);

    // The picture left of the caption; its pixel at (0, 0) is the transparent
    // colour. A null or empty image clears it.
    QImage glyph() const { return glyph_; }
    QPixmap glyphPixmap() const { return QPixmap::fromImage(glyph_); }
    void setGlyph(const QImage& glyph);
    void setGlyph(const QPixmap& glyph);

    bool isHovered() const { return hover_; }

    // The whole button as it paints itself, at one device pixel per pixel.
    QImage renderImage() const;

signals:
    // Every time the mouse crosses into or out of the button.
    void mouseEntered();
    void mouseLeft();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QImage glyph_;
    bool hover_ = false;
};
