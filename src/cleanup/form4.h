#pragma once
// The deletion window: the cut-off date, the kept order, the run with its
// two bars and memo, and the clean-up commands with their grids. Its buttons
// run their commands through the command table, by handler name
// ("Form4.Button4Click"), with the callback the main window gives it.

#include "db/session.h"

#include <QDialog>
#include <QRect>
#include <functional>
#include <memory>

namespace Ui {
class Form4;
}

namespace cleanup {

class Form4 : public QDialog {
    Q_OBJECT
public:
    using Runner = std::function<void(const QString& handler)>;
    Form4(db::Session& session, Runner run, QWidget* parent = nullptr);
    ~Form4() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The grids hold their definitions only while the window is shown: the
    // session may go before the window does.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    db::Session& session_;
    std::unique_ptr<Ui::Form4> ui_;
    Runner run_;
    QRect grid1_, close_; // as designed, for the anchors
};

} // namespace cleanup
