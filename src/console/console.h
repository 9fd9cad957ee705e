#pragma once
// The operator console: everything a command may do to the operator. The
// main window implements it with widgets, psbatch on standard output; the
// commands know nothing else of either.

#include <QString>

namespace console {

// The result a modal window or dialog closed with.
enum class ModalResult { Ok, Cancel };

class Console {
public:
    virtual ~Console() = default;

    // One whole line at the end of the log pane (Memo1).
    virtual void log(const QString& line) = 0;
    // Empties the log pane (only the document listing does).
    virtual void clearLog() = 0;
    // A modal information box captioned "PS"; returns when the operator closes it.
    virtual void message(const QString& text) = 0;
    // The modal error box captioned "PS".
    virtual void error(const QString& text) = 0;
    // A command that refuses to run (a step before it was not done) says why
    // in the information box; a run of several steps counts it as failed.
    void refuse(const QString& text)
    {
        refused_ = text;
        message(text);
    }
    const QString& refusal() const { return refused_; }
    // A console that passed a command's calls on to this one hands over the
    // refusal the command made (its message shown already).
    void keepRefusal(const QString& text) { refused_ = text; }
    // A modal question captioned "PS" with OK and Cancel; Cancel unless the
    // operator chooses OK.
    virtual ModalResult confirm(const QString& text) = 0;
    // Makes a command's done marker (Panel1 ...) visible.
    virtual void showDone(const QString& marker) = 0;

    // Progress bars (ProgressBar1 ...) with their counter labels (Label11 ...).
    virtual void progressReset(const QString& bar) = 0;
    virtual void progressMaximum(const QString& bar, int maximum) = 0;
    // Counter text "row/count" (none when `counter` is empty), one step, and a
    // chance for the window to repaint.
    virtual void progressStep(const QString& bar, const QString& counter, int row, int count) = 0;

    // Controls by name ("Edit3", "CheckBox7", "dokform.Edit1"): an edit's text,
    // a check or radio button as "1"/"0". Unknown names throw.
    virtual QString text(const QString& control) const = 0;
    virtual void setText(const QString& control, const QString& value) = 0;
    bool checked(const QString& control) const { return text(control) == QLatin1String("1"); }

    // Shows a secondary window (Form4, dokform, ...) modally.
    virtual ModalResult showModal(const QString& window) = 0;

    // A new debug window, which becomes the current one, shown modelessly.
    virtual void newDebugWindow() = 0;
    // One line at the end of the current debug window.
    virtual void debug(const QString& line) = 0;
    // One line at the end of another window's memo ("Form4", "PS_IOSfixForm").
    virtual void windowLog(const QString& window, const QString& line) = 0;

    // Lets the window repaint inside a long loop.
    virtual void processEvents() = 0;

    // A file chosen in the open dialog (Firebird databases, all files); empty when cancelled.
    virtual QString chooseDatabaseFile() = 0;
    // The connected / not-connected mark of a connection row ("P1", "P2");
    // `reason` is why it is not connected (shown as a tooltip, never logged).
    virtual void connectionMark(const QString& row, bool connected, const QString& reason = {}) = 0;
    // A connection row ("P1", "P2") connected to `name`: the window keeps it as
    // the row's default for the next start; other consoles forget it.
    virtual void rememberDatabase(const QString& row, const QString& name) { Q_UNUSED(row) Q_UNUSED(name) }
    // Asks the main window to close, as its close button does.
    virtual void requestClose() = 0;

private:
    QString refused_;
};

} // namespace console
