#pragma once
// The opening-document header dialog "DOKUMENT POCETNOG STANJA": number,
// description and date of the opening document (Edit1, Edit2, MaskEdit1);
// a modal dialog made once at program start and kept, so its fields keep
// what the operator typed last.

#include "headerdialog.h"

#include <memory>

namespace Ui {
class dokform;
}

namespace opening {

class DokForm : public HeaderDialog {
    Q_OBJECT
public:
    explicit DokForm(QWidget* owner);
    ~DokForm() override;

private:
    std::unique_ptr<Ui::dokform> ui_;
};

} // namespace opening
