/*
 * Passes the check button on as a handler name to the callback given at construction, and lets the
 * other button accept the dialog. An empty callback leaves the check button without effect.
 */
#include "ps_iosfixform.h"
#include "ui_ps_iosfixform.h"

#include <QScreen>

namespace review {

PS_IOSfixForm::PS_IOSfixForm(Runner run, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::PS_IOSfixForm>()), run_(std::move(run))
{
    ui_->setupUi(this);
    // Sizes in pixels, as designed; Designer keeps fonts in points.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    // The memo gets its own font object because the dialog's font set above is not fixed-pitch by
    // request.
    QFont mono = ui_->Memo1->font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(11);
    ui_->Memo1->setFont(mono);
    move(screen()->availableGeometry().center() - rect().center());

    connect(ui_->Button1, &QAbstractButton::clicked, this, [this] {
        if (run_)
            run_(objectName() + QStringLiteral(".Button1Click"));
    });
    connect(ui_->Zatvori, &QAbstractButton::clicked, this, &QDialog::accept);
}

PS_IOSfixForm::~PS_IOSfixForm() = default;

} // namespace review
