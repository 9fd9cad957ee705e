#pragma once
// A plain modeless window for trace lines, so they do not fill the log pane.
// Closing it destroys it.

#include <QWidget>
#include <memory>

namespace Ui {
class debugform;
}
class QPlainTextEdit;

namespace review {

class DebugForm : public QWidget {
    Q_OBJECT
public:
    explicit DebugForm(QWidget* owner);
    ~DebugForm() override;
    QPlainTextEdit* memo() const;
    void append(const QString& line);

private:
    std::unique_ptr<Ui::debugform> ui_;
};

} // namespace review
