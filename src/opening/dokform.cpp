#include "dokform.h"
#include "ui_dokform.h"

#include <QPushButton>
#include <QScreen>

namespace opening {

DokForm::DokForm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::dokform>())
{
    ui_->setupUi(this);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

DokForm::~DokForm() = default;

void DokForm::showEvent(QShowEvent* e)
{
    // In the middle of the screen, wherever the main window stands.
    if (QScreen* sc = screen())
        move(sc->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

} // namespace opening
