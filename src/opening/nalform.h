#pragma once
// The opening-order header dialog "Nalog pocetnog stanja": number,
// description and date of the opening order (Edit1, Edit2, MaskEdit1);
// a modal dialog made once at program start and kept, so its fields keep
// what the operator typed last.

#include <QDialog>
#include <memory>

namespace Ui {
class nalform;
}

namespace opening {

class NalForm : public QDialog {
    Q_OBJECT
public:
    explicit NalForm(QWidget* owner);
    ~NalForm() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::nalform> ui_;
};

} // namespace opening
