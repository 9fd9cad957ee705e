#pragma once
// The opening-order editor: the list of documents with several partner lines
// on one source order, "uredi", the opening order's difference with "fix",
// and "OK". Its buttons run their commands through the command table by
// handler name ("Form2.Button2Click"), with the callback the main window gives it.

#include "db/session.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class Form2;
}

namespace review {

class Form2 : public QDialog {
    Q_OBJECT
public:
    using Runner = std::function<void(const QString& handler)>;
    Form2(db::Session& session, Runner run, QWidget* parent = nullptr);
    ~Form2() override;

protected:
    // The grid holds its definition only while the window is shown: the
    // session may go before the window does.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    db::Session& session_;
    std::unique_ptr<Ui::Form2> ui_;
    Runner run_;
};

} // namespace review
