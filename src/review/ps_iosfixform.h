#pragma once
// The open-item verification window: "check" compares last year's partner
// balances on the selected account with the opening orders' and lists the
// partners that differ in its memo, which keeps every check's lines.
// "check" runs its command through the command table, by handler name
// ("PS_IOSfixForm.Button1Click"), with the callback the main window gives it;
// "Zatvori" closes the window with OK.

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class PS_IOSfixForm;
}

namespace review {

class PS_IOSfixForm : public QDialog {
    Q_OBJECT
public:
    using Runner = std::function<void(const QString& handler)>;
    explicit PS_IOSfixForm(Runner run, QWidget* parent = nullptr);
    ~PS_IOSfixForm() override;

private:
    std::unique_ptr<Ui::PS_IOSfixForm> ui_;
    Runner run_;
};

} // namespace review
