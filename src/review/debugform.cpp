/*
 * Appends trace lines to a text box laid out in the generated form.
 */
#include "debugform.h"
#include "ui_debugform.h"

namespace review {

DebugForm::DebugForm(QWidget* owner) : QWidget(owner, Qt::Window), ui_(std::make_unique<Ui::debugform>())
{
    ui_->setupUi(this);
    // Needs a heap-allocated window; pointers to it dangle after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = ui_->Memo1->font();
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(11);
    ui_->Memo1->setFont(f);
}

// Defined here because unique_ptr needs the complete Ui::debugform to delete it.
DebugForm::~DebugForm() = default;

QPlainTextEdit* DebugForm::memo() const { return ui_->Memo1; }

void DebugForm::append(const QString& line) { ui_->Memo1->appendPlainText(line); }

} // namespace review
