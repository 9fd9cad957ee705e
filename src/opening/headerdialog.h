#pragma once
// What the two header dialogs of the opening (document and order) share: a
// modal dialog in Verdana-sized 13-pixel text, centred on the screen each time
// it shows, closed with OK or cancel by its two buttons.

#include <QDialog>

class QAbstractButton;

namespace opening {

class HeaderDialog : public QDialog {
    Q_OBJECT
public:
    explicit HeaderDialog(QWidget* owner) : QDialog(owner) {}

protected:
    // After setupUi: the dialog's font and its OK and cancel buttons.
    void finish(QAbstractButton* ok, QAbstractButton* cancel);
    void showEvent(QShowEvent* e) override;
};

} // namespace opening
