#pragma once
// The main window: the operator console in widgets. It owns the session
// (both connections) and runs every command from its button, one at a time.

#include "console/console.h"
#include "db/session.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui {
class Form1;
}
class QDialog;
class QWidget;
class QPlainTextEdit;
class QAction;

namespace app {

class Form1 : public QMainWindow, public console::Console {
    Q_OBJECT
public:
    explicit Form1(const db::ConnectionSettings& settings, QWidget* parent = nullptr);
    ~Form1() override;

    db::Session& session() { return *session_; }
    // A secondary window by name (nalform, dokform, debugform, Form2, PS_IOSfixForm, Form4).
    QWidget* window(const QString& name) const;
    QPlainTextEdit* debugMemo() const;
    bool isBusy() const { return busy_; }
    // Runs a command of the table by its handler name, as its button does.
    bool click(const QString& handler);
    // SIGTERM, SIGHUP, SIGINT: ends the program as "&Close" does, without a
    // box to wait for (a failed commit is said once, on standard error).
    void endOnSignal();
    // The log pane as UTF-8 text, one line a line; false (and why in the
    // error box) when the file cannot be written.
    bool saveLog(const QString& file);
    // A command run as click() runs it, through another console (the guided
    // window's, which passes everything on to this one): one at a time all the same.
    bool run(const QString& handler, console::Console& through);

    // Console
    void log(const QString& line) override;
    void clearLog() override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    console::ModalResult confirm(const QString& text) override;
    void showDone(const QString& marker) override;
    void progressReset(const QString& bar) override;
    void progressMaximum(const QString& bar, int maximum) override;
    void progressStep(const QString& bar, const QString& counter, int row, int count) override;
    QString text(const QString& control) const override;
    void setText(const QString& control, const QString& value) override;
    console::ModalResult showModal(const QString& window) override;
    void newDebugWindow() override;
    void debug(const QString& line) override;
    void windowLog(const QString& window, const QString& line) override;
    void processEvents() override;
    QString chooseDatabaseFile() override;
    void connectionMark(const QString& row, bool connected, const QString& reason) override;
    void rememberDatabase(const QString& row, const QString& name) override;
    void requestClose() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* control(const QString& name) const;
    // The control `name` as the type it is used as; another type fails naming both.
    template <class T> T* controlAs(const QString& name) const;
    void createSecondaryWindows();
    std::function<void(const QString&)> windowRunner();
    void wireCommands();
    void setUpLogPane();
    void saveLogAs();

    std::unique_ptr<Ui::Form1> ui_;
    std::unique_ptr<db::Session> session_;
    QHash<QString, QWidget*> windows_;
    QPointer<QWidget> debugWindow_;
    bool busy_ = false;
    bool ended_ = false;
};

// The application title "PS", the caption of every message box. No display
// name: the platform would add it to every title bar ("Form2 — PS").
void setUpApplication();

// The look of the marks the window draws itself.
QPixmap doneMarkerPixmap();
QPixmap connectedPixmap(bool connected);

} // namespace app
