/*
 * Sets up the dialog's form and hands its two buttons to HeaderDialog.
 */
#include "dokform.h"
#include "ui_dokform.h"

namespace opening {

DokForm::DokForm(QWidget* owner) : HeaderDialog(owner), ui_(std::make_unique<Ui::dokform>())
{
    ui_->setupUi(this);
    finish(ui_->Button1, ui_->Button2);
}

// Defined here because unique_ptr needs the complete Ui::dokform to delete it.
DokForm::~DokForm() = default;

} // namespace opening
