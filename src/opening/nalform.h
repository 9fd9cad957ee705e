#pragma once
// The opening-order header dialog "Nalog pocetnog stanja": number,
// description and date of the opening order (Edit1, Edit2, MaskEdit1);
// a modal dialog made once at program start and kept, so its fields keep
// what the operator typed last.

#include "headerdialog.h"

#include <memory>

namespace Ui {
class nalform;
}

namespace opening {

class NalForm : public HeaderDialog {
    Q_OBJECT
public:
    explicit NalForm(QWidget* owner);
    ~NalForm() override;

private:
    std::unique_ptr<Ui::nalform> ui_;
};

} // namespace opening
