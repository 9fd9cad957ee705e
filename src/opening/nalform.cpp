/*
 * Sets up the dialog's widgets from its generated form.
 */
#include "nalform.h"
#include "ui_nalform.h"

namespace opening {

NalForm::NalForm(QWidget* owner) : HeaderDialog(owner), ui_(std::make_unique<Ui::nalform>())
{
    ui_->setupUi(this);
    finish(ui_->Button1, ui_->Button2);
}

// Defaulted here because unique_ptr's deleter needs Ui::nalform complete.
NalForm::~NalForm() = default;

} // namespace opening
