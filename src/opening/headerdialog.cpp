#include "headerdialog.h"

#include <QAbstractButton>
#include <QScreen>

namespace opening {

void HeaderDialog::finish(QAbstractButton* ok, QAbstractButton* cancel)
{
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

void HeaderDialog::showEvent(QShowEvent* e)
{
    // In the middle of the screen, wherever the main window stands.
    if (QScreen* sc = screen())
        move(sc->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

} // namespace opening
